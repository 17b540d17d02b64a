#include "gates/gate_list.hpp"

#include <algorithm>

#include "scenario/parser.hpp"
#include "shared/names.hpp"
#include "shared/overloaded.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kColumns[] = {"name", "address", "type", "count"};

std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

// One CSV record: fields separated by commas, a field in double quotes may hold commas and "" for a quote.
std::vector<std::string> CsvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& field : fields) field = Trim(field);
    return fields;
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

// The header's column of each of name, address, type and count (-1: absent), or false when it is no such header.
bool CsvHeader(std::string_view line, int (&columns)[4]) {
    const auto fields = CsvFields(line);
    for (int& column : columns) column = -1;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (std::size_t k = 0; k < std::size(kColumns); ++k) {
            if (EqualsIgnoringCase(fields[f], kColumns[k])) columns[k] = static_cast<int>(f);
        }
    }
    return columns[0] >= 0 && columns[1] >= 0 && columns[2] >= 0;
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

void ReadCsv(const std::vector<std::string_view>& lines, std::size_t headerAt, const int (&columns)[4],
             GateList& list) {
    for (std::size_t i = headerAt + 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (Trim(lines[i]).empty()) continue;
        const auto fields = CsvFields(lines[i]);
        const auto field = [&](int k) {
            return columns[k] >= 0 && static_cast<std::size_t>(columns[k]) < fields.size()
                       ? fields[static_cast<std::size_t>(columns[k])]
                       : std::string();
        };
        const auto error = [&](const std::string& text) {
            list.errors.push_back(Where(list.file, line) + ": error: " + text);
        };
        GateRow row{line, field(0), field(1), false, 0};
        const std::string type = field(2), count = field(3);
        if (row.address.empty()) {
            error("the row has no address");
            continue;
        }
        if (EqualsIgnoringCase(type, "block")) {
            const auto n = ParseInteger(count);
            if (!n || *n < INT32_MIN || *n > INT32_MAX) {
                error("a block needs its element count in the count column, not '" + count + "'");
                continue;
            }
            row.block = true;
            row.gateTypeOrCount = static_cast<std::int32_t>(*n);
        } else {
            const auto code = GateTypeByName(type);
            if (!code) {
                error("'" + type + "' is not a host gate type (" + GateTypeNames() + ", or block)");
                continue;
            }
            row.gateTypeOrCount = *code;
        }
        list.rows.push_back(std::move(row));
    }
}

void ReadScenario(std::string_view text, GateList& list) {
    Scenario scenario;
    std::vector<SyntaxError> errors;
    if (!ParseScenario(text, list.file, scenario, errors)) {
        for (const SyntaxError& e : errors) list.errors.push_back(Where(list.file, e.line) + ": error: " + e.message);
        return;
    }
    for (const Step& step : scenario.steps) {
        std::visit(Overloaded{
                       [&](const DefineGate& g) {
                           list.rows.push_back({step.line, g.name, g.address, false, g.gateType});
                       },
                       [&](const DefineBlock& b) {
                           list.rows.push_back({step.line, b.name, b.address, true, b.count});
                       },
                       [](const auto&) {},
                   },
                   step.action);
    }
}

}  // namespace

bool SkipByteOrderMark(std::string& text) {
    if (text.rfind(kByteOrderMark, 0) != 0) return false;
    text.erase(0, 3);
    return true;
}

GateList ReadGateList(std::string text, const std::string& file) {
    GateList list;
    list.file = file;
    if (SkipByteOrderMark(text)) {
        list.notes.push_back(Where(file, 1) + ": note: a UTF-8 byte-order mark starts the file; nuvhost skips it");
    }
    const auto lines = Lines(text);
    std::size_t first = 0;
    while (first < lines.size() && Trim(lines[first]).empty()) ++first;
    int columns[4];
    list.csv = first < lines.size() && CsvHeader(lines[first], columns);
    if (list.csv) {
        ReadCsv(lines, first, columns, list);
    } else {
        ReadScenario(text, list);
    }
    return list;
}

}  // namespace nuvhost
