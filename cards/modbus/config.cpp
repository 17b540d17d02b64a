#include "cards/modbus/config.hpp"

#include <array>
#include <cstddef>
#include <optional>

namespace modbuscard {

namespace {

// Selects the parse branch in ReadValue.
enum class ValueKind : std::uint8_t { Text, Number, InputArea, OutputArea, Order };

// Indexes both kKeys and Section::settings, so its order must match the rows of kKeys. kKeyCount
// is the number of keys.
enum KeyId : std::uint8_t {
    kGateway,
    kPort,
    kUnit,
    kInput,
    kInputBytes,
    kOutput,
    kOutputBytes,
    kByteOrder,
    kPollMs,
    kTimeoutMs,
    kStaleMs,
    kKeyCount
};

// min and max are read only for ValueKind::Number. Area keys check their start register against
// 65535 separately.
struct KeyInfo {
    const char* name;  // lower case, words separated by one blank
    ValueKind kind;
    std::uint32_t min;  // for numbers
    std::uint32_t max;
};

// Indexed by KeyId. Byte counts are checked for parity and for the 65535th
// register once the whole section is read (their own codes).
constexpr std::array<KeyInfo, kKeyCount> kKeys{{
    {"gateway", ValueKind::Text, 0, 0},
    {"port", ValueKind::Number, 1, 65535},
    {"unit", ValueKind::Number, 0, 255},
    {"input", ValueKind::InputArea, 0, 0},
    {"input bytes", ValueKind::Number, 2, 65534},
    {"output", ValueKind::OutputArea, 0, 0},
    {"output bytes", ValueKind::Number, 0, 65534},
    {"byte order", ValueKind::Order, 0, 0},
    {"poll ms", ValueKind::Number, 1, 60000},
    {"timeout ms", ValueKind::Number, 10, 60000},
    {"stale ms", ValueKind::Number, 2, 600000},
}};

constexpr std::size_t kLongestGateway = 255;

// Which field holds the value depends on the key's kind. line is set only after the value is
// accepted.
struct Setting {
    int line = 0;  // 0: not given
    std::uint32_t number = 0;
    AreaMap area;
    ByteOrder order = ByteOrder::HighFirst;
    std::string text;
};

struct Section {
    int line = 0;  // of its [card N]; 0: no such section
    std::array<Setting, kKeyCount> settings;
};

// what carries no file name; ReadConfig adds the file name and the line number in front.
struct Refusal {
    Code code;
    int line;
    std::string what;
};

// '\n' is not a blank because lines are split on it. '\r' is a blank, so CRLF files trim cleanly.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
// Lowers ASCII letters only.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Lower case, runs of blanks as one blank: "Input   Bytes" is "input bytes".
std::string Folded(std::string_view s) {
    std::string out;
    for (char c : Trim(s)) {
        if (IsBlank(c)) {
            // The text is trimmed first, so a blank is never added at the start, and a run of
            // blanks adds only one.
            if (out.empty() || out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(Lower(c));
        }
    }
    return out;
}

// A text from the file, made printable for a reason: control bytes as '?',
// and cut short.
std::string Shown(std::string_view s) {
    std::string out;
    // Bytes below 0x20 and 0x7F become '?'. At most 60 bytes are kept, and "..." is added only
    // when the text was longer.
    for (char c : s.substr(0, 60)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (s.size() > 60) out += "...";
    return out;
}

// A whole decimal number up to `max`; no sign, no other characters.
std::optional<std::uint32_t> Number(std::string_view s, std::uint32_t max) {
    // Ten digits can never overflow the 64-bit accumulator. Leading zeros count toward the ten, so
    // "00000000001" is refused.
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        // A sign, a blank or a decimal point makes the number invalid.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // max fits in 32 bits, so the cast below keeps the whole value.
    if (value > max) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Lists the key names in table order, comma-separated, for the unknown-key message.
std::string KeyList() {
    std::string list;
    for (const KeyInfo& key : kKeys) list += (list.empty() ? "" : ", ") + std::string(key.name);
    return list;
}

std::optional<Refusal> ReadValue(KeyId id, std::string_view value, int line, Setting& into) {
    const KeyInfo& key = kKeys[id];
    const std::string name(key.name);
    switch (key.kind) {
        case ValueKind::Text:
            // The value is already trimmed, so any blank found here is inside it, as in "plc 1".
            if (value.empty() || value.size() > kLongestGateway ||
                value.find_first_of(" \t\v\f\r") != std::string_view::npos) {
                return Refusal{kConfigBadValue, line,
                               "'" + Shown(value) + "' is no host name or address for " + name +
                                   " (one word, at most 255 characters)"};
            }
            into.text = std::string(value);
            return std::nullopt;
        case ValueKind::Number: {
            // The maximum is checked inside Number and the minimum here. For example, "timeout ms
            // = 5" passes Number(5, 60000) but is refused because 5 is below 10.
            const auto number = Number(value, key.max);
            if (!number || *number < key.min) {
                return Refusal{kConfigBadNumber, line,
                               "'" + Shown(value) + "' is no number from " + std::to_string(key.min) + " to " +
                                   std::to_string(key.max) + " for " + name};
            }
            into.number = *number;
            return std::nullopt;
        }
        case ValueKind::InputArea:
        case ValueKind::OutputArea: {
            const bool output = key.kind == ValueKind::OutputArea;
            const std::string choices = output ? "holding-registers N (input registers cannot be written)"
                                               : "input-registers N or holding-registers N";
            // Folding lets "Holding-Registers   100" match as "holding-registers 100".
            const std::string folded = Folded(value);
            const std::size_t blank = folded.find(' ');
            const std::string kind = folded.substr(0, blank);
            if (kind == "holding-registers") {
                into.area.kind = RegisterKind::Holding;
            } else if (kind == "input-registers" && !output) {
                into.area.kind = RegisterKind::Input;
            } else {
                return Refusal{kConfigBadValue, line, "'" + Shown(value) + "' for " + name + ": write " + choices};
            }
            // With no blank after the kind, the start is empty and Number refuses it. So a bare
            // "holding-registers" is kConfigBadNumber, not kConfigBadValue.
            const std::string start = blank == std::string::npos ? std::string() : folded.substr(blank + 1);
            const auto number = Number(start, 65535);
            if (!number) {
                return Refusal{
                    kConfigBadNumber, line,
                    "'" + Shown(value) + "' for " + name + ": the first register is a number from 0 to 65535"};
            }
            into.area.start = static_cast<std::uint16_t>(*number);
            return std::nullopt;
        }
        case ValueKind::Order: {
            const std::string folded = Folded(value);
            if (folded == "high-first") {
                into.order = ByteOrder::HighFirst;
            } else if (folded == "low-first") {
                into.order = ByteOrder::LowFirst;
            } else {
                return Refusal{kConfigBadValue, line,
                               "'" + Shown(value) + "' for byte order: write high-first or low-first"};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The checks that need the whole section.
std::optional<Refusal> CheckSection(unsigned card, const Section& section) {
    const auto& s = section.settings;
    const std::string where = "[card " + std::to_string(card) + "]";
    // These three keys have no default. The refusal points at the [card N] line.
    for (KeyId id : {kGateway, kInput, kInputBytes}) {
        if (s[id].line == 0) {
            return Refusal{kConfigMissingKey, section.line, where + " has no " + std::string(kKeys[id].name)};
        }
    }
    // "output bytes = 0" without output is accepted; only a nonzero count needs a start register.
    if (s[kOutputBytes].line != 0 && s[kOutputBytes].number > 0 && s[kOutput].line == 0) {
        return Refusal{kConfigMissingKey, s[kOutputBytes].line,
                       "output bytes without output: say where the output area starts (output = holding-registers N)"};
    }
    // A byte count that is not given is skipped. For an output area, this leaves the count at 0 in
    // Assemble.
    for (auto [area, bytes] : {std::pair{kInput, kInputBytes}, std::pair{kOutput, kOutputBytes}}) {
        if (s[bytes].line == 0) continue;
        const std::uint32_t count = s[bytes].number;
        const std::string name(kKeys[bytes].name);
        if (count % 2 != 0) {
            return Refusal{kConfigOddBytes, s[bytes].line,
                           name + " = " + std::to_string(count) +
                               " is odd: registers hold two bytes each, so an area has an even number of bytes"};
        }
        // Example: start 65000 with 1100 bytes is 550 registers, so the last is 65549 and is
        // refused. A count of 0 from start 0 wraps last to 4294967295, which is why the test below
        // needs count > 0.
        const std::uint32_t last = s[area].area.start + count / 2 - 1;
        if (count > 0 && last > 65535) {
            return Refusal{kConfigPast65535, s[bytes].line,
                           name + " = " + std::to_string(count) + " from register " +
                               std::to_string(s[area].area.start) + " runs to register " + std::to_string(last) +
                               ", past the last register 65535"};
        }
    }
    // Uses the poll ms default when the key is not given, so stale ms is checked against the poll
    // time that will actually run.
    const std::uint32_t poll = s[kPollMs].line != 0 ? s[kPollMs].number : CardConfig{}.pollMs;
    // Equal values are refused as well: poll ms 100 with stale ms 100 is an error.
    if (s[kStaleMs].line != 0 && s[kStaleMs].number <= poll) {
        return Refusal{kConfigBadNumber, s[kStaleMs].line,
                       "stale ms = " + std::to_string(s[kStaleMs].number) + " must be more than poll ms (" +
                           std::to_string(poll) + "): every input would be stale between two polls"};
    }
    // With no stale ms given, the default has to exceed poll ms. The refusal points at the poll ms
    // line.
    if (s[kStaleMs].line == 0 && poll >= CardConfig{}.staleMs) {
        return Refusal{kConfigBadNumber, s[kPollMs].line,
                       "poll ms = " + std::to_string(poll) + " needs a stale ms above it (the default is " +
                           std::to_string(CardConfig{}.staleMs) + ")"};
    }
    return std::nullopt;
}

// Starts from CardConfig's defaults and overrides only the keys that were given. CheckSection has
// already run, so gateway, input and input bytes are present.
CardConfig Assemble(const Section& section) {
    const auto& s = section.settings;
    CardConfig c;
    c.gateway = s[kGateway].text;
    if (s[kPort].line != 0) c.port = static_cast<std::uint16_t>(s[kPort].number);
    if (s[kUnit].line != 0) c.unit = static_cast<std::uint8_t>(s[kUnit].number);
    c.input = s[kInput].area;
    c.input.bytes = s[kInputBytes].number;
    if (s[kOutput].line != 0) c.output = s[kOutput].area;
    c.output.bytes = s[kOutputBytes].line != 0 ? s[kOutputBytes].number : 0;
    // Without an output key only "output bytes = 0" can reach here, and the default output area
    // keeps no bytes.
    if (s[kOutput].line == 0) c.output.bytes = 0;
    if (s[kByteOrder].line != 0) c.byteOrder = s[kByteOrder].order;
    if (s[kPollMs].line != 0) c.pollMs = s[kPollMs].number;
    if (s[kTimeoutMs].line != 0) c.timeoutMs = s[kTimeoutMs].number;
    if (s[kStaleMs].line != 0) c.staleMs = s[kStaleMs].number;
    return c;
}

// Reads one line into the sections; a refusal ends the file.
std::optional<Refusal> ReadLine(std::string_view row, int line, std::array<Section, kCardCount>& sections,
                                int& current) {
    // ';' or '#' anywhere cuts the rest of the line, so no value can contain either.
    const std::size_t comment = row.find_first_of(";#");
    const std::string_view text = Trim(row.substr(0, comment));
    if (text.empty()) return std::nullopt;
    if (text.front() == '[') {
        // A header without a closing ']' folds to an empty string and fails below. Folding accepts
        // "[ Card   2 ]".
        const std::string folded = text.back() == ']' ? Folded(text.substr(1, text.size() - 2)) : std::string();
        // rfind at position 0 tests for the prefix "card ". The card number must be 0 to
        // kCardCount - 1, so "[card 4]" is a syntax refusal.
        const auto number = folded.rfind("card ", 0) == 0 ? Number(folded.substr(5), kCardCount - 1) : std::nullopt;
        if (!number) {
            return Refusal{kConfigSyntax, line,
                           "'" + Shown(text) + "' is no section: write [card N] with N the card number, 0 to 3"};
        }
        Section& section = sections[*number];
        if (section.line != 0) {
            return Refusal{
                kConfigTwice, line,
                "[card " + std::to_string(*number) + "] again (first at line " + std::to_string(section.line) + ")"};
        }
        section.line = line;
        // Every key line that follows goes to this section until the next header.
        current = static_cast<int>(*number);
        return std::nullopt;
    }
    const std::size_t equals = text.find('=');
    // A line with no '=', or with nothing before it, is refused. An empty value is left for
    // ReadValue to judge.
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty()) {
        return Refusal{kConfigSyntax, line, "'" + Shown(text) + "' is no KEY = value line"};
    }
    const std::string key = Folded(text.substr(0, equals));
    const std::string_view value = Trim(text.substr(equals + 1));
    std::size_t id = 0;
    while (id < kKeyCount && key != kKeys[id].name) ++id;
    if (id == kKeyCount) {
        return Refusal{kConfigUnknownKey, line, "unknown key '" + Shown(key) + "' (the keys: " + KeyList() + ")"};
    }
    // This check comes after the key lookup, so an unknown key before any section is reported as
    // unknown, not as misplaced.
    if (current < 0) {
        return Refusal{kConfigSyntax, line, "'" + key + "' before the first [card N] section"};
    }
    Setting& setting = sections[static_cast<std::size_t>(current)].settings[id];
    if (setting.line != 0) {
        return Refusal{kConfigTwice, line,
                       "'" + key + "' again in [card " + std::to_string(current) + "] (first at line " +
                           std::to_string(setting.line) + ")"};
    }
    if (auto refusal = ReadValue(static_cast<KeyId>(id), value, line, setting)) return refusal;
    // The line is recorded only once the value is accepted.
    setting.line = line;
    return std::nullopt;
}

}  // namespace

// Gives the same wording the file uses, for example "holding-registers 100".
std::string AreaText(const AreaMap& area) {
    return std::string(area.kind == RegisterKind::Input ? "input-registers " : "holding-registers ") +
           std::to_string(area.start);
}

ConfigResult ReadConfig(std::string_view text, std::string_view fileName, unsigned card) {
    ConfigResult result;
    // Builds "file:line: what", as in "modbus-card.ini:7: ...".
    const auto refuse = [&](const Refusal& r) {
        result.code = r.code;
        result.reason = std::string(fileName) + ":" + std::to_string(r.line) + ": " + r.what;
        return result;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    std::array<Section, kCardCount> sections;
    int current = -1;
    // A last line without '\n' is still read. A final '\n' does not count as one more empty line.
    for (int line = 1; !text.empty(); ++line) {
        const std::size_t end = text.find('\n');
        const std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto refusal = ReadLine(row, line, sections, current)) return refuse(*refusal);
    }
    // All sections present are checked, so a fault in another card's section refuses this card as
    // well.
    for (unsigned n = 0; n < kCardCount; ++n) {
        if (sections[n].line == 0) continue;
        if (auto refusal = CheckSection(n, sections[n])) return refuse(*refusal);
    }
    // This reason has no line number, because no line is at fault.
    if (card >= kCardCount || sections[card].line == 0) {
        result.code = kConfigNoSection;
        result.reason = std::string(fileName) + ": no [card " + std::to_string(card) + "] section";
        return result;
    }
    result.config = Assemble(sections[card]);
    return result;
}

}  // namespace modbuscard
