// The DP diagnosis decoder as a DP engineer reads it: the standard bytes, the
// verdict, the extended blocks, the warnings.
#include <gtest/gtest.h>

#include <algorithm>

#include "diagnosis/dp_diagnosis.hpp"
#include "diagnosis/dp_ext_diagnosis.hpp"

namespace nuvhost {
namespace {

struct DecodeCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> present;  // each is part of some line
    std::vector<std::string> absent;   // none is part of any line
    std::size_t dataCount = 0;
};

class DecodesDiagnosis : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesDiagnosis, InWords) {
    const DecodeCase& c = GetParam();
    const auto lines = DecodeDpDiagnosis(c.bytes, c.dataCount);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    for (const std::string& text : c.present)
        EXPECT_TRUE(has(text)) << c.what << ": no line with '" << text << "' in\n" << all;
    for (const std::string& text : c.absent)
        EXPECT_FALSE(has(text)) << c.what << ": a line with '" << text << "' in\n" << all;
}

const std::vector<std::uint8_t> kSlave5 = {0x08, 0x0C, 0x00, 0x01, 0x5A, 0x05, 0x43, 0x04,
                                           0x00, 0x82, 0x41, 0x26, 0x00, 0x00, 0x00, 0x00};

std::vector<std::uint8_t> With(std::vector<std::uint8_t> head, std::initializer_list<std::uint8_t> tail) {
    head.insert(head.end(), tail);
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    DpStandard, DecodesDiagnosis,
    ::testing::Values(
        DecodeCase{"the soft card's slave 5",
                   kSlave5,
                   {"bit 3  Ext_Diag: extended diagnostic data follow  (set by the slave)", "clear: bits 0-2, 4-7",
                    "bytes 4-5  ident number = 0x5A05", "verdict: ready for data exchange, with diagnosis",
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
                   {0xC6, 0x0D, 0x00, 0x02, 0x00, 0x00},
                   {"verdict: needs parameters or configuration: it is parameterised by another master; its parameters "
                    "are wrong; its configuration does not match; it asks to be parameterised; it is not ready"},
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
                   {"warning: extended data report a diagnosis, but Ext_Diag is clear", "module 0 reports"},
                   {}},
        DecodeCase{"an empty identifier block needs no Ext_Diag",
                   {0x00, 0x0C, 0x00, 0x01, 0x5A, 0x03, 0x44, 0x00, 0x00, 0x00},
                   {"no module reports a diagnosis", "verdict: ready for data exchange, without diagnosis"},
                   {"warning"}},
        DecodeCase{"overflow", With(kSlave5, {}), {}, {"Ext_Diag_Overflow"}},
        DecodeCase{"overflow set",
                   {0x08, 0x0C, 0x80, 0x01, 0x00, 0x00, 0x82, 0x41, 0x26},
                   {"warning: Ext_Diag_Overflow: the slave had more diagnosis than it sent; the data are incomplete"},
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
                   {"bytes 6-11  device-related (6 bytes): module status, slot 0", "valid: modules 0, 5-7",
                    "invalid: modules 1, 4", "wrong module: module 2", "no module: module 3"},
                   {}},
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
        DecodeCase{
            "fewer than six bytes", {0x08, 0x0C}, {"(only 2 of the 6 standard bytes)", "verdict: no verdict"}, {}}));

}  // namespace
}  // namespace nuvhost
