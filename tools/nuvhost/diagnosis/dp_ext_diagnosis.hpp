// The extended diagnosis of a Profibus DP slave (its bytes after the six
// standard ones) decoded block by block: identifier-related, device-related
// with the DP-V1 status and alarm blocks, and channel-related blocks, and
// what is not a block at all (overruns, zero-length headers, padding). With
// the slave's GSD file, the maker's texts and the configured modules' names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "diagnosis/gsd_file.hpp"

namespace nuvhost {

struct ExtendedDiagnosis {
    std::vector<std::string> lines;     // one or more per block, indented by the caller
    std::vector<std::string> warnings;  // what the blocks and the slave's description disagree on
    // Identifier-related bits or channel blocks: a diagnosis in the standard's
    // own form, which Ext_Diag announces. Device-related data may also be a
    // status message, which needs no Ext_Diag.
    bool namesModuleOrChannel = false;
    bool hasDeviceData = false;   // a device-related block: the maker's bytes, a status or an alarm
    bool numbersModules = false;  // a line names a module by its number
    bool numbersSlots = false;    // a line names a DP-V1 slot
    unsigned malformed = 0;       // overruns and zero-length headers
};

// `bytes` are the extended bytes; `firstByte` is the diagnostic byte number of
// bytes[0] (6 for a whole diagnosis), so the lines name the slave's byte numbers.
ExtendedDiagnosis DecodeExtendedDiagnosis(std::span<const std::uint8_t> bytes, std::size_t firstByte,
                                          const SlaveDescription& slave = {});

// "0-2, 4, 6-7": the numbers in `set` as ranges.
std::string NumberRanges(const std::vector<unsigned>& numbers);

}  // namespace nuvhost
