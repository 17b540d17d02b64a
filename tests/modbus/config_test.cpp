// modbus-card.ini as the card library reads it: the example file, the
// defaults, and every refusal with its own code and FILE:LINE.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "cards/modbus/byte_order.hpp"
#include "cards/modbus/codes.hpp"
#include "cards/modbus/config.hpp"

namespace modbuscard {
namespace {

constexpr const char* kExample =
    "; the plant's gateway\r\n"
    "[card 0]\r\n"
    "gateway      = 192.0.2.10        ; host name or address of the Modbus TCP server\r\n"
    "port         = 502\r\n"
    "unit         = 1                 ; Modbus unit identifier\r\n"
    "input        = input-registers 0 ; where the card's input area starts\r\n"
    "input bytes  = 244\r\n"
    "output       = holding-registers 0\r\n"
    "output bytes = 244\r\n"
    "byte order   = high-first\r\n"
    "poll ms      = 20\r\n"
    "timeout ms   = 500               ; one Modbus request\r\n"
    "stale ms     = 1000\r\n"
    "\r\n"
    "# a second card behind another gateway\r\n"
    "[Card 2]\r\n"
    "GATEWAY = gw-hall3.plant.example\r\n"
    "Input = Holding-Registers 1000\r\n"
    "Input   Bytes = 2\r\n";

TEST(ModbusCardConfig, ReadsTheExampleWithEveryKey) {
    const ConfigResult r = ReadConfig(kExample, "modbus-card.ini", 0);
    ASSERT_EQ(r.code, kOk) << r.reason;
    const CardConfig& c = r.config;
    EXPECT_EQ(c.gateway, "192.0.2.10");
    EXPECT_EQ(c.port, 502);
    EXPECT_EQ(c.unit, 1);
    EXPECT_EQ(c.input.kind, RegisterKind::Input);
    EXPECT_EQ(c.input.start, 0);
    EXPECT_EQ(c.input.bytes, 244u);
    EXPECT_EQ(c.output.kind, RegisterKind::Holding);
    EXPECT_EQ(c.output.bytes, 244u);
    EXPECT_EQ(c.byteOrder, ByteOrder::HighFirst);
    EXPECT_EQ(c.pollMs, 20u);
    EXPECT_EQ(c.timeoutMs, 500u);
    EXPECT_EQ(c.staleMs, 1000u);
}

TEST(ModbusCardConfig, KeysAndWordsInAnyCaseAndTheDefaults) {
    const ConfigResult r = ReadConfig(kExample, "modbus-card.ini", 2);
    ASSERT_EQ(r.code, kOk) << r.reason;
    const CardConfig& c = r.config;
    EXPECT_EQ(c.gateway, "gw-hall3.plant.example");
    EXPECT_EQ(c.input.kind, RegisterKind::Holding);
    EXPECT_EQ(c.input.start, 1000);
    EXPECT_EQ(c.input.bytes, 2u);
    EXPECT_EQ(c.output.bytes, 0u);  // no output area
    EXPECT_EQ(c.port, 502);
    EXPECT_EQ(c.unit, 1);
    EXPECT_EQ(c.byteOrder, ByteOrder::HighFirst);
    EXPECT_EQ(c.pollMs, 20u);
    EXPECT_EQ(c.timeoutMs, 500u);
    EXPECT_EQ(c.staleMs, 1000u);
}

TEST(ModbusCardConfig, AByteOrderMarkAndTheLastRegisterAreFine) {
    const ConfigResult r = ReadConfig(
        "\xEF\xBB\xBF[card 1]\ngateway=h\ninput=input-registers 65535\ninput bytes=2\nbyte order=LOW-FIRST\n", "f.ini",
        1);
    ASSERT_EQ(r.code, kOk) << r.reason;
    EXPECT_EQ(r.config.input.start, 65535);
    EXPECT_EQ(r.config.byteOrder, ByteOrder::LowFirst);
}

struct Refused {
    const char* name;
    const char* text;
    Code code;
    const char* reason;  // the whole reason, FILE:LINE first
};
// By name: gtest would otherwise print the record's bytes, padding and all.
void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

constexpr const char* kCard = "[card 0]\ngateway = gw\ninput = input-registers 0\ninput bytes = 4\n";

class ModbusCardConfigRefusal : public testing::TestWithParam<Refused> {};

TEST_P(ModbusCardConfigRefusal, EachCauseHasItsCodeAndItsLine) {
    const Refused& c = GetParam();
    const ConfigResult r = ReadConfig(c.text, "modbus-card.ini", 0);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.reason, c.reason);
}

std::string WithCard(const char* more) { return std::string(kCard) + more; }

const std::string kUnknownKey = WithCard("pol ms = 20\n");
const std::string kBadNumber = WithCard("port = 5o2\n");
const std::string kNegative = WithCard("timeout ms = -5\n");
const std::string kTooBig = WithCard("unit = 256\n");
const std::string kOutputInputRegisters = WithCard("output = input-registers 0\n");
const std::string kBadOrder = WithCard("byte order = middle-endian\n");
const std::string kPast = WithCard("output = holding-registers 65500\noutput bytes = 100\n");
const std::string kOdd = WithCard("output = holding-registers 0\noutput bytes = 7\n");
const std::string kOutputBytesAlone = WithCard("output bytes = 8\n");
const std::string kTwiceKey = WithCard("port = 502\nport = 503\n");
const std::string kTwiceSection = WithCard("[card 0]\n");
const std::string kStale = WithCard("poll ms = 500\nstale ms = 500\n");
const std::string kSlowPoll = WithCard("poll ms = 1000\n");
const std::string kGatewayWords = "[card 0]\ngateway = two words\n";

INSTANTIATE_TEST_SUITE_P(
    Causes, ModbusCardConfigRefusal,
    testing::Values(
        Refused{"empty", "", kConfigNoSection, "modbus-card.ini: no [card 0] section"},
        Refused{"other_card", "[card 1]\ngateway = gw\ninput = input-registers 0\ninput bytes = 4\n", kConfigNoSection,
                "modbus-card.ini: no [card 0] section"},
        Refused{"no_equals", "[card 0]\ngateway gw\n", kConfigSyntax,
                "modbus-card.ini:2: 'gateway gw' is no KEY = value line"},
        Refused{"bad_section", "[card 4]\n", kConfigSyntax,
                "modbus-card.ini:1: '[card 4]' is no section: write [card N] with N the card number, 0 to 3"},
        Refused{"before_section", "gateway = gw\n", kConfigSyntax,
                "modbus-card.ini:1: 'gateway' before the first [card N] section"},
        Refused{"unknown_key", kUnknownKey.c_str(), kConfigUnknownKey,
                "modbus-card.ini:5: unknown key 'pol ms' (the keys: gateway, port, unit, input, input bytes, output, "
                "output bytes, byte order, poll ms, timeout ms, stale ms)"},
        Refused{"bad_number", kBadNumber.c_str(), kConfigBadNumber,
                "modbus-card.ini:5: '5o2' is no number from 1 to 65535 for port"},
        Refused{"negative", kNegative.c_str(), kConfigBadNumber,
                "modbus-card.ini:5: '-5' is no number from 10 to 60000 for timeout ms"},
        Refused{"too_big", kTooBig.c_str(), kConfigBadNumber,
                "modbus-card.ini:5: '256' is no number from 0 to 255 for unit"},
        Refused{"output_input_registers", kOutputInputRegisters.c_str(), kConfigBadValue,
                "modbus-card.ini:5: 'input-registers 0' for output: write holding-registers N (input registers cannot "
                "be written)"},
        Refused{"bad_order", kBadOrder.c_str(), kConfigBadValue,
                "modbus-card.ini:5: 'middle-endian' for byte order: write high-first or low-first"},
        Refused{"gateway_words", kGatewayWords.c_str(), kConfigBadValue,
                "modbus-card.ini:2: 'two words' is no host name or address for gateway (one word, at most 255 "
                "characters)"},
        Refused{"past_65535", kPast.c_str(), kConfigPast65535,
                "modbus-card.ini:6: output bytes = 100 from register 65500 runs to register 65549, past the last "
                "register 65535"},
        Refused{"odd_bytes", kOdd.c_str(), kConfigOddBytes,
                "modbus-card.ini:6: output bytes = 7 is odd: registers hold two bytes each, so an area has an even "
                "number of bytes"},
        Refused{"missing_input", "[card 0]\ngateway = gw\n", kConfigMissingKey,
                "modbus-card.ini:1: [card 0] has no input"},
        Refused{"output_bytes_alone", kOutputBytesAlone.c_str(), kConfigMissingKey,
                "modbus-card.ini:5: output bytes without output: say where the output area starts (output = "
                "holding-registers N)"},
        Refused{"twice_key", kTwiceKey.c_str(), kConfigTwice,
                "modbus-card.ini:6: 'port' again in [card 0] (first at line 5)"},
        Refused{"twice_section", kTwiceSection.c_str(), kConfigTwice,
                "modbus-card.ini:5: [card 0] again (first at line 1)"},
        Refused{"stale_not_above_poll", kStale.c_str(), kConfigBadNumber,
                "modbus-card.ini:6: stale ms = 500 must be more than poll ms (500): every input would be stale "
                "between two polls"},
        Refused{"slow_poll_default_stale", kSlowPoll.c_str(), kConfigBadNumber,
                "modbus-card.ini:5: poll ms = 1000 needs a stale ms above it (the default is 1000)"}),
    [](const testing::TestParamInfo<Refused>& param) { return std::string(param.param.name); });

TEST(ModbusCardConfig, AnErrorInAnotherCardsSectionRefusesTheFile) {
    const ConfigResult r = ReadConfig(std::string(kCard) + "[card 3]\ngateway = gw\n", "m.ini", 0);
    EXPECT_EQ(r.code, kConfigMissingKey);
    EXPECT_EQ(r.reason, "m.ini:5: [card 3] has no input");
}

TEST(ModbusCardByteOrder, RegisterKHoldsAreaBytes2kAnd2kPlus1) {
    const std::uint16_t registers[2] = {0x1234, 0xABCD};
    std::uint8_t bytes[4] = {};
    RegistersToBytes(registers, 2, ByteOrder::HighFirst, bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[3], 0xCD);
    RegistersToBytes(registers, 2, ByteOrder::LowFirst, bytes);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    std::uint16_t back[2] = {};
    BytesToRegisters(bytes, 2, ByteOrder::LowFirst, back);
    EXPECT_EQ(back[0], 0x1234);
    EXPECT_EQ(back[1], 0xABCD);
}

// The engineer's page lists every code the library answers.
TEST(ModbusCardCodes, EveryCodeIsInTheUsersPage) {
    std::ifstream page(MODBUS_CARD_PAGE);
    ASSERT_TRUE(page) << MODBUS_CARD_PAGE;
    const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    for (const CodeInfo& info : Codes()) {
        EXPECT_NE(text.find("\n| " + std::to_string(info.code) + " |"), std::string::npos)
            << info.name << " (" << info.code << ") is not in the failure code table of " << MODBUS_CARD_PAGE;
        EXPECT_STRNE(MeaningOf(info.code), "unknown code");
    }
}

}  // namespace
}  // namespace modbuscard
