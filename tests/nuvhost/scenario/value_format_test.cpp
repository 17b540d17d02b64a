// The host's value formats as a scenario writes them and the host's buffers hold them.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "scenario/tokenizer.hpp"
#include "scenario/value_format.hpp"

namespace nuvhost {
namespace {

// A failed tokenization is recorded with EXPECT rather than ending the test, so the caller still
// gets whatever tokens were produced and goes on to report its own failure as well.
std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> tokens;
    std::string error;
    EXPECT_TRUE(Tokenize(text, tokens, error)) << error;
    return tokens;
}

// On failure the EXPECT names the text and the parser's error, and the default Value, with
// whatever ParseValue left in it, is returned so the test can carry on.
Value Parsed(const ValueShape& shape, const std::string& text) {
    Value value;
    std::string error;
    EXPECT_TRUE(ParseValue(shape, Tokens(text), value, error)) << text << ": " << error;
    return value;
}

// A single gate's value in the host's four-byte buffer, both ways.
struct SingleCase {
    // Host gate type code handed to ShapeOfGate to get the shape under test.
    std::int32_t gateType;
    const char* text;
    // Only these first four bytes are compared, so BufferSize may be larger.
    std::array<std::uint8_t, 4> buffer;  // W0 then W1, little-endian
};

// Named by the gate type and the value, not by the struct's bytes.
void PrintTo(const SingleCase& c, std::ostream* out) { *out << "type " << c.gateType << " " << c.text; }

class SingleGateValue : public ::testing::TestWithParam<SingleCase> {};

// The buffer is first filled with 0xEE so any byte Encode leaves untouched shows in the
// comparison: a signed16 value must write zeros into W0, not leave it as it was. Decode and Show
// must then return the exact text, so 21.5 has to come back as "21.5".
TEST_P(SingleGateValue, LiesInTheHostBufferAsTheHostReadsIt) {
    const SingleCase& c = GetParam();
    const ValueShape shape = ShapeOfGate(c.gateType);
    std::vector<std::uint8_t> buffer(BufferSize(shape), 0xEE);
    Encode(shape, Parsed(shape, c.text), buffer);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 4),
              std::vector<std::uint8_t>(c.buffer.begin(), c.buffer.end()));
    EXPECT_EQ(Show(shape, Decode(shape, buffer)), c.text);
}

// Traced: -1234 is 0xFB2E in 16-bit two's complement, so W1 holds 2E FB and W0 holds zeros.
// 305419896 is 0x12345678 and fills both words as 78 56 34 12.
INSTANTIATE_TEST_SUITE_P(
    HostFormats, SingleGateValue,
    ::testing::Values(SingleCase{1, "-1234", {0x00, 0x00, 0x2E, 0xFB}},  // signed 16 in W1, W0 zero
                      SingleCase{0, "5000", {0x00, 0x00, 0x88, 0x13}},   // unsigned 16 in W1
                      SingleCase{2, "65535", {0x00, 0x00, 0xFF, 0xFF}},
                      SingleCase{6, "1", {0x00, 0x00, 0x01, 0x00}},     // digital in W1
                      SingleCase{3, "21.5", {0x00, 0x00, 0xAC, 0x41}},  // IEEE 41AC0000, all four bytes
                      SingleCase{3, "-3", {0x00, 0x00, 0x40, 0xC0}},
                      SingleCase{4, "-100", {0x9C, 0xFF, 0xFF, 0xFF}},  // one little-endian 32-bit value
                      SingleCase{5, "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
                      SingleCase{5, "305419896", {0x78, 0x56, 0x34, 0x12}}));

// The scenario form is a quoted string with backslash-escaped quotes. Encode removes the outer
// quotes and the escapes, and Show puts them back. Reading the buffer as a C string works only
// because Encode writes the terminating zero; without it the read would run on into the 0xEE fill.
TEST(ValueFormat, StringsAreNulTerminatedTexts) {
    const ValueShape shape = ShapeOfGate(7);
    std::vector<std::uint8_t> buffer(BufferSize(shape), 0xEE);
    Encode(shape, Parsed(shape, "\"PUMP \\\"1\\\"\""), buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), "PUMP \"1\"");
    EXPECT_EQ(Show(shape, Decode(shape, buffer)), "\"PUMP \\\"1\\\"\"");
}

