#include "gates/image_map.hpp"

#include <algorithm>

namespace nuvhost {

namespace {

// Columns a name takes on a terminal: a UTF-8 character is one, whatever its bytes.
std::size_t Columns(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Pad(std::string text, std::size_t width) {
    const std::size_t columns = Columns(text);
    if (columns < width) text.append(width - columns, ' ');
    return text + " ";
}

}  // namespace

std::string BytesText(const Footprint& f) {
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
            nameWidth = std::max(nameWidth, Columns(e->name));
            addressWidth = std::max(addressWidth, Columns(e->address));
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
            out << "  " << Pad(BytesText(f) + (slave.empty() ? "" : " @" + slave), 11)
                << Pad(f.bit >= 0 ? std::to_string(f.bit) : "", 3) << Pad(e->name, nameWidth)
                << Pad(e->address, addressWidth) << e->line;
            if (area.letter != 'D' && f.End() > areaSize) out << "  (beyond the area)";
            out << "\n";
        }
    }
}

}  // namespace nuvhost
