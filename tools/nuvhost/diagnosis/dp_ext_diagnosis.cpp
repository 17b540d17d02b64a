#include "diagnosis/dp_ext_diagnosis.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "shared/text.hpp"

namespace nuvhost {

namespace {

// The two top bits of a block header say what the block is about.
enum class BlockKind : std::uint8_t { Device = 0, Identifier = 1, Channel = 2, Reserved = 3 };
constexpr std::size_t kChannelBlockSize = 3;
constexpr std::size_t kDpV1HeadSize = 4;  // header, status or alarm type, slot, specifier
constexpr unsigned kFirstMakersErrorType = 16;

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

// The status types of a DP-V1 status block that the standard defines.
struct StatusType {
    unsigned type;
    const char* name;
};
constexpr StatusType kStatusTypes[] = {
    {1, "status message"},
    {2, "module status"},
    {3, "DXB link status (the slave's data exchange broadcast links)"},
    {30, "parameter command acknowledge (Prm_Cmd_Ack, redundancy)"},
    {31, "redundancy state (Red_State)"},
};

constexpr const char* kStatusSpecifier[4] = {"", ", status appears", ", status disappears", ", specifier 3 (reserved)"};
constexpr const char* kAlarmSpecifier[4] = {"", ", alarm appears", ", alarm disappears, slot fine",
                                            ", alarm disappears, slot still disturbed"};

std::string Span(std::size_t first, std::size_t last) {
    return first == last ? "byte " + std::to_string(first)
                         : "bytes " + std::to_string(first) + "-" + std::to_string(last);
}

std::string AlarmType(unsigned type) {
    if (type < std::size(kAlarmType)) return kAlarmType[type];
    if (type >= 32 && type <= 126) return "alarm type " + std::to_string(type) + " (manufacturer specific)";
    return "alarm type " + std::to_string(type) + " (reserved)";
}

std::string StatusTypeName(unsigned type) {
    for (const StatusType& known : kStatusTypes) {
        if (known.type == type) return known.name;
    }
    if (type >= 32 && type <= 126) return "status type " + std::to_string(type) + " (manufacturer specific)";
    return "status type " + std::to_string(type) + " (reserved)";
}

// "bit 3" or "bits 0-3" of one byte, as the slave's byte numbers say it.
std::string BitPlace(std::size_t byte, unsigned firstBit, unsigned lastBit) {
    return "byte " + std::to_string(byte) + " bit" +
           (firstBit == lastBit ? " " + std::to_string(firstBit)
                                : "s " + std::to_string(firstBit) + "-" + std::to_string(lastBit));
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, std::size_t firstByte, const SlaveDescription& slave)
        : bytes_(bytes), first_(firstByte), slave_(slave) {}

    ExtendedDiagnosis Run() {
        std::size_t at = 0;
        while (at < bytes_.size()) at = Block(at);
        if (!outsideConfiguration_.empty()) {
            const std::vector<unsigned> outside(outsideConfiguration_.begin(), outsideConfiguration_.end());
            result_.warnings.push_back("the diagnosis names module" + std::string(outside.size() == 1 ? " " : "s ") +
                                       NumberRanges(outside) + ", but --modules gives " +
                                       std::to_string(slave_.modules.size()) + " (modules 0-" +
                                       std::to_string(slave_.modules.size() - 1) + ")");
        }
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

    // The configured module `module` (counted from 0) names, when --modules gave the configuration.
    const GsdModule* Configured(unsigned module) const {
        if (slave_.gsd == nullptr || module >= slave_.modules.size()) return nullptr;
        return &slave_.gsd->modules[slave_.modules[module]];
    }

    // "2", or with the configuration '2 "AI 4x12 bit"'.
    std::string ModuleNumber(unsigned module) {
        result_.numbersModules = true;
        std::string text = std::to_string(module);
        if (slave_.modules.empty()) return text;
        if (const GsdModule* configured = Configured(module)) return text + " \"" + configured->name + "\"";
        outsideConfiguration_.insert(module);
        return text + " (not in --modules)";
    }

    std::string Module(unsigned module) { return "module " + ModuleNumber(module); }

    // "modules 0-2, 4", or each with its name when the configuration is known.
    std::string Modules(const std::vector<unsigned>& modules) {
        if (modules.size() == 1) return Module(modules.front());
        result_.numbersModules = true;
        if (slave_.modules.empty()) return "modules " + NumberRanges(modules);
        std::string text = "modules ";
        for (std::size_t i = 0; i < modules.size(); ++i) text += (i == 0 ? "" : ", ") + ModuleNumber(modules[i]);
        return text;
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
            text += Modules(modules) + (modules.size() == 1 ? " reports" : " report") + " a diagnosis";
            result_.namesModuleOrChannel = true;
        }
        Line(at, at + length - 1, text);
    }

