// The DP diagnosis decoder as a DP engineer reads it: the standard bytes, the
// verdict, the extended blocks, the warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "diagnosis/dp_diagnosis.hpp"
#include "diagnosis/dp_ext_diagnosis.hpp"
#include "diagnosis/gsd_file.hpp"

namespace nuvhost {
namespace {

// One decoder input with what its output must and must not contain. what doubles as the name gtest
// prints, and dataCount is passed through to DecodeDpDiagnosis, staying 0 unless a case sets it.
struct DecodeCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> present;  // each is part of some line
    std::vector<std::string> absent;   // none is part of any line
    // The slave's total count of diagnostic bytes, for when more exist than bytes holds. Only the
    // case with 120 sets it: with kSlave5's 16 bytes given, the expected warning names bytes
    // 16-119 as not read.
    std::size_t dataCount = 0;
};

// A case is named by what it shows: gtest would print its bytes, pointers
// included, and name the test differently in every build.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

// Checks substrings line by line, not over the joined text, so an expected phrase never matches
// across a line break. all is built only to show the whole output when an expectation fails.
void ExpectLines(const DecodeCase& c, const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    // True if any single line contains text, so with no lines at all every present text fails.
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    for (const std::string& text : c.present)
        EXPECT_TRUE(has(text)) << c.what << ": no line with '" << text << "' in\n" << all;
    // An absent text fails if even one line holds it. This lets a case rule out a verdict such as
    // "verdict: ready" while requiring another.
    for (const std::string& text : c.absent)
        EXPECT_FALSE(has(text)) << c.what << ": a line with '" << text << "' in\n" << all;
}

// Runs every DecodeCase of the DpStandard instantiation through the decoder without a slave
// description, unlike DecodesWithGsd.
class DecodesDiagnosis : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesDiagnosis, InWords) {
    // GetParam is read three times, and each read yields the same case, so bytes and dataCount
    // always come from one DecodeCase.
    ExpectLines(GetParam(), DecodeDpDiagnosis(GetParam().bytes, GetParam().dataCount));
}

// Sixteen bytes, as the expected lines of the first case show: the six standard bytes, an
// identifier block at 6-8, a channel block at 9-11 and four zero bytes of padding at 12-15.
const std::vector<std::uint8_t> kSlave5 = {0x08, 0x0C, 0x00, 0x01, 0x5A, 0x05, 0x43, 0x04,
                                           0x00, 0x82, 0x41, 0x26, 0x00, 0x00, 0x00, 0x00};

// head is taken by value, so the caller's vector, such as kSlave5 or kStandard, is left as it was.
// An empty tail returns an unchanged copy, which the "overflow" case uses.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> head, std::initializer_list<std::uint8_t> tail) {
    head.insert(head.end(), tail);
    return head;
}

