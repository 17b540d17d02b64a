// A slave's GSD file read as makers write them, the files it cannot read
// named at their line, and --modules resolved against the file's modules.
#include <gtest/gtest.h>

#include <ostream>

#include "diagnosis/gsd_file.hpp"

namespace nuvhost {
namespace {

// What makers' files have: CR LF, a byte-order mark, comments (and ';' in a
// text), keys in any case, blanks and tabs around '=', a module without '=',
// continued lines, a module reference on a line of its own, blocks whose lines
// have no '=', keys nuvhost has no use for, and an ISO 8859-1 umlaut.
const char kMakersFile[] =
    "\xEF\xBB\xBF; GSD of the test station\r\n"
    "#Profibus_DP\r\n"
    "GSD_Revision = 5\r\n"
    "vendor_name\t=\t\"Maker; Sons\"   ; the maker\r\n"
    "Model_Name = \\\r\n"
    "             \"Station\"\r\n"
    "Ident_Number = 0x5A05\r\n"
    "Unit_Diag_Bit(0017) = \"\xDC"
    "bertemperatur\"\r\n"
    "Unit_Diag_Not_Bit(0x03) = \"No supply\"\r\n"
    "Unit_Diag_Area = 24-27\r\n"
    "Value(0) = \"Running\"\r\n"
    "Value(2) = \"Stopped\"\r\n"
    "Unit_Diag_Area_End\r\n"
    "Channel_Diag(16) = \"Sensor short\"\r\n"
    "PrmText = 1\r\n"
    "Text(0) = \"Off\"\r\n"
    "EndPrmText\r\n"
    "ExtUserPrmData = 1 \"Filter\"\r\n"
    "Unsigned8 0 0-3\r\n"
    "Prm_Text_Ref = 1\r\n"
    "EndExtUserPrmData\r\n"
    "Module \"DI 8\" 0x10\r\n"
    "1\r\n"
    "Endmodule\r\n"
    "Module = \"AI 4\" 0x53, \\\r\n"
    "         0x00\r\n"
    "Module_Reference = 2\r\n"
    "Channel_Diag(18) = \"Range exceeded\"\r\n"
    "EndModule\r\n"
    "Isochron_Mode_supp = 0\r\n";

// Parses kMakersFile and checks each feature it packs in. A failed parse reports the error's line
// and reason before anything else is checked.
TEST(GsdFile, ReadsAFileAsMakersWriteIt) {
    GsdError error;
    const auto gsd = ParseGsd(kMakersFile, error);
    ASSERT_TRUE(gsd) << error.line << ": " << error.why;
    EXPECT_EQ(gsd->vendor, "Maker; Sons");
    // StationName joins vendor and model with a blank. The ';' inside the quoted vendor text
    // stays, while the one after the closing quote starts a comment. The model comes from a
    // continued line.
    EXPECT_EQ(gsd->StationName(), "Maker; Sons Station");
    EXPECT_EQ(gsd->identNumber, 0x5A05);
    // Numbers in brackets keep working with leading zeros, (0017) giving 17, and with 0x, (0x03)
    // giving 3. The ISO 8859-1 text is stored as UTF-8.
    EXPECT_EQ(gsd->unitDiagBit.at(17),
              "\xC3\x9C"
              "bertemperatur");  // the umlaut in UTF-8
    EXPECT_EQ(gsd->unitDiagNotBit.at(3), "No supply");
    ASSERT_EQ(gsd->unitDiagAreas.size(), 1u);
    // firstBit and lastBit are the two numbers of 24-27. The Value lines between Unit_Diag_Area
    // and Unit_Diag_Area_End fill this area's values.
    EXPECT_EQ(gsd->unitDiagAreas[0].firstBit, 24u);
    EXPECT_EQ(gsd->unitDiagAreas[0].lastBit, 27u);
    EXPECT_EQ(gsd->unitDiagAreas[0].values.at(2), "Stopped");
    // Only the top-level Channel_Diag(16) counts here, since the module's Channel_Diag(18) is kept
    // with its module.
    EXPECT_EQ(gsd->channelDiag.size(), 1u);
    ASSERT_EQ(gsd->modules.size(), 2u);
    EXPECT_EQ(gsd->modules[0].name, "DI 8");
    EXPECT_EQ(gsd->modules[1].name, "AI 4");
    // line is where the Module entry starts. Counting the comment line holding the byte-order mark
    // as 1, and each physical line of continued entries, puts "AI 4" at 25.
    EXPECT_EQ(gsd->modules[1].line, 25);
    EXPECT_EQ(gsd->modules[1].channelDiag.at(18), "Range exceeded");
    EXPECT_EQ(gsd->channelDiag.count(18), 0u);  // the module's own, not every module's
}

TEST(GsdFile, KeepsUtf8TextsAndBlanksControlCharacters) {
    GsdError error;
    // Multi-byte UTF-8 is kept as it is, and the control byte 0x01 is replaced by a blank rather
    // than refused.
    const auto gsd = ParseGsd(
        "#Profibus_DP\nModel_Name = \"Stra\xC3\x9F"
        "e\x01"
        "1\"\n",
        error);
    ASSERT_TRUE(gsd) << error.why;
    EXPECT_EQ(gsd->model,
              "Stra\xC3\x9F"
              "e 1");
}

// Bytes F5 to FF never start UTF-8: followed by what looks like continuation
// bytes they are still ISO 8859-1, so the text printed is valid UTF-8 (a fuzz
// input, fuzz/corpus/gsd_file/lead-byte-ff, once passed them through raw).
TEST(GsdFile, ReadsBytesThatStartNoUtf8AsLatin1) {
    GsdError error;
    // Each non-blank byte becomes its own two-byte UTF-8 form, so the three bytes on each side of
    // the blank turn into six.
    const auto gsd = ParseGsd("#Profibus_DP\nModel_Name = \"\xFF\xA1\xA1 \xF5\x80\x80\"\n", error);
    ASSERT_TRUE(gsd) << error.why;
    EXPECT_EQ(gsd->model, "\xC3\xBF\xC2\xA1\xC2\xA1 \xC3\xB5\xC2\x80\xC2\x80");
}

// A file ParseGsd must refuse, with the line it must blame, counted from 1, and a phrase its
// reason must contain.
struct UnreadableCase {
    const char* what;
    const char* text;
    int line;
    const char* why;  // part of the reason
};

// Named by what it shows, not by its bytes (pointers included).
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.what; }

class RefusesGsd : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(RefusesGsd, AtItsLine) {
    const UnreadableCase& c = GetParam();
    GsdError error;
    EXPECT_FALSE(ParseGsd(c.text, error)) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what << ": " << error.why;
    EXPECT_NE(error.why.find(c.why), std::string::npos) << c.what << ": " << error.why;
}

// Blocks whose content ParseGsd passes over, such as PrmText, still need their end line. A text's
// unclosed quote is reported with its column.
INSTANTIATE_TEST_SUITE_P(
    Gsd, RefusesGsd,
    ::testing::Values(
        UnreadableCase{"not a GSD file", "name,address,type\nlevel,R3000,signed16\n", 1,
                       "a GSD file starts with the line #Profibus_DP, not 'name,address,type'"},
        UnreadableCase{"comments only", "; nothing\n\n", 1, "there is no #Profibus_DP line"},
        UnreadableCase{"a text without its closing quote", "#Profibus_DP\n\nModel_Name = \"Station 7\n", 3,
                       "the text opened with '\"' at column 14 is not closed on its line"},
        UnreadableCase{"a module without its end", "#Profibus_DP\nModule = \"DI 8\" 0x10\n1\n", 2,
                       "the module \"DI 8\" has no EndModule"},
        UnreadableCase{"a module inside a module", "#Profibus_DP\nModule = \"DI 8\" 0x10\nModule = \"DO 8\" 0x20\n", 3,
                       "Module inside the module \"DI 8\" of line 2, whose EndModule is missing"},
        UnreadableCase{"an end without its module", "#Profibus_DP\nEndModule\n", 2, "EndModule without a Module"},
        UnreadableCase{"a module without its name", "#Profibus_DP\nModule = DI8 0x10\n", 2,
                       "Module needs its name in double quotes"},
        UnreadableCase{"an ident number that is none", "#Profibus_DP\nIdent_Number = 5A05\n", 2,
                       "Ident_Number is a number of 0 to 0xFFFF, not '5A05'"},
        UnreadableCase{"a diagnosis bit without its number", "#Profibus_DP\nUnit_Diag_Bit = \"Fan\"\n", 2,
                       "Unit_Diag_Bit needs a number in brackets"},
        UnreadableCase{"a channel text without quotes", "#Profibus_DP\nChannel_Diag(17) = Wire break\n", 2,
                       "Channel_Diag(17) needs its text in double quotes"},
        UnreadableCase{"an area that is no range", "#Profibus_DP\nUnit_Diag_Area = 24\n", 2,
                       "Unit_Diag_Area takes its first and last bit"},
        UnreadableCase{"an area too wide", "#Profibus_DP\nUnit_Diag_Area = 0-40\n", 2, "spans 41 bits"},
        UnreadableCase{"an area without its end", "#Profibus_DP\nUnit_Diag_Area = 8-11\nValue(0) = \"Ok\"\n", 2,
                       "Unit_Diag_Area has no Unit_Diag_Area_End"},
        UnreadableCase{"a skipped block without its end", "#Profibus_DP\nPrmText = 1\nText(0) = \"Off\"\n", 2,
                       "PrmText has no EndPrmText"},
        UnreadableCase{"a line of no form", "#Profibus_DP\n\"Station 7\"\n", 2,
                       "'\"Station 7\"' is not a line of the form Key = value"}));

// ConfiguredModules turns a comma-separated --modules list into 0-based indices into the file's
// modules.
TEST(GsdFile, ConfiguredModulesByNameOrPlace) {
    GsdError error;
    const auto gsd = ParseGsd(
        "#Profibus_DP\nModule = \"DI 8\" 0x10\nEndModule\nModule = \"AI 4, 12 bit\" 0x53\nEndModule\n"
        "Module = \"DO 8\" 0x20\nEndModule\n",
        error);
    ASSERT_TRUE(gsd) << error.why;
    std::string why;
    // An entry either matches a name regardless of case ("do 8" gives 2) or gives a place counted
    // from 1 ("1" gives 0). A quoted name may hold a comma, blanks around commas are dropped, and
    // a module may be listed twice, here DI 8 as 0 both times.
    EXPECT_EQ(ConfiguredModules(*gsd, "do 8, 1, \"AI 4, 12 bit\" ,DI 8", why), (std::vector<std::size_t>{2, 0, 1, 0}))
        << why;

    // Lists that must be refused, each with part of the reason: places outside 1-3, empty entries
    // including a trailing comma, an unclosed quote, and a quoted name not followed by a comma.
    const struct {
        const char* list;
        const char* why;
    } refused[] = {
        {"DI 8, DO 16",
         "'DO 16' is not a module of the GSD file; its modules are 1 \"DI 8\", 2 \"AI 4, 12 bit\", 3 "
         "\"DO 8\""},
        {"4", "'4' is no module of the GSD file: it has 3, counted from 1"},
        {"0", "'0' is no module of the GSD file"},
        {"DI 8,,DO 8", "module 2 of the list is empty"},
        {"DI 8,", "module 2 of the list is empty"},
        {"\"AI 4, 12 bit", "the module name opened with '\"' at character 1 is not closed"},
        {"\"AI 4, 12 bit\" DO 8", "a ',' must follow the quoted module name \"AI 4, 12 bit\""},
    };
    for (const auto& r : refused) {
        // why is cleared so that each reason is checked on its own.
        why.clear();
        EXPECT_FALSE(ConfiguredModules(*gsd, r.list, why)) << r.list;
        EXPECT_NE(why.find(r.why), std::string::npos) << r.list << ": " << why;
    }

    // A file with no Module refuses even the list "1".
    const auto none = ParseGsd("#Profibus_DP\nModel_Name = \"Compact\"\n", error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(ConfiguredModules(*none, "1", why));
    EXPECT_NE(why.find("names no modules"), std::string::npos) << why;
}

}  // namespace
}  // namespace nuvhost
