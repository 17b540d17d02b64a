#include "output/watch_frame.hpp"

#include <algorithm>

namespace nuvhost {

namespace {

constexpr const char kCutMark[] = "...";
constexpr std::size_t kCutMarkSize = sizeof kCutMark - 1;
// Below these the window is taken to be this size: a frame needs room for its header and a gate.
constexpr std::size_t kLeastRows = 3;
constexpr std::size_t kLeastColumns = 20;

// A value is cut to no fewer characters than this to keep the times in a column.
constexpr std::size_t kLeastValueWidth = 12;

std::string Lead(const WatchRow& row, std::size_t nameWidth) {
    std::string name = CutToWidth(row.name, nameWidth);
    name.append(nameWidth - name.size(), ' ');
    return "  " + name + "  ";
}

std::string Tail(const WatchRow& row) {
    return "   changed " + row.changedAt + (row.note.empty() ? "" : "   " + row.note);
}

// "  level        -1234   changed 14:27:54.317   SingleRead (5) 2 failed":
// the value cut or padded to `valueWidth`, so that the times stand in a
// column; a note that still does not fit is cut at the window's edge.
std::string GateLine(const WatchRow& row, std::size_t nameWidth, std::size_t valueWidth, std::size_t width) {
    std::string value = CutToWidth(row.value, valueWidth);
    value.append(valueWidth - value.size(), ' ');
    return CutToWidth(Lead(row, nameWidth) + value + Tail(row), width);
}

}  // namespace

std::string CutToWidth(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    if (width <= kCutMarkSize) return text.substr(0, width);
    return text.substr(0, width - kCutMarkSize) + kCutMark;
}

WatchFrame ComposeWatchFrame(const std::string& header, std::span<const WatchRow> gates, std::size_t firstGate,
                             std::span<const std::string> messages, WindowSize window) {
    // The last row of the window is the cursor's: a frame that filled it
    // would scroll the window by a line on every poll.
    const std::size_t height = std::max(window.rows, kLeastRows) - 1;
    // A line that reaches the last column wraps on some terminals.
    const std::size_t width = std::max(window.columns, kLeastColumns) - 1;

    WatchFrame frame;
    frame.lines.push_back(CutToWidth(header, width));
    std::size_t room = height - frame.lines.size();

    // A few of the newest messages, under a title, in at most a quarter of what is left.
    const std::size_t messageLines =
        std::min({messages.size(), kWatchMessageLines, room >= 2 ? (room - 2) / 4 : std::size_t{0}});
    const std::size_t messageBlock = messageLines == 0 ? 0 : messageLines + 1;
    room -= messageBlock;

    frame.firstGate = firstGate < gates.size() ? firstGate : 0;
    const std::size_t left = gates.size() - frame.firstGate;
    const bool allFit = frame.firstGate == 0 && left <= room;
    // When not all fit, the last row says how many are not shown.
    frame.gatesShown = allFit ? left : std::min(left, room - 1);
    const std::span<const WatchRow> page = gates.subspan(frame.firstGate, frame.gatesShown);
    std::size_t nameWidth = 4, valueWidth = 0;
    for (const WatchRow& row : page) {
        nameWidth = std::max(nameWidth, row.name.size());
        valueWidth = std::max(valueWidth, row.value.size());
    }
    nameWidth = std::min(nameWidth, width / 3);
    // The values give way first, so that the times and a failed read stay in sight.
    for (const WatchRow& row : page) {
        const std::size_t taken = Lead(row, nameWidth).size() + Tail(row).size();
        const std::size_t rest = taken < width ? width - taken : 0;
        valueWidth = std::min(valueWidth, std::max(rest, std::min(valueWidth, kLeastValueWidth)));
    }
    for (std::size_t i = 0; i < frame.gatesShown; ++i) {
        frame.lines.push_back(GateLine(gates[frame.firstGate + i], nameWidth, valueWidth, width));
    }
    if (!allFit) {
        // The count first: a narrow window cuts the end of the line.
        const std::size_t first = frame.firstGate + 1, last = frame.firstGate + frame.gatesShown;
        const std::string count =
            "  " + std::to_string(gates.size() - frame.gatesShown) + " of " + std::to_string(gates.size());
        frame.lines.push_back(CutToWidth(
            frame.gatesShown == 0
                ? count + " gates not shown: the window is too small"
                : count + " gates not shown; Enter shows the next page (this one: " +
                      (first == last ? std::to_string(first) : std::to_string(first) + " to " + std::to_string(last)) +
                      ")",
            width));
    }

    if (messageLines > 0) {
        frame.lines.push_back(CutToWidth("driver messages, newest last:", width));
        for (std::size_t i = messages.size() - messageLines; i < messages.size(); ++i) {
            frame.lines.push_back(CutToWidth("    " + messages[i], width));
        }
    }
    return frame;
}

}  // namespace nuvhost
