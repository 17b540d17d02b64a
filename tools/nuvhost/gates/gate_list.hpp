// The gate list `nuvhost check` reads: the gate and block lines of a scenario,
// or a CSV file with the columns name,address,type,count (type a host gate
// type by name or code, or `block`, whose element count is then in count),
// separated by commas, semicolons or tabs as spreadsheets save them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nuvhost {

struct GateRow {
    int line = 0;
    std::string name;
    std::string address;
    bool block = false;
    std::int32_t gateTypeOrCount = 0;
    std::vector<std::string> warnings;  // what the reader saw in the row itself (a row without a name)
};

// A row that cannot be sent to the driver, at its line; or, when no row can
// be read at all, what is wrong with the file (a header that names no gate list).
struct ListError {
    int line = 0;
    std::string text;
};

struct GateList {
    std::string file;
    bool csv = false;
    char separator = ',';  // of a CSV file: ',', ';' or '\t'
    std::vector<GateRow> rows;
    std::vector<std::string> notes;  // "FILE:LINE: note: ..." (a skipped byte-order mark, another encoding)
    std::vector<ListError> errors;   // each row in error; the other rows are read all the same
    bool unreadable = false;         // the file looks like a CSV file, but its header is not a gate list's

    // "FILE:LINE: error: TEXT"
    std::string Describe(const ListError& error) const;
};

// Reads a gate list from its text; `file` names it in the findings.
GateList ReadGateList(std::string text, const std::string& file);

// Removes a UTF-8 byte-order mark from the start of `text`; true when there was one.
bool SkipByteOrderMark(std::string& text);

}  // namespace nuvhost
