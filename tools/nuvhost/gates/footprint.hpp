// Where an accepted gate or block lies in the card's process image: the bytes
// a read takes and the bytes a write puts back. The lint and the map of
// `nuvhost check` work from it.
#pragma once

#include <cstdint>

#include "gates/definition.hpp"

namespace nuvhost {

struct Footprint {
    char area = 0;              // 'S' (output), 'R' (input) or 'D' (a slave's diagnosis)
    std::uint32_t first = 0;    // first byte
    std::uint32_t size = 0;     // bytes a read takes
    std::uint32_t written = 0;  // bytes a write puts back (from `first`); 0 for R and D gates
    int bit = -1;               // the one bit a special digital gate changes, -1 for whole elements
    std::uint32_t memoryType = 0;
    bool string = false;
    std::int32_t slave = 0;  // a D gate's DP slave

    std::uint32_t End() const { return first + size; }  // one past the last byte read
};

// Only for a definition the driver accepted.
Footprint FootprintOf(const Definition& definition);

}  // namespace nuvhost
