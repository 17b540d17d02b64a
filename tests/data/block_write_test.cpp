// Function 10: a block from the host's packed array into the output area,
// staged whole and written with one exchange.
#include <gtest/gtest.h>

#include <bit>

#include "data/conversions.hpp"
#include "data_fixture.hpp"

namespace rizuz::testing {
namespace {

using softcard::Call;

// SetUp fills 600 bytes of the output area with 0xEE, so a byte written past a block stays
// visible.
class BlockWriteTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        std::memset(Out(), 0xEE, 600);
    }
    // A block of the send area from byte 4.
    NuvResult WriteBlock(MemoryType type, std::int32_t count, Bytes& value, std::int32_t bit = -1) {
        // Byte 4 is divided by the width in the locator, and the exchange turns it back into send
        // offset 4 for every type.
        io_ = MakeIo(address_, NumericLocator(type, 'S', 4, bit), count, value.data());
        return Call(kBlockWrite, &io_);
    }

private:
    char address_[6] = "S0004";
    GateIo io_{};
};

// bit -1 marks a plain block. On a 16-bit type any other bit number makes a bit block: its host
// bytes hold count / 8 bytes, so 2 bytes carry 16 values.
struct BlockCase {
    const char* what;
    MemoryType type;
    std::int32_t bit;
    std::uint8_t swap;
    std::uint8_t convert;
    Bytes host;  // TypeSize x count bytes; a bit block count / 8
    Bytes card;
};

// For "float converted then swapped", host 00 00 80 3F is 0x3F800000, or 1.0. That becomes Siemens
// 0x01400000, written high byte first as 01 40 00 00. The 8-bit case keeps its bit number 3 as a
// plain byte block, because the bit-block rule applies only to 2-byte types.
const BlockCase kBlockCases[] = {
    {"BOOL bytes as they stand", kBool, -1, 1, 1, {0x05, 0x00, 0xFF}, {0x05, 0x00, 0xFF}},
    {"signed 8", kSigned8, -1, 0, 0, {0x80, 0x7F}, {0x80, 0x7F}},
    {"16 bit", kUnsigned16, -1, 0, 0, {0x02, 0x01, 0x04, 0x03, 0x00, 0x01}, {0x02, 0x01, 0x04, 0x03, 0x00, 0x01}},
    {"16 bit swapped", kSigned16, -1, 1, 0, {0x02, 0x01, 0x04, 0x03, 0x00, 0x01}, {0x01, 0x02, 0x03, 0x04, 0x01, 0x00}},
    {"swap byte 2 counts as off", kSigned16, -1, 2, 0, {0x02, 0x01}, {0x02, 0x01}},
    {"three 32-bit integers",
     kSigned32,
     -1,
     0,
     0,
     {0x78, 0x56, 0x34, 0x12, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE},
     {0x78, 0x56, 0x34, 0x12, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE}},
    {"three 32-bit integers swapped",
     kUnsigned32,
     -1,
     1,
     0,
     {0x78, 0x56, 0x34, 0x12, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE},
     {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 1, 0xFE, 0xFF, 0xFF, 0xFF}},
    {"convert leaves integers alone", kUnsigned32, -1, 0, 1, {0x00, 0x00, 0x80, 0x3F}, {0x00, 0x00, 0x80, 0x3F}},
    {"float swapped, not converted", kFloat32, -1, 1, 0, {0x00, 0x00, 0x80, 0x3F}, {0x3F, 0x80, 0x00, 0x00}},
    {"float converted", kFloat32, -1, 0, 1, {0x00, 0x00, 0x80, 0x3F}, {0x00, 0x00, 0x40, 0x01}},
    {"float converted then swapped",
     kFloat32,
     -1,
     1,
     1,
     {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0xC8, 0xC2},
     {0x01, 0x40, 0x00, 0x00, 0x07, 0x9C, 0x00, 0x00}},
    {"bit block of 16 values", kUnsigned16, 0, 0, 0, {0x01, 0x80}, {0x01, 0x80}},
    {"bit block of 16 values swapped", kUnsigned16, 0, 1, 0, {0x01, 0x80}, {0x80, 0x01}},
    {"bit block of 32 values, its bit number plays no part",
     kSigned16,
     9,
     1,
     0,
     {0x01, 0x80, 0x34, 0x12},
     {0x80, 0x01, 0x12, 0x34}},
    {"a bit number on a byte block changes nothing", kUnsigned8, 3, 0, 0, {0x01, 0x80}, {0x01, 0x80}},
};

