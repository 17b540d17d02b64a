/*
 * Reads the text of a GSD file into a GsdFile, and turns a --modules list into indexes of that
 * file's modules. ParseGsd makes two passes. LogicalLines first splits the whole text into logical
 * lines, dropping comments and joining continuation lines. Reader then walks those lines as a
 * small state machine that tracks whether #Profibus_DP has been seen, the open Module, the open
 * Unit_Diag_Area and the block being skipped. Reader stops at the first failing line and keeps
 * that error with its line number. ConfiguredModules needs a GsdFile that ParseGsd has already
 * read.
 */
#include "diagnosis/gsd_file.hpp"

#include <algorithm>
#include <cctype>

#include "shared/text.hpp"

namespace nuvhost {

namespace {

// Blocks whose inside a diagnosis has no use for (parameters, the DP-V1
// user structures, slot layouts): skipped to their end keyword. Their lines
// need not have the Key = value form (ExtUserPrmData's "Unsigned8 0 0-255").
struct SkippedBlock {
    // Compared ignoring case: begin against a line's key, end against the first word of each line
    // while the block is skipped.
    const char* begin;
    const char* end;
};
// These are checked before every other key. Once one is open, every line up to its first end
// keyword is dropped, so a nested block of the same name ends at the inner end keyword.
constexpr SkippedBlock kSkippedBlocks[] = {
    {"PrmText", "EndPrmText"},
    {"ExtUserPrmData", "EndExtUserPrmData"},
    {"UnitDiagType", "EndUnitDiagType"},
    {"SlotDefinition", "EndSlotDefinition"},
};

// The widest Unit_Diag_Area whose value fits the field nuvhost reads it into.
constexpr unsigned kWidestArea = 32;
// How many modules an error lists when an item of --modules names none.
constexpr std::size_t kModulesListed = 12;

// One line as the keys see it: its comment removed and its continuation
// lines ('\' at the end) joined to it; `number` is the line it starts at.
struct LogicalLine {
    // The physical line number, counted from 1. Blank and comment lines are counted too, so error
    // messages point at the real line of the file.
    int number;
    std::string text;
};

// The unsigned char casts keep std::isspace defined for bytes above 127.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool IsKeyCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not one.
std::size_t Utf8Sequence(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes from 0x80 to 0xC1 give 0, so stray continuation bytes and the two-byte forms that
    // could only encode ASCII take the ISO 8859-1 path. For example, C3 A9 has lead 0xC3, which
    // gives a length of 2.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    // A sequence cut off by the end of the text is not UTF-8, so its lead byte is converted on its
    // own.
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        // Each following byte must have the form 10xxxxxx.
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0u) != 0x80u) return 0;
    }
    return length;
}

// A maker's text as it can be printed: UTF-8 stays, other bytes above 127
// are read as ISO 8859-1 (the German, French ... texts of older GSD files),
// control characters become blanks.
std::string PrintableText(std::string_view text) {
    std::string clean;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            // Tab, CR and the other control bytes become a blank rather than being dropped, so the
            // words on either side stay apart.
            clean += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
            ++at;
        } else if (const std::size_t length = Utf8Sequence(text, at); length > 0) {
            clean.append(text.substr(at, length));
            at += length;
        } else {
            // One ISO 8859-1 byte becomes its two-byte UTF-8 form. For example, 0xE9 gives 0xC0|3
            // = 0xC3 and then 0x80|0x29 = 0xA9.
            clean += static_cast<char>(0xC0u | (c >> 6));
            clean += static_cast<char>(0x80u | (c & 0x3Fu));
            ++at;
        }
    }
    // Trimmed after the conversion, so control bytes at either end, which are now blanks,
    // disappear as well.
    return std::string(Trim(clean));
}

