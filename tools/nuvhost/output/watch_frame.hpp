// One screen of nuvhost watch in a terminal, laid out to fit the window: the
// frame never grows taller than the window (the gates that do not fit are
// counted, and Enter pages through them), no line is wider than it (a long
// value is cut, with a mark), and the driver's messages take a few lines at
// most. A line as wide as the window would wrap and leave stale lines behind.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace nuvhost {

struct WatchRow {
    std::string name;
    std::string value;
    std::string changedAt;
    std::string note;  // a failed or rejected read
};

struct WindowSize {
    std::size_t rows = 24;
    std::size_t columns = 80;
};

struct WatchFrame {
    std::vector<std::string> lines;
    std::size_t firstGate = 0;   // the first gate shown (a page past the end starts again at 0)
    std::size_t gatesShown = 0;  // from firstGate on
};

// The newest driver messages a frame shows at most.
inline constexpr std::size_t kWatchMessageLines = 4;

// `messages` are the newest driver messages, oldest first; only the last few are shown.
WatchFrame ComposeWatchFrame(const std::string& header, std::span<const WatchRow> gates, std::size_t firstGate,
                             std::span<const std::string> messages, WindowSize window);

// `text` cut to `width` characters, ending in "..." when cut.
std::string CutToWidth(const std::string& text, std::size_t width);

}  // namespace nuvhost
