/*
 * Checks a gate list against the driver, one row at a time. CheckCommand reads the file, turns
 * away a folder, an unreadable list or one with nothing in it, then loads the driver and opens one
 * instance. For each row, Check asks the driver to define it, adds the reader's and the lint's
 * warnings, and gives each accepted row a byte footprint. It then compares the output-area
 * footprints pair by pair and flags repeated names. It writes either the text report or one JSON
 * document, and optionally an SVG map with the overlapping bytes marked. The status it returns
 * becomes the exit status.
 */
#include "commands/check.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "binding/driver_loader.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "gates/definition.hpp"
#include "gates/footprint.hpp"
#include "gates/image_map.hpp"
#include "gates/lint.hpp"
#include "output/error_reports.hpp"
#include "output/json_writer.hpp"
#include "output/request_format.hpp"
#include "rizuz/records.hpp"
#include "shared/text_file.hpp"

namespace nuvhost {

const char kCheckHelp[] =
    R"(usage: nuvhost check GATELIST [--area-size BYTES] [--map FILE.svg]
                     [--warnings-as-errors] [--format text|json] [--driver PATH]

Runs every gate and block of GATELIST through the driver's own definition check
(functions 3 and 4) and nuvhost's lint, and prints each finding at its line,
FILE:LINE: error: ... or FILE:LINE: warning: ..., then a map of the bytes each
gate occupies in the input and output areas, and a summary.

