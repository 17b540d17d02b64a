// nuvhost check's gate-list reader with any bytes, and the check behind it:
// the CSV files of every spreadsheet dialect, scenario gate lines, byte-order
// marks, UTF-16, line ends of every kind; each row through the driver's
// definition check and the lint, the text report, the JSON report and the
// SVG map.
//
// Input: the file's bytes, all of them.
//
// Beyond "no crash, no sanitizer report": every row and every error names a
// line that exists in the input, in the order of the lines; a file that is no
// gate list is one error and no row; every "FILE:LINE:" the text report
// prints names a line that exists; the JSON report is one valid JSON document
// and the map a well-formed XML document.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "binding/driver_instance.hpp"
#include "commands/check.hpp"
#include "documents.hpp"
#include "gates/gate_list.hpp"
#include "nuvhost_driver.hpp"
#include "require.hpp"

namespace {

constexpr const char* kFile = "fuzz.csv";
constexpr std::uint32_t kAreaSize = 4096;

// The input's lines as a reader of it counts them: UTF-16 counted in code
// units, an old Mac's CR alone as a line end. A last line without its line end counts.
int LinesOf(const std::string& text) {
    const bool utf16 =
        text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
    if (utf16) {
        int newlines = 0;
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
            const char low = text[0] == '\xFF' ? text[i] : text[i + 1];
            const char high = text[0] == '\xFF' ? text[i + 1] : text[i];
            newlines += (low == '\n' || low == '\r') && high == '\0';
        }
        return newlines + 1;
    }
    int newlines = 0, returns = 0;
    for (const char c : text) {
        newlines += c == '\n';
        returns += c == '\r';
    }
    return (newlines > 0 ? newlines : returns) + 1;
}

// Every "fuzz.csv:N:" at the start of a line of the report names a line 1 to `lines`.
void FindingsAtExistingLines(const std::string& report, int lines) {
    std::istringstream in(report);
    const std::string prefix = std::string(kFile) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::size_t at = prefix.size();
        long number = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && number <= lines) {
            number = number * 10 + (line[at++] - '0');
        }
        if (at == prefix.size()) continue;  // the summary: "fuzz.csv: 3 definitions, ..."
        FUZZ_REQUIRE(number >= 1 && number <= lines);
    }
}

}  // namespace

using namespace nuvhost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolderOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = LinesOf(text);
    const GateList list = ReadGateList(text, kFile);

    int previous = 0;
    for (const GateRow& row : list.rows) {
        FUZZ_REQUIRE(row.line > previous && row.line <= lines);
        previous = row.line;
    }
    previous = 1;
    for (const ListError& e : list.errors) {
        FUZZ_REQUIRE(e.line >= previous && e.line <= lines);
        previous = e.line;
    }
    FUZZ_REQUIRE(!list.unreadable || (list.rows.empty() && list.errors.size() == 1));
    if (list.unreadable) return 0;

    DriverInstance host(fuzz::NuvhostDriver(), 1, nullptr);
    std::ostringstream report, json, svg;
    const int status = Check(host, list, {kAreaSize, false, false}, report, &svg);
    FUZZ_REQUIRE(status == 0 || status == 1);
    FUZZ_REQUIRE(status == 1 || list.errors.empty());
    FindingsAtExistingLines(report.str(), lines);
    FUZZ_REQUIRE(fuzz::IsWellFormedXml(svg.str()));
    FUZZ_REQUIRE(Check(host, list, {kAreaSize, false, true}, json, nullptr) == status);
    FUZZ_REQUIRE(fuzz::IsJson(json.str()));
    return 0;
}
