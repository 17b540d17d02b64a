// How NuvMain answers function numbers before any handler runs.
#include <gtest/gtest.h>

#include "driver_fixture.hpp"

namespace rizuz::testing {
namespace {

class DispatchTest : public DriverTest {
protected:
    // Each softcard call kind is numbered from zero up to kCallCount, so summing them all gives
    // every card call made since the last reset; a total of zero shows that no call of any kind
    // reached the card.
    unsigned CardCalls() {
        unsigned total = 0;
        for (unsigned c = 0; c < softcard::kCallCount; ++c)
            total += softcard::CallCount(static_cast<softcard::Call>(c));
        return total;
    }
};

TEST_F(DispatchTest, NumbersOutOfRangeAreUnrecognized) {
    // These numbers sit outside the table: zero, 19, and two with the top bit set. The message
    // prints the number as a signed 32-bit value, so 0xFFFFFFFF appears as -1 and 0x80000000 as
    // -2147483648.
    for (std::uint32_t function : {0u, 19u, 0xFFFFFFFFu, 0x80000000u}) {
        ClearMessages();
        DriverRequest request{nullptr, function, 1, 0, nullptr};  // nothing behind it may be touched
        EXPECT_EQ(NuvMain(&request), kFailed) << function;
        const std::string number = std::to_string(static_cast<std::int32_t>(function));
        EXPECT_EQ(Messages(),
                  (std::vector<LoggedMessage>{{kEvent, "RIZUZ> NuvMain, unrecognized function number " + number}}));
    }
    // Rejecting these numbers makes no card call, even across all four of them.
    EXPECT_EQ(CardCalls(), 0u);
}

TEST_F(DispatchTest, EmptySlotsAreNotSupportedBeforeAndAfterShutDown) {
    for (int shutDown = 0; shutDown < 2; ++shutDown) {
        context().shutDown = static_cast<std::uint8_t>(shutDown);
        // Each of these numbers has no handler. It gets the same "not supported" event whether
        // shutDown is 0 or 1, so the shut-down flag does not change their answer.
        for (std::uint32_t function : {8u, 9u, 12u, 13u, 15u, 16u}) {
            ClearMessages();
            EXPECT_EQ(Call(function, nullptr), kFailed);
            EXPECT_EQ(Messages(),
                      (std::vector<LoggedMessage>{
                          {kEvent, "RIZUZ> NuvMain, function number " + std::to_string(function) + " not supported"}}));
        }
    }
    EXPECT_EQ(CardCalls(), 0u);
}

TEST_F(DispatchTest, ReadsAreRefusedAfterShutDownWithoutTouchingAnything) {
    context().shutDown = 1;
    GateIo io{};
    for (std::uint32_t function : {kSingleRead, kBlockRead}) {
        ClearMessages();
        // Only the two read functions are refused. They give kRefused, which differs from the
        // kFailed used for bad numbers, and a zeroed GateIo is enough because nothing in it is
        // read.
        EXPECT_EQ(Call(function, &io), kRefused);
        EXPECT_EQ(Messages(), (std::vector<LoggedMessage>{
                                  {kEvent, "RIZUZ> Call to " + std::to_string(function) + " after shut down !"}}));
    }
    EXPECT_EQ(CardCalls(), 0u);
    // The refusal makes no card call and leaves the flag set, so every later read is refused as
    // well.
    EXPECT_EQ(context().shutDown, 1);
}

TEST_F(DispatchTest, OtherFunctionsStillReachTheirHandlersAfterShutDown) {
    context().shutDown = 1;
    char address[] = "S6010";
    std::uint8_t value[4] = {};
    // Each function gets a fully filled request. Its result is not checked here; the test only
    // checks that no logged text carries the shut-down refusal.
    for (std::uint32_t function : {kCheckComm, kSingleWrite, kBlockWrite, kRawRead, kRawWrite}) {
        ClearMessages();
        GateIo io{};
        io.address = address;
        io.locator = {0, 0x60053, 5, -1, 16};
        io.count = 1;
        io.value = value;
        Call(function, &io);
        for (const auto& m : Messages()) EXPECT_EQ(m.text.find("after shut down"), std::string::npos) << function;
    }
}

}  // namespace
}  // namespace rizuz::testing
