// What a card library may export beside the eleven card calls: its newest
// reason in words. The driver logs only a failed call's code; a library that
// knows more (the Modbus card: which gateway, which registers, what the
// gateway answered) hands it out here, and nuvhost shows it when a request
// fails in live mode. A library without it is just as good a card library.
#pragma once

#include <cstdint>

#include "rizuz/platform.hpp"

extern "C" {

// Copies the newest reason into `text`, cut to `size` - 1 bytes and NUL-ended,
// and returns its sequence number: 0 when there is none yet, one more for each
// reason after. Comparing the numbers before and after a request tells whether
// the request brought a new reason.
std::uint32_t RIZUZ_STDCALL CardLibraryReason(char* text, std::uint32_t size);
using CardLibraryReasonCall = decltype(&CardLibraryReason);

}  // extern "C"

namespace rizuz {

// The export's name (on Windows the undecorated name in the DLL's export table).
inline constexpr const char* kCardLibraryReasonName = "CardLibraryReason";

}  // namespace rizuz
