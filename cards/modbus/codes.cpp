/*
 * Holds a table that pairs each error code with its enumerator name and a one-line meaning. Codes
 * hands out the whole table, and MeaningOf looks a single code up in it.
 */
#include "cards/modbus/codes.hpp"

namespace modbuscard {

namespace {

// kOk has no entry here, so MeaningOf(0) answers "unknown code". Each other enumerator has exactly
// one entry.
constexpr CodeInfo kCodes[] = {
    {kNoSuchCard, "kNoSuchCard", "card number above 3"},
    {kConfigMissing, "kConfigMissing", "modbus-card.ini is missing beside the library, or cannot be read"},
    {kConfigSyntax, "kConfigSyntax", "a line of modbus-card.ini is no section, no KEY = value and no comment"},
    {kConfigUnknownKey, "kConfigUnknownKey", "modbus-card.ini names a key the library does not know"},
    {kConfigBadNumber, "kConfigBadNumber", "a value of modbus-card.ini is no whole number or out of its range"},
    {kConfigBadValue, "kConfigBadValue", "a value of modbus-card.ini is none of the key's choices"},
    {kConfigPast65535, "kConfigPast65535", "an area of modbus-card.ini runs past register 65535"},
    {kConfigOddBytes, "kConfigOddBytes", "an area's byte count in modbus-card.ini is odd"},
    {kConfigMissingKey, "kConfigMissingKey", "a key the card needs is missing from modbus-card.ini"},
    {kConfigNoSection, "kConfigNoSection", "modbus-card.ini has no [card N] section for the card opened"},
    {kConfigTwice, "kConfigTwice", "a section or key is given twice in modbus-card.ini"},
    {kNotOpen, "kNotOpen", "DevOpenDriver has not succeeded for this card"},
    {kNotInitialised, "kNotInitialised", "DevInitBoard has not succeeded for this card (or DevExitBoard since)"},
    {kBadArgument, "kBadArgument", "a null buffer, an unknown information kind or a host state mode above 1"},
    {kOutOfArea, "kOutOfArea", "the stretch runs past the bytes the configuration maps"},
    {kNoConnection, "kNoConnection", "the gateway cannot be reached, or the connection was lost"},
    {kTimeout, "kTimeout", "the gateway did not answer within timeout ms"},
    {kException, "kException", "the gateway answered with a Modbus exception"},
    {kBadAnswer, "kBadAnswer", "the gateway's answer is no valid answer to the request"},
    {kStaleInput, "kStaleInput", "no complete input poll for longer than stale ms"},
    {kNoDiagnosis, "kNoDiagnosis", "DP slave diagnosis is not available through a Modbus gateway"},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run of the program.
std::span<const CodeInfo> Codes() { return kCodes; }

// Scans the table in order and returns the meaning of the first entry that matches.
const char* MeaningOf(std::int16_t code) {
    for (const CodeInfo& info : kCodes) {
        if (info.code == code) return info.meaning;
    }
    // Returned for 0 and for any number that is not in the table.
    return "unknown code";
}

}  // namespace modbuscard
