// Functions 3 and 4 through NuvMain: a single gate checked against the host's
// gate type, a block against the limits of one transfer.
#include <climits>
#include <string>
#include <vector>

#include "driver_fixture.hpp"
#include "parse_harness.hpp"

namespace rizuz::testing {
namespace {

// One row of a table: the handler to call, the address text, the single number that handler reads,
// the result expected, and the exact log texts expected in order. An empty list means the call
// must log nothing at all.
struct DefinitionCase {
    std::uint32_t function;
    const char* address;
    std::int32_t gateTypeOrCount;  // gateType for function 3, blockCount for function 4
    NuvResult result;
    std::vector<std::string> messages;  // all of class 32
};

// Builds a row for function 3. With no messages given, an accepted or refused gate must pass
// without a single log line.
DefinitionCase SingleGate(const char* address, std::int32_t gateType, NuvResult result,
                          std::vector<std::string> messages = {}) {
    return {kSingleParse, address, gateType, result, std::move(messages)};
}
// Builds a row for function 4, with the number going into blockCount instead of gateType.
DefinitionCase BlockOf(const char* address, std::int32_t count, NuvResult result,
                       std::vector<std::string> messages = {}) {
    return {kBlockParse, address, count, result, std::move(messages)};
}

// Every row runs through Call, so the request takes the driver's normal entry with the fixture's
// context rather than a parser called directly.
class DefinitionTest : public DriverTest {
protected:
    // Runs one row: it checks the result, the whole log, and the address text the host is left
    // with.
    void Check(const DefinitionCase& c) {
        // The trace names the handler, address and number, so a failing row can be found in a
        // table of dozens.
        SCOPED_TRACE(std::string(c.function == kSingleParse ? "single " : "block ") + c.address + " with " +
                     std::to_string(c.gateTypeOrCount));
        emulation::PageEndText text(c.address);  // the parser upper-cases it: a writable buffer of the host's
        GateDefinition definition{};
        definition.address = text.data();
        // Each function reads only its own word; the other one holds rubbish.
        definition.gateType = c.function == kSingleParse ? c.gateTypeOrCount : 99;
        definition.blockCount = c.function == kBlockParse ? c.gateTypeOrCount : -99;
        // Only messages logged by this one call are compared; anything left from an earlier row
        // would make the comparison fail.
        ClearMessages();
        EXPECT_EQ(Call(c.function, &definition), c.result);
        std::vector<LoggedMessage> expected;
        // Each expected text is paired with kEvent, so a message of the right text but another
        // class also fails.
        for (const std::string& m : c.messages) expected.push_back({kEvent, m});
        EXPECT_EQ(Messages(), expected);
        // The text is upper-cased in place whether the gate is accepted or refused, e.g. "r2001"
        // is left as "R2001".
        EXPECT_EQ(std::string(text.data()), UpperCased(c.address));
    }
};

// Each memory type takes only certain host gate types: 1 takes 6, 3 takes 1, 5 and 6 take 0 or 2,
// 4 takes 4, 7 takes 5, 8 takes 3, strings take 7 and D bytes take 0. A fifth digit (a bit) calls
// for 6 on any type. Refusal texts quote the upper-cased address, e.g. "r3011" is reported as
// 'R3011'.
TEST_F(DefinitionTest, SingleGatesAreCheckedAgainstTheHostGateType) {
    const DefinitionCase cases[] = {
        SingleGate("R1000", 6, kDone),
        SingleGate("R1000", 0, kRefused,
                   {"ZUROD>Parser fail for gate R1000, for memory type 1 (BOOL) use a digital gate"}),
        SingleGate("R1000", 9, kRefused,
                   {"ZUROD>Parser fail for gate R1000, for memory type 1 (BOOL) use a digital gate"}),
        SingleGate("R10003", 6, kDone),
        SingleGate("R10003", 0, kRefused,
                   {"ZUROD>Parser fail for gate R10003, for memory type 1 (BOOL) use a digital gate"}),
        SingleGate("R30021", 6, kDone),
        SingleGate("R30021", 1, kRefused,
                   {"ZUROD>Parser fail for gate R30021, for a special digital gate use a digital gate"}),
        SingleGate("R3002", 1, kDone),
        SingleGate("r2001", 1, kDone),
        SingleGate("R3002", 0, kRefused,
                   {"ZUROD>Parser fail for gate R3002, for memory type 3 use a Signed 16 gate type"}),
        SingleGate("R5001", 0, kDone),
        SingleGate("R5001", 2, kDone),
        SingleGate("R6002", 0, kDone),
        SingleGate("R6002", 2, kDone),
        SingleGate("R5001", 1, kRefused,
                   {"ZUROD>Parser fail for gate R5001, for memory type 5 use a Unsigned 16 gate type"}),
        SingleGate("R6002", -1, kRefused,
                   {"ZUROD>Parser fail for gate R6002, for memory type 6 use a Unsigned 16 gate type"}),
        SingleGate("R4004", 4, kDone),
        SingleGate("R4004", 5, kRefused,
                   {"ZUROD>Parser fail for gate R4004, for memory type 4 use a Signed 32 gate type"}),
        SingleGate("R7004", 5, kDone),
        SingleGate("R7004", 4, kRefused,
                   {"ZUROD>Parser fail for gate R7004, for memory type 7 use a Unsigned 32 gate type"}),
        SingleGate("R8004", 3, kDone),
        SingleGate("R8004", 6, kRefused,
                   {"ZUROD>Parser fail for gate R8004, for memory type 8 use a Floating Point gate type"}),
        // Length rules come before the parser.
        SingleGate("R6X12000B0F", 6, kDone),  // extended: no length limit
        SingleGate("R10001ZZ", 6, kDone),     // eight characters
        SingleGate("R100012345", 6, kRefused, {"RIZUZ> Illegal definition of gate address string."}),
        SingleGate(
            "R9X10", 6, kRefused,
            {"RIZUZ> PARSE() Incorrect data type 9 (Allowed 1..8,S)", "RIZUZ> SingleParse() failed for 'R9X10'"}),
        // Strings
        SingleGate("SS01012", 7, kDone),
        SingleGate("SS01080", 7, kDone),
        SingleGate("SSX100L40", 7, kDone),
        SingleGate("ssx100l123", 7, kDone),  // only two digits count: 12
        SingleGate("SS01012", 0, kRefused, {"RIZUZ>String gates (typed 'S') must be of Palvex string gate type!"}),
        SingleGate("SS01081", 7, kRefused, {"RIZUZ>String gates must be smaller than 80 characters!"}),
        SingleGate("SSX10L81", 7, kRefused, {"RIZUZ>String gates must be smaller than 80 characters!"}),
        SingleGate("SS010-1", 7, kRefused, {"RIZUZ>String gates must be smaller than 80 characters!"}),
        SingleGate("SS0101", 7, kRefused, {"RIZUZ> Illegal definition for string gate in gate address string."}),
        SingleGate("ss0101", 7, kRefused, {"RIZUZ> Illegal definition for string gate in gate address string."}),
        SingleGate("SS01012X", 7, kRefused, {"RIZUZ> Illegal definition for string gate in gate address string."}),
        SingleGate("SS010AB", 7, kRefused, {"RIZUZ> String gate 'SS010AB' has no length"}),
        SingleGate("SSX10L", 7, kRefused, {"RIZUZ> String gate 'SSX10L' has no length"}),
        SingleGate("SSX100", 7, kRefused,
                   {"RIZUZ> ParseE() Missing 'L..' in SSX100", "RIZUZ> SingleParse() failed for 'SSX100'"}),
        // D gates
        SingleGate("D00310", 0, kDone),
        SingleGate("D00310", 1, kRefused,
                   {"ZUROD>Parser fail for gate D00310, for DIAG byte use a UNSIGNED 16 bit gate type"}),
        SingleGate("D00310", 2, kRefused,
                   {"ZUROD>Parser fail for gate D00310, for DIAG byte use a UNSIGNED 16 bit gate type"}),
        SingleGate("D003107", 6, kDone),
        SingleGate("D003107", 0, kRefused,
                   {"ZUROD>Parser fail for gate D003107, for a special digital gate use a digital gate"}),
        // Parser refusals: the parser's message, then the handler's.
        SingleGate("r3011", 1, kRefused,
                   {"RIZUZ> Gate type 3, should have even offset value", "RIZUZ> SingleParse() failed for 'R3011'"}),
        SingleGate("D256000", 0, kRefused,
                   {"RIZUZ> Illegal plc address of DIAG gate 'D256000'", "RIZUZ> SingleParse() failed for 'D256000'"}),
        SingleGate("", 6, kRefused,
                   {"RIZUZ> PARSE() First char in gate address string should be S, R or D",
                    "RIZUZ> SingleParse() failed for ''"}),
    };
    // EXPECT checks do not stop the loop, so every failing row is reported, each under its own
    // trace.
    for (const DefinitionCase& c : cases) Check(c);
}

// The limit is 512 bytes for the whole block, so the largest count shrinks with the element width.
// Type 1 allows 512, type 3 allows 256 (two bytes each) and type 4 allows 128, since 129 × 4 =
// 516. A count of 0x40000001 × 4 wraps to 4 in 32 bits and must still be refused. A D block from
// byte 90 may hold 9 bytes (90 to 98); 10 would reach 99. A bit gate as a block is only warned
// about: it is still accepted if its size fits, and refused with both messages if it does not.
TEST_F(DefinitionTest, BlocksAreCheckedAgainstTheLimitsOfOneTransfer) {
    const DefinitionCase cases[] = {
        BlockOf("R1000", 512, kDone),
        BlockOf("R1000", 513, kRefused, {"RIZUZ> Block parse fail, total size exceeds 512"}),
        BlockOf("R3000", 256, kDone),
        BlockOf("R3000", 257, kRefused, {"RIZUZ> Block parse fail, total size exceeds 512"}),
        BlockOf("R4000", 128, kDone),
        BlockOf("R4000", 129, kRefused, {"RIZUZ> Block parse fail, total size exceeds 512"}),
        BlockOf("S8X1000", 128, kDone),
        // Counts that would wrap a 32-bit product or sum.
        BlockOf("R4000", 0x40000001, kRefused, {"RIZUZ> Block parse fail, total size exceeds 512"}),
        BlockOf("R1000", INT_MAX, kRefused, {"RIZUZ> Block parse fail, total size exceeds 512"}),
        BlockOf("D00300", INT_MAX, kRefused, {"RIZUZ> Block parse fail, blocksize DIAG block 'D00300' out of range"}),
        // D blocks end at byte 98.
        BlockOf("D00390", 9, kDone),
        BlockOf("D00390", 10, kRefused, {"RIZUZ> Block parse fail, blocksize DIAG block 'D00390' out of range"}),
        BlockOf("D00300", 99, kDone),
        BlockOf("d00300", 100, kRefused, {"RIZUZ> Block parse fail, blocksize DIAG block 'D00300' out of range"}),
        BlockOf("D00399", 1, kRefused, {"RIZUZ> Block parse fail, blocksize DIAG block 'D00399' out of range"}),
        // Nothing of fewer than one element reaches a transfer.
        BlockOf("R1000", 0, kRefused, {"RIZUZ> Block parse fail, block count 0 of 'R1000' must be at least 1"}),
        BlockOf("R6000", -1, kRefused, {"RIZUZ> Block parse fail, block count -1 of 'R6000' must be at least 1"}),
        BlockOf("D00300", INT_MIN, kRefused,
                {"RIZUZ> Block parse fail, block count -2147483648 of 'D00300' must be at least 1"}),
        // Strings never, bit blocks with a message.
        BlockOf("SS01012", 1, kRefused, {"RIZUZ> String gates can not be defined as a block."}),
        BlockOf("ss01012", 1, kRefused, {"RIZUZ> String gates can not be defined as a block."}),
        BlockOf("RSX10L5", 1, kRefused, {"RIZUZ> String gates can not be defined as a block."}),
        BlockOf("R30001", 16, kDone, {"RIZUZ> Special digital gates no allowed as a block"}),
        BlockOf("R6X0B0F", 256, kDone, {"RIZUZ> Special digital gates no allowed as a block"}),
        BlockOf(
            "R10003", 600, kRefused,
            {"RIZUZ> Special digital gates no allowed as a block", "RIZUZ> Block parse fail, total size exceeds 512"}),
        BlockOf("R30001", 0, kRefused,
                {"RIZUZ> Special digital gates no allowed as a block",
                 "RIZUZ> Block parse fail, block count 0 of 'R30001' must be at least 1"}),
        BlockOf("R10001ZZZZZZZZ", 1, kDone, {"RIZUZ> Special digital gates no allowed as a block"}),  // no length limit
        // Parser refusals: the parser's message, then the handler's.
        BlockOf("R9000", 1, kRefused,
                {"RIZUZ> PARSE() Incorrect data type 9 (Allowed 1..8,S)",
                 "RIZUZ> BlockParse() faile due to single parse fail (R9000)"}),
        BlockOf("r1x10q", 1, kRefused,
                {"RIZUZ> ParseE() Illegal char. on position 5 in R1X10Q",
                 "RIZUZ> BlockParse() faile due to single parse fail (R1X10Q)"}),
    };
    // The rows run in table order with the log cleared before each, so one row's refusal does not
    // leak into the next.
    for (const DefinitionCase& c : cases) Check(c);
}

// The locator starts as kUntouched in every word, so each expected value below shows a word the
// handler wrote, and a kUntouched shows one it left alone.
TEST_F(DefinitionTest, AnAcceptedDefinitionLeavesTheLocatorForTheHostAndTheCardUntouched) {
    // Lower case and the extended form together; the handler must upper-case the text before
    // parsing.
    char single[] = "s6x1000b0f";
    GateDefinition gate{single, 0, 6, 0, kUntouchedLocator};
    EXPECT_EQ(Call(kSingleParse, &gate), kDone);
    // Slave 0, offset 500, bit 15 and width 16 come from this one address, and the type word is
    // compared as a whole.
    EXPECT_EQ(Words(gate.locator), (LocatorWords{0, 0x60053, 500, 15, 16}));

    // Count 20 from byte 10 ends at byte 29, inside the limit of 98, so the block is accepted.
    char block[] = "D00310";
    GateDefinition diag{block, 0, 0, 20, kUntouchedLocator};
    EXPECT_EQ(Call(kBlockParse, &diag), kDone);
    // A D block writes bit as -1 and leaves the width word untouched.
    EXPECT_EQ(Words(diag.locator), (LocatorWords{3, 16, 10, -1, kUntouched}));

    // Every call counter of the soft card is checked, so neither parse path may reach the card,
    // even on success.
    for (unsigned c = 0; c < softcard::kCallCount; ++c) {
        EXPECT_EQ(softcard::CallCount(static_cast<softcard::Call>(c)), 0u) << c;
    }
}

// A zero-initialised definition has a null address; both handlers must treat it as the empty text
// rather than dereference it.
TEST_F(DefinitionTest, AMissingAddressIsRefusedLikeAnEmptyOne) {
    GateDefinition gate{};
    EXPECT_EQ(Call(kSingleParse, &gate), kRefused);
    EXPECT_EQ(Call(kBlockParse, &gate), kRefused);
    // The log is not cleared between the two calls, so the four texts appear in call order. Each
    // handler adds its own closing message with an empty name, shown as '' by one handler and ()
    // by the other.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "RIZUZ> PARSE() First char in gate address string should be S, R or D",
                                  "RIZUZ> SingleParse() failed for ''",
                                  "RIZUZ> PARSE() First char in gate address string should be S, R or D",
                                  "RIZUZ> BlockParse() faile due to single parse fail ()",
                              }));
}

}  // namespace
}  // namespace rizuz::testing