// Each case resets the first 64 output bytes. It then checks the block plus the one byte after it.
TEST_F(BlockWriteTest, EveryMemoryTypeInTheCardsFormat) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.what);
        SetFormat(c.swap, c.convert);
        std::memset(Out(), 0xEE, 64);
        // A bit block needs both a 16-bit type and a bit number. Its count is the host byte count
        // × 8, so 4 bytes give 32 values.
        const bool bitBlock = TypeSize[c.type] == 2 && c.bit != -1;
        const auto count = static_cast<std::int32_t>(bitBlock ? c.host.size() * 8 : c.host.size() / TypeSize[c.type]);
        Bytes value = c.host;

        ASSERT_EQ(WriteBlock(c.type, count, value, c.bit), kDone);
        const auto size = static_cast<std::uint32_t>(c.card.size());
        EXPECT_EQ(Take(Out(4), size + 1), [&] {
            Bytes b = c.card;
            b.push_back(0xEE);
            return b;
        }());
        // The order is send offset 4, the block size, data 1, nothing received, and time-out 1000.
        EXPECT_EQ(LastCall().args, (std::vector<std::uint32_t>{4, size, 1, 0, 0, 0, 1000}));
        // The write must leave the host's buffer as it was, even when it swaps or converts.
        EXPECT_EQ(value, c.host);
    }
    EXPECT_EQ(softcard::CallCount(Call::ExchangeIO), std::size(kBlockCases));
    EXPECT_TRUE(Messages().empty());
}

// 128 words are 256 bytes, and 128 floats are the full 512. Each write needs one exchange, so the
// total is exactly two.
TEST_F(BlockWriteTest, TheLargestBlocksGoOutWithOneExchange) {
    SetFormat(1, 1);
    Bytes words(256);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(WriteBlock(kUnsigned16, 128, words), kDone);
    EXPECT_EQ(LastCall().Argument("sendSize"), 256u);
    for (std::size_t i = 0; i < words.size(); i += 2) {
        ASSERT_EQ(Out(4)[i], words[i + 1]) << i;
        ASSERT_EQ(Out(4)[i + 1], words[i]) << i;
    }

    Bytes floats(512);
    for (std::uint32_t k = 0; k < 128; ++k)
        host_value::Store32(&floats[4 * k], std::bit_cast<std::uint32_t>(static_cast<float>(k) * 0.25f - 3.0f));
    ASSERT_EQ(WriteBlock(kFloat32, 128, floats), kDone);
    EXPECT_EQ(LastCall().Argument("sendSize"), 512u);
    for (std::uint32_t k = 0; k < 128; ++k) {
        const float back = std::bit_cast<float>(SiemensToIeee(LoadCard32(Out(4 + 4 * k), true)));
        ASSERT_EQ(back, static_cast<float>(k) * 0.25f - 3.0f) << k;
    }
    EXPECT_EQ(softcard::CallCount(Call::ExchangeIO), 2u);
}

// 20 bit values do not fill whole 16-bit words. The request is refused with an event message
// before any exchange.
TEST_F(BlockWriteTest, ABitBlockMustHoldWholeWords) {
    Bytes value(4, 0x11);  // the host's two words for 20 values
    EXPECT_EQ(WriteBlock(kUnsigned16, 20, value, 0), kRefused);
    EXPECT_EQ(Messages(), (std::vector<LoggedMessage>{{kEvent, "RIZUZ> Bit BW wrong Block size = 20"}}));
    EXPECT_EQ(Exchanges(), 0u);
}

TEST_F(BlockWriteTest, AFailedExchangeIsTheResult) {
    Bytes value{1, 2};
    // A positive or negative code from the card makes the write fail, using the same wording as
    // the read path.
    softcard::FailCall(Call::ExchangeIO, -21);
    EXPECT_EQ(WriteBlock(kUnsigned8, 2, value), kFailed);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"RIZUZ> DevExchangeIO in send request failed rc = -21"}));
}

// After StopTheBoard, DevOpenDriver fails every time. D, R and string blocks are refused before
// any card call. Only the D and string refusals log a message; the R gate is refused silently.
TEST_F(BlockWriteTest, DiagInputAndStringBlocksAreRefusedBeforeTheStartUp) {
    StopTheBoard();
    Bytes value(4, 0);
    char diagAddress[] = "D00310";
    GateIo diag = MakeIo(diagAddress, DiagLocator(3, 10), 4, value.data());
    EXPECT_EQ(Call(kBlockWrite, &diag), kRefused);
    char inputAddress[] = "R6008";
    GateIo input = MakeIo(inputAddress, NumericLocator(kUnsigned16, 'R', 8), 2, value.data());
    EXPECT_EQ(Call(kBlockWrite, &input), kRefused);
    char stringAddress[] = "SS00404";
    GateIo text = MakeIo(stringAddress, StringLocator('S', 4), 4, value.data());
    EXPECT_EQ(Call(kBlockWrite, &text), kRefused);
    EXPECT_EQ(Messages(), (std::vector<LoggedMessage>{{kDetail, "RIZUZ> BlockWrite() DIAG gates, no write supported"},
                                                      {kEvent, "RIZUZ> No block write allowed for string gates!"}}));
    EXPECT_EQ(CardCallsSinceSetUp(), 0u);

    char outputAddress[] = "S6008";
    GateIo output = MakeIo(outputAddress, NumericLocator(kUnsigned16, 'S', 8), 2, value.data());
    // An S block passes the checks and reaches the start-up, which fails at DevOpenDriver. The
    // result is kFailed, and nothing is exchanged.
    EXPECT_EQ(Call(kBlockWrite, &output), kFailed);  // only now is the start-up attempted
    EXPECT_EQ(Exchanges(), 0u);
}

}  // namespace
}  // namespace rizuz::testing
