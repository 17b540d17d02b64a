// Gate lists read from CSV files (as spreadsheets save them) or scenarios,
// each row at its line, a bad row an error at its line and the others read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gates/gate_list.hpp"

namespace nuvhost {
namespace {

// "line:address" of each row read, for comparing whole lists at a glance.
std::vector<std::string> Rows(const GateList& list) {
    std::vector<std::string> rows;
    for (const GateRow& row : list.rows) rows.push_back(std::to_string(row.line) + ":" + row.address);
    return rows;
}

std::vector<std::string> Errors(const GateList& list) {
    std::vector<std::string> errors;
    for (const ListError& e : list.errors) errors.push_back(list.Describe(e));
    return errors;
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
    ASSERT_TRUE(list.errors.empty()) << Errors(list).front();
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

// The same list as spreadsheets save it in their dialects: the separator is
// recognised from the header row, and empty spreadsheet rows are skipped.
TEST(GateListReading, EveryDialectGivesTheSameRows) {
    struct Dialect {
        const char* what;
        std::string text;
        char separator;
    };
    const std::string utf16 = [] {
        std::string bytes = "\xFF\xFE";  // UTF-16 little-endian, as "Unicode text" is saved
        for (const char c : std::string("name\taddress\ttype\r\nlevel\tR3000\tsigned16\r\n\t\t\r\nx\tR3002\tfloat\r\n"))
            bytes += std::string{c, '\0'};
        return bytes;
    }();
    const Dialect dialects[] = {
        {"commas", "name,address,type\nlevel,R3000,signed16\n,,\nx,R3002,float\n", ','},
        {"semicolons, CR LF", "name;address;type;count\r\nlevel;R3000;signed16;\r\n;;;\r\nx;R3002;float;\r\n", ';'},
        {"tabs", "name\taddress\ttype\nlevel\tR3000\tsigned16\n\t\t\nx\tR3002\tfloat\n", '\t'},
        {"quoted header", "\"name\";\"address\";\"type\"\n\"level\";\"R3000\";\"signed16\"\n;;\nx;R3002;float\n", ';'},
        {"an old Mac's CR", "name,address,type\rlevel,R3000,signed16\r,,\rx,R3002,float\r", ','},
        {"UTF-16", utf16, '\t'},
        {"sep= hint", "sep=;\nname;address;type\nlevel;R3000;signed16\nx;R3002;float\n", ';'},
    };
    for (const Dialect& d : dialects) {
        const GateList list = ReadGateList(d.text, "list.csv");
        EXPECT_TRUE(list.csv) << d.what;
        EXPECT_TRUE(list.errors.empty()) << d.what << ": " << (list.errors.empty() ? "" : Errors(list).front());
        EXPECT_EQ(list.separator, d.separator) << d.what;
        const bool hinted = d.separator == ';' && d.text.rfind("sep=", 0) == 0;
        const std::vector<std::string> expected =
            hinted ? std::vector<std::string>{"3:R3000", "4:R3002"} : std::vector<std::string>{"2:R3000", "4:R3002"};
        EXPECT_EQ(Rows(list), expected) << d.what;
    }
}

TEST(GateListReading, ABadRowIsAnErrorAtItsLineAndTheOtherRowsAreRead) {
    const GateList list = ReadGateList(
        "name;address;type;count\n"
        "level;R3000;unsignd16;\n"  // 2
        "bits;R1000;block;many\n"   // 3
        "none;;float;\n"            // 4
        "flow;R3002;;\n"            // 5
        "\"open;R3004;float;\n"     // 6
        ";R3006;INT;\n"             // 7
        ";R3008;signed16;\n"        // 8
        "ok;R3010;signed16;\n",     // 9
        "bad.csv");
    EXPECT_EQ(Errors(list), (std::vector<std::string>{
                                "bad.csv:2: error: 'unsignd16' is not a host gate type; did you mean unsigned16? "
                                "(unsigned16 (0), signed16 (1), unsigned16b (2), float (3), signed32 (4), "
                                "unsigned32 (5), digital (6), string (7), or block)",
                                "bad.csv:3: error: a block needs its element count in the count column, not 'many'",
                                "bad.csv:4: error: the row has no address",
                                "bad.csv:5: error: the row has no type (unsigned16 (0), signed16 (1), unsigned16b "
                                "(2), float (3), signed32 (4), unsigned32 (5), digital (6), string (7), or block)",
                                "bad.csv:6: error: field 1 opens a quote that is not closed on this line (a field "
                                "cannot run over lines)",
                                "bad.csv:7: error: 'INT' is not a host gate type; did you mean signed16? "
                                "(unsigned16 (0), signed16 (1), unsigned16b (2), float (3), signed32 (4), "
                                "unsigned32 (5), digital (6), string (7), or block)",
                            }));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"8:R3008", "9:R3010"}));
    ASSERT_EQ(list.rows[0].warnings.size(), 1u);
    EXPECT_EQ(list.rows[0].warnings[0], "the row has no name; give each gate its own name");
    EXPECT_TRUE(list.rows[1].warnings.empty());
    EXPECT_FALSE(list.unreadable);
}

// A file that looks like a CSV file but whose header is not a gate list's
// says which columns it lacks; nothing of it is read.
TEST(GateListReading, AWrongHeaderNamesTheColumnsItNeeds) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"name;adress;type\nlevel;R3000;signed16\n",
         "list.csv:1: error: the header row names 'name', 'adress', 'type' (separated by semicolons), not address "
         "('adress': did you mean address?); a gate list's header row names the columns name, address and type (and "
         "count, for blocks), in any order, separated by commas, semicolons or tabs"},
        {"level,R3000,signed16\n", "not name, address and type;"},
        {"\n\nName\tType\n",
         "list.csv:3: error: the header row names 'Name', 'Type' (separated by tabs), not address;"},
        {"adress\n", "names 'adress' (separated by commas), not name, address and type ('adress': did you mean"},
    };
    for (const Case& c : cases) {
        const GateList list = ReadGateList(c.text, "list.csv");
        EXPECT_TRUE(list.unreadable) << c.text;
        EXPECT_TRUE(list.rows.empty()) << c.text;
        ASSERT_EQ(list.errors.size(), 1u) << c.text;
        EXPECT_NE(list.Describe(list.errors[0]).find(c.says), std::string::npos) << list.Describe(list.errors[0]);
    }
}

TEST(GateListReading, AScenarioGivesItsGateAndBlockLinesAndItsBadLinesAsErrors) {
    const GateList list =
        ReadGateList("init\n# tank\ngate level R3000 signed16\nread level\nblock diag D00300 9\n", "tank.scn");
    ASSERT_TRUE(list.errors.empty());
    EXPECT_FALSE(list.csv);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"3:R3000", "5:D00300"}));
    EXPECT_TRUE(list.rows[1].block);

    // Every line is read, past the 20 errors a run shows: the good gate at the end too.
    std::string text;
    for (int i = 0; i < 25; ++i) text += "gate x" + std::to_string(i) + " R3000 signd16\n";
    text += "gate last R3002 signed16\n";
    const GateList bad = ReadGateList(text, "bad.scn");
    ASSERT_EQ(bad.errors.size(), 25u);
    EXPECT_NE(bad.Describe(bad.errors[0])
                  .find("bad.scn:1: error: 'signd16' is not a host gate type; did you mean "
                        "signed16?"),
              std::string::npos)
        << bad.Describe(bad.errors[0]);
    EXPECT_EQ(Rows(bad), (std::vector<std::string>{"26:R3002"}));
}

}  // namespace
}  // namespace nuvhost