    // The standard's error types in words; the maker's (16 to 31) from the GSD
    // when it has them: the configured module's own text first.
    std::string ErrorType(unsigned type, unsigned module) const {
        if (type < std::size(kErrorType))
            return std::string(kErrorType[type]) + (type > 0 ? " (error type " + std::to_string(type) + ")" : "");
        if (type < kFirstMakersErrorType) return "error type " + std::to_string(type) + " (reserved)";
        const std::string number = "error type " + std::to_string(type);
        if (slave_.gsd == nullptr) return number + " (manufacturer specific)";
        const GsdModule* configured = Configured(module);
        for (const auto* texts :
             {configured != nullptr ? &configured->channelDiag : nullptr, &slave_.gsd->channelDiag}) {
            if (texts == nullptr) continue;
            if (const auto found = texts->find(type); found != texts->end())
                return "\"" + found->second + "\" (" + number + ", the maker's text from the GSD)";
        }
        // A text of some module's own: which module this is, only --modules says.
        if (slave_.modules.empty()) {
            for (const GsdModule& m : slave_.gsd->modules) {
                if (m.channelDiag.count(type) != 0)
                    return number + " (manufacturer specific; the GSD names it for module \"" + m.name +
                           "\" only: --modules says which module this is)";
            }
        }
        return number + " (manufacturer specific; the GSD has no text for it)";
    }

    void Channel(std::size_t at) {
        const unsigned module = bytes_[at] & 0x3Fu;
        const unsigned direction = bytes_[at + 1] >> 6, channel = bytes_[at + 1] & 0x3Fu;
        const unsigned size = bytes_[at + 2] >> 5, error = bytes_[at + 2] & 0x1Fu;
        std::string text = "channel-related (" + BytesOf(at, kChannelBlockSize) + "): " + Module(module) + ", " +
                           kChannelDirection[direction] + " " + std::to_string(channel) + ", " + kChannelSize[size] +
                           ": " + ErrorType(error, module);
        if (direction == 0) text += " (direction not given)";
        result_.namesModuleOrChannel = true;
        Line(at, at + kChannelBlockSize - 1, text);
    }

    // Device-related: a DP-V1 status or alarm block when it has the form of
    // one, otherwise the slave's own bytes; the first such block is the
    // device-related diagnosis the GSD's texts describe.
    void Device(std::size_t at, std::size_t length) {
        const std::string head = "device-related (" + std::to_string(length) + " bytes): ";
        if (length == 1) {
            Line(at, at, head + "empty");
            return;
        }
        result_.hasDeviceData = true;
        const bool described = !deviceDescribed_;
        deviceDescribed_ = true;
        const std::uint8_t type = bytes_[at + 1];
        if (length < kDpV1HeadSize) {
            Line(at, at + length - 1, head + "manufacturer specific " + BytesOf(at + 1, length - 1));
        } else if ((type & 0x80u) != 0) {
            Status(at, length, head);
        } else {
            Alarm(at, length, head);
        }
        if (described) MakersTexts(at, length);
    }

    void Status(std::size_t at, std::size_t length, const std::string& head) {
        const unsigned status = bytes_[at + 1] & 0x7Fu, slot = bytes_[at + 2], specifier = bytes_[at + 3];
        const auto data = bytes_.subspan(at + kDpV1HeadSize, length - kDpV1HeadSize);
        result_.numbersSlots = true;
        Line(at, at + length - 1,
             head + StatusTypeName(status) + ", slot " + std::to_string(slot) + kStatusSpecifier[specifier & 3u]);
        if (status == 2) {
            ModuleStatus(data);
        } else if (!data.empty()) {
            result_.lines.push_back("    data " + HexBytes(data));
        }
    }

    void Alarm(std::size_t at, std::size_t length, const std::string& head) {
        const unsigned type = bytes_[at + 1], slot = bytes_[at + 2], specifier = bytes_[at + 3];
        const auto data = bytes_.subspan(at + kDpV1HeadSize, length - kDpV1HeadSize);
        result_.numbersSlots = true;
        Line(at, at + length - 1,
             head + AlarmType(type) + ", slot " + std::to_string(slot) + kAlarmSpecifier[specifier & 3u] +
                 ((specifier & 4u) ? ", acknowledge needed" : "") + ", sequence " + std::to_string(specifier >> 3));
        if (!data.empty()) result_.lines.push_back("    data " + HexBytes(data));
    }

