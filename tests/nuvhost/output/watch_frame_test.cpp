// nuvhost watch's screen in a terminal: whatever the window, the gates and the
// messages, the frame stays within its height and width (a taller frame
// scrolls on every poll, a wider line wraps and leaves stale lines behind).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output/watch_frame.hpp"

namespace nuvhost {
namespace {

std::vector<WatchRow> Gates(std::size_t count) {
    std::vector<WatchRow> gates;
    for (std::size_t i = 0; i < count; ++i) {
        gates.push_back({"gate_" + std::to_string(i), std::to_string(i * 7), "14:27:54.317", ""});
    }
    return gates;
}

// A D block of 32 diagnostic bytes: a 228-character value.
std::string DiagBlockValue() {
    std::string value = "[0x08, 0x0C";
    for (int i = 2; i < 32; ++i) value += ", 0x00";
    return value + "]";
}

const std::string kHeader = "nuvhost watch: poll 3 at 14:27:54.317  (Ctrl-C ends)";

TEST(WatchFrame, ThirtyGatesInAnEightyByTwentyFourWindowKeepWithinIt) {
    std::vector<WatchRow> gates = Gates(30);
    gates[29] = {"slave5_diag", DiagBlockValue(), "14:27:55.001", ""};
    const std::vector<std::string> messages(12, "[32] RIZUZ> Communication bit if off - DPS Card can not run!");
    const WatchFrame frame = ComposeWatchFrame(kHeader, gates, 0, messages, {24, 80});

    EXPECT_LE(frame.lines.size(), 23u) << "the last row is the cursor's";
    for (const std::string& line : frame.lines) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(frame.lines[0], kHeader);
    EXPECT_EQ(frame.lines[1].rfind("  gate_0   0  ", 0), 0u) << frame.lines[1];
    // Every line that is not a gate's says how many gates are not shown, and what shows them.
    const std::string more = "  " + std::to_string(30 - frame.gatesShown) +
                             " of 30 gates not shown; Enter shows the next page (this one: 1 to " +
                             std::to_string(frame.gatesShown) + ")";
    EXPECT_EQ(frame.lines[1 + frame.gatesShown], more);
    EXPECT_GE(frame.gatesShown, 16u) << "the messages must not crowd out the gates";
    // The newest few messages, under a title.
    EXPECT_EQ(frame.lines[2 + frame.gatesShown], "driver messages, newest last:");
    EXPECT_EQ(frame.lines.size(), 3 + frame.gatesShown + kWatchMessageLines);
}

TEST(WatchFrame, ALongValueIsCutWithAMarkAndTheTimeStaysInSight) {
    const std::vector<WatchRow> gates = {{"level", "-1234", "14:27:54.317", ""},
                                         {"slave5_diag", DiagBlockValue(), "14:27:55.001", "BlockRead (6) 2 failed"}};
    const WatchFrame frame = ComposeWatchFrame(kHeader, gates, 0, {}, {24, 80});
    ASSERT_EQ(frame.lines.size(), 3u) << "all fit: no line about gates not shown, no messages";
    const std::string& block = frame.lines[2];
    EXPECT_EQ(block, "  slave5_diag  [0x08, 0x0C, ...   changed 14:27:55.001   BlockRead (6) 2 failed");
    // The shorter values are padded, so that the times stand in a column.
    EXPECT_EQ(frame.lines[1].find("changed"), block.find("changed")) << frame.lines[1];
}

TEST(WatchFrame, EnterPagesThroughTheGatesThatDoNotFit) {
    const std::vector<WatchRow> gates = Gates(30);
    const WatchFrame first = ComposeWatchFrame(kHeader, gates, 0, {}, {12, 80});
    ASSERT_EQ(first.gatesShown, 9u);  // 11 rows: the header, 9 gates and the line about the rest
    const WatchFrame second = ComposeWatchFrame(kHeader, gates, first.gatesShown, {}, {12, 80});
    EXPECT_EQ(second.firstGate, 9u);
    EXPECT_EQ(second.lines[1].rfind("  gate_9 ", 0), 0u) << second.lines[1];
    EXPECT_EQ(second.lines.back(), "  21 of 30 gates not shown; Enter shows the next page (this one: 10 to 18)");
    const WatchFrame last = ComposeWatchFrame(kHeader, gates, 27, {}, {12, 80});
    EXPECT_EQ(last.gatesShown, 3u);
    EXPECT_EQ(last.lines.back(), "  27 of 30 gates not shown; Enter shows the next page (this one: 28 to 30)");
    // Past the last page it starts again at the first.
    EXPECT_EQ(ComposeWatchFrame(kHeader, gates, 30, {}, {12, 80}).firstGate, 0u);
}

TEST(WatchFrame, NoWindowIsTooSmallOrTooNarrowForTheFrameToKeepWithinIt) {
    const std::vector<std::string> messages(6, "[32] RIZUZ> Error trying to get IO information (DevGetInfo) rc=-5");
    std::vector<WatchRow> gates = Gates(40);
    gates[3].name = "a_rather_long_gate_name_for_the_pump_speed_setpoint";
    gates[5].value = DiagBlockValue();
    for (std::size_t rows = 1; rows <= 50; ++rows) {
        for (const std::size_t columns : {1u, 10u, 20u, 21u, 40u, 80u, 132u}) {
            for (const std::size_t count : {0u, 1u, 5u, 40u}) {
                const std::span<const WatchRow> shown(gates.data(), count);
                const WatchFrame frame = ComposeWatchFrame(kHeader, shown, 0, messages, {rows, columns});
                const std::size_t height = std::max<std::size_t>(rows, 3) - 1;
                const std::size_t width = std::max<std::size_t>(columns, 20) - 1;
                ASSERT_LE(frame.lines.size(), height) << rows << "x" << columns << ", " << count << " gates";
                for (const std::string& line : frame.lines) ASSERT_LE(line.size(), width) << line;
                // What is not shown is counted.
                if (frame.gatesShown < count) {
                    const std::string more =
                        "  " + std::to_string(count - frame.gatesShown) + " of " + std::to_string(count) + " gates";
                    EXPECT_TRUE(std::any_of(frame.lines.begin(), frame.lines.end(),
                                            [&](const std::string& line) { return line.rfind(more, 0) == 0; }))
                        << rows << "x" << columns << ", " << count << " gates";
                }
            }
        }
    }
}

TEST(WatchFrame, CutsWithAMark) {
    EXPECT_EQ(CutToWidth("RIZUZ> Timeout set to 1000 msec", 40), "RIZUZ> Timeout set to 1000 msec");
    EXPECT_EQ(CutToWidth("RIZUZ> Timeout set to 1000 msec", 12), "RIZUZ> Ti...");
    EXPECT_EQ(CutToWidth("RIZUZ>", 2), "RI");
}

}  // namespace
}  // namespace nuvhost
