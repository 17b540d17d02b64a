// When a read value misses its expectation, whether the same card bytes would
// have matched with the other byte order or float format, and the init file
// key that selects it. A wrong SWAP or CONVERT otherwise shows only as a
// strange value.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "scenario/init_file_read.hpp"
#include "scenario/value_format.hpp"

namespace nuvhost {

struct CardReading {
    std::span<const std::uint8_t> bytes;  // the gate's bytes on the card
    bool swap = false;                    // what the driver runs with
    bool convert = false;
};

// "with SWAP = 1 (...) the value would be -1234: check SWAP in
// examples/RIZUZ01.INT" (or where no init file was found), or empty.
std::string ByteOrderHint(const ValueShape& shape, const CardReading& reading, const Value& expected, double tolerance,
                          const InitFileRead& initFile);

// "RIZUZ01.INT" for instance 1, as the driver names it.
std::string InitFileName(std::int32_t instance);

}  // namespace nuvhost
