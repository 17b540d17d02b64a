// nuvhost bench against a card whose areas it may not fill (as a real card in
// live mode): writes put back what the outputs hold, and a float block that
// would not come back byte for byte is left unmeasured and unwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cards/soft/soft_card.hpp"
#include "commands/bench.hpp"
#include "emulation/scratch_folder.hpp"
#include "rizuz/nuv_main.hpp"

namespace nuvhost {
namespace {

NuvMainEntry Driver() { return &NuvMain; }

class BenchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.Entered());
        ASSERT_TRUE(scratch_.WriteFile("RIZUZ42.INT", "CARD = 0\nSWAP = 1\nCONVERT = 1\n"));
        softcard::Reset();
        softcard::SetCallLog(false);
    }
    void TearDown() override { EXPECT_TRUE(scratch_.Leave()); }

    int Run(std::string& output) {
        DriverInstance host(Driver(), 42, nullptr);
        BenchCard card = CardInUse();
        card.fillAreas = nullptr;  // a live card's areas are the plant's
        std::ostringstream out;
        const int status = Bench(host, card, BenchOptions{1, 0.0001}, out);
        output = out.str();
        return status;
    }

private:
    emulation::ScratchDirectory scratch_{"nuvhost-bench"};
};

TEST_F(BenchCommandTest, OutputsKeepTheirBytesAndAFloatBlockThatWouldChangeIsNotWritten) {
    auto out = softcard::OutputArea(0);
    std::fill(out.begin(), out.end(), 0);
    // Integer outputs that must survive every write: a pattern in the first 512 bytes.
    for (std::size_t i = 0; i < 512; ++i) out[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The float block's first element: a Siemens zero with exponent 0, which the
    // driver reads as +0.0 and would write back as 80 00 00 00.
    std::fill(out.begin() + 0, out.begin() + 4, 0);
    const std::vector<std::uint8_t> before(out.begin(), out.end());

    std::string output;
    EXPECT_EQ(Run(output), 1);
    EXPECT_TRUE(std::regex_search(output, std::regex("block write S8000 x 128, float +10  not measured:\n    "
                                                     "writing back the floats read would change their bytes")))
        << output;
    EXPECT_EQ(output.find("not measured"), output.rfind("not measured")) << "only the float block write";
    EXPECT_NE(output.find("1 request(s) could not be measured"), std::string::npos) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << "wider than a terminal: " << line;
    const auto changed = std::mismatch(before.begin(), before.end(), out.begin());
    EXPECT_EQ(changed.first, before.end())
        << "the bench changed the output area at byte " << (changed.first - before.begin());
}

}  // namespace
}  // namespace nuvhost
