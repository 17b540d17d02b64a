// The gate list `nuvhost check` reads: the gate and block lines of a scenario,
// or a CSV file with the columns name,address,type,count (type a host gate
// type by name or code, or `block`, whose element count is then in count).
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
};

struct GateList {
    std::string file;
    bool csv = false;
    std::vector<GateRow> rows;
    std::vector<std::string> notes;   // "FILE:LINE: note: ..." (a skipped byte-order mark)
    std::vector<std::string> errors;  // "FILE:LINE: error: ..." for rows that cannot be sent to the driver
};

// Reads a gate list from its text; `file` names it in the findings.
GateList ReadGateList(std::string text, const std::string& file);

// Removes a UTF-8 byte-order mark from the start of `text`; true when there was one.
bool SkipByteOrderMark(std::string& text);

}  // namespace nuvhost
