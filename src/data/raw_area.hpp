// How the raw image functions (17, 18) turn the host's area selector into a
// locator the exchange understands: one-byte elements, offsets in bytes.
#pragma once

#include <cstdint>

#include "rizuz/memory_type.hpp"
#include "rizuz/records.hpp"  // kInputSelector, the host's

namespace rizuz {

inline constexpr MemoryType kRawElementType = kSigned8;
inline constexpr std::int32_t kRawWidth = 8;

}  // namespace rizuz
