// The bytes diag --bytes takes, as engineers write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnosis/diagnosis_bytes.hpp"

namespace nuvhost {
namespace {

// Each text is either parsed to its bytes or refused, and a refusal must also fill error. An empty
// expected vector therefore means refusal, and no case expects zero bytes.
TEST(DiagnosisBytes, TakesHexBytesAsEngineersWriteThem) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> bytes;  // empty: refused
    } cases[] = {
        {"08 0C 00", {0x08, 0x0C, 0x00}},
        {"0x08,0x0c, 0x00", {0x08, 0x0C, 0x00}},
        {"080C0001", {0x08, 0x0C, 0x00, 0x01}},
        {" 8 c\t0\n", {0x08, 0x0C, 0x00}},
        {"08:0C", {0x08, 0x0C}},
        {"08 0C0", {}},
        {"08 zz", {}},
        {"", {}},
        {"   ", {}},
        {"0x", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto bytes = ParseDiagnosisBytes(c.text, error);
        // Groups of one digit, two digits or an even run of digits are taken, but the three-digit
        // "0C0" in "08 0C0" is refused rather than split.
        if (c.bytes.empty()) {
            EXPECT_FALSE(bytes) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        } else {
            ASSERT_TRUE(bytes) << c.text << ": " << error;
            EXPECT_EQ(*bytes, c.bytes) << c.text;
        }
    }
}

}  // namespace
}  // namespace nuvhost
