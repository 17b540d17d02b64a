// The Modbus card library's configuration reader with any text: what an
// editor, a copy from a mail or a half-written file can leave in
// modbus-card.ini.
//
// Input: a byte whose low two bits name the card opened, then the file's text.
//
// Beyond "no crash, no sanitizer report": a refusal has one of the
// configuration codes and a reason that starts with the file's name; an
// accepted section keeps every value in its range: a gateway of one word, even
// byte counts, areas that end at register 65535 at the latest, a stale time
// above the poll time.
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/modbus/config.hpp"
#include "harness.hpp"

using modbuscard::CardConfig;
using modbuscard::Code;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const unsigned card = input.Byte() & 3u;
    const std::string text = input.Rest();
    const modbuscard::ConfigResult r = modbuscard::ReadConfig(text, "modbus-card.ini", card);
    if (r.code != modbuscard::kOk) {
        FUZZ_REQUIRE(r.code <= modbuscard::kConfigMissing && r.code >= modbuscard::kConfigTwice);
        FUZZ_REQUIRE(r.reason.rfind("modbus-card.ini", 0) == 0);
        FUZZ_REQUIRE(r.reason.find('\n') == std::string::npos);
        return 0;
    }
    const CardConfig& c = r.config;
    FUZZ_REQUIRE(!c.gateway.empty() && c.gateway.size() <= 255);
    FUZZ_REQUIRE(c.gateway.find_first_of(" \t\r\n") == std::string::npos);
    FUZZ_REQUIRE(c.port >= 1);
    FUZZ_REQUIRE(c.input.bytes >= 2 && c.input.bytes % 2 == 0);
    FUZZ_REQUIRE(c.output.bytes % 2 == 0);
    FUZZ_REQUIRE(c.input.start + c.input.Registers() <= 65536u);
    FUZZ_REQUIRE(c.output.bytes == 0 || c.output.start + c.output.Registers() <= 65536u);
    FUZZ_REQUIRE(c.output.bytes == 0 || c.output.kind == modbuscard::RegisterKind::Holding);
    FUZZ_REQUIRE(c.pollMs >= 1 && c.timeoutMs >= 10 && c.staleMs > c.pollMs);
    return 0;
}
