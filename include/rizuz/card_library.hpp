// Our own declarations of the eleven calls of the card driver library, made
// from their list in card_calls.hpp. The DLL imports them by ordinal from
// CIF95DLL.dll (its import library is generated from the same list); the
// shared object leaves them undefined; tests link the soft card.
//
// Every call uses the Win32 standard calling convention on 32-bit x86, takes
// each argument in one 32-bit slot and answers a 16-bit code, 0 for success.
#pragma once

#include <cstdint>

#include "rizuz/card_calls.hpp"
#include "rizuz/platform.hpp"

extern "C" {

using CardCode = std::int16_t;

#define RIZUZ_DECLARE_CARD_CALL(call, ordinal, parameters) CardCode RIZUZ_STDCALL Dev##call parameters;
RIZUZ_CARD_CALLS(RIZUZ_DECLARE_CARD_CALL, RIZUZ_CARD_CALL_PARAMETER)
#undef RIZUZ_DECLARE_CARD_CALL

}  // extern "C"

namespace rizuz {

// Kinds of DevGetInfo and the reply sizes the driver asks for.
enum CardInfoKind : std::uint16_t {
    kVersionInfo = 2,   // 32 bytes
    kFirmwareInfo = 3,  // 32 bytes
    kDeviceInfo = 6,    // 6 bytes
    kIoInfo = 7,        // 6 bytes; byte 0 is the communication bit
};

inline constexpr std::uint16_t kBoardInfoSize = 56;
inline constexpr std::uint16_t kHostReady = 1;
inline constexpr std::uint16_t kHostNotReady = 0;
inline constexpr std::uint32_t kHostStateTimeoutMs = 5000;

}  // namespace rizuz
