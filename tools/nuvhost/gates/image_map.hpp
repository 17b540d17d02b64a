// The process-image map of `nuvhost check`: which bytes of the input and
// output areas each gate occupies, as a text table and as an SVG picture.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gates/footprint.hpp"

namespace nuvhost {

struct MapEntry {
    std::string name;
    std::string address;
    int line = 0;
    Footprint footprint;
};

// A table per area, gates in byte order; D gates are listed apart.
void WriteMapTable(const std::vector<MapEntry>& entries, std::uint32_t areaSize, std::ostream& out);

// Both areas as rows of byte cells, each gate a labelled bar; bytes two gates share are marked.
void WriteMapSvg(const std::vector<MapEntry>& entries, std::uint32_t areaSize, const std::string& title,
                 std::ostream& out);

}  // namespace nuvhost