// Each case names an edge the decoder must handle. Fewer than six bytes give "verdict: none". A
// block whose length runs past the data is reported malformed and counted in a warning. Status and
// alarm blocks, and an empty identifier block, need no Ext_Diag. A failure names its case by what,
// through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    DpStandard, DecodesDiagnosis,
    ::testing::Values(
        DecodeCase{
            "the soft card's slave 5",
            kSlave5,
            {"bit 3  Ext_Diag: extended diagnostic data follow  (set by the slave)", "clear: bits 0-2, 4-7",
             "bytes 4-5  ident number = 0x5A05", "verdict: ready for data exchange, with diagnosis",
             "numbering: modules count from 0 in the order of the configuration (module 0 is a manual's module 1)",
             "bytes 6-8  identifier-related (43 04 00): module 2 reports a diagnosis",
             "bytes 9-11  channel-related (82 41 26): module 2, input channel 1, bit: line break (error type 6)",
             "bytes 12-15  padding: 4 zero bytes after the last block"},
            {"Station_Non_Existent", "bit 0 = 0", "warning", "malformed"}},
        DecodeCase{"the master's own bits",
                   {0x21, 0x0C, 0x00, 0xFF, 0x00, 0x00},
                   {"bit 0  Station_Non_Existent: the slave does not answer  (set by the master)",
                    "bit 5  Invalid_Slave_Response: the slave's answer was not valid  (set by the master)",
                    "verdict: not reachable: the slave does not answer", "master address = 255 (not parameterised"},
                   {}},
        DecodeCase{"deactivated",
                   {0x00, 0x8C, 0x00, 0x01, 0x00, 0x00},
                   {"Deactivated: the master has taken the slave out of its cyclic processing  (set by the master)",
                    "verdict: not in data exchange"},
                   {}},
        DecodeCase{"parameters and configuration",
                   {0x46, 0x0D, 0x00, 0x02, 0x00, 0x00},
                   {"verdict: needs parameters or configuration: its parameters are wrong; its configuration does not "
                    "match; it asks to be parameterised; it is not ready"},
                   {"verdict: ready"}},
        DecodeCase{"locked by the master of byte 3",
                   {0xC4, 0x0D, 0x00, 0x02, 0x00, 0x00},
                   {"bit 7  Master_Lock: another master (byte 3) has parameterised the slave  (set by the master)",
                    "verdict: locked by another master: master 2 has parameterised the slave; it must let go of it"},
                   {"needs parameters"}},
        DecodeCase{"not ready, and nothing else",
                   {0x02, 0x0C, 0x00, 0x01, 0x00, 0x00},
                   {"verdict: not ready for data exchange yet (Station_Not_Ready): the master keeps asking"},
                   {"parameters"}},
        DecodeCase{"static diagnosis",
                   {0x08, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x42, 0x01},
                   {"verdict: not ready: its data are not valid yet (Stat_Diag, static diagnosis)"},
                   {"verdict: ready"}},
        DecodeCase{
            "not a DP diagnosis",
            {0x00, 0x48, 0x05, 0x01, 0x00, 0x00},
            {"warning: station status 2 bit 2 is clear, but a DP slave always sends it set",
             "warning: station status 2 bit 6 is reserved, but set", "warning: station status 3 bit 0 is reserved",
             "warning: station status 3 bit 2 is reserved", "bit 6  reserved  (reserved: should be 0)"},
            {}},
        DecodeCase{"Ext_Diag without data",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00},
                   {"warning: Ext_Diag is set, but no extended data follow", "no extended diagnosis"},
                   {}},
        DecodeCase{"data without Ext_Diag",
                   {0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x42, 0x01},
                   {"warning: the extended data name modules or channels with a diagnosis, but Ext_Diag is clear",
                    "module 0 reports"},
                   {}},
        DecodeCase{"a status message needs no Ext_Diag",
                   {0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x05, 0x81, 0x00, 0x01, 0xAA},
                   {"status message, slot 0, status appears",
                    "verdict: ready for data exchange, without diagnosis; the device-related data are a status"},
                   {"warning"}},
        DecodeCase{"nor does an alarm block",
                   {0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x05, 0x05, 0x02, 0x09, 0xAA},
                   {"status alarm, slot 2, alarm appears", "numbering: slots as the slave sent them"},
                   {"warning", "numbering: modules"}},
        DecodeCase{"the status types the standard defines beside 1 and 2",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x04, 0x83, 0x01, 0x00, 0x04, 0x9E, 0x00, 0x00, 0x04, 0x9F,
                    0x00, 0x00},
                   {"DXB link status", "parameter command acknowledge (Prm_Cmd_Ack", "redundancy state (Red_State)"},
                   {"reserved"}},
        DecodeCase{"an empty identifier block needs no Ext_Diag",
                   {0x00, 0x0C, 0x00, 0x01, 0x5A, 0x03, 0x44, 0x00, 0x00, 0x00},
                   {"no module reports a diagnosis", "verdict: ready for data exchange, without diagnosis"},
                   {"warning"}},
        DecodeCase{"overflow", With(kSlave5, {}), {}, {"Ext_Diag_Overflow"}},
        DecodeCase{"overflow set",
                   {0x08, 0x0C, 0x80, 0x01, 0x00, 0x00, 0x82, 0x41, 0x26},
                   {"bit 7  Ext_Diag_Overflow: there is more diagnosis than these bytes hold  (set by the slave, or by "
                    "the master",
                    "warning: Ext_Diag_Overflow: there was more diagnosis than these bytes hold (more than the slave "
                    "could send, or than the master could take)"},
                   {}},
        DecodeCase{"a block overrunning the data",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x45, 0x01},
                   {"bytes 6-7  malformed: identifier-related block of 5 bytes, but only 2 remain: 45 01",
                    "warning: 1 malformed extended block"},
                   {}},
        DecodeCase{"a channel block cut short",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x82, 0x41},
                   {"malformed: channel-related block of 3 bytes, but only 2 remain"},
                   {}},
        DecodeCase{
            "a zero-length header",
            {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x40, 0x01, 0x00},
            {"bytes 6-8  malformed: identifier-related header 0x40 gives a length of 0; the rest cannot be parsed"},
            {"padding"}},
        DecodeCase{"channel sizes, directions and error types",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x83, 0xC3, 0xA5, 0x80, 0x80, 0xCA, 0x81, 0x40, 0x74},
                   {"module 3, input/output channel 3, word: overtemperature (error type 5)",
                    "module 0, output channel 0, 2 words: error type 10 (reserved)",
                    "module 1, input channel 0, 4 bit: error type 20 (manufacturer specific)"},
                   {}},
        DecodeCase{"DP-V1 module status",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x06, 0x82, 0x00, 0x00, 0xE4, 0x01},
                   {"bytes 6-11  device-related (6 bytes): module status, slot 0", "valid: module 0",
                    "invalid: modules 1, 4", "wrong module: module 2", "no module: module 3",
                    "valid or unused: modules 5-7 (the block does not say how many modules the slave has",
                    "numbering: modules count from 0 in the order of the configuration (module 0 is a manual's module "
                    "1); slots as the slave sent them"},
                   {"  valid: modules"}},
        DecodeCase{"DP-V1 alarm",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x05, 0x01, 0x03, 0x0D, 0xAA},
                   {"device-related (5 bytes): diagnosis alarm, slot 3, alarm appears, acknowledge needed, sequence 1",
                    "data AA"},
                   {}},
        DecodeCase{"a reserved block type",
                   {0x08, 0x0C, 0x00, 0x01, 0x00, 0x00, 0xC1, 0x02},
                   {"malformed: header 0xC1 has the reserved block type 3"},
                   {}},
        DecodeCase{"more than a D block reads",
                   kSlave5,
                   {"warning: the slave has 120 diagnostic bytes; bytes 16-119 were not read"},
                   {},
                   120},
        DecodeCase{"fewer than six bytes",
                   {0x08, 0x0C},
                   {"verdict: none: a DP slave always sends the 6 standard bytes, and these are 2"},
                   {"ident number"}},
        DecodeCase{
            "a telegram of five bytes has no verdict either",
            {0x00, 0x0C, 0x00, 0x01, 0x5A},
            {"master address = 1", "verdict: none: a DP slave always sends the 6 standard bytes, and these are 5"},
            {"verdict: ready", "warning"}}));

