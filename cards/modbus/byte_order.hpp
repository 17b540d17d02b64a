// Between a card area's bytes and a gateway's registers: register k holds area
// bytes 2k and 2k+1, high byte first or low byte first as configured.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cards/modbus/config.hpp"

namespace modbuscard {

inline void RegistersToBytes(const std::uint16_t* registers, std::size_t count, ByteOrder order, std::uint8_t* bytes) {
    const bool highFirst = order == ByteOrder::HighFirst;
    for (std::size_t k = 0; k < count; ++k) {
        const auto high = static_cast<std::uint8_t>(registers[k] >> 8);
        const auto low = static_cast<std::uint8_t>(registers[k] & 0xFF);
        bytes[2 * k] = highFirst ? high : low;
        bytes[2 * k + 1] = highFirst ? low : high;
    }
}

inline void BytesToRegisters(const std::uint8_t* bytes, std::size_t count, ByteOrder order, std::uint16_t* registers) {
    const bool highFirst = order == ByteOrder::HighFirst;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t even = bytes[2 * k];
        const std::uint8_t odd = bytes[2 * k + 1];
        registers[k] = static_cast<std::uint16_t>(highFirst ? (even << 8) | odd : (odd << 8) | even);
    }
}

}  // namespace modbuscard
