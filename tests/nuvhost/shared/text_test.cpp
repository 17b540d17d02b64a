// Numbers as engineers write them and as nuvhost shows them; wildcard patterns.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <vector>

#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {
namespace {

TEST(FirstUse, FloatsReadBackExactlyAndWholeNumbersStayPlain) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {70.0f, "70"},  // was 7e+01
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {16777216.0f, "16777216"},
        {0.001f, "0.001"},
        {21.5f, "21.5"},
        {-3.0f, "-3"},
        {0.0f, "0"},
        {1e20f, "1e+20"},  // far outside a plant's magnitudes
        {std::bit_cast<float>(0x0000AC41u), "6.1793e-41"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text);
        EXPECT_EQ(ParseFloat(FormatFloat(c.value)), c.value) << c.text;
    }
}

TEST(Text, FloatsAreShownInTheirShortestExactForm) {
    EXPECT_EQ(FormatFloat(21.5f), "21.5");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    // What 0.1 becomes after a trip through the Siemens format, which lacks the last bit.
    EXPECT_EQ(FormatFloat(std::bit_cast<float>(0x3DCCCCCCu)), "0.099999994");
    EXPECT_EQ(FormatFloat(-3.0f), "-3");
}

TEST(Text, WildcardsMatchRunsAndSingleCharacters) {
    EXPECT_TRUE(WildcardMatch("RIZUZ> version compiled on ??? ?? ???? and time ??:??:??",
                              "RIZUZ> version compiled on Aug  2 1999 and time 14:44:50"));
    EXPECT_TRUE(WildcardMatch("*rc = -5", "RIZUZ> DevExchangeIO in send request failed rc = -5"));
    EXPECT_TRUE(WildcardMatch("a*b*c", "a-b-b-c"));
    EXPECT_FALSE(WildcardMatch("*rc = -5", "RIZUZ> DevExchangeIO in send request failed rc = -50"));
    EXPECT_FALSE(WildcardMatch("??", "a"));
}

// A misspelt gate type gets the nearest names; a word far from every name gets none.
TEST(DidYouMean, TypingErrorsOfGateTypesAreNamed) {
    struct Case {
        const char* typed;
        const char* suggestion;
    };
    const Case cases[] = {
        {"unsignd16", "did you mean unsigned16?"},
        {"sgned16", "did you mean signed16?"},
        {"SIGNED16X", "did you mean signed16?"},
        {"flaot", "did you mean float?"},  // two letters swapped
        {"blok", "did you mean block?"},
        {"unsigned", "did you mean unsigned16 or unsigned32?"},
        {"REAL", "did you mean float?"},  // a PLC's word
        {"Dint", "did you mean signed32?"},
        {"fl", ""},
        {"temperature", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GateTypeSuggestion(c.typed, true), c.suggestion) << c.typed;
    EXPECT_EQ(GateTypeSuggestion("blok", false), "");
}

// Bytes as engineers copy them: one at a time, or a run of pairs as a bus
// monitor prints them (what diag --bytes takes too).
TEST(Text, HexBytesComeAloneOrAsARunOfPairs) {
    struct Case {
        const char* text;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    const Case cases[] = {
        {"FB", std::vector<std::uint8_t>{0xFB}},
        {"a", std::vector<std::uint8_t>{0x0A}},
        {"0x0C", std::vector<std::uint8_t>{0x0C}},
        {"FB2E", std::vector<std::uint8_t>{0xFB, 0x2E}},
        {"0xfb2e00", std::vector<std::uint8_t>{0xFB, 0x2E, 0x00}},
        {"FB2", std::nullopt},   // half a byte at the end
        {"FB2G", std::nullopt},  // not hex
        {"0x", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"FB 2E", std::nullopt},  // one word at a time
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHexByteRun(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace nuvhost
