// The library's reasons in words. The driver logs only a failure's code; the
// reason behind it (which gateway, which registers, what the gateway said,
// FILE:LINE of a configuration error) goes here: into modbus-card.log beside
// the library, bounded in size, and into the newest reason that
// CardLibraryReason hands out (nuvhost shows it when a request fails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace modbuscard {

inline constexpr const char* kLogFileName = "modbus-card.log";
// When the log passes this size it becomes modbus-card.log.1 (replacing the
// one before) and a new log starts: at most about twice this on disk.
inline constexpr std::uintmax_t kLogLimitBytes = 64 * 1024;

// Records `text` for card `card` ("card 0: " is put before it). A line that
// repeats the one before it word for word is counted, not written again.
void Note(unsigned card, std::string_view text);

// The newest reason, cut to `size` - 1 bytes and NUL-ended; returns its
// sequence number (1 for the first reason since the library was loaded, 0
// when there is none yet).
std::uint32_t NewestReason(char* text, std::size_t size);

}  // namespace modbuscard
