// The configuration of the Modbus card library: modbus-card.ini, one
// [card N] section per card number the driver's init file can name, each
// mapping the card's input and output areas onto a gateway's registers.
//
// The reader takes the file's text and refuses anything doubtful with a code
// of its own per cause (codes.hpp) and the reason with FILE:LINE: a card that
// starts on a half-understood configuration would put wrong values on a plant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cards/modbus/codes.hpp"

namespace modbuscard {

inline constexpr unsigned kCardCount = 4;
inline constexpr const char* kConfigFileName = "modbus-card.ini";

enum class RegisterKind : std::uint8_t {
    Input,    // function 4, read only
    Holding,  // function 3 to read, 16 to write
};

// Which byte of a register is the area's even byte.
enum class ByteOrder : std::uint8_t {
    HighFirst,  // area byte 2k is the high byte of register k
    LowFirst,   // area byte 2k is the low byte of register k
};

struct AreaMap {
    RegisterKind kind = RegisterKind::Holding;
    std::uint16_t start = 0;  // the register that holds area bytes 0 and 1
    std::uint32_t bytes = 0;  // even; 0 when the area is not mapped

    std::uint32_t Registers() const { return bytes / 2; }
};

struct CardConfig {
    std::string gateway;  // host name or address
    std::uint16_t port = 502;
    std::uint8_t unit = 1;
    AreaMap input;
    AreaMap output;
    ByteOrder byteOrder = ByteOrder::HighFirst;
    std::uint32_t pollMs = 20;
    std::uint32_t timeoutMs = 500;
    std::uint32_t staleMs = 1000;
};

struct ConfigResult {
    Code code = kOk;
    std::string reason;  // "modbus-card.ini:7: ..." when code is not kOk
    CardConfig config;   // the card's section when code is kOk
};

// Reads the whole text (every section is checked, not only the card's) and
// returns the section of `card`. `fileName` only goes into the reasons.
ConfigResult ReadConfig(std::string_view text, std::string_view fileName, unsigned card);

// "input-registers 0" / "holding-registers 0", as the file writes an area.
std::string AreaText(const AreaMap& area);

}  // namespace modbuscard