// Splits the file into logical lines. False with the error for a text whose
// closing quote is missing.
bool LogicalLines(std::string_view text, std::vector<LogicalLine>& lines, GsdError& error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    bool continued = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view physical = text.substr(0, end);
        // A last line without '\n' takes the rest of the text. A final '\n' leaves nothing behind,
        // so it adds no empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // ';' starts a comment, except inside a text.
        bool quoted = false;
        // opened is set at every quote. When the line ends with a text still open, the last quote
        // seen is the one that opened it.
        std::size_t cut = physical.size(), opened = 0;
        for (std::size_t i = 0; i < physical.size(); ++i) {
            if (physical[i] == '"') {
                quoted = !quoted;
                opened = i;
            } else if (physical[i] == ';' && !quoted) {
                cut = i;
                // The scan stops at the comment, so quotes inside a comment never count.
                break;
            }
        }
        // A text left open fails the whole file before any key is read.
        if (quoted) {
            error = {number, "the text opened with '\"' at column " + std::to_string(opened + 1) +
                                 " is not closed on its line"};
            return false;
        }
        // Trimming also removes the '\r' of CRLF files.
        std::string_view content = Trim(physical.substr(0, cut));
        const bool continues = !content.empty() && content.back() == '\\';
        if (continues) content.remove_suffix(1);
        if (continued) {
            // A continuation is joined with one blank and keeps the number of the line where it
            // started. A line that is empty after cutting is pushed as an empty text, which Read
            // skips.
            lines.back().text += " " + std::string(content);
        } else {
            lines.push_back({number, std::string(content)});
        }
        continued = continues;
    }
    return true;
}

// "Key(index) = value", "Key = value" or "Key value": the parts, or nothing
// when the line does not start with a key.
struct KeyLine {
    std::string key;
    std::optional<std::string_view> index;
    std::string_view value;
};

// For example, "Unit_Diag_Bit( 3 ) = \"x\"" gives the key Unit_Diag_Bit, the index "3" and the
// value "\"x\"".
std::optional<KeyLine> SplitKey(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsKeyCharacter(text[at])) ++at;
    // A line that starts with '=' or a quote has no key.
    if (at == 0) return std::nullopt;
    KeyLine line{std::string(text.substr(0, at)), std::nullopt, {}};
    std::string_view rest = Trim(text.substr(at));
    if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = rest.find(')');
        // An index bracket that is never closed makes the line not a key line at all.
        if (close == std::string_view::npos) return std::nullopt;
        // The index stays text here; IndexedText turns it into a number and reports it when it is
        // not one.
        line.index = Trim(rest.substr(1, close - 1));
        rest = Trim(rest.substr(close + 1));
    }
    // The '=' is optional, so "Key value" splits the same way as "Key = value".
    if (!rest.empty() && rest.front() == '=') rest = Trim(rest.substr(1));
    line.value = rest;
    return line;
}

// A number of 0 to `highest`, decimal or 0x hexadecimal.
std::optional<unsigned> Number(std::string_view text, unsigned highest) {
    const auto value = ParseInteger(Trim(text));
    // Negative values and values above `highest` are refused alike.
    if (!value || *value < 0 || *value > highest) return std::nullopt;
    return static_cast<unsigned>(*value);
}

// The text in double quotes at the start of `value`.
std::optional<std::string> QuotedText(std::string_view value) {
    if (value.empty() || value.front() != '"') return std::nullopt;
    // There are no escapes, so the next quote ends the text. Whatever follows it, such as a
    // module's identifier bytes, is ignored.
    const std::size_t close = value.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    return PrintableText(value.substr(1, close - 1));
}

class Reader {
public:
    std::optional<GsdFile> Read(const std::vector<LogicalLine>& lines, GsdError& error) {
        for (const LogicalLine& line : lines) {
            line_ = line.number;
            // Blank and comment-only lines are skipped. The first line that fails stops the
            // reading.
            if (!line.text.empty() && !Line(line.text)) break;
        }
        // Unclosed blocks are looked for only when no earlier error exists, so the first error
        // found is the one reported.
        if (error_.why.empty()) Unclosed();
        // A line other than '#' before #Profibus_DP has already failed in Line, so this catches
        // files made only of blank, comment or '#' lines.
        if (error_.why.empty() && !started_) {
            line_ = 1;
            Fail("there is no #Profibus_DP line: this is not a GSD file");
        }
        if (!error_.why.empty()) {
            if (error_.line == 0) error_.line = lines.empty() ? 1 : lines.back().number;
            error = error_;
            return std::nullopt;
        }
        return std::move(gsd_);
    }

private:
    // Returning false lets each caller end with return Fail(...). The error is recorded at the
    // current line_.
    bool Fail(const std::string& why) {
        error_ = {line_, why};
        return false;
    }

