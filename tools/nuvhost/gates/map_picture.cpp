// The process-image map as an SVG picture: what `nuvhost check --map` draws.
// It says what the findings say and nothing more: red only for the bytes a
// warning names (two output gates writing them), bytes that gates merely
// share in a colour of their own, and what cannot be drawn (D gates, gates
// beyond the area) listed below the picture rather than left out.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gates/image_map.hpp"

namespace nuvhost {

namespace {

constexpr std::uint32_t kBytesPerRow = 32;
constexpr int kCell = 26;    // px per byte
constexpr int kLane = 18;    // px per gate bar
constexpr int kMargin = 60;  // px left of the first byte, for the row's first byte number
constexpr int kLabelInset = 4;
constexpr std::uint32_t kMaxDrawnBytes = 65536;  // a gate's offset wraps at 65536 bytes at the latest
constexpr std::size_t kListedNameLength = 40;
constexpr int kListLine = 16;  // px between the lines of the list below the picture

// A name's characters: UTF-8 where it is valid, each other byte as the
// Windows-1252/Latin-1 character a spreadsheet saved (read as Latin-1).
std::vector<std::uint32_t> CodePoints(const std::string& text) {
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte >= 0xF0 && byte < 0xF5   ? 4
                                   : byte >= 0xE0                ? 3
                                   : byte >= 0xC2 && byte < 0xE0 ? 2
                                                                 : 1;
        std::uint32_t point = byte;
        bool valid = byte < 0x80 || (length > 1 && i + length <= text.size());
        if (valid && length > 1) {
            point = byte & (0x7F >> length);
            for (std::size_t k = 1; k < length && valid; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                point = point << 6 | (next & 0x3F);
            }
            const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            valid = valid && point >= least && point <= 0x10FFFF && !(point >= 0xD800 && point < 0xE000);
        }
        if (!valid) {
            points.push_back(byte);
            ++i;
        } else {
            points.push_back(point);
            i += byte < 0x80 ? 1 : length;
        }
    }
    return points;
}

// Text for SVG: markup escaped, characters beyond ASCII as references, and
// the characters XML cannot hold (controls, U+FFFE, U+FFFF) as the replacement character.
std::string Xml(const std::vector<std::uint32_t>& points) {
    std::string out;
    char reference[16];
    for (const std::uint32_t c : points) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    const bool allowed = c >= 0xA0 && c != 0xFFFE && c != 0xFFFF;  // XML 1.0's characters
                    std::snprintf(reference, sizeof reference, "&#x%X;", allowed ? static_cast<unsigned>(c) : 0xFFFDu);
                    out += reference;
                }
        }
    }
    return out;
}

std::string Xml(const std::string& text) { return Xml(CodePoints(text)); }

// Width of a character in the labels' 10 px sans-serif, generously: a label
// that fits by this measure fits in the fonts viewers use.
double CharacterWidth(std::uint32_t c) {
    if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == ':' || c == ';' || c == '|' || c == '!' ||
        c == '\'')
        return 3.5;
    if (c == 'f' || c == 'r' || c == 't' || c == 'I' || c == ' ') return 4.5;
    if (c == 'm' || c == 'w' || c == 'M' || c == 'W') return 10.5;
    if ((c >= 'A' && c <= 'Z') || c >= 0x80) return 8.0;
    return 6.8;
}

double Width(const std::vector<std::uint32_t>& points) {
    double width = 0;
    for (const std::uint32_t c : points) width += CharacterWidth(c);
    return width;
}

// The label as it fits in `room` px: whole, cut with an ellipsis, or nothing.
std::string FittedLabel(const std::string& label, double room) {
    constexpr std::uint32_t kEllipsis = 0x2026;
    std::vector<std::uint32_t> points = CodePoints(label);
    if (Width(points) <= room) return Xml(points);
    while (!points.empty() && Width(points) + CharacterWidth(kEllipsis) > room) points.pop_back();
    if (points.empty()) return {};
    points.push_back(kEllipsis);
    return Xml(points);
}

// A name for the list below the picture: at most kListedNameLength characters.
std::vector<std::uint32_t> ListedName(const std::string& name) {
    std::vector<std::uint32_t> points = CodePoints(name);
    if (points.size() > kListedNameLength) {
        points.resize(kListedNameLength - 1);
        points.push_back(0x2026);
    }
    return points;
}

bool InConflict(const std::vector<ByteConflict>& conflicts, char area, std::uint32_t at) {
    return std::any_of(conflicts.begin(), conflicts.end(),
                       [&](const ByteConflict& c) { return c.area == area && c.first <= at && at < c.end; });
}

struct Canvas {
    std::string body;
    int y = 0;
    double widest = 0;  // px the list below the picture needs

    // Appends one piece of SVG, printf-style, however long its texts are.
    [[gnu::format(printf, 2, 3)]] void Add(const char* format, ...) {
        va_list values, measure;
        va_start(values, format);
        va_copy(measure, values);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length > 0) {
            const std::size_t at = body.size();
            body.resize(at + static_cast<std::size_t>(length) + 1);
            std::vsnprintf(body.data() + at, static_cast<std::size_t>(length) + 1, format, values);
            body.pop_back();  // the terminating NUL
        }
        va_end(values);
    }
};

