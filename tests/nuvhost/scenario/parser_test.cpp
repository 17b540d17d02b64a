// The scenario language: every wrong line named with its fault, expectations
// attached to the request before them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/parser.hpp"

namespace nuvhost {
namespace {

// Parses the text under the file name "t.scn" into a throwaway Scenario and keeps only the syntax
// errors, so each case checks the fault list alone; the parser's return value and the scenario it
// filled are dropped.
std::vector<SyntaxError> Errors(const std::string& text) {
    Scenario scenario;
    std::vector<SyntaxError> errors;
    ParseScenario(text, "t.scn", scenario, errors);
    return errors;
}

TEST(ScenarioParser, NamesTheLineAndTheFaultOfEveryWrongLine) {
    struct Case {
        const char* text;
        int line;
        // Matched as a substring of the message, so a case names only the telling part, such as
        // "steps of 10 ms" for a timeout of 15.
        const char* reason;
    } cases[] = {
        {"reed x", 1, "unknown request 'reed'"},
        {"# comment\n\nread level", 3, "no gate or block named 'level'"},
        {"gate level R3000 signd16", 1, "'signd16' is not a host gate type"},
        {"gate 1st R3000 signed16", 1, "is not a gate name"},
        {"gate g R3000 signed16\nwrite g 99999", 2, "out of range -32768 to 32767"},
        {"init timeout 15", 1, "steps of 10 ms"},
        {"expect done", 1, "must follow a request"},
        {"card loopback on\nexpect done", 2, "must follow a request"},
        {"check expect log 16 \"x\"", 1, "class is 8 (detail) or 32 (event)"},
        {"check expect log 32 x", 1, "usage: expect log"},
        {"check expect 5", 1, "unknown expectation '5'"},
        {"gate s SS01010 string\nwrite s \"open", 2, "not closed"},
        {"card input 4095 01 02", 1, "beyond the 4096-byte area"},
        {"card input 4094 FB2E00", 1, "beyond the 4096-byte area"},
        {"card input 0 FB2", 1, "'FB2' is not a byte in hexadecimal (00 to FF) or a run of byte pairs"},
        {"card fail DevFlyAway -5", 1, "not one of the eleven card calls"},
        {"card fail ExchangeIO 0", 1, "needs another"},
        {"raw read input 0", 1, "usage: raw read"},
        {"card slave 256 diag 00", 1, "out of range 0 to 255"},
        {"card slave 3 present", 1, "usage: card slave"},
        {"raw write middle 0 01", 1, "'input' or 'output'"},
        {"gate f R8000 float\nread f expect 1.5 within -1", 2, "not negative"},
        {"pause", 1, "usage: pause MILLISECONDS"},
        {"pause 0", 1, "out of range 1 to 600000"},
        {"pause 1500 expect done", 1, "follow a request to the driver"},
    };
    for (const Case& c : cases) {
        const auto errors = Errors(c.text);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].line, c.line) << c.text;
        EXPECT_NE(errors[0].message.find(c.reason), std::string::npos) << c.text << ": " << errors[0].message;
    }
}

TEST(ScenarioParser, AttachesExpectationsToTheRequestBeforeThem) {
    Scenario scenario;
    std::vector<SyntaxError> errors;
    ASSERT_TRUE(
        ParseScenario("gate level R3000 signed16   # the level\n"
                      "read level expect -1234\n"
                      "  expect log 8 like \"RIZUZ> Info: *\"\n"
                      "card fail DevExchangeIO -5 times 2 after 1\n"
                      "expect card output 100 FB 2E\n"
                      "read level expect failed\n"
                      "card slave 7 absent\n",
                      "t.scn", scenario, errors));
    ASSERT_EQ(scenario.steps.size(), 6u);
    EXPECT_EQ(scenario.steps[0].source, "gate level R3000 signed16");
    const Step& read = scenario.steps[1];
    ASSERT_EQ(read.expectations.size(), 2u);
    EXPECT_EQ(read.expectations[0].kind, Expectation::Kind::Value);
    EXPECT_EQ(read.expectations[0].value.numbers, std::vector<double>{-1234});
    EXPECT_EQ(read.expectations[1].kind, Expectation::Kind::Log);
    EXPECT_EQ(read.expectations[1].line, 3);
    EXPECT_TRUE(read.expectations[1].pattern);
    // "DevExchangeIO" in the text is stored as softcard::Call::ExchangeIO; "after 1" is stored as
    // nth 2 and "times 2" as times 2.
    const auto& fail = std::get<CardFail>(scenario.steps[2].action);
    EXPECT_EQ(fail.call, softcard::Call::ExchangeIO);
    EXPECT_EQ(fail.nth, 2u);
    EXPECT_EQ(fail.times, 2u);
    EXPECT_TRUE(std::holds_alternative<CardCheck>(scenario.steps[3].action));
    EXPECT_EQ(scenario.steps[4].expectations[0].result, 2);
    EXPECT_TRUE(std::get<CardSlaveDiag>(scenario.steps[5].action).absent);
}

// "FB2E" splits into two bytes, the quoted "A" gives only its character 0x41 with no zero after
// it, and "0x0102" gives 01 02. The expectation line groups the same bytes differently and must
// still give the same six, so grouping never changes the result.
TEST(ScenarioParser, TakesBytesOneByOneOrAsRunsOfPairs) {
    Scenario scenario;
    std::vector<SyntaxError> errors;
    ASSERT_TRUE(
        ParseScenario("card input 0 FB2E 00 \"A\" 0x0102\n"
                      "expect card input 0 FB 2E00 41 01 02\n",
                      "t.scn", scenario, errors))
        << errors[0].message;
    const std::vector<std::uint8_t> bytes = {0xFB, 0x2E, 0x00, 0x41, 0x01, 0x02};
    EXPECT_EQ(std::get<CardPut>(scenario.steps[0].action).bytes, bytes);
    EXPECT_EQ(scenario.steps[1].expectations[0].bytes, bytes);
}

// The pause is step 1, holding 1500 ms, and counts neither as a driver request nor as a card
// action; for this reason "pause 1500 expect done" is refused in the error cases.
TEST(ScenarioParser, APauseIsNoRequestToTheDriver) {
    Scenario scenario;
    std::vector<SyntaxError> errors;
    ASSERT_TRUE(ParseScenario("check\npause 1500\n", "t.scn", scenario, errors));
    ASSERT_EQ(scenario.steps.size(), 2u);
    EXPECT_EQ(std::get<PauseStep>(scenario.steps[1].action).ms, 1500u);
    EXPECT_FALSE(IsDriverRequest(scenario.steps[1].action));
    EXPECT_FALSE(IsCardAction(scenario.steps[1].action));
}

}  // namespace
}  // namespace nuvhost