    bool Line(const std::string& text) {
        // While a block is skipped, only its end keyword matters and every other line passes
        // unread.
        if (skipping_ != nullptr) {
            if (EqualsIgnoringCase(FirstWord(text), skipping_->end)) skipping_ = nullptr;
            return true;
        }
        if (text.front() == '#') {
            // Other '#' lines are accepted and ignored, even before #Profibus_DP. The blanks after
            // '#' are trimmed.
            if (EqualsIgnoringCase(FirstWord(text.substr(1)), "Profibus_DP")) started_ = true;
            return true;
        }
        if (!started_) return Fail("a GSD file starts with the line #Profibus_DP, not '" + text + "'");
        const auto key = SplitKey(text);
        if (!key) return Fail("'" + text + "' is not a line of the form Key = value");
        return Key(*key);
    }

    static std::string_view FirstWord(std::string_view text) {
        text = Trim(text);
        std::size_t at = 0;
        while (at < text.size() && IsKeyCharacter(text[at])) ++at;
        return text.substr(0, at);
    }

    bool Key(const KeyLine& line) {
        const auto is = [&](const char* name) { return EqualsIgnoringCase(line.key, name); };
        for (const SkippedBlock& block : kSkippedBlocks) {
            if (is(block.begin)) {
                skipping_ = &block;
                skippedFrom_ = line_;
                return true;
            }
        }
        if (is("Module")) return OpenModule(line);
        if (is("EndModule")) {
            if (!module_) return Fail("EndModule without a Module before it");
            module_.reset();
            return true;
        }
        if (is("Unit_Diag_Area")) return OpenArea(line);
        if (is("Unit_Diag_Area_End")) {
            if (!area_) return Fail("Unit_Diag_Area_End without a Unit_Diag_Area before it");
            area_.reset();
            return true;
        }
        // A Value line outside a Unit_Diag_Area is not matched here and ends up ignored below.
        if (is("Value") && area_) return IndexedText(line, gsd_.unitDiagAreas[*area_].values, "Value");
        if (is("Unit_Diag_Bit")) return IndexedText(line, gsd_.unitDiagBit, "Unit_Diag_Bit");
        if (is("Unit_Diag_Not_Bit")) return IndexedText(line, gsd_.unitDiagNotBit, "Unit_Diag_Not_Bit");
        if (is("Channel_Diag")) {
            // Channel_Diag inside a module belongs to that module; outside any module it goes to
            // the file-wide map.
            return IndexedText(line, module_ ? gsd_.modules[*module_].channelDiag : gsd_.channelDiag, "Channel_Diag");
        }
        if (is("Vendor_Name")) return Text(line, gsd_.vendor);
        if (is("Model_Name")) return Text(line, gsd_.model);
        if (is("Ident_Number")) {
            const auto ident = Number(line.value, 0xFFFF);
            if (!ident) return Fail("Ident_Number is a number of 0 to 0xFFFF, not '" + std::string(line.value) + "'");
            gsd_.identNumber = static_cast<std::uint16_t>(*ident);
            return true;
        }
        // A key the diagnosis has no use for, or the number an old file's
        // module gives its Module_Reference on a line of its own.
        return true;
    }

    bool OpenModule(const KeyLine& line) {
        if (module_) {
            return Fail("Module inside the module \"" + gsd_.modules[*module_].name + "\" of line " +
                        std::to_string(gsd_.modules[*module_].line) + ", whose EndModule is missing");
        }
        const auto name = QuotedText(line.value);
        if (!name) return Fail("Module needs its name in double quotes: Module = \"name\" identifier bytes");
        // An index rather than a pointer, because later push_backs may move the vector's elements.
        // The index is taken before the push, so it is the index of the new module.
        module_ = gsd_.modules.size();
        gsd_.modules.push_back({*name, line_, {}});
        return true;
    }