struct AreaStyle {
    const char* heading;
    char area;
    const char* fill;
};

void DrawArea(const AreaStyle& style, const std::vector<MapEntry>& entries, const std::vector<ByteConflict>& conflicts,
              std::uint32_t areaSize, Canvas& canvas) {
    const auto in = InArea(entries, style.area);
    std::uint32_t end = 0;
    for (const MapEntry* e : in) end = std::max(end, std::max(e->footprint.End(), e->footprint.first + 1));
    end = std::min({end, std::max(areaSize, 1u), kMaxDrawnBytes});
    std::vector<const MapEntry*> drawn;
    for (const MapEntry* e : in) {
        if (e->footprint.first < end) drawn.push_back(e);
    }
    canvas.Add("<text x=\"4\" y=\"%d\" class=\"heading\">%s%s</text>\n", canvas.y, style.heading,
               in.empty()      ? ": no gates"
               : drawn.empty() ? ": no gate within the area (listed below)"
                               : "");
    canvas.y += 10;
    if (drawn.empty()) {
        canvas.y += 20;
        return;
    }
    // Each gate in the first lane free over its bytes.
    std::vector<std::uint32_t> laneEnds;
    std::vector<std::size_t> lanes;
    for (const MapEntry* e : drawn) {
        std::size_t lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > e->footprint.first) ++lane;
        if (lane == laneEnds.size()) laneEnds.push_back(0);
        laneEnds[lane] = std::max(e->footprint.End(), e->footprint.first + 1);
        lanes.push_back(lane);
    }
    const auto drawnEnd = [&](const MapEntry* e) {
        return std::min(std::max(e->footprint.End(), e->footprint.first + 1), end);
    };
    // Only the rows a gate touches are drawn, each as tall as its lanes; a gap of free rows is one line of text.
    const std::uint32_t rows = (end + kBytesPerRow - 1) / kBytesPerRow;
    std::vector<int> rowTop(rows, -1);
    int top = canvas.y;
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t from = row * kBytesPerRow, to = from + kBytesPerRow;
        std::size_t lanesHere = 0;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            if (drawn[k]->footprint.first < to && drawnEnd(drawn[k]) > from)
                lanesHere = std::max(lanesHere, lanes[k] + 1);
        }
        if (lanesHere == 0) {
            if (row == 0 || rowTop[row - 1] >= 0) {
                canvas.Add("<text x=\"%d\" y=\"%d\" class=\"offset\">(free from byte %u)</text>\n", kMargin, top + 12,
                           from);
                top += 18;
            }
            continue;
        }
        rowTop[row] = top;
        canvas.Add("<text x=\"4\" y=\"%d\" class=\"offset\">%u</text>\n", top + 14, from);
        for (std::uint32_t b = 0; b < kBytesPerRow && from + b < end; ++b) {
            const std::uint32_t at = from + b;
            int users = 0;
            for (const MapEntry* e : drawn) users += e->footprint.first <= at && at < drawnEnd(e);
            const char* kind = InConflict(conflicts, style.area, at) ? "conflict"
                               : users > 1                           ? "shared"
                               : users == 1                          ? "used"
                                                                     : "free";
            canvas.Add(
                "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"18\" class=\"%s\"><title>byte %u%s</title></rect>\n",
                kMargin + static_cast<int>(b) * kCell, top, kCell, kind, at,
                kind[0] == 'c'   ? ": two output gates write it (see the warnings)"
                : kind[0] == 's' ? ": several gates read or share it"
                                 : "");
        }
        top += 20 + kLane * static_cast<int>(lanesHere) + 8;
    }
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const MapEntry& e = *drawn[k];
        const Footprint& f = e.footprint;
        const std::string label = e.name + (f.bit >= 0 ? " b" + std::to_string(f.bit) : "");
        const std::string tooltip =
            Xml(e.name) + " " + Xml(e.address) + ", line " + std::to_string(e.line) + ", bytes " + BytesText(f);
        for (std::uint32_t at = f.first, stop = drawnEnd(&e); at < stop;) {
            const std::uint32_t row = at / kBytesPerRow;
            const std::uint32_t rowEnd = std::min(stop, (row + 1) * kBytesPerRow);
            const int x = kMargin + static_cast<int>(at % kBytesPerRow) * kCell;
            const int width = std::max(static_cast<int>(rowEnd - at) * kCell - 2, 4);
            const int barTop = rowTop[row] + 20 + static_cast<int>(lanes[k]) * kLane;
            canvas.Add(
                "<g><title>%s</title><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" rx=\"3\" fill=\"%s\" "
                "class=\"gate\"/>",
                tooltip.c_str(), x + 1, barTop, width, kLane - 3, style.fill);
            const std::string fitted = FittedLabel(label, width - kLabelInset - 2);
            if (!fitted.empty()) {
                canvas.Add("<text x=\"%d\" y=\"%d\" class=\"label\">%s</text>", x + 1 + kLabelInset, barTop + 11,
                           fitted.c_str());
            }
            canvas.body += "</g>\n";
            at = rowEnd;
        }
    }
    canvas.y = top + 30;
}

