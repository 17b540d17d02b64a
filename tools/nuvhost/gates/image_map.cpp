#include "gates/image_map.hpp"

#include <algorithm>
#include <cstdio>

namespace nuvhost {

namespace {

constexpr std::uint32_t kBytesPerRow = 32;
constexpr int kCell = 26;    // px per byte
constexpr int kLane = 18;    // px per gate bar
constexpr int kMargin = 60;  // px left of the first byte, for the row's first byte number
constexpr std::uint32_t kMaxDrawnBytes = 65536;

std::string Bytes(const Footprint& f) {
    if (f.size == 0) return "-";
    if (f.size == 1) return std::to_string(f.first);
    return std::to_string(f.first) + "-" + std::to_string(f.first + f.size - 1);
}

std::vector<const MapEntry*> InArea(const std::vector<MapEntry>& entries, char area) {
    std::vector<const MapEntry*> in;
    for (const MapEntry& e : entries) {
        if (e.footprint.area == area) in.push_back(&e);
    }
    std::stable_sort(in.begin(), in.end(), [](const MapEntry* a, const MapEntry* b) {
        return a->footprint.first != b->footprint.first ? a->footprint.first < b->footprint.first
                                                        : a->footprint.size > b->footprint.size;
    });
    return in;
}

std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text + " ";
}

std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

void WriteMapTable(const std::vector<MapEntry>& entries, std::uint32_t areaSize, std::ostream& out) {
    struct Area {
        char letter;
        const char* name;
    };
    for (const Area area : {Area{'R', "input area (R gates)"}, Area{'S', "output area (S gates)"},
                            Area{'D', "diagnostic data (D gates)"}}) {
        const auto in = InArea(entries, area.letter);
        if (in.empty()) continue;
        std::size_t nameWidth = 4, addressWidth = 7;
        for (const MapEntry* e : in) {
            nameWidth = std::max(nameWidth, e->name.size());
            addressWidth = std::max(addressWidth, e->address.size());
        }
        std::uint32_t used = 0, lastEnd = 0;
        for (const MapEntry* e : in) {
            used += e->footprint.first >= lastEnd  ? e->footprint.size
                    : e->footprint.End() > lastEnd ? e->footprint.End() - lastEnd
                                                   : 0;
            lastEnd = std::max(lastEnd, e->footprint.End());
        }
        out << area.name;
        if (area.letter != 'D') out << ", " << used << " of " << areaSize << " bytes used";
        out << ":\n";
        out << "  " << Pad("bytes", 11) << Pad("bit", 3) << Pad("gate", nameWidth) << Pad("address", addressWidth)
            << "line\n";
        for (const MapEntry* e : in) {
            const Footprint& f = e->footprint;
            const std::string slave = area.letter == 'D' ? e->address.substr(1, 3) : "";
            out << "  " << Pad(Bytes(f) + (slave.empty() ? "" : " @" + slave), 11)
                << Pad(f.bit >= 0 ? std::to_string(f.bit) : "", 3) << Pad(e->name, nameWidth)
                << Pad(e->address, addressWidth) << e->line;
            if (area.letter != 'D' && f.End() > areaSize) out << "  (beyond the area)";
            out << "\n";
        }
    }
}

void WriteMapSvg(const std::vector<MapEntry>& entries, std::uint32_t areaSize, const std::string& title,
                 std::ostream& out) {
    struct Block {
        const char* heading;
        char area;
        const char* fill;
    };
    const Block blocks[] = {{"input area (R gates)", 'R', "#9ecae1"}, {"output area (S gates)", 'S', "#fdd0a2"}};
    std::string body;
    int y = 40;
    char buffer[512];
    for (const Block& block : blocks) {
        const auto in = InArea(entries, block.area);
        std::uint32_t end = 0;
        for (const MapEntry* e : in) end = std::max(end, e->footprint.End());
        end = std::min({end, std::max(areaSize, 1u), kMaxDrawnBytes});
        std::snprintf(buffer, sizeof buffer, "<text x=\"4\" y=\"%d\" class=\"heading\">%s%s</text>\n", y, block.heading,
                      in.empty() ? ": no gates" : "");
        body += buffer;
        y += 10;
        if (in.empty()) {
            y += 20;
            continue;
        }
        // Each gate in the first lane free over its bytes.
        std::vector<std::uint32_t> laneEnds;
        std::vector<std::size_t> lanes;
        for (const MapEntry* e : in) {
            std::size_t lane = 0;
            while (lane < laneEnds.size() && laneEnds[lane] > e->footprint.first) ++lane;
            if (lane == laneEnds.size()) laneEnds.push_back(0);
            laneEnds[lane] = std::max(e->footprint.End(), e->footprint.first + 1);
            lanes.push_back(lane);
        }
        const int rowHeight = 20 + kLane * static_cast<int>(laneEnds.size()) + 8;
        const std::uint32_t rows = (end + kBytesPerRow - 1) / kBytesPerRow;
        // Only the rows a gate touches are drawn; a gap of free rows is one line of text.
        std::vector<int> rowTop(rows, -1);
        int top = y;
        for (std::uint32_t row = 0; row < rows; ++row) {
            const std::uint32_t from = row * kBytesPerRow, to = from + kBytesPerRow;
            const bool touched = std::any_of(in.begin(), in.end(), [&](const MapEntry* e) {
                return e->footprint.first < to && std::max(e->footprint.End(), e->footprint.first + 1) > from;
            });
            if (!touched) {
                if (row == 0 || rowTop[row - 1] >= 0) {
                    std::snprintf(buffer, sizeof buffer,
                                  "<text x=\"%d\" y=\"%d\" class=\"offset\">(free from byte %u)</text>\n", kMargin,
                                  top + 12, from);
                    body += buffer;
                    top += 18;
                }
                continue;
            }
            rowTop[row] = top;
            std::snprintf(buffer, sizeof buffer, "<text x=\"4\" y=\"%d\" class=\"offset\">%u</text>\n", top + 14, from);
            body += buffer;
            for (std::uint32_t b = 0; b < kBytesPerRow && from + b < end; ++b) {
                const std::uint32_t at = from + b;
                int users = 0;
                for (const MapEntry* e : in) users += e->footprint.first <= at && at < e->footprint.End();
                std::snprintf(
                    buffer, sizeof buffer,
                    "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"18\" class=\"%s\"><title>byte %u</title></rect>\n",
                    kMargin + static_cast<int>(b) * kCell, top, kCell,
                    users > 1 ? "shared"
                    : users   ? "used"
                              : "free",
                    at);
                body += buffer;
            }
            top += rowHeight;
        }
        for (std::size_t k = 0; k < in.size(); ++k) {
            const Footprint& f = in[k]->footprint;
            const std::uint32_t stop = std::min(f.End(), end);
            for (std::uint32_t at = f.first; at < stop;) {
                const std::uint32_t row = at / kBytesPerRow;
                const std::uint32_t rowEnd = std::min(stop, (row + 1) * kBytesPerRow);
                const int x = kMargin + static_cast<int>(at % kBytesPerRow) * kCell;
                const int width = static_cast<int>(rowEnd - at) * kCell - 2;
                const int barTop = rowTop[row] + 20 + static_cast<int>(lanes[k]) * kLane;
                const std::string label = Escape(in[k]->name) + (f.bit >= 0 ? " b" + std::to_string(f.bit) : "");
                std::snprintf(
                    buffer, sizeof buffer,
                    "<g><title>%s %s, line %d, bytes %s</title><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
                    "rx=\"3\" fill=\"%s\" class=\"gate\"/><text x=\"%d\" y=\"%d\" class=\"label\">%s</text></g>\n",
                    Escape(in[k]->name).c_str(), Escape(in[k]->address).c_str(), in[k]->line, Bytes(f).c_str(), x + 1,
                    barTop, std::max(width, 4), kLane - 3, block.fill, x + 4, barTop + 11, label.c_str());
                body += buffer;
                at = rowEnd;
            }
        }
        y = top + 30;
    }
    const int width = kMargin + static_cast<int>(kBytesPerRow) * kCell + 10;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << y << "\" viewBox=\"0 0 "
        << width << " " << y << "\" font-family=\"sans-serif\">\n"
        << "<style>.heading{font-size:14px;font-weight:bold}.offset{font-size:11px;fill:#555}"
           ".label{font-size:10px}.free{fill:#f4f4f4;stroke:#ddd}.used{fill:#e8e8e8;stroke:#bbb}"
           ".shared{fill:#f08080;stroke:#b00}.gate{stroke:#444;stroke-width:0.5}</style>\n"
        << "<text x=\"4\" y=\"18\" class=\"heading\">" << Escape(title) << "</text>\n"
        << body << "</svg>\n";
}

}  // namespace nuvhost