    bool OpenArea(const KeyLine& line) {
        if (area_) {
            return Fail("Unit_Diag_Area inside the one of line " + std::to_string(gsd_.unitDiagAreas[*area_].line) +
                        ", whose Unit_Diag_Area_End is missing");
        }
        const std::size_t dash = line.value.find('-');
        // The value is split at its first '-'. For example, "24-27" gives first 24 and last 27.
        // The second half is read only when first exists, which means a dash was found.
        const auto first = dash == std::string_view::npos ? std::nullopt : Number(line.value.substr(0, dash), 0xFFFF);
        const auto last = first ? Number(line.value.substr(dash + 1), 0xFFFF) : std::nullopt;
        if (!first || !last || *last < *first) {
            return Fail("Unit_Diag_Area takes its first and last bit, as in Unit_Diag_Area = 24-27, not '" +
                        std::string(line.value) + "'");
        }
        // The width is last - first + 1. So 0-31, with 32 bits, passes, and 0-32, with 33 bits,
        // fails.
        if (*last - *first >= kWidestArea) {
            return Fail("Unit_Diag_Area " + std::to_string(*first) + "-" + std::to_string(*last) + " spans " +
                        std::to_string(*last - *first + 1) + " bits; an area spans at most " +
                        std::to_string(kWidestArea));
        }
        area_ = gsd_.unitDiagAreas.size();
        gsd_.unitDiagAreas.push_back({*first, *last, {}, line_});
        return true;
    }

    // Key(n) = "text"
    bool IndexedText(const KeyLine& line, std::map<unsigned, std::string>& texts, const char* key) {
        const auto index = line.index ? Number(*line.index, 0xFFFF) : std::nullopt;
        if (!index) {
            return Fail(std::string(key) + " needs a number in brackets, as in " + key + "(17) = \"text\"" +
                        (line.index ? ", not '" + std::string(*line.index) + "'" : ""));
        }
        const auto text = QuotedText(line.value);
        if (!text) return Fail(std::string(key) + "(" + std::to_string(*index) + ") needs its text in double quotes");
        // A repeated index overwrites its earlier text, so the later line wins.
        texts[*index] = *text;
        return true;
    }

    bool Text(const KeyLine& line, std::string& into) {
        const auto text = QuotedText(line.value);
        if (!text) return Fail(line.key + " needs its text in double quotes");
        // A repeated key, such as a second Vendor_Name, replaces the first.
        into = *text;
        return true;
    }

    // A block still open at the end of the file is named at the line it began.
    void Unclosed() {
        // Only one unclosed block is reported, in this order of precedence: the skipped block,
        // then the module, then the area.
        if (skipping_ != nullptr) {
            line_ = skippedFrom_;
            Fail(std::string(skipping_->begin) + " has no " + skipping_->end);
        } else if (module_) {
            line_ = gsd_.modules[*module_].line;
            Fail("the module \"" + gsd_.modules[*module_].name + "\" has no EndModule");
        } else if (area_) {
            line_ = gsd_.unitDiagAreas[*area_].line;
            Fail("Unit_Diag_Area has no Unit_Diag_Area_End");
        }
    }

    GsdFile gsd_;
    GsdError error_;
    int line_ = 0;
    bool started_ = false;
    std::optional<std::size_t> module_;  // the Module being read
    std::optional<std::size_t> area_;    // the Unit_Diag_Area being read
    // Points into kSkippedBlocks; nullptr when no block is being skipped.
    const SkippedBlock* skipping_ = nullptr;
    // The line of the begin keyword, which Unclosed reports when the end keyword is never found.
    int skippedFrom_ = 0;
};