    // Two bits per module, the first module in the lowest bits of the first
    // byte. The block has room for four modules a byte and does not say how
    // many the slave has: the fields after the last one that is not 00 may be
    // valid modules or none at all, unless --modules says how many there are.
    void ModuleStatus(std::span<const std::uint8_t> data) {
        const auto field = [&](std::size_t i) { return (unsigned{data[i / 4]} >> (2 * (i % 4))) & 3u; };
        const std::size_t fields = data.size() * 4, known = slave_.modules.size();
        std::size_t listed = known;
        if (known == 0) {
            listed = 0;
            for (std::size_t i = 0; i < fields; ++i) {
                if (field(i) != 0) listed = i + 1;
            }
        }
        std::vector<unsigned> byState[4];
        for (std::size_t i = 0; i < std::min(listed, fields); ++i)
            byState[field(i)].push_back(static_cast<unsigned>(i));
        for (unsigned state = 0; state < 4; ++state) {
            if (byState[state].empty()) continue;
            result_.lines.push_back("    " + std::string(kModuleState[state]) + ": " + Modules(byState[state]));
        }
        if (known == 0 && listed < fields) {
            result_.numbersModules = true;
            result_.lines.push_back("    valid or unused: module" + std::string(fields - listed == 1 ? " " : "s ") +
                                    NumberRanges(Range(listed, fields)) +
                                    " (the block does not say how many modules the slave has; --modules does)");
        }
        std::vector<unsigned> beyond;
        for (std::size_t i = known; known > 0 && i < fields; ++i) {
            if (field(i) != 0) beyond.push_back(static_cast<unsigned>(i));
        }
        if (!beyond.empty()) {
            result_.warnings.push_back("the module status gives a state to module" +
                                       std::string(beyond.size() == 1 ? " " : "s ") + NumberRanges(beyond) +
                                       ", beyond the " + std::to_string(known) + " of --modules");
        }
        if (known > fields) {
            result_.warnings.push_back("the module status has room for " + std::to_string(fields) +
                                       " modules; --modules gives " + std::to_string(known));
        }
    }

    static std::vector<unsigned> Range(std::size_t from, std::size_t to) {
        std::vector<unsigned> numbers;
        for (std::size_t i = from; i < to; ++i) numbers.push_back(static_cast<unsigned>(i));
        return numbers;
    }

    // The GSD's texts for the bits of the device-related data; bit 0 is the
    // lowest bit of the byte after the block's header, as the GSD counts.
    void MakersTexts(std::size_t at, std::size_t length) {
        if (slave_.gsd == nullptr) return;
        const GsdFile& gsd = *slave_.gsd;
        const std::size_t bits = (length - 1) * 8;
        const auto bit = [&](unsigned n) { return (unsigned{bytes_[at + 1 + n / 8]} >> (n % 8)) & 1u; };
        const auto byte = [&](unsigned n) { return first_ + at + 1 + n / 8; };
        for (const auto& [n, text] : gsd.unitDiagBit) {
            if (n < bits && bit(n) != 0) {
                result_.lines.push_back("    GSD Unit_Diag_Bit(" + std::to_string(n) + "), " +
                                        BitPlace(byte(n), n % 8, n % 8) + " set: \"" + text + "\"");
            }
        }
        for (const auto& [n, text] : gsd.unitDiagNotBit) {
            if (n < bits && bit(n) == 0) {
                result_.lines.push_back("    GSD Unit_Diag_Not_Bit(" + std::to_string(n) + "), " +
                                        BitPlace(byte(n), n % 8, n % 8) + " clear: \"" + text + "\"");
            }
        }
        for (const GsdValueArea& area : gsd.unitDiagAreas) {
            if (area.lastBit >= bits) continue;
            std::uint32_t value = 0;
            for (unsigned n = area.lastBit + 1; n-- > area.firstBit;) value = value << 1 | bit(n);
            const auto text = area.values.find(value);
            if (text == area.values.end() && value == 0) continue;
            const std::string where = byte(area.firstBit) == byte(area.lastBit)
                                          ? BitPlace(byte(area.firstBit), area.firstBit % 8, area.lastBit % 8)
                                          : Span(byte(area.firstBit), byte(area.lastBit));
            result_.lines.push_back("    GSD Unit_Diag_Area " + std::to_string(area.firstBit) + "-" +
                                    std::to_string(area.lastBit) + ", " + where + " = " + std::to_string(value) + ": " +
                                    (text != area.values.end()
                                         ? "\"" + text->second + "\""
                                         : "the GSD has no Value(" + std::to_string(value) + ")"));
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t first_;
    const SlaveDescription& slave_;
    ExtendedDiagnosis result_;
    bool deviceDescribed_ = false;
    std::set<unsigned> outsideConfiguration_;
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

ExtendedDiagnosis DecodeExtendedDiagnosis(std::span<const std::uint8_t> bytes, std::size_t firstByte,
                                          const SlaveDescription& slave) {
    return Decoder(bytes, firstByte, slave).Run();
}

}  // namespace nuvhost
