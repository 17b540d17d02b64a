#include "diagnosis/dp_ext_diagnosis.hpp"

#include <algorithm>
#include <utility>

#include "shared/text.hpp"

namespace nuvhost {

namespace {

// The two top bits of a block header say what the block is about.
enum class BlockKind : std::uint8_t { Device = 0, Identifier = 1, Channel = 2, Reserved = 3 };
constexpr std::size_t kChannelBlockSize = 3;
constexpr std::size_t kDpV1HeadSize = 4;  // header, status or alarm type, slot, specifier

constexpr const char* kChannelSize[8] = {
    "size not given", "bit", "2 bit", "4 bit", "byte", "word", "2 words", "size 7 (reserved)",
};

constexpr const char* kChannelDirection[4] = {"channel", "input channel", "output channel", "input/output channel"};

constexpr const char* kErrorType[10] = {
    "error type 0 (reserved)",
    "short circuit",
    "undervoltage",
    "overvoltage",
    "overload",
    "overtemperature",
    "line break",
    "upper limit value exceeded",
    "lower limit value exceeded",
    "error",
};

constexpr const char* kModuleState[4] = {"valid", "invalid", "wrong module", "no module"};

constexpr const char* kAlarmType[7] = {
    "alarm type 0 (reserved)",
    "diagnosis alarm",
    "process alarm",
    "pull alarm",
    "plug alarm",
    "status alarm",
    "update alarm",
};

constexpr const char* kStatusSpecifier[4] = {"", ", status appears", ", status disappears", ", specifier 3 (reserved)"};
constexpr const char* kAlarmSpecifier[4] = {"", ", alarm appears", ", alarm disappears, slot fine",
                                            ", alarm disappears, slot still disturbed"};

std::string ErrorType(unsigned type) {
    if (type < std::size(kErrorType))
        return std::string(kErrorType[type]) + (type > 0 ? " (error type " + std::to_string(type) + ")" : "");
    if (type <= 15) return "error type " + std::to_string(type) + " (reserved)";
    return "error type " + std::to_string(type) + " (manufacturer specific)";
}

std::string Span(std::size_t first, std::size_t last) {
    return first == last ? "byte " + std::to_string(first)
                         : "bytes " + std::to_string(first) + "-" + std::to_string(last);
}

std::string AlarmType(unsigned type) {
    if (type < std::size(kAlarmType)) return kAlarmType[type];
    if (type >= 32 && type <= 126) return "alarm type " + std::to_string(type) + " (manufacturer specific)";
    return "alarm type " + std::to_string(type) + " (reserved)";
}

std::string StatusType(unsigned type) {
    if (type == 1) return "status message";
    if (type == 2) return "module status";
    if (type >= 32 && type <= 126) return "status type " + std::to_string(type) + " (manufacturer specific)";
    return "status type " + std::to_string(type) + " (reserved)";
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, std::size_t firstByte) : bytes_(bytes), first_(firstByte) {}

    ExtendedDiagnosis Run() {
        std::size_t at = 0;
        while (at < bytes_.size()) at = Block(at);
        return std::move(result_);
    }

private:
    // Decodes the block at `at`; returns where the next one starts.
    std::size_t Block(std::size_t at) {
        const std::uint8_t header = bytes_[at];
        const auto kind = static_cast<BlockKind>(header >> 6);
        const std::size_t remaining = bytes_.size() - at;
        if (std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(at), bytes_.end(),
                        [](std::uint8_t b) { return b == 0; })) {
            Line(at, bytes_.size() - 1,
                 "padding: " + std::to_string(remaining) + " zero byte" + (remaining == 1 ? "" : "s") +
                     " after the last block");
            return bytes_.size();
        }
        if (kind == BlockKind::Reserved)
            return Unparsable(at, "header " + Hex(header, 2) + " has the reserved block type 3");
        if (kind == BlockKind::Channel) {
            if (remaining < kChannelBlockSize) return Overrun(at, "channel-related", kChannelBlockSize);
            Channel(at);
            return at + kChannelBlockSize;
        }
        const std::size_t length = header & 0x3Fu;
        const char* what = kind == BlockKind::Device ? "device-related" : "identifier-related";
        if (length == 0)
            return Unparsable(at, std::string(what) + " header " + Hex(header, 2) + " gives a length of 0");
        if (length > remaining) return Overrun(at, what, length);
        if (kind == BlockKind::Identifier) {
            Identifier(at, length);
        } else {
            Device(at, length);
        }
        return at + length;
    }

    void Line(std::size_t from, std::size_t to, const std::string& text) {
        result_.lines.push_back(Span(first_ + from, first_ + to) + "  " + text);
    }

    std::string BytesOf(std::size_t at, std::size_t count) const { return HexBytes(bytes_.subspan(at, count)); }