// The same bytes read with the slave's GSD file and, where given, its
// configured modules (GSD modules by index, in the order of the configuration).
struct GsdCase {
    // The same expectations as DecodeCase, checked against output decoded with kGsd.
    DecodeCase decode;
    // Indices into the GSD file's modules, one per configured module, in configuration order. With
    // {1, 0}, module 0 is kGsd's "AI 4" and module 1 its "DI 8", as the expected lines show. Empty
    // means no --modules was given.
    std::vector<std::size_t> modules = {};
};

// Named by the inner case's text, as DecodeCase is.
void PrintTo(const GsdCase& c, std::ostream* out) { *out << c.decode.what; }

// The top-level Channel_Diag(17) text applies to every module. Channel_Diag(18) sits inside "AI 4"
// and is used only when the configuration places that module there. Unit_Diag_Area 12-15 is a
// four-bit field read as a value: 3 names "Calibrating", while 5 has no Value line and is reported
// as such.
const char kGsd[] = R"(#Profibus_DP
Vendor_Name = "Maker"
Model_Name = "Station 7"
Ident_Number = 0x5A05
Unit_Diag_Bit(0) = "Supply missing"
Unit_Diag_Bit(9) = "Fan failure"
Unit_Diag_Not_Bit(1) = "Not configured"
Unit_Diag_Area = 12-15
Value(3) = "Calibrating"
Unit_Diag_Area_End
Channel_Diag(17) = "Wire break at the sensor"
Module = "DI 8" 0x10
EndModule
Module = "AI 4" 0x53
Channel_Diag(18) = "Range exceeded"
EndModule
)";

// Runs each GsdCase against kGsd and the case's configured modules.
class DecodesWithGsd : public ::testing::TestWithParam<GsdCase> {};

