// The information replies, laid out as the driver reads them for its start-up
// report: they name this library, its version, libmodbus's and the gateway,
// so the host's log says which card library served the run.
#pragma once

#include <array>
#include <cstdint>

#include "cards/modbus/config.hpp"

namespace modbuscard {

// Driver version text, then four 10-byte board entries; a card is available
// while it is open.
std::array<std::uint8_t, 56> BoardInfoReply(const std::array<bool, kCardCount>& open);
// Build date (yyyymmdd, first byte most significant), then "libmodbus x.y.z".
std::array<std::uint8_t, 32> VersionReply();
// Name: "gateway:port", version: "unit N" (a name too long for the 16 bytes
// keeps its start, and the port moves to the version: ":502 unit 1").
std::array<std::uint8_t, 32> FirmwareReply(const CardConfig& config);
// Type 0, model 0, identifier "MBT".
std::array<std::uint8_t, 6> DeviceReply();

}  // namespace modbuscard
