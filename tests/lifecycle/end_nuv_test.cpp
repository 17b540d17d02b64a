// Function 11: shutdown, and what the host meets after it.
#include <string>

#include "lifecycle_fixture.hpp"
#include "rizuz/memory_type.hpp"

namespace rizuz::testing {
namespace {

using CardCall = softcard::Call;

class EndNuvTest : public LifecycleTest {};

TEST_F(EndNuvTest, WithdrawsHostReadyThenReleasesBoardAndDriverInEveryCase) {
    // Each case has the card calls to fail with their codes, the expected result, the event texts
    // in order, and the names of the card calls made, in order.
    struct Case {
        const char* name;
        std::vector<std::pair<CardCall, std::int16_t>> failures;
        NuvResult result;
        std::vector<std::string> messages;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> allThree = {"DevSetHostState", "DevExitBoard", "DevCloseDriver"};
    // A failed withdrawal stops the sequence and fails the call. A failure to exit or close is
    // only logged: the other release step is still tried, and the result stays kDone.
    const Case cases[] = {
        {"all succeed",
         {},
         kDone,
         {"RIZUZ> Deactivated application successfuly", "RIZUZ> EndNuv exited board succeessfuly",
          "RIZUZ> EndNuv closed CIF driver succeessfuly"},
         allThree},
        {"host state",
         {{CardCall::SetHostState, -3}},
         kFailed,
         {"RIZUZ> Error trying to deactivate application (DevSetHostState) rc=-3"},
         {"DevSetHostState"}},
        {"exit board",
         {{CardCall::ExitBoard, -4}},
         kDone,
         {"RIZUZ> Deactivated application successfuly", "RIZUZ> EndNuv error when exiting board(DevExitBoard), rc=-4",
          "RIZUZ> EndNuv closed CIF driver succeessfuly"},
         allThree},
        {"close driver",
         {{CardCall::CloseDriver, -5}},
         kDone,
         {"RIZUZ> Deactivated application successfuly", "RIZUZ> EndNuv exited board succeessfuly",
          "RIZUZ> EndNuv error when closing CIF driver(DevCloseDriver), rc=-5"},
         allThree},
        {"exit and close",
         {{CardCall::ExitBoard, -4}, {CardCall::CloseDriver, -5}},
         kDone,
         {"RIZUZ> Deactivated application successfuly", "RIZUZ> EndNuv error when exiting board(DevExitBoard), rc=-4",
          "RIZUZ> EndNuv error when closing CIF driver(DevCloseDriver), rc=-5"},
         allThree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset card and a zeroed context set to card 2, so every logged
        // call can be checked against card 2.
        softcard::Reset();
        std::memset(&context(), 0, sizeof(DriverContext));
        context().card = 2;
        StartRunning();
        for (const auto& [call, code] : c.failures) softcard::FailCall(call, code);

        EXPECT_EQ(Call(kEndNuv, nullptr), c.result);
        EXPECT_EQ(MessageTexts(), c.messages);
        for (const auto& m : Messages()) EXPECT_EQ(m.msgClass, kEvent);
        std::vector<std::string> calls;
        for (const auto& record : softcard::CallLog()) {
            calls.push_back(softcard::CallName(record.call));
            EXPECT_EQ(record.card, 2u);
        }
        EXPECT_EQ(calls, c.calls);
        // The first call is the withdrawal with arguments 0 and 5000, even in the case where it
        // fails.
        EXPECT_EQ(softcard::CallLog().front().args, (std::vector<std::uint32_t>{0, 5000}));  // host not ready
        // The flag is set whether or not shutdown succeeded, while the running and opened flags
        // stay as they were.
        EXPECT_EQ(context().shutDown, 1);
        EXPECT_EQ(context().commRunning, 1);  // left for function 1 to clear
        EXPECT_EQ(context().boardOpened, 1);
    }
}

TEST_F(EndNuvTest, RunsWhetherOrNotTheBoardWasStarted) {
    // The card is open, but the context says nothing was started (as after function 1).
    StartRunning();
    // Clearing both flags does not skip the release: all three calls are made and the driver ends
    // up closed.
    context().commRunning = 0;
    context().boardOpened = 0;
    EXPECT_EQ(Call(kEndNuv, nullptr), kDone);
    EXPECT_EQ(softcard::CallLog().size(), 3u);
    EXPECT_FALSE(softcard::Status(0).driverOpen);

    // On a card never opened, the withdrawal itself fails: nothing else is tried.
    softcard::Reset();
    ClearMessages();
    // The flag is cleared first, so the later check shows that this failing call sets it again.
    context().shutDown = 0;
    // After the reset the card was never opened, so SetHostState returns -10. The exit and close
    // steps are then never called.
    EXPECT_EQ(Call(kEndNuv, nullptr), kFailed);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"RIZUZ> Error trying to deactivate application (DevSetHostState) rc=-10"}));
    EXPECT_EQ(softcard::CallCount(CardCall::ExitBoard) + softcard::CallCount(CardCall::CloseDriver), 0u);
    EXPECT_EQ(context().shutDown, 1);
}

TEST_F(EndNuvTest, ReadsAreRefusedEvenAfterAFailedShutDown) {
    StartRunning();
    softcard::FailCall(CardCall::SetHostState, -3);
    // This shutdown fails, but it still sets the flag, so the read below is refused.
    ASSERT_EQ(Call(kEndNuv, nullptr), kFailed);
    ClearMessages();
    GateIo io{};
    EXPECT_EQ(Call(kSingleRead, &io), kRefused);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"RIZUZ> Call to 5 after shut down !"}));
}

TEST_F(EndNuvTest, CheckAfterShutDownMeetsTheClosedDriver) {
    StartRunning();
    ASSERT_EQ(Call(kEndNuv, nullptr), kDone);
    ClearMessages();
    // Communication was running, so no start-up: the card's answer is reported as it comes.
    EXPECT_EQ(Call(kCheckComm, nullptr), kDone);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"RIZUZ> Error trying to get IO information (DevGetInfo) rc=-10"}));
}

TEST_F(EndNuvTest, InitAfterShutDownLetsReadsThroughAgain) {
    ScratchDirectory scratch;
    StartRunning();
    ASSERT_EQ(Call(kEndNuv, nullptr), kDone);
    InitParams params{};
    // A zeroed InitParams is enough for InitNuv to clear the shut-down flag.
    ASSERT_EQ(Call(kInitNuv, &params), kDone);
    EXPECT_EQ(context().shutDown, 0);

    char address[] = "R6000";
    std::uint8_t value[4] = {};
    GateIo io{};
    io.address = address;
    io.locator = {0, MakeTypeWord(kUnsigned16, 'R'), 0, -1, 16};
    io.count = 1;
    io.value = value;
    ClearMessages();
    Call(kSingleRead, &io);
    // Only the absence of the refusal is checked here, not the result of the read.
    for (const auto& text : MessageTexts()) EXPECT_EQ(text.find("after shut down"), std::string::npos) << text;
}

}  // namespace
}  // namespace rizuz::testing
