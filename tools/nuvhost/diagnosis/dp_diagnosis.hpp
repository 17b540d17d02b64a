// The diagnosis of a Profibus DP slave in words: the three station status
// bytes (only the set bits explained, and who set them), the master address,
// the ident number, a one-line verdict, the extended diagnosis block by block
// (dp_ext_diagnosis.hpp), and warnings for whatever does not add up. With the
// slave's GSD file, its station name and the maker's texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "diagnosis/gsd_file.hpp"

namespace nuvhost {

inline constexpr std::size_t kStandardDiagnosisSize = 6;
inline constexpr std::size_t kMaxDpDiagnosisSize = 244;  // the most a DP slave sends

// One line per item. Fewer than six bytes are no DP diagnosis (a slave always
// sends the six standard bytes): they are decoded as far as they go, with no
// verdict, and the caller reports them as an error.
// `dataCount` is the number of bytes the slave has, when more were there than
// `bytes` holds (0: `bytes` is all of it).
std::vector<std::string> DecodeDpDiagnosis(std::span<const std::uint8_t> bytes, std::size_t dataCount = 0,
                                           const SlaveDescription& slave = {});

}  // namespace nuvhost
