// How nuvhost shows what the driver did: a request's result line, a locator,
// a value with the buffer it came in, a driver message, the driver's banner.
// The values themselves are value_format's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "binding/driver_instance.hpp"
#include "rizuz/records.hpp"
#include "scenario/value_format.hpp"

namespace nuvhost {

// "  => SingleRead (5): 0 done; value 7 (W0 0x0000 W1 0x0007)"
std::string ResultLine(std::uint32_t function, std::int32_t result, const std::string& detail);

// "locator slave 0, typeWord 0x00060052, offset 8, bit -1, width 16"
std::string LocatorText(const rizuz::GateLocator& l);

// "value 7 (W0 0x0000 W1 0x0007)": the value, and for single gates the buffer as the host holds it.
std::string ValueText(const ValueShape& shape, const Value& value, std::span<const std::uint8_t> buffer);

// "[32] text": how nuvhost prints a driver message.
std::string MessageText(const HostMessage& message);

// The banner of function 14 (code page 437 box characters) as UTF-8 lines;
// no more than kBannerLimit bytes of it are looked at.
inline constexpr std::size_t kBannerLimit = 1024;
std::vector<std::string> BannerLines(const char* banner);

}  // namespace nuvhost
