#include "gates/gate_list.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "scenario/parser.hpp"
#include "shared/names.hpp"
#include "shared/overloaded.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

enum Column { kName, kAddress, kType, kCount, kColumns };
constexpr std::string_view kColumnNames[kColumns] = {"name", "address", "type", "count"};
constexpr char kSeparators[] = {',', ';', '\t'};  // a tie goes to the first
constexpr const char* kNeededColumns =
    "a gate list's header row names the columns name, address and type (and count, for blocks), in any order, "
    "separated by commas, semicolons or tabs";

// The words a scenario line may start with: such a first line makes the file a scenario.
constexpr std::string_view kScenarioWords[] = {"info",  "init", "gate", "block", "read",   "write",   "raw",
                                               "check", "call", "card", "diag",  "expect", "shutdown"};

std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

// One CSV record as spreadsheets write it: fields separated by `separator`; a
// field that starts with a double quote may hold the separator and "" for a
// quote. A quote must close on its line: a gate list has no field that spans lines.
struct Record {
    std::vector<std::string> fields;
    int unclosedField = 0;  // the 1-based field whose quote is not closed, or 0

    bool Blank() const {
        return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
    }
};

Record Split(std::string_view line, char separator) {
    Record record;
    record.fields.emplace_back();
    bool quoted = false, fieldStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        std::string& field = record.fields.back();
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == separator) {
            record.fields.emplace_back();
            fieldStart = true;
            continue;
        } else if (c == '"' && fieldStart) {
            quoted = true;
            field.clear();  // blanks before the opening quote
        } else {
            field += c;
        }
        fieldStart = fieldStart && (c == ' ' || (c == '\t' && separator != '\t'));
    }
    if (quoted) record.unclosedField = static_cast<int>(record.fields.size());
    for (std::string& field : record.fields) field = Trim(field);
    return record;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        lines.push_back(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    }
    return lines;
}

std::optional<Column> ColumnNamed(std::string_view field) {
    for (int k = 0; k < kColumns; ++k) {
        if (EqualsIgnoringCase(field, kColumnNames[k])) return static_cast<Column>(k);
    }
    return std::nullopt;
}

// A header row: where each column stands (-1: absent) in the fields split by `separator`.
struct Header {
    char separator = ',';
    std::vector<std::string> fields;
    int columns[kColumns] = {-1, -1, -1, -1};

    int Known() const {
        return static_cast<int>(std::count_if(std::begin(columns), std::end(columns), [](int c) { return c >= 0; }));
    }
    bool Complete() const { return columns[kName] >= 0 && columns[kAddress] >= 0 && columns[kType] >= 0; }
};

// The separator that makes the most known columns of the line (then the most fields).
Header ReadHeader(std::string_view line, std::optional<char> given) {
    const std::vector<char> candidates =
        given ? std::vector<char>{*given} : std::vector<char>(std::begin(kSeparators), std::end(kSeparators));
    Header best;
    for (const char separator : candidates) {
        Header h;
        h.separator = separator;
        h.fields = Split(line, separator).fields;
        for (std::size_t f = 0; f < h.fields.size(); ++f) {
            const auto column = ColumnNamed(h.fields[f]);
            if (column && h.columns[*column] < 0) h.columns[*column] = static_cast<int>(f);
        }
        if (best.fields.empty() || h.Known() > best.Known() ||
            (h.Known() == best.Known() && h.fields.size() > best.fields.size())) {
            best = std::move(h);
        }
    }
    return best;
}

// A first line that is not a scenario's but has fields or a column's name is a CSV header.
bool LooksLikeCsv(std::string_view line, const Header& header) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') return false;
    const std::string firstWord = trimmed.substr(0, trimmed.find_first_of(" \t,"));
    for (const std::string_view word : kScenarioWords) {
        if (EqualsIgnoringCase(firstWord, word)) return false;
    }
    if (header.Known() > 0 || header.fields.size() > 1) return true;
    std::vector<std::string_view> columns(std::begin(kColumnNames), std::end(kColumnNames));
    return !NearestWords(trimmed, columns).empty();
}

std::string SeparatorName(char separator) {
    return separator == ';' ? "semicolons" : separator == '\t' ? "tabs" : "commas";
}

std::string WrongHeader(const Header& header) {
    std::string named, missing, hints;
    const std::vector<std::string_view> columns(std::begin(kColumnNames), std::end(kColumnNames));
    for (const std::string& field : header.fields) {
        if (field.empty()) continue;
        named += (named.empty() ? "'" : ", '") + field + "'";
        const std::string hint = ColumnNamed(field) ? std::string() : DidYouMean(NearestWords(field, columns));
        if (!hint.empty()) hints += (hints.empty() ? " ('" : "; '") + field + "': " + hint;
    }
    std::vector<std::string_view> absent;
    for (const Column needed : {kName, kAddress, kType}) {
        if (header.columns[needed] < 0) absent.push_back(kColumnNames[needed]);
    }
    for (std::size_t i = 0; i < absent.size(); ++i)
        missing += (i == 0 ? "" : i + 1 == absent.size() ? " and " : ", ") + std::string(absent[i]);
    return "the header row names " + (named.empty() ? std::string("no column") : named) + " (separated by " +
           SeparatorName(header.separator) + "), not " + missing + (hints.empty() ? "" : hints + ")") + "; " +
           kNeededColumns;
}

