#include "output/request_format.hpp"

#include <cstdio>

#include "rizuz/records.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {

std::string ResultLine(std::uint32_t function, std::int32_t result, const std::string& detail) {
    std::string line = std::string("  => ") + FunctionName(function) + " (" + std::to_string(function) +
                       "): " + std::to_string(result) + " " + ResultName(result);
    if (!detail.empty()) line += "; " + detail;
    return line;
}

std::string LocatorText(const rizuz::GateLocator& l) {
    return "locator slave " + std::to_string(l.slave) + ", typeWord " + Hex(static_cast<std::uint32_t>(l.typeWord), 8) +
           ", offset " + std::to_string(l.offset) + ", bit " + std::to_string(l.bit) + ", width " +
           std::to_string(l.width);
}

std::string ValueText(const ValueShape& shape, const Value& value, std::span<const std::uint8_t> buffer) {
    std::string text = "value " + Show(shape, value);
    const std::string raw = ShowBuffer(shape, buffer);
    if (!raw.empty()) text += " (" + raw + ")";
    return text;
}

std::string MessageText(const HostMessage& message) {
    char cls[16];
    std::snprintf(cls, sizeof cls, "[%2d] ", message.msgClass);
    return cls + message.text;
}

std::vector<std::string> BannerLines(const char* banner) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < kBannerLimit && banner[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(banner[i]);
        switch (c) {
            case '\r': break;
            case '\n': lines.emplace_back(); break;
            case 0xDA: lines.back() += "\u250C"; break;
            case 0xBF: lines.back() += "\u2510"; break;
            case 0xC0: lines.back() += "\u2514"; break;
            case 0xD9: lines.back() += "\u2518"; break;
            case 0xC4: lines.back() += "\u2500"; break;
            case 0xB3: lines.back() += "\u2502"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    lines.back() += static_cast<char>(c);
                } else {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
                    lines.back() += escape;
                }
        }
    }
    // Drop the empty lines the banner's CR LF pairs leave at its ends.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    return lines;
}

}  // namespace nuvhost