  GATELIST        a scenario (its gate and block lines), or a CSV file whose
                  header row names the columns name,address,type,count, in
                  any order, separated by commas, semicolons or tabs; type is
                  a host gate type by name or code, or 'block' (count elements)
  --area-size BYTES
                  the size of each process data area (default: the soft
                  card's 4096)
  --map FILE.svg  also draw the map as an SVG picture
  --warnings-as-errors
                  exit 1 on any warning too
  --format json   one JSON document instead of the text

A row that cannot be read (a type that is no host gate type, a quote left
open) is an error at its line; the other rows are checked all the same.
Warnings: what the driver accepts but is almost certainly a mistake: an
extended offset above 65535 (the driver keeps it modulo 65536), characters the
driver ignores, a string length with more than two digits, a gate beyond the
area, a BOOL gate's bit number, two output gates writing the same byte, a bit
gate in a word another output gate writes, a name used twice or missing, a D
gate of slave 126 (before commissioning), 127 (broadcast) or above.

exit status: 0 the driver accepts every definition, 1 it refuses one or a row
is in error (or any warning, with --warnings-as-errors), 2 a usage or file
error. With --format json a usage or file error is a JSON document too.
)";

namespace {

// One row of the list with the driver's verdict and everything found about it. row points into the
// GateList, so that list must outlive these records, and footprint is set only when the definition
// is accepted.
struct CheckedRow {
    const GateRow* row;
    Definition definition;
    std::vector<Finding> findings;
    std::optional<Footprint> footprint;  // accepted rows only
};

// "'level' R3000", or the address alone for a row without a name.
std::string Label(const CheckedRow& r) {
    return r.row->name.empty() ? r.row->address : "'" + r.row->name + "' " + r.row->address;
}
std::string At(const CheckedRow& r) {
    return (r.row->name.empty() ? r.row->address : "'" + r.row->name + "'") + " (line " + std::to_string(r.row->line) +
           ")";
}

// Takes a half-open range, so end is one past the last byte and callers pass first < end: 10 and
// 11 give "byte 10", while 10 and 14 give "bytes 10 to 13".
std::string Bytes(std::uint32_t first, std::uint32_t end) {
    return end - first == 1 ? "byte " + std::to_string(first)
                            : "bytes " + std::to_string(first) + " to " + std::to_string(end - 1);
}

// fix is an optional hint; the writers print it after the text only when it is not empty.
void Warn(CheckedRow& r, std::string text, std::string fix = {}) {
    r.findings.push_back({Finding::Severity::Warning, std::move(text), std::move(fix)});
}

// Output gates that write the same bytes: the later write wins, and a bit
// gate's read-modify-write puts back whatever the word held when it read it.
// Each warning's bytes are a conflict the map draws.
void OverlappingOutputs(std::vector<CheckedRow>& rows, std::vector<ByteConflict>& conflicts) {
    // Only accepted rows in area 'S' take part. Each pair is compared once (i < j), and the
    // warning always goes on the later row j.
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (!rows[j].footprint || rows[j].footprint->area != 'S') continue;
        const Footprint& b = *rows[j].footprint;
        for (std::size_t i = 0; i < j; ++i) {
            if (!rows[i].footprint || rows[i].footprint->area != 'S') continue;
            const Footprint& a = *rows[i].footprint;
            // A bit gate rewrites its whole element; a whole gate its written bytes.
            const std::uint32_t aEnd = a.first + (a.bit >= 0 ? a.size : a.written);
            const std::uint32_t bEnd = b.first + (b.bit >= 0 ? b.size : b.written);
            const std::uint32_t first = std::max(a.first, b.first), end = std::min(aEnd, bEnd);
            // The ranges are half-open, so first >= end means the two rows share no byte.
            if (first >= end) continue;
            // When both rows are bit gates, a warning and a conflict come only for the same
            // element and the same bit.
            if (a.bit >= 0 && b.bit >= 0) {
                if (a.first == b.first && a.size == b.size && a.bit == b.bit) {
                    Warn(rows[j], "writes bit " + std::to_string(b.bit) + " of " + Bytes(first, end) + ", as " +
                                      At(rows[i]) + " does: two output gates for one bit");
                    conflicts.push_back({'S', first, end});
                }
                continue;  // different bits of one word: each write keeps the other's bit
            }
            // Every other overlap is a conflict for the map, whichever of the two rows is the bit
            // gate.
            conflicts.push_back({'S', first, end});
            if (b.bit >= 0) {
                Warn(rows[j], "a bit gate in " + Bytes(first, end) + ", which the output gate " + Label(rows[i]) +
                                  " (line " + std::to_string(rows[i].row->line) +
                                  ") also writes: each write puts back the other's last value");
                continue;
            }
            if (a.bit >= 0) {
                Warn(rows[j], "writes " + Bytes(first, end) + ", where the bit gate " + Label(rows[i]) + " (line " +
                                  std::to_string(rows[i].row->line) +
                                  ") lies: each write puts back the other's last value");
                continue;
            }
            Warn(rows[j], "writes " + Bytes(first, end) + " of the output area, which " + At(rows[i]) + " also writes");
        }
    }
}

// The first row with a name is kept in the map, and each later row with that name is warned and
// pointed at the first one's line. Unnamed rows are skipped. The stored pointers stay valid
// because rows is not resized in this loop.
void DuplicateNames(std::vector<CheckedRow>& rows) {
    std::map<std::string, const CheckedRow*> seen;
    for (CheckedRow& r : rows) {
        if (r.row->name.empty()) continue;
        const auto [it, fresh] = seen.emplace(r.row->name, &r);
        if (!fresh) {
            Warn(r, "the name '" + r.row->name + "' is already used at line " + std::to_string(it->second->row->line),
                 "give each gate its own name");
        }
    }
}

struct Totals {
    int refused = 0;
    int warnings = 0;
    int linesInError = 0;  // rows (or scenario lines) the reader could not send to the driver
};

// Recomputed on each call. A row counts as refused when its definition is not accepted, and only
// findings of severity Warning are counted. Reader errors are counted apart, since they never
// became rows.
Totals Count(const GateList& list, const std::vector<CheckedRow>& rows) {
    Totals t;
    t.linesInError = static_cast<int>(list.errors.size());
    for (const CheckedRow& r : rows) {
        t.refused += !r.definition.Accepted();
        for (const Finding& f : r.findings) t.warnings += f.severity == Finding::Severity::Warning;
    }
    return t;
}

// Plural(1, "warning") gives "1 warning" and Plural(0, "warning") gives "0 warnings".
std::string Plural(int n, const char* thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

// Every finding gets a FILE:LINE: prefix. The driver's own messages are listed, indented, only for
// a refused row.
void WriteRowText(const GateList& list, const CheckedRow& r, std::ostream& out) {
    const std::string where = list.file + ":" + std::to_string(r.row->line) + ": ";
    for (const Finding& f : r.findings) {
        out << where << SeverityName(f.severity) << ": " << Label(r) << ": " << f.text;
        if (!f.fix.empty()) out << "; " << f.fix;
        out << "\n";
    }
    if (!r.definition.Accepted()) {
        for (const HostMessage& m : r.definition.messages) out << "    " << MessageText(m) << "\n";
    }
}

void WriteText(const GateList& list, const std::vector<CheckedRow>& rows, const std::vector<MapEntry>& map,
               const CheckSettings& options, std::ostream& out) {
    for (const std::string& note : list.notes) out << note << "\n";
    // The rows' findings and the rows in error, in the order of their lines.
    std::size_t next = 0;
    for (const ListError& e : list.errors) {
        for (; next < rows.size() && rows[next].row->line < e.line; ++next) WriteRowText(list, rows[next], out);
        out << list.Describe(e) << "\n";
    }
    for (; next < rows.size(); ++next) WriteRowText(list, rows[next], out);
    // The table is printed only when at least one row was accepted, since only those rows have map
    // entries.
    if (!map.empty()) {
        out << "\n";
        WriteMapTable(map, options.areaSize, out);
        out << "\n";
    }
    const Totals t = Count(list, rows);
    // The accepted count is the rows minus the refused ones. Lines in error are reported apart and
    // are not among the definitions.
    out << list.file << ": " << Plural(static_cast<int>(rows.size()), "definition") << ", "
        << static_cast<int>(rows.size()) - t.refused << " accepted, " << t.refused << " refused, "
        << Plural(t.warnings, "warning");
    if (t.linesInError > 0) out << "; " << Plural(t.linesInError, "line") << " in error, not checked";
    out << "\n";
}

// One object: the notes, the reader's errors, each row with its verdict, messages and findings,
// then the same totals as the text summary. A locator and bytes appear only for an accepted row.
void WriteJson(const GateList& list, const std::vector<CheckedRow>& rows, std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject().String("file", list.file).String("format", list.csv ? "csv" : "scenario");
    json.BeginArray("notes");
    for (const std::string& note : list.notes) json.String("", note);
    json.EndArray().BeginArray("errors");
    for (const ListError& e : list.errors) json.BeginObject().Number("line", e.line).String("text", e.text).EndObject();
    json.EndArray().BeginArray("rows");
    for (const CheckedRow& r : rows) {
        json.BeginObject().Number("line", r.row->line).String("name", r.row->name).String("address", r.row->address);
        if (r.row->block) {
            json.String("kind", "block").Number("count", r.row->gateTypeOrCount);
        } else {
            json.String("kind", "gate").Number("gateType", r.row->gateTypeOrCount);
        }
        json.Bool("accepted", r.definition.Accepted()).Number("result", r.definition.result);
        if (r.footprint) {
            const Footprint& f = *r.footprint;
            const rizuz::GateLocator& l = r.definition.locator;
            json.BeginObject("locator")
                .Number("slave", l.slave)
                .Number("typeWord", l.typeWord)
                .Number("offset", l.offset)
                .Number("bit", l.bit)
                .Number("width", l.width)
                .EndObject();
            json.BeginObject("bytes")
                .String("area", std::string(1, f.area))
                .Number("first", f.first)
                .Number("size", f.size);
            // The bit key is present only for a bit gate, where bit >= 0.
            if (f.bit >= 0) json.Number("bit", f.bit);
            json.EndObject();
        }
        json.BeginArray("messages");
        for (const HostMessage& m : r.definition.messages)
            json.BeginObject().Number("class", m.msgClass).String("text", m.text).EndObject();
        json.EndArray().BeginArray("findings");
        for (const Finding& f : r.findings) {
            json.BeginObject().String("severity", SeverityName(f.severity)).String("text", f.text);
            if (!f.fix.empty()) json.String("fix", f.fix);
            json.EndObject();
        }
        json.EndArray().EndObject();
    }
    const Totals t = Count(list, rows);
    json.EndArray()
        .BeginObject("summary")
        .Number("definitions", static_cast<std::int64_t>(rows.size()))
        .Number("accepted", static_cast<std::int64_t>(rows.size()) - t.refused)
        .Number("refused", t.refused)
        .Number("warnings", t.warnings)
        .Number("linesInError", t.linesInError)
        .EndObject();
    json.EndObject().Finish();
}

}  // namespace

// All rows must be defined first, because OverlappingOutputs and DuplicateNames compare rows with
// each other and add their warnings before anything is written. The result is 1 when any row is
// refused, any line is in error, or, with warningsAsErrors, any warning exists; otherwise it is 0.
int Check(DriverInstance& host, const GateList& list, const CheckSettings& options, std::ostream& out,
          std::ostream* svg) {
    std::vector<CheckedRow> rows;
    for (const GateRow& row : list.rows) {
        // The reader's own warnings for the row are recorded before the lint's findings, so they
        // print first.
        CheckedRow r{&row, Define(host, row.address, row.block, row.gateTypeOrCount), {}, std::nullopt};
        for (const std::string& warning : row.warnings) Warn(r, warning);
        const auto lint = LintDefinition(host, r.definition, options.areaSize);
        r.findings.insert(r.findings.end(), lint.begin(), lint.end());
        if (r.definition.Accepted()) r.footprint = FootprintOf(r.definition);
        rows.push_back(std::move(r));
    }
    std::vector<ByteConflict> conflicts;
    OverlappingOutputs(rows, conflicts);
    DuplicateNames(rows);

    std::vector<MapEntry> map;
    for (const CheckedRow& r : rows) {
        if (r.footprint) map.push_back({r.row->name, r.definition.address, r.row->line, *r.footprint});
    }
    // ErrorReportsWritten is called only on the JSON path, just before the document.
    if (options.json) {
        ErrorReportsWritten();
        WriteJson(list, rows, out);
    } else {
        WriteText(list, rows, map, options, out);
    }
    // The SVG comes after the report and marks the conflicts that OverlappingOutputs gathered.
    if (svg != nullptr) WriteMapSvg(map, conflicts, options.areaSize, "process image of " + list.file, *svg);
    const Totals t = Count(list, rows);
    return t.refused > 0 || t.linesInError > 0 || (options.warningsAsErrors && t.warnings > 0) ? 1 : 0;
}

int CheckCommand(const CommandLine& line) {
    // Usage and setup problems return through UsageError and SetupError before any driver is
    // loaded.
    if (const auto refusal = OneArgumentReportRefusal(line, "check", "gate list")) return UsageError(*refusal);
    const std::string& file = line.arguments[0];
    std::error_code failed;
    // Passing the error_code keeps is_directory from throwing. On failure it yields false, and
    // ReadWholeFile then gives the reason.
    if (std::filesystem::is_directory(file, failed)) return SetupError(file + " is a folder, not a gate list");
    std::string text, reason;
    if (!ReadWholeFile(file, text, reason)) return SetupError("cannot read gate list " + file + ": " + reason);
    const GateList list = ReadGateList(std::move(text), file);
    // stdout is flushed first so that its earlier output comes before these stderr lines. Each
    // reader error is printed and reported under "syntax", and nothing is sent to the driver.
    if (list.unreadable) {
        std::cout.flush();
        std::vector<ReportedError> reported;
        for (const ListError& e : list.errors) {
            std::cerr << list.Describe(e) << "\n";
            reported.push_back({file, e.line, e.text});
        }
        std::cerr << file << ": not a gate list; nothing was checked\n";
        ReportErrors("syntax", std::move(reported));
        return kUsageError;
    }
    if (list.rows.empty() && list.errors.empty()) {
        const std::string why =
            "no gate or block in it (a scenario's gate and block lines, or a CSV file with the header "
            "name,address,type,count)";
        std::cerr << file << ": " << why << "\n";
        ReportErrors("syntax", {{file, 0, why}});
        return kUsageError;
    }
    std::string error;
    const auto driver = LoadDriverOf(line, error);
    if (!driver) return SetupError(error);
    // Only one driver instance, the default one, is opened for every row.
    DriverInstance host(driver->entry, kDefaultInstance, nullptr);
    PowerOnAndTrace(line.trace);
    const CheckSettings options{AreaSizeOf(line), line.warningsAsErrors, line.format == "json"};
    // Without --map, Check's status is returned as it is.
    if (!line.map) return Check(host, list, options, std::cout, nullptr);
    std::ofstream svg(*line.map, std::ios::binary);
    if (!svg) return SetupError("cannot write the map " + *line.map + ": " + std::strerror(errno));
    const int status = Check(host, list, options, std::cout, &svg);
    svg.close();
    // The stream is tested after close, so a failed write or flush of the map turns into
    // kUsageError even when every definition was accepted.
    if (!svg) {
        std::cerr << "nuvhost: cannot write the map " << *line.map << "\n";
        return kUsageError;
    }
    return status;
}

}  // namespace nuvhost