void ReadRow(std::string_view text, int line, const Header& header, GateList& list) {
    const Record record = Split(text, header.separator);
    const auto error = [&](std::string message) { list.errors.push_back({line, std::move(message)}); };
    if (record.unclosedField > 0) {
        error("field " + std::to_string(record.unclosedField) +
              " opens a quote that is not closed on this line (a field cannot run over lines)");
        return;
    }
    if (record.Blank()) return;  // an empty spreadsheet row: ",,,"
    const auto field = [&](Column k) {
        const int at = header.columns[k];
        return at >= 0 && static_cast<std::size_t>(at) < record.fields.size()
                   ? record.fields[static_cast<std::size_t>(at)]
                   : std::string();
    };
    GateRow row{line, field(kName), field(kAddress), false, 0, {}};
    const std::string type = field(kType), count = field(kCount);
    if (row.address.empty()) {
        error("the row has no address");
        return;
    }
    if (EqualsIgnoringCase(type, "block")) {
        const auto n = ParseInteger(count);
        if (!n || *n < INT32_MIN || *n > INT32_MAX) {
            error("a block needs its element count in the count column, not '" + count + "'");
            return;
        }
        row.block = true;
        row.gateTypeOrCount = static_cast<std::int32_t>(*n);
    } else {
        const auto code = type.empty() ? std::nullopt : GateTypeByName(type);
        if (!code) {
            const std::string hint = GateTypeSuggestion(type, true);
            error((type.empty() ? std::string("the row has no type") : "'" + type + "' is not a host gate type") +
                  (hint.empty() ? "" : "; " + hint) + " (" + GateTypeNames() + ", or block)");
            return;
        }
        row.gateTypeOrCount = *code;
    }
    if (row.name.empty()) row.warnings.push_back("the row has no name; give each gate its own name");
    list.rows.push_back(std::move(row));
}

void ReadCsv(const std::vector<std::string_view>& lines, std::size_t headerAt, const Header& header, GateList& list) {
    for (std::size_t i = headerAt + 1; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        ReadRow(lines[i], static_cast<int>(i) + 1, header, list);
    }
}

void ReadScenario(std::string_view text, GateList& list) {
    Scenario scenario;
    std::vector<SyntaxError> errors;
    // Every line is read: the gates of the lines that are right are checked all the same.
    ParseScenario(text, list.file, scenario, errors, std::numeric_limits<std::size_t>::max());
    for (SyntaxError& e : errors) list.errors.push_back({e.line, std::move(e.message)});
    for (const Step& step : scenario.steps) {
        std::visit(Overloaded{
                       [&](const DefineGate& g) {
                           list.rows.push_back({step.line, g.name, g.address, false, g.gateType, {}});
                       },
                       [&](const DefineBlock& b) {
                           list.rows.push_back({step.line, b.name, b.address, true, b.count, {}});
                       },
                       [](const auto&) {},
                   },
                   step.action);
    }
}

// Appends code point `c` as UTF-8.
void AppendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Spreadsheets save "Unicode text" as UTF-16 with a byte-order mark: read as UTF-8.
bool FromUtf16(std::string& text) {
    if (text.size() < 2) return false;
    const auto b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
    const bool little = b0 == 0xFF && b1 == 0xFE, big = b0 == 0xFE && b1 == 0xFF;
    if (!little && !big) return false;
    std::string out;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto lo = static_cast<unsigned char>(text[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(text[little ? i + 1 : i]);
        return static_cast<std::uint32_t>(hi << 8 | lo);
    };
    constexpr std::uint32_t kReplacement = 0xFFFD;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        AppendUtf8(c, out);
    }
    if (text.size() % 2 != 0) AppendUtf8(kReplacement, out);
    text = std::move(out);
    return true;
}

}  // namespace

std::string GateList::Describe(const ListError& error) const {
    return file + ":" + std::to_string(error.line) + ": error: " + error.text;
}

bool SkipByteOrderMark(std::string& text) {
    if (text.rfind(kByteOrderMark, 0) != 0) return false;
    text.erase(0, 3);
    return true;
}

GateList ReadGateList(std::string text, const std::string& file) {
    GateList list;
    list.file = file;
    const auto note = [&](int line, const std::string& what) {
        list.notes.push_back(file + ":" + std::to_string(line) + ": note: " + what);
    };
    if (FromUtf16(text)) {
        note(1, "the file is UTF-16 text (a spreadsheet's \"Unicode text\"); nuvhost reads it as such");
    } else if (SkipByteOrderMark(text)) {
        note(1, "a UTF-8 byte-order mark starts the file; nuvhost skips it");
    }
    // Line ends of an old Mac (CR alone) are line ends too.
    if (text.find('\n') == std::string::npos) std::replace(text.begin(), text.end(), '\r', '\n');
    const auto lines = Lines(text);
    std::size_t first = 0;
    while (first < lines.size() && Trim(lines[first]).empty()) ++first;
    if (first >= lines.size()) {
        ReadScenario(text, list);
        return list;
    }
    // A spreadsheet's own hint, "sep=;", names the separator on the line above the header.
    std::optional<char> given;
    const std::string hint = Trim(lines[first]);
    if (hint.size() == 5 && EqualsIgnoringCase(hint.substr(0, 4), "sep=") && first + 1 < lines.size()) {
        given = hint[4];
        ++first;
    }
    const Header header = ReadHeader(lines[first], given);
    list.separator = header.separator;
    if (header.Complete()) {
        list.csv = true;
        ReadCsv(lines, first, header, list);
    } else if (given || LooksLikeCsv(lines[first], header)) {
        list.csv = true;
        list.unreadable = true;
        list.errors.push_back({static_cast<int>(first) + 1, WrongHeader(header)});
    } else {
        ReadScenario(text, list);
    }
    return list;
}

}  // namespace nuvhost
