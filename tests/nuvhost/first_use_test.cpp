// The pieces of nuvhost a first use leans on: floats as engineers write them,
// gate lists read from CSV or scenarios, the byte-order hint, and the reports for CI.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "gates/gate_list.hpp"
#include "output/json_writer.hpp"
#include "output/run_reports.hpp"
#include "scenario/byte_order_hint.hpp"
#include "scenario/tokenizer.hpp"
#include "scenario/value_format.hpp"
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

TEST(FirstUse, CardBytesMayBeWrittenAsQuotedText) {
    std::vector<Token> tokens;
    std::string error;
    ASSERT_TRUE(Tokenize("\"PUMP 1\" 00", tokens, error)) << error;
    Value value;
    ASSERT_TRUE(ParseValue(ShapeOfBytes(0), tokens, value, error)) << error;
    EXPECT_EQ(value.bytes, (std::vector<std::uint8_t>{'P', 'U', 'M', 'P', ' ', '1', 0}));
}

TEST(GateListReading, CsvRowsKeepTheirLineNumbersAndColumnsMayComeInAnyOrder) {
    const GateList list = ReadGateList(
        "\xEF\xBB\xBF"
        "address,name,count,type\n"
        "R3000,level,,signed16\n"
        "\n"
        "S3000,setpoints,4,block\n"
        "\"R8004\",\"temp, tank 1\",,3\n",
        "plant.csv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    EXPECT_TRUE(list.csv);
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_NE(list.notes[0].find("plant.csv:1: note: a UTF-8 byte-order mark"), std::string::npos);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].line, 2);
    EXPECT_EQ(list.rows[0].gateTypeOrCount, 1);
    EXPECT_FALSE(list.rows[0].block);
    EXPECT_EQ(list.rows[1].line, 4);
    EXPECT_TRUE(list.rows[1].block);
    EXPECT_EQ(list.rows[1].gateTypeOrCount, 4);
    EXPECT_EQ(list.rows[2].name, "temp, tank 1");
    EXPECT_EQ(list.rows[2].gateTypeOrCount, 3);
}

TEST(GateListReading, RowsThatCannotBeSentAreErrorsAtTheirLine) {
    const GateList list =
        ReadGateList("name,address,type,count\nlevel,R3000,sgned16,\nbits,R1000,block,many\nnone,,float,\n", "bad.csv");
    ASSERT_EQ(list.errors.size(), 3u);
    EXPECT_NE(list.errors[0].find("bad.csv:2: error: 'sgned16' is not a host gate type (unsigned16 (0)"),
              std::string::npos);
    EXPECT_NE(list.errors[1].find("bad.csv:3: error: a block needs its element count"), std::string::npos);
    EXPECT_NE(list.errors[2].find("bad.csv:4: error: the row has no address"), std::string::npos);
}

TEST(GateListReading, AScenarioGivesItsGateAndBlockLines) {
    const GateList list =
        ReadGateList("init\n# tank\ngate level R3000 signed16\nread level\nblock diag D00300 9\n", "tank.scn");
    ASSERT_TRUE(list.errors.empty());
    EXPECT_FALSE(list.csv);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].line, 3);
    EXPECT_EQ(list.rows[1].line, 5);
    EXPECT_TRUE(list.rows[1].block);
    EXPECT_EQ(ReadGateList("gate x R3000 signd16\n", "bad.scn").errors.size(), 1u);
}

// The card's bytes of a read that missed: which init file setting would have matched.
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
         "with SWAP = 1 (Motorola byte order) the value would be -1234: check SWAP in RIZUZ01.INT"},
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
         "with SWAP = 1 and CONVERT = 1 (Motorola byte order, Siemens floats)"},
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
        const std::string hint = ByteOrderHint(c.shape, {c.card, c.swap, c.convert}, expected, 0, InitFileName(1));
        if (std::string(c.hint).empty()) {
            EXPECT_EQ(hint, "") << c.expected;
        } else {
            EXPECT_NE(hint.find(c.hint), std::string::npos) << c.expected << ": " << hint;
        }
    }
}

TEST(RunReports, JUnitHasOneTestCasePerExpectationWithItsFailure) {
    RunSummary summary;
    summary.steps.push_back({3, "read level", true, 5, 0, true, "value 1", {}});
    summary.checks.push_back({3, "expect 1", "", 0});
    summary.checks.push_back({4, "expect log 32 \"<x> & y\"", "t.scn:4: no such message was logged", 0});
    std::ostringstream out;
    WriteJUnit({"t.scn", "librizuz.so", 1, "/tmp", {}}, summary, out);
    const std::string xml = out.str();
    EXPECT_NE(xml.find("<testsuite name=\"t.scn\" tests=\"2\" failures=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase classname=\"t.scn\" name=\"t.scn:3: expect 1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"t.scn:4: expect log 32 &quot;&lt;x&gt; &amp; y&quot;\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"t.scn:4: no such message was logged\""), std::string::npos) << xml;
}

TEST(RunReports, JsonEscapesTheDriversBytes) {
    EXPECT_EQ(JsonWriter::Escape("a\"b\\c\n\x01\xB3"), "\"a\\\"b\\\\c\\n\\u0001\\u00b3\"");
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject()
        .String("a", "x")
        .BeginArray("b")
        .Number("", 1)
        .Bool("", true)
        .EndArray()
        .Null("c")
        .EndObject()
        .Finish();
    EXPECT_EQ(out.str(), "{\"a\":\"x\",\"b\":[1,true],\"c\":null}\n");
}

}  // namespace
}  // namespace nuvhost
