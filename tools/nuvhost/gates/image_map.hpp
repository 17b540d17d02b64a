// The process-image map of `nuvhost check`: which bytes of the input and
// output areas each gate occupies, as a text table (image_map.cpp) and as an
// SVG picture (map_picture.cpp).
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

// Bytes a finding of check says two gates fight over: two output gates
// writing them. Only these are drawn as a fault; bytes that gates only share
// (inputs that several gates read, different bits of one word) are not.
struct ByteConflict {
    char area = 0;
    std::uint32_t first = 0;
    std::uint32_t end = 0;  // one past the last byte
};

// A table per area, gates in byte order; D gates are listed apart.
void WriteMapTable(const std::vector<MapEntry>& entries, std::uint32_t areaSize, std::ostream& out);

// Both areas as rows of byte cells, each gate a labelled bar (the label cut
// to its bar, the whole name in its tooltip); the bytes of `conflicts` in
// red, bytes gates share marked as shared; D gates and gates beyond the area
// listed below the picture.
void WriteMapSvg(const std::vector<MapEntry>& entries, const std::vector<ByteConflict>& conflicts,
                 std::uint32_t areaSize, const std::string& title, std::ostream& out);

// "4-7", "12", or "-" for no bytes.
std::string BytesText(const Footprint& footprint);
// The entries of one area ('R', 'S' or 'D') in byte order, longer first at one byte.
std::vector<const MapEntry*> InArea(const std::vector<MapEntry>& entries, char area);

}  // namespace nuvhost