// What the picture cannot show: D gates (a slave's diagnosis is not in the
// process image) and the bytes of gates beyond the area.
void ListApart(const std::vector<MapEntry>& entries, std::uint32_t areaSize, Canvas& canvas) {
    std::vector<std::string> lines;
    std::vector<double> widths;
    const auto add = [&](const MapEntry& e, const std::string& what) {
        std::vector<std::uint32_t> text = ListedName(e.name);
        for (const char c : " " + e.address + ", line " + std::to_string(e.line) + ": " + what)
            text.push_back(static_cast<unsigned char>(c));
        lines.push_back(Xml(text));
        widths.push_back(Width(text));
    };
    for (const MapEntry* e : InArea(entries, 'D')) {
        const Footprint& f = e->footprint;
        add(*e, "diagnostic " + std::string(f.size == 1 ? "byte " : "bytes ") + BytesText(f) +
                    (f.bit >= 0 ? ", bit " + std::to_string(f.bit) : "") + " of DP slave " + std::to_string(f.slave) +
                    " (a D gate: not in the process image)");
    }
    for (const char area : {'R', 'S'}) {
        for (const MapEntry* e : InArea(entries, area)) {
            const Footprint& f = e->footprint;
            if (f.End() <= areaSize) continue;
            const std::string beyond = f.first >= areaSize ? std::string(", beyond the ")
                                                           : ", of which " + std::to_string(areaSize) + "-" +
                                                                 std::to_string(f.End() - 1) + " beyond the ";
            add(*e, std::string(area == 'R' ? "input" : "output") + " bytes " + BytesText(f) + beyond +
                        std::to_string(areaSize) + "-byte area (the first read fails)");
        }
    }
    if (lines.empty()) return;
    canvas.Add("<text x=\"4\" y=\"%d\" class=\"heading\">not in the picture</text>\n", canvas.y);
    canvas.y += 6;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas.y += kListLine;
        canvas.Add("<text x=\"%d\" y=\"%d\" class=\"listed\">%s</text>\n", kMargin, canvas.y, lines[i].c_str());
        canvas.widest = std::max(canvas.widest, widths[i] * 1.1);  // the list's 11 px beside the labels' 10
    }
    canvas.y += 24;
}

}  // namespace

void WriteMapSvg(const std::vector<MapEntry>& entries, const std::vector<ByteConflict>& conflicts,
                 std::uint32_t areaSize, const std::string& title, std::ostream& out) {
    const AreaStyle areas[] = {{"input area (R gates)", 'R', "#9ecae1"}, {"output area (S gates)", 'S', "#fdd0a2"}};
    Canvas canvas;
    // The legend: what the colours of the byte cells say.
    canvas.Add(
        "<rect x=\"4\" y=\"28\" width=\"14\" height=\"12\" class=\"used\"/><text x=\"22\" y=\"38\" "
        "class=\"offset\">used</text>\n");
    canvas.Add(
        "<rect x=\"64\" y=\"28\" width=\"14\" height=\"12\" class=\"shared\"/><text x=\"82\" y=\"38\" "
        "class=\"offset\">used by several gates (reads, different bits)</text>\n");
    if (!conflicts.empty()) {
        canvas.Add(
            "<rect x=\"340\" y=\"28\" width=\"14\" height=\"12\" class=\"conflict\"/><text x=\"358\" "
            "y=\"38\" class=\"offset\">written by two output gates: see the warnings</text>\n");
    }
    canvas.y = 66;
    for (const AreaStyle& area : areas) DrawArea(area, entries, conflicts, areaSize, canvas);
    ListApart(entries, areaSize, canvas);
    const int width =
        std::max(kMargin + static_cast<int>(kBytesPerRow) * kCell + 10, kMargin + static_cast<int>(canvas.widest) + 10);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << canvas.y
        << "\" viewBox=\"0 0 " << width << " " << canvas.y << "\" font-family=\"sans-serif\">\n"
        << "<style>.heading{font-size:14px;font-weight:bold}.offset{font-size:11px;fill:#555}"
           ".label{font-size:10px}.listed{font-size:11px}.free{fill:#f4f4f4;stroke:#ddd}"
           ".used{fill:#e8e8e8;stroke:#bbb}.shared{fill:#cbbfe6;stroke:#8c7ab8}"
           ".conflict{fill:#f08080;stroke:#b00}.gate{stroke:#444;stroke-width:0.5}</style>\n"
        << "<text x=\"4\" y=\"18\" class=\"heading\">" << Xml(title) << "</text>\n"
        << canvas.body << "</svg>\n";
}

}  // namespace nuvhost