// The items of --modules: split at commas outside double quotes, trimmed.
std::optional<std::vector<std::string>> Items(std::string_view list, std::string& error) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (true) {
        while (at < list.size() && std::isspace(static_cast<unsigned char>(list[at]))) ++at;
        std::string item;
        // A quoted name keeps its blanks and commas exactly as written and is not trimmed.
        if (at < list.size() && list[at] == '"') {
            const std::size_t close = list.find('"', at + 1);
            if (close == std::string_view::npos) {
                error = "the module name opened with '\"' at character " + std::to_string(at + 1) + " is not closed";
                return std::nullopt;
            }
            item = std::string(list.substr(at + 1, close - at - 1));
            at = close + 1;
            while (at < list.size() && std::isspace(static_cast<unsigned char>(list[at]))) ++at;
            // After the closing quote, only blanks and then a comma or the end of the list may
            // follow.
            if (at < list.size() && list[at] != ',') {
                error = "a ',' must follow the quoted module name \"" + item + "\"";
                return std::nullopt;
            }
        } else {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            // An unquoted item runs up to the next comma and is trimmed. Any quote inside it is
            // kept as a literal character.
            item = std::string(Trim(list.substr(at, comma - at)));
            at = comma;
        }
        // An empty list, "a,,b" and a trailing comma all end here. For example, "a," reaches the
        // end right after its comma and reports module 2 as empty.
        if (item.empty()) {
            error = "module " + std::to_string(items.size() + 1) + " of the list is empty";
            return std::nullopt;
        }
        items.push_back(item);
        if (at >= list.size()) return items;
        ++at;  // the comma
    }
}

std::string ModuleList(const GsdFile& gsd) {
    std::string text;
    // With 15 modules, this lists modules 1 to 12 and then appends " and 3 more".
    for (std::size_t i = 0; i < gsd.modules.size() && i < kModulesListed; ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(i + 1) + " \"" + gsd.modules[i].name + "\"";
    }
    if (gsd.modules.size() > kModulesListed) {
        text += " and " + std::to_string(gsd.modules.size() - kModulesListed) + " more";
    }
    return text;
}

}  // namespace

std::string GsdFile::StationName() const {
    // When neither name is given, the result is empty.
    if (vendor.empty()) return model;
    if (model.empty()) return vendor;
    return vendor + " " + model;
}

std::optional<GsdFile> ParseGsd(std::string_view text, GsdError& error) {
    std::vector<LogicalLine> lines;
    // Comments and quotes are checked for the whole file first, so an unclosed text is reported
    // even when an earlier key line is also bad.
    if (!LogicalLines(text, lines, error)) return std::nullopt;
    return Reader().Read(lines, error);
}

std::optional<std::vector<std::size_t>> ConfiguredModules(const GsdFile& gsd, std::string_view list,
                                                          std::string& error) {
    // Checked before the list is parsed, so with no modules every list fails the same way.
    if (gsd.modules.empty()) {
        error = "the GSD file names no modules (no Module = \"name\" ... EndModule)";
        return std::nullopt;
    }
    const auto items = Items(list, error);
    if (!items) return std::nullopt;
    std::vector<std::size_t> modules;
    for (const std::string& item : *items) {
        // An item made only of digits is always read as a place, even when it was quoted, because
        // Items has already removed the quotes. Items never returns an empty item, which all_of
        // would accept.
        const bool number = std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (number) {
            const auto place = Number(item, 0xFFFF);
            if (!place || *place < 1 || *place > gsd.modules.size()) {
                error = "'" + item + "' is no module of the GSD file: it has " + std::to_string(gsd.modules.size()) +
                        ", counted from 1";
                return std::nullopt;
            }
            // Places are counted from 1 by the user and stored from 0. The same module may appear
            // several times in the list.
            modules.push_back(*place - 1);
            continue;
        }
        // When two modules share a name ignoring case, the first one in the file is taken.
        const auto found = std::find_if(gsd.modules.begin(), gsd.modules.end(),
                                        [&](const GsdModule& m) { return EqualsIgnoringCase(m.name, item); });
        if (found == gsd.modules.end()) {
            error = "'" + item + "' is not a module of the GSD file; its modules are " + ModuleList(gsd);
            return std::nullopt;
        }
        modules.push_back(static_cast<std::size_t>(found - gsd.modules.begin()));
    }
    return modules;
}

}  // namespace nuvhost