    std::size_t Unparsable(std::size_t at, const std::string& why) {
        ++result_.malformed;
        Line(at, bytes_.size() - 1,
             "malformed: " + why + "; the rest cannot be parsed: " + BytesOf(at, bytes_.size() - at));
        return bytes_.size();
    }

    std::size_t Overrun(std::size_t at, const char* what, std::size_t length) {
        ++result_.malformed;
        const std::size_t remaining = bytes_.size() - at;
        Line(at, bytes_.size() - 1,
             std::string("malformed: ") + what + " block of " + std::to_string(length) + " bytes, but only " +
                 std::to_string(remaining) + " remain: " + BytesOf(at, remaining));
        return bytes_.size();
    }

    void Identifier(std::size_t at, std::size_t length) {
        std::vector<unsigned> modules;
        for (std::size_t i = 1; i < length; ++i) {
            for (unsigned bit = 0; bit < 8; ++bit) {
                if ((unsigned{bytes_[at + i]} >> bit) & 1u) modules.push_back(static_cast<unsigned>((i - 1) * 8 + bit));
            }
        }
        std::string text = "identifier-related (" + BytesOf(at, length) + "): ";
        if (modules.empty()) {
            text += "no module reports a diagnosis";
        } else {
            text += (modules.size() == 1 ? "module " : "modules ") + NumberRanges(modules) +
                    (modules.size() == 1 ? " reports" : " report") + " a diagnosis";
            result_.reportsSomething = true;
        }
        Line(at, at + length - 1, text);
    }

    void Channel(std::size_t at) {
        const unsigned module = bytes_[at] & 0x3Fu;
        const unsigned direction = bytes_[at + 1] >> 6, channel = bytes_[at + 1] & 0x3Fu;
        const unsigned size = bytes_[at + 2] >> 5, error = bytes_[at + 2] & 0x1Fu;
        std::string text = "channel-related (" + BytesOf(at, kChannelBlockSize) + "): module " +
                           std::to_string(module) + ", " + kChannelDirection[direction] + " " +
                           std::to_string(channel) + ", " + kChannelSize[size] + ": " + ErrorType(error);
        if (direction == 0) text += " (direction not given)";
        result_.reportsSomething = true;
        Line(at, at + kChannelBlockSize - 1, text);
    }

    // Device-related: a DP-V1 status or alarm block when it has the form of
    // one, otherwise the slave's own bytes.
    void Device(std::size_t at, std::size_t length) {
        const std::string head = "device-related (" + std::to_string(length) + " bytes): ";
        if (length == 1) {
            Line(at, at, head + "empty");
            return;
        }
        const std::uint8_t type = bytes_[at + 1];
        if (length < kDpV1HeadSize) {
            Line(at, at + length - 1, head + "manufacturer specific " + BytesOf(at + 1, length - 1));
            result_.reportsSomething = true;
            return;
        }
        const unsigned slot = bytes_[at + 2], specifier = bytes_[at + 3];
        const auto data = bytes_.subspan(at + kDpV1HeadSize, length - kDpV1HeadSize);
        result_.reportsSomething = true;
        if ((type & 0x80u) != 0) {
            const unsigned status = type & 0x7Fu;
            Line(at, at + length - 1,
                 head + StatusType(status) + ", slot " + std::to_string(slot) + kStatusSpecifier[specifier & 3u]);
            if (status == 2) {
                ModuleStatus(data);
            } else if (!data.empty()) {
                result_.lines.push_back("    data " + HexBytes(data));
            }
            return;
        }
        Line(at, at + length - 1,
             head + AlarmType(type) + ", slot " + std::to_string(slot) + kAlarmSpecifier[specifier & 3u] +
                 ((specifier & 4u) ? ", acknowledge needed" : "") + ", sequence " + std::to_string(specifier >> 3));
        if (!data.empty()) result_.lines.push_back("    data " + HexBytes(data));
    }

    // Two bits per module, the first module in the lowest bits of the first byte.
    void ModuleStatus(std::span<const std::uint8_t> data) {
        std::vector<unsigned> byState[4];
        for (std::size_t i = 0; i < data.size(); ++i) {
            for (unsigned pair = 0; pair < 4; ++pair) {
                byState[(unsigned{data[i]} >> (2 * pair)) & 3u].push_back(static_cast<unsigned>(i * 4 + pair));
            }
        }
        for (unsigned state = 0; state < 4; ++state) {
            if (byState[state].empty()) continue;
            result_.lines.push_back("    " + std::string(kModuleState[state]) + ": module" +
                                    (byState[state].size() == 1 ? " " : "s ") + NumberRanges(byState[state]));
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t first_;
    ExtendedDiagnosis result_;
};

}  // namespace

std::string NumberRanges(const std::vector<unsigned>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i) text += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text;
}

ExtendedDiagnosis DecodeExtendedDiagnosis(std::span<const std::uint8_t> bytes, std::size_t firstByte) {
    return Decoder(bytes, firstByte).Run();
}

}  // namespace nuvhost
