/*
 * Builds the fixed-size byte replies to the driver's information requests. Each reply starts
 * zero-filled. Text goes into fixed fields through PutText, and numbers go in through PutNative in
 * the machine's own byte order. The build date is the one exception: VersionReply writes it byte
 * by byte with the most significant byte first. BoardInfoReply needs the open state of every card,
 * and FirmwareReply needs the card's configuration.
 */
#include "cards/modbus/card_replies.hpp"

#include <modbus-version.h>

#include <algorithm>
#include <cstring>
#include <string>

#ifndef MODBUSCARD_VERSION
// Used when the build gives no version, so the board text still reads "MODBUS-TCP 0.0.0".
#define MODBUSCARD_VERSION "0.0.0"
#endif

namespace modbuscard {

namespace {

// The whole field is zeroed first, then at most size bytes are copied. A text of size bytes or
// more fills the field with no terminating zero, and a longer one is cut at size.
void PutText(std::uint8_t* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

template <typename T>
void PutNative(std::uint8_t* at, T value) {
    // memcpy writes to any byte offset, aligned or not, and keeps the host's byte order.
    std::memcpy(at, &value, sizeof value);
}

// __DATE__ ("Mmm dd yyyy") as the digits yyyymmdd read in hexadecimal, as
// the driver prints the version date.
std::uint32_t BuildDate() {
    constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;
    // strstr finds the three letters in kMonths, and each month takes three characters there, so
    // "Mar" at offset 6 gives 6 / 3 + 1 = 3.
    const auto month = static_cast<unsigned>((std::strstr(kMonths, std::string(date, 3).c_str()) - kMonths) / 3 + 1);
    // __DATE__ pads a one-digit day with a space, so a space in the tens place counts as 0.
    const unsigned day =
        (date[4] == ' ' ? 0u : static_cast<unsigned>(date[4] - '0')) * 10 + static_cast<unsigned>(date[5] - '0');
    std::uint32_t bcd = 0;
    // Each of the four year digits takes one hexadecimal nibble, so the value reads as the decimal
    // year when printed in hexadecimal.
    for (int i = 7; i < 11; ++i) bcd = bcd << 4 | static_cast<unsigned>(date[i] - '0');
    // The month goes in as two nibbles, so month 11 becomes 0x11, not 0x0B.
    bcd = bcd << 8 | (month / 10) << 4 | month % 10;
    return bcd << 8 | (day / 10) << 4 | day % 10;
}

}  // namespace

// The reply is 56 bytes: a 16-byte text, then four 10-byte entries at offsets 16, 26, 36 and 46.
std::array<std::uint8_t, 56> BoardInfoReply(const std::array<bool, kCardCount>& open) {
    std::array<std::uint8_t, 56> reply{};
    PutText(reply.data(), 16, std::string("MODBUS-TCP ") + MODBUSCARD_VERSION);
    for (unsigned n = 0; n < kCardCount; ++n) {
        std::uint8_t* entry = reply.data() + 16 + 10 * n;
        PutNative<std::uint16_t>(entry + 0, static_cast<std::uint16_t>(n));
        // Reports 1 while the card is open and 0 otherwise.
        PutNative<std::uint16_t>(entry + 2, open[n] ? 1 : 0);
        PutNative<std::uint32_t>(entry + 4, 0);  // no dual-port memory: the gateway is on the network
        PutNative<std::uint16_t>(entry + 8, 0);
    }
    return reply;
}

std::array<std::uint8_t, 32> VersionReply() {
    std::array<std::uint8_t, 32> reply{};
    const std::uint32_t date = BuildDate();
    // Shifts 24, 16, 8 and 0 put the most significant byte first on any host, unlike PutNative.
    for (int i = 0; i < 4; ++i) reply[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(date >> (24 - 8 * i));
    // Bytes 4 to 15 stay zero, and the libmodbus version text starts at offset 16.
    PutText(reply.data() + 16, 16, "libmodbus " LIBMODBUS_VERSION_STRING);
    return reply;
}

std::array<std::uint8_t, 32> FirmwareReply(const CardConfig& config) {
    std::array<std::uint8_t, 32> reply{};
    const std::string port = std::to_string(config.port);
    const std::string unit = "unit " + std::to_string(config.unit);
    const std::string name = config.gateway + ":" + port;
    // For example, "plc:502" fits in the 16-byte name, and "unit 1" goes into the second field.
    if (name.size() <= 16) {
        PutText(reply.data(), 16, name);
        PutText(reply.data() + 16, 16, unit);
    } else {
        // The gateway alone is cut to 16 bytes. The longest text the second field then gets is
        // ":65535 unit 255", which is 15 bytes and still fits.
        PutText(reply.data(), 16, config.gateway);
        PutText(reply.data() + 16, 16, ":" + port + " " + unit);
    }
    return reply;
}

std::array<std::uint8_t, 6> DeviceReply() {
    std::array<std::uint8_t, 6> reply{};
    // Bytes 0 to 2 stay zero for type and model. "MBT" fills bytes 3 to 5 exactly, with no
    // terminating zero.
    PutText(reply.data() + 3, 3, "MBT");
    return reply;
}

}  // namespace modbuscard
