// The one list of the card calls (rizuz/card_calls.hpp) against what the soft
// card does with it: every call logs exactly the arguments the list names, and
// a call record answers by those names.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>

#include "driver_fixture.hpp"
#include "rizuz/card_library.hpp"

namespace rizuz::testing {
namespace {

using Card = softcard::Call;  // DriverTest::Call is the host's request

class CardCallListTest : public DriverTest {};

// Each call once, with argument values that tell the arguments apart.
void MakeEveryCall() {
    // The 300-byte buffer is larger than any size passed, the largest being 288. Return values are
    // ignored because only the call log is checked.
    std::array<std::uint8_t, 300> buffer{};
    DevOpenDriver(0);
    DevGetBoardInfo(0, 56, buffer.data());
    DevInitBoard(0, nullptr);
    DevPutMessage(0, buffer.data(), 11);
    DevGetMessage(0, 288, buffer.data(), 12);
    DevGetInfo(0, kIoInfo, 6, buffer.data());
    DevExchangeIO(0, 1, 2, buffer.data(), 3, 4, buffer.data(), 13);
    DevReadSendData(0, 5, 6, buffer.data());
    DevSetHostState(0, kHostNotReady, 14);
    DevExitBoard(0);
    DevCloseDriver(0);
}

// The card is the list's first argument and is logged apart from the others, so a record holds one
// value fewer than the list names. Asking by each remaining name must give the value at that
// position. seen counts distinct names, so matching kCallCount shows every call in the list was
// made.
TEST_F(CardCallListTest, EveryCallLogsTheArgumentsTheListNames) {
    MakeEveryCall();
    std::set<std::string> seen;
    for (const softcard::CallRecord& record : softcard::CallLog()) {
        const softcard::CallInfo& info = softcard::InfoOf(record.call);
        seen.insert(info.name);
        ASSERT_GE(info.argumentCount, 1u) << info.name;
        EXPECT_STREQ(info.arguments[0].name, "card") << info.name;
        EXPECT_EQ(record.args.size(), info.argumentCount - 1) << info.name;
        for (std::size_t i = 1; i < info.argumentCount; ++i) {
            EXPECT_EQ(record.Argument(info.arguments[i].name), record.args[i - 1]) << info.name;
        }
    }
    EXPECT_EQ(seen.size(), softcard::kCallCount);
}

// Values come back as MakeEveryCall passed them, and a buffer argument is logged as 1.
TEST_F(CardCallListTest, ARecordAnswersByArgumentName) {
    MakeEveryCall();
    for (const softcard::CallRecord& record : softcard::CallLog()) {
        if (record.call != Card::ExchangeIO) continue;
        EXPECT_EQ(record.Argument("sendOffset"), 1u);
        EXPECT_EQ(record.Argument("sendSize"), 2u);
        EXPECT_EQ(record.Argument("sendData"), 1u);  // a buffer: not null
        EXPECT_EQ(record.Argument("receiveOffset"), 3u);
        EXPECT_EQ(record.Argument("receiveSize"), 4u);
        EXPECT_EQ(record.Argument("timeout"), 13u);
        EXPECT_THROW(record.Argument("offset"), std::invalid_argument);  // DevReadSendData's, not this call's
        EXPECT_THROW(record.Argument("card"), std::invalid_argument);    // kept apart, in record.card
    }
}

// Each call keeps a fixed ordinal. The count is checked first so that the eleven pairs below cover
// every call in the list.
TEST_F(CardCallListTest, OrdinalsAndNamesAreTheDriversImports) {
    const std::array<std::pair<Card, std::uint16_t>, 11> expected{{{Card::OpenDriver, 1},
                                                                   {Card::CloseDriver, 2},
                                                                   {Card::GetBoardInfo, 3},
                                                                   {Card::InitBoard, 4},
                                                                   {Card::ExitBoard, 5},
                                                                   {Card::PutMessage, 8},
                                                                   {Card::GetMessage, 9},
                                                                   {Card::GetInfo, 12},
                                                                   {Card::ExchangeIO, 14},
                                                                   {Card::ReadSendData, 15},
                                                                   {Card::SetHostState, 16}}};
    ASSERT_EQ(softcard::kCallCount, expected.size());
    for (const auto& [call, ordinal] : expected)
        EXPECT_EQ(softcard::CallOrdinal(call), ordinal) << softcard::CallName(call);
    EXPECT_STREQ(softcard::CallName(Card::ExchangeIO), "DevExchangeIO");
}

}  // namespace
}  // namespace rizuz::testing
