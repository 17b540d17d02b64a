// Function 5: one gate from the card into the host's four-byte value (W0, W1)
// or its string buffer.
#include <gtest/gtest.h>

#include "data_fixture.hpp"
#include "diag/read_diags.hpp"

namespace rizuz::testing {
namespace {

using softcard::Call;

// The fixture adds nothing to DataTest; each case sets the format, puts bytes on the soft card and
// calls function 5 through Call.
class SingleReadTest : public DataTest {};

struct ReadCase {
    const char* what;
    MemoryType type;
    // -1 reads the whole element; a bit number from 0 up reads one bit, which the host gets as 1
    // or 0 in W1, except that BOOL ignores it.
    std::int32_t bit;
    // Only 1 turns the option on; the cases with 2 show that any other non-zero byte counts as
    // off.
    std::uint8_t swap;
    std::uint8_t convert;
    Bytes card;          // at the gate's byte offset
    std::uint32_t host;  // the four bytes as one little-endian value: W1 in the upper half
};

// Worked examples: signed 8 from 0x80 gives W1 0xFF80 and W0 0, hence 0xFF800000. For converted
// floats the card word is exponent byte over a 24-bit two's complement fraction: 00 00 9C 07
// unswapped is 0x079C0000, exponent 7, mantissa 0x9C0000 - 2^24 = -0x640000, which is -0.78125 ×
// 2^7 = -100.0, or 0xC2C80000; 01 40 00 00 swapped is 0x01400000, 0.5 × 2^1 = 1.0.
const ReadCase kReadCases[] = {
    {"BOOL non-zero", kBool, -1, 0, 0, {0x02}, 0x00010000},
    {"BOOL zero", kBool, -1, 0, 0, {0x00}, 0x00000000},
    {"BOOL ignores its bit number", kBool, 5, 0, 0, {0x02}, 0x00010000},
    {"BOOL ignores bit 15", kBool, 15, 0, 0, {0x00}, 0x00000000},
    {"signed 8 is sign-extended into W1 only", kSigned8, -1, 0, 0, {0x80}, 0xFF800000},
    {"signed 8, bit 7", kSigned8, 7, 0, 0, {0x80}, 0x00010000},
    {"unsigned 8 is zero-extended", kUnsigned8, -1, 0, 0, {0x80}, 0x00800000},
    {"unsigned 8, bit 7 set", kUnsigned8, 7, 0, 0, {0x80}, 0x00010000},
    {"unsigned 8, bit 6 clear", kUnsigned8, 6, 0, 0, {0x80}, 0x00000000},
    {"signed 16", kSigned16, -1, 0, 0, {0xFF, 0x7F}, 0x7FFF0000},
    {"signed 16 swapped, never sign-extended into W0", kSigned16, -1, 1, 0, {0xFF, 0x7F}, 0xFF7F0000},
    {"swap byte 2 counts as off", kSigned16, -1, 2, 0, {0xFF, 0x7F}, 0x7FFF0000},
    {"unsigned 16, bit 15", kUnsigned16, 15, 0, 0, {0x00, 0x80}, 0x00010000},
    {"unsigned 16 swapped, bit 15", kUnsigned16, 15, 1, 0, {0x00, 0x80}, 0x00000000},
    {"unsigned 16 swapped, bit 7", kUnsigned16, 7, 1, 0, {0x00, 0x80}, 0x00010000},
    {"unsigned 32", kUnsigned32, -1, 0, 0, {0x12, 0x34, 0x56, 0x78}, 0x78563412},
    {"unsigned 32 swapped", kUnsigned32, -1, 1, 0, {0x12, 0x34, 0x56, 0x78}, 0x12345678},
    {"signed 32 swapped", kSigned32, -1, 1, 0, {0x87, 0x65, 0x43, 0x21}, 0x87654321},
    {"convert leaves integers alone", kUnsigned32, -1, 1, 1, {0x01, 0x40, 0x00, 0x00}, 0x01400000},
    {"float as it stands", kFloat32, -1, 0, 0, {0x00, 0x00, 0x80, 0x3F}, 0x3F800000},
    {"float swapped, not converted", kFloat32, -1, 1, 0, {0x01, 0x40, 0x00, 0x00}, 0x01400000},
    {"float swapped then converted", kFloat32, -1, 1, 1, {0x01, 0x40, 0x00, 0x00}, 0x3F800000},
    {"float converted, not swapped", kFloat32, -1, 0, 1, {0x00, 0x00, 0x9C, 0x07}, 0xC2C80000},
    {"convert byte 2 counts as off", kFloat32, -1, 1, 2, {0x01, 0x40, 0x00, 0x00}, 0x01400000},
};

// 'R' gates read the input area through ExchangeIO's receive side, and 'S' gates read the output
// area back through ReadSendData; both must yield the same host value.
TEST_F(SingleReadTest, EveryMemoryTypeFromEitherAreaInTheHostsFormat) {
    for (char area : {'R', 'S'}) {
        for (const ReadCase& c : kReadCases) {
            SCOPED_TRACE(std::string(c.what) + " from " + area);
            SetFormat(c.swap, c.convert);
            const std::int32_t byteOffset = 40;
            Put((area == 'R' ? In() : Out()) + byteOffset, c.card);
            char address[] = "R0000";  // only position 1 is looked at
            // All four bytes are compared after the call, so the 0xAA fill shows that W0 is
            // written too, not left over.
            Bytes value(4, 0xAA);
            GateIo io = MakeIo(address, NumericLocator(c.type, area, byteOffset, c.bit), 1, value.data());

            ASSERT_EQ(Call(kSingleRead, &io), kDone);
            EXPECT_EQ(Value32(value), c.host);
            EXPECT_EQ(LastCall().call, area == 'R' ? Call::ExchangeIO : Call::ReadSendData);
            EXPECT_EQ(LastCall().Argument(area == 'R' ? "receiveOffset" : "offset"), 40u);
            EXPECT_EQ(LastCall().Argument(area == 'R' ? "receiveSize" : "size"), c.card.size());
            // The call must leave count and bit number as they came in, whatever it changes while
            // it works.
            EXPECT_EQ(io.count, 1);
            EXPECT_EQ(io.locator.bit, c.bit);
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// A refused exchange must not touch the host's value, and it must be logged once as an event that
// carries the card's return code.
TEST_F(SingleReadTest, AFailedExchangeLeavesTheValueAsItWas) {
    char address[] = "R6020";
    Bytes value(4, 0xAA);
    GateIo io = MakeIo(address, NumericLocator(kUnsigned16, 'R', 20), 1, value.data());
    softcard::FailCall(Call::ExchangeIO, -5);
    EXPECT_EQ(Call(kSingleRead, &io), kFailed);
    EXPECT_EQ(value, Bytes(4, 0xAA));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"RIZUZ> DevExchangeIO in send request failed rc = -5"}));
    EXPECT_EQ(Messages()[0].msgClass, kEvent);
}

// A string gate's buffer is its defined length plus the NUL.
struct StringCase {
    const char* what;
    const char* address;
    std::int32_t writtenOffset;
    std::uint32_t length;
    std::string card;  // at byte 2 x offset
    std::string host;
};

// Each address carries the offset and length shown beside it, e.g. RS01020 is word offset 010 and
// length 20, RSX7L05 is offset 7 and length 05; the card bytes sit at 2 × offset, so offset 10 is
// byte 20.
const StringCase kStringCases[] = {
    {"short form", "RS01020", 10, 20, std::string("HELLO\0WORLD", 11), "HELLO"},
    {"extended form", "RSX7L05", 7, 5, std::string("ABC\0", 4), "ABC"},
    {"extended form, only two length digits count", "RSX7L054", 7, 5, "ABC", "ABC"},
    {"no NUL on the card: the defined length, ended", "RS00305", 3, 5, "ABCDEFGH", "ABCDE"},
    {"the longest length an address can carry", "RS00099", 0, 99, std::string(120, 'x'), std::string(99, 'x')},
    {"length 0 gives the empty string", "RS00500", 5, 0, "ABC", ""},
};

// softcard::Reset and a fresh open and init give every case a clean card and call log.
TEST_F(SingleReadTest, StringGatesReadTheirDefinedLengthAndAlwaysEndTheHostsString) {
    for (const StringCase& c : kStringCases) {
        SCOPED_TRACE(c.what);
        softcard::Reset();
        DevOpenDriver(0);
        DevInitBoard(0, nullptr);
        Put(In(2 * static_cast<std::size_t>(c.writtenOffset)), Bytes(c.card.begin(), c.card.end()));
        std::memset(context().receiveBuffer, 'Z', sizeof context().receiveBuffer);  // left over from earlier reads
        std::string address = c.address;
        // Exactly length + 1 bytes, so a string not ended within them would read past the buffer
        // when turned into std::string below.
        Bytes value(c.length + 1, 0xAA);
        GateIo io = MakeIo(address.data(), StringLocator('R', c.writtenOffset), 1, value.data());

        ASSERT_EQ(Call(kSingleRead, &io), kDone);
        // std::string stops at the first NUL, so this checks both the characters copied and that a
        // NUL follows them within the buffer.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data())), c.host);
        EXPECT_EQ(LastCall().Argument("receiveOffset"), 2u * static_cast<std::uint32_t>(c.writtenOffset));
        EXPECT_EQ(LastCall().Argument("receiveSize"), c.length);  // count was the length during the exchange
        EXPECT_EQ(io.count, 1);
    }
}

// SS01004 is word offset 10 and length 4, so ReadSendData is asked for byte 20, 4 bytes; the test
// checks count is back to 1 even though the read failed.
TEST_F(SingleReadTest, AStringGateSetsCountBackToOneAlsoWhenTheExchangeFails) {
    char address[] = "SS01004";
    Bytes value(5, 0xAA);
    GateIo io = MakeIo(address, StringLocator('S', 10), 1, value.data());
    softcard::FailCall(Call::ReadSendData, -9);
    EXPECT_EQ(Call(kSingleRead, &io), kFailed);
    EXPECT_EQ(LastCall().args, (std::vector<std::uint32_t>{20, 4, 1}));
    EXPECT_EQ(io.count, 1);
    EXPECT_EQ(value, Bytes(5, 0xAA));
}

// A D gate must not reach the card at all: no exchange is counted.
TEST_F(SingleReadTest, ADiagGateGoesToTheDiagnosticReadWithoutAnExchange) {
    char address[] = "D00310";
    Bytes value(4, 0);
    GateIo io = MakeIo(address, DiagLocator(3, 10), 1, value.data());
    const NuvResult viaSingleRead = Call(kSingleRead, &io);
    EXPECT_EQ(Exchanges(), 0u);

    // Builds the same request by hand so that the result via function 5 can be compared with a
    // direct ReadDiags call on the same gate.
    DriverRequest request{&context(), kSingleRead, 1, 0, &io};
    EXPECT_EQ(viaSingleRead, ReadDiags(request, DiagRead::kSingle));  // its result as it comes
}

}  // namespace
}  // namespace rizuz::testing
