// The card's bytes of a read that missed its expectation: which init file
// setting would have matched, and where to set it: the init file the driver
// read, or the folder where it found none.
#include <gtest/gtest.h>

#include <bit>

#include "scenario/byte_order_hint.hpp"
#include "scenario/init_file_read.hpp"
#include "scenario/tokenizer.hpp"
#include "scenario/value_format.hpp"

namespace nuvhost {
namespace {

// What function 1 logs for an init file in examples/ that sets all three keys.
InitFileRead ReadWithEveryKey() {
    const std::vector<HostMessage> messages = {
        {8, "RIZUZ> version compiled on Dec 12 2026 and time 14:13:57"},
        {32, "RIZUZ> Opening init file RIZUZ01.INT"},
        {32, "RIZUZ> Init file RIZUZ01.INT opened"},
        {32, "RIZUZ> Detected configuration for card 0"},
        {32, "RIZUZ> Detected configuration for NO swapping of data (Intel format)"},
        {32, "RIZUZ> Detected configuration for NO conversion of floating points values"},
        {32, "RIZUZ> Timeout set to 1000 msec"},
    };
    return InitFileReadFrom(messages, {"examples", "the scenario's folder"});
}

TEST(ByteOrderHint, NamesTheSettingThatWouldHaveMatched) {
    struct Case {
        ValueShape shape;
        std::vector<std::uint8_t> card;
        bool swap, convert;
        const char* expected;
        const char* hint;  // empty: no hint
    };
    const Case cases[] = {
        {{Format::Signed16},
         {0xFB, 0x2E},
         false,
         false,
         "-1234",
         "with SWAP = 1 (Motorola byte order) the value would be -1234: check SWAP in examples/RIZUZ01.INT"},
        {{Format::Signed16}, {0x2E, 0xFB}, true, false, "-1234", "with SWAP = 0 (Intel byte order)"},
        {{Format::Unsigned32}, {0x00, 0x00, 0x04, 0xD2}, false, false, "1234", "with SWAP = 1"},
        {{Format::Float},
         {0x41, 0xAC, 0x00, 0x00},
         false,
         false,
         "21.5",
         "with SWAP = 1 (Motorola byte order) the value"},
        // 21.5 in the Siemens format: exponent 5, mantissa 0x560000.
        {{Format::Float},
         {0x00, 0x00, 0x56, 0x05},
         false,
         false,
         "21.5",
         "with CONVERT = 1 (Siemens floats) the value would be 21.5: check CONVERT in"},
        {{Format::Float},
         {0x05, 0x56, 0x00, 0x00},
         false,
         false,
         "21.5",
         "with SWAP = 1 and CONVERT = 1 (Motorola byte order, Siemens floats) the value would be 21.5: check SWAP "
         "and CONVERT in examples/RIZUZ01.INT"},
        {{Format::Block, Element::Signed16, 2}, {0x00, 0x01, 0x00, 0x02}, false, false, "[1, 2]", "with SWAP = 1"},
        {{Format::Signed16}, {0x01, 0x02}, false, false, "7", ""},  // no setting gives 7
        {{Format::Digital}, {0x01, 0x00}, false, false, "0", ""},   // bits: no byte order to blame
    };
    for (const Case& c : cases) {
        std::vector<Token> tokens;
        std::string error;
        ASSERT_TRUE(Tokenize(c.expected, tokens, error));
        Value expected;
        ASSERT_TRUE(ParseValue(c.shape, tokens, expected, error)) << error;
        const std::string hint = ByteOrderHint(c.shape, {c.card, c.swap, c.convert}, expected, 0, ReadWithEveryKey());
        if (std::string(c.hint).empty()) {
            EXPECT_EQ(hint, "") << c.expected;
        } else {
            EXPECT_NE(hint.find(c.hint), std::string::npos) << c.expected << ": " << hint;
        }
    }
}

}  // namespace
}  // namespace nuvhost
