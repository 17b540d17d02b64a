// The extended diagnosis of a Profibus DP slave (its bytes after the six
// standard ones) decoded block by block: identifier-related, device-related
// with the DP-V1 status and alarm blocks, and channel-related blocks, and
// what is not a block at all (overruns, zero-length headers, padding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nuvhost {

struct ExtendedDiagnosis {
    std::vector<std::string> lines;  // one or more per block, indented by the caller
    bool reportsSomething = false;   // a module, channel, status or alarm is named
    unsigned malformed = 0;          // overruns and zero-length headers
};

// `bytes` are the extended bytes; `firstByte` is the diagnostic byte number of
// bytes[0] (6 for a whole diagnosis), so the lines name the slave's byte numbers.
ExtendedDiagnosis DecodeExtendedDiagnosis(std::span<const std::uint8_t> bytes, std::size_t firstByte);

// "0-2, 4, 6-7": the numbers in `set` as ranges.
std::string NumberRanges(const std::vector<unsigned>& numbers);

}  // namespace nuvhost
