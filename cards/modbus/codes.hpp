// What the Modbus card library answers besides 0: one code per cause, so that
// the number the driver logs ("rc=-105") already says what went wrong. The
// reason in words, with the gateway, the registers or the FILE:LINE, goes to
// the library's own log (reason_log.hpp).
#pragma once

#include <cstdint>
#include <span>

namespace modbuscard {

enum Code : std::int16_t {
    kOk = 0,
    kNoSuchCard = -1,  // card number above 3

    // The configuration, refused by DevOpenDriver.
    kConfigMissing = -100,     // no modbus-card.ini beside the library, or it cannot be read
    kConfigSyntax = -101,      // a line that is no section, no KEY = value, no comment
    kConfigUnknownKey = -102,  // a key the library does not know
    kConfigBadNumber = -103,   // not a whole number, or out of the key's range
    kConfigBadValue = -104,    // a word that is none of the key's choices
    kConfigPast65535 = -105,   // a mapping that runs past register 65535
    kConfigOddBytes = -106,    // an area's byte count is odd
    kConfigMissingKey = -107,  // a key the card needs is not given
    kConfigNoSection = -108,   // no [card N] section for the card opened
    kConfigTwice = -109,       // a section or a key given twice

    // The order of the calls and their arguments.
    kNotOpen = -110,         // DevOpenDriver has not succeeded for this card
    kNotInitialised = -111,  // DevInitBoard has not succeeded (or DevExitBoard since)
    kBadArgument = -112,     // null buffer, unknown information kind, host state mode above 1
    kOutOfArea = -113,       // offset + size beyond the bytes the configuration maps

    // The gateway.
    kNoConnection = -120,  // cannot connect, or the connection was lost
    kTimeout = -121,       // no (complete) answer within timeout ms
    kException = -122,     // the gateway answered with a Modbus exception (e.g. illegal data address)
    kBadAnswer = -123,     // an answer that is no valid answer to the request sent
    kStaleInput = -124,    // no complete input poll for longer than stale ms
    kNoDiagnosis = -125,   // DP slave diagnosis is not available through a Modbus gateway
};

struct CodeInfo {
    Code code;
    const char* name;     // "kConfigMissing"
    const char* meaning;  // one line for people
};

std::span<const CodeInfo> Codes();
// The meaning of a code, "unknown code" for one this library never answers.
const char* MeaningOf(std::int16_t code);

}  // namespace modbuscard