TEST_P(DecodesWithGsd, InTheMakersWords) {
    GsdError error;
    // The GSD text is parsed anew for every case. A parse failure stops the case and reports the
    // error's line and reason.
    const auto gsd = ParseGsd(kGsd, error);
    ASSERT_TRUE(gsd) << error.line << ": " << error.why;
    // SlaveDescription holds a pointer into the parsed result, so gsd must outlive the decode call
    // below. Here both live in the same scope.
    const SlaveDescription slave{&*gsd, GetParam().modules};
    // dataCount is 0 here, so none of these cases covers diagnostic bytes beyond those given.
    ExpectLines(GetParam().decode, DecodeDpDiagnosis(GetParam().decode.bytes, 0, slave));
}

// Six standard bytes whose ident number, in bytes 4-5, equals kGsd's 0x5A05, so cases built on
// them match the file. The "another slave's GSD" case sends 0x809A instead to get the mismatch
// warning.
const std::vector<std::uint8_t> kStandard = {0x08, 0x0C, 0x00, 0x01, 0x5A, 0x05};

INSTANTIATE_TEST_SUITE_P(
    DpWithGsd, DecodesWithGsd,
    ::testing::Values(
        GsdCase{{"the maker's channel error text, every module's",
                 With(kStandard, {0x82, 0x41, 0x31}),
                 {"bytes 4-5  ident number = 0x5A05 (GSD: Maker Station 7)",
                  "module 2, input channel 1, bit: \"Wire break at the sensor\" (error type 17, the maker's text from "
                  "the GSD)"},
                 {"warning"}}},
        GsdCase{{"a module's own text needs the configuration",
                 With(kStandard, {0x81, 0x41, 0x32}),
                 {"error type 18 (manufacturer specific; the GSD names it for module \"AI 4\" only: --modules says"},
                 {"Range exceeded"}}},
        GsdCase{{"with the configuration, the module's own text and names",
                 With(kStandard, {0x42, 0x03, 0x81, 0x41, 0x32, 0x80, 0x41, 0x32, 0x06, 0x82, 0x00, 0x00, 0x00, 0x04}),
                 {"identifier-related (42 03): modules 0 \"AI 4\", 1 \"DI 8\" report a diagnosis",
                  "module 1 \"DI 8\", input channel 1, bit: error type 18 (manufacturer specific; the GSD has no text",
                  "module 0 \"AI 4\", input channel 1, bit: \"Range exceeded\" (error type 18",
                  "valid: modules 0 \"AI 4\", 1 \"DI 8\"", "numbering: modules count from 0 in the order of --modules",
                  "warning: the module status gives a state to module 5, beyond the 2 of --modules"},
                 {"valid or unused", "(not in --modules)"}},
                {1, 0}},
        GsdCase{{"a module outside the configuration",
                 With(kStandard, {0x83, 0x41, 0x26}),
                 {"module 3 (not in --modules), input channel 1",
                  "warning: the diagnosis names module 3, but --modules gives 2 (modules 0-1)"},
                 {}},
                {0, 1}},
        GsdCase{{"the device-related bits",
                 With(kStandard, {0x03, 0x01, 0x30}),
                 {"bytes 6-8  device-related (3 bytes): manufacturer specific 01 30",
                  "GSD Unit_Diag_Bit(0), byte 7 bit 0 set: \"Supply missing\"",
                  "GSD Unit_Diag_Not_Bit(1), byte 7 bit 1 clear: \"Not configured\"",
                  "GSD Unit_Diag_Area 12-15, byte 8 bits 4-7 = 3: \"Calibrating\""},
                 {"Fan failure"}}},
        GsdCase{{"an area value without a text",
                 With(kStandard, {0x03, 0x02, 0x52}),
                 {"GSD Unit_Diag_Bit(9), byte 8 bit 1 set: \"Fan failure\"",
                  "GSD Unit_Diag_Area 12-15, byte 8 bits 4-7 = 5: the GSD has no Value(5)"},
                 {"Not configured", "Supply missing"}}},
        GsdCase{{"another slave's GSD",
                 {0x00, 0x0C, 0x00, 0x01, 0x80, 0x9A},
                 {"ident number = 0x809A, but the GSD is for 0x5A05 (Maker Station 7)",
                  "warning: the GSD file describes ident number 0x5A05 (Maker Station 7), the slave sends 0x809A: a "
                  "wrong GSD file, or the wrong slave"},
                 {}}},
        GsdCase{{"a slave that does not answer sends no ident number",
                 {0x01, 0x0C, 0x00, 0xFF, 0x00, 0x00},
                 {"verdict: not reachable"},
                 {"warning"}}}));

}  // namespace
}  // namespace nuvhost
