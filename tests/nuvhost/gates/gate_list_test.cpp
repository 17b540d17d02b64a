// Gate lists read from CSV files or scenarios, each row at its line.
#include <gtest/gtest.h>

#include "gates/gate_list.hpp"

namespace nuvhost {
namespace {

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

}  // namespace
}  // namespace nuvhost