// Addresses with a bit part (R30001, S6X2B3) are read as whole BitWords but written as single
// Bits, which is why the read and write element types are checked separately.
TEST(ValueFormat, BlockElementsFollowTheMemoryTypeOfTheAddress) {
    struct Case {
        const char* address;
        Element read;
        Element write;
    } cases[] = {
        {"R1000", Element::Unsigned8, Element::Unsigned8},  {"R2000", Element::Signed8, Element::Signed8},
        {"R3032", Element::Signed16, Element::Signed16},    {"s6x10", Element::Unsigned16, Element::Unsigned16},
        {"R4000", Element::Signed32, Element::Signed32},    {"R7000", Element::Unsigned32, Element::Unsigned32},
        {"R8040", Element::Float, Element::Float},          {"D00300", Element::DiagByte, Element::DiagByte},
        {"R30001", Element::BitWord, Element::Bit},         {"S6X2B3", Element::BitWord, Element::Bit},
        {"R10003", Element::Unsigned8, Element::Unsigned8},  // a bit on a byte type: still bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapeOfBlock(c.address, 4, Direction::Read).element, c.read) << c.address;
        EXPECT_EQ(ShapeOfBlock(c.address, 4, Direction::Write).element, c.write) << c.address;
    }
}

// Traced: 258 is 0x0102 and is stored as 02 01, -1 as FF FF, 256 as 00 01, each element taking two
// bytes with no padding. Show always writes the brackets, even when the input left them out.
TEST(ValueFormat, BlocksArePackedArraysInTheirOwnWidths) {
    const ValueShape shape = ShapeOfBlock("R3032", 3, Direction::Write);
    std::vector<std::uint8_t> buffer(BufferSize(shape), 0);
    Encode(shape, Parsed(shape, "[258, -1, 256]"), buffer);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 6),
              (std::vector<std::uint8_t>{0x02, 0x01, 0xFF, 0xFF, 0x00, 0x01}));
    EXPECT_EQ(Show(shape, Decode(shape, buffer)), "[258, -1, 256]");

    const ValueShape floats = ShapeOfBlock("R8040", 2, Direction::Write);
    Encode(floats, Parsed(floats, "1 -3"), buffer);  // brackets may be left out
    EXPECT_EQ(Show(floats, Decode(floats, buffer)), "[1, -3]");
}

// Sixteen bit values take two bytes, not sixteen: values 0 and 15 set bits 0 and 15, and the word
// is stored low byte first.
TEST(ValueFormat, BitBlocksAreWrittenSixteenValuesToAWord) {
    const ValueShape shape = ShapeOfBlock("S30001", 16, Direction::Write);
    std::vector<std::uint8_t> buffer(BufferSize(shape), 0xEE);
    Encode(shape, Parsed(shape, "[1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1]"), buffer);
    EXPECT_EQ(buffer[0], 0x01);  // value k is bit k of word k / 16: the host word 0x8001
    EXPECT_EQ(buffer[1], 0x80);
}

// Covers range, number syntax, quoting, value count, element count, the closing bracket and hex
// bytes; each reason is matched as a substring of the error, and "1FF" is refused for its odd
// count of digits.
TEST(ValueFormat, RefusesValuesThatDoNotFit) {
    struct Case {
        ValueShape shape;
        const char* text;
        const char* reason;
    } cases[] = {
        {ShapeOfGate(1), "40000", "out of range -32768 to 32767"},
        {ShapeOfGate(0), "-1", "out of range 0 to 65535"},
        {ShapeOfGate(3), "twelve", "not a floating-point number"},
        {ShapeOfGate(7), "PUMP", "double quotes"},
        {ShapeOfGate(4), "1 2", "one value expected"},
        {ShapeOfBlock("R3000", 3, Direction::Write), "[1, 2]", "the block has 3 elements, the list has 2"},
        {ShapeOfBlock("R3000", 2, Direction::Write), "[1, 2", "must end with ]"},
        {ShapeOfBytes(0), "1FF", "not a byte in hexadecimal"},
    };
    for (const Case& c : cases) {
        Value value;
        std::string error;
        EXPECT_FALSE(ParseValue(c.shape, Tokens(c.text), value, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

// Quoted text gives the character codes of its letters and nothing more; the zero at the end comes
// from the written 00. ShapeOfBytes(0) accepts all seven bytes.
TEST(FirstUse, CardBytesMayBeWrittenAsQuotedText) {
    std::vector<Token> tokens;
    std::string error;
    ASSERT_TRUE(Tokenize("\"PUMP 1\" 00", tokens, error)) << error;
    Value value;
    ASSERT_TRUE(ParseValue(ShapeOfBytes(0), tokens, value, error)) << error;
    EXPECT_EQ(value.bytes, (std::vector<std::uint8_t>{'P', 'U', 'M', 'P', ' ', '1', 0}));
}

}  // namespace
}  // namespace nuvhost
