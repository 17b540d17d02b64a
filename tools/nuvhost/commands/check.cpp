#include "commands/check.hpp"

#include <fstream>
#include <iostream>
#include <map>

#include "gates/definition.hpp"
#include "gates/footprint.hpp"
#include "gates/image_map.hpp"
#include "gates/lint.hpp"
#include "output/json_writer.hpp"
#include "scenario/runner.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

struct CheckedRow {
    const GateRow* row;
    Definition definition;
    std::vector<Finding> findings;
    std::optional<Footprint> footprint;  // accepted rows only
};

std::string Label(const CheckedRow& r) { return "'" + r.row->name + "' " + r.row->address; }
std::string At(const CheckedRow& r) { return "'" + r.row->name + "' (line " + std::to_string(r.row->line) + ")"; }

std::string Bytes(std::uint32_t first, std::uint32_t end) {
    return end - first == 1 ? "byte " + std::to_string(first)
                            : "bytes " + std::to_string(first) + " to " + std::to_string(end - 1);
}

void Warn(CheckedRow& r, std::string text, std::string fix = {}) {
    r.findings.push_back({Finding::Severity::Warning, std::move(text), std::move(fix)});
}

// Output gates that write the same bytes: the later write wins, and a bit
// gate's read-modify-write puts back whatever the word held when it read it.
void OverlappingOutputs(std::vector<CheckedRow>& rows) {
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
            if (first >= end) continue;
            if (a.bit >= 0 && b.bit >= 0) {
                if (a.first == b.first && a.size == b.size && a.bit == b.bit) {
                    Warn(rows[j], "writes bit " + std::to_string(b.bit) + " of " + Bytes(first, end) + ", as " +
                                      At(rows[i]) + " does: two output gates for one bit");
                }
                continue;  // different bits of one word: each write keeps the other's bit
            }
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
};

Totals Count(const std::vector<CheckedRow>& rows) {
    Totals t;
    for (const CheckedRow& r : rows) {
        t.refused += !r.definition.Accepted();
        for (const Finding& f : r.findings) t.warnings += f.severity == Finding::Severity::Warning;
    }
    return t;
}

std::string Plural(int n, const char* thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

void WriteText(const GateList& list, const std::vector<CheckedRow>& rows, const std::vector<MapEntry>& map,
               const CheckSettings& options, std::ostream& out) {
    for (const std::string& note : list.notes) out << note << "\n";
    for (const CheckedRow& r : rows) {
        const std::string where = list.file + ":" + std::to_string(r.row->line) + ": ";
        for (const Finding& f : r.findings) {
            out << where << SeverityName(f.severity) << ": " << Label(r) << ": " << f.text;
            if (!f.fix.empty()) out << "; " << f.fix;
            out << "\n";
        }
        if (!r.definition.Accepted()) {
            for (const HostMessage& m : r.definition.messages) out << "    " << FormatMessage(m) << "\n";
        }
    }
    if (!map.empty()) {
        out << "\n";
        WriteMapTable(map, options.areaSize, out);
        out << "\n";
    }
    const Totals t = Count(rows);
    out << list.file << ": " << Plural(static_cast<int>(rows.size()), "definition") << ", "
        << static_cast<int>(rows.size()) - t.refused << " accepted, " << t.refused << " refused, "
        << Plural(t.warnings, "warning") << "\n";
}

void WriteJson(const GateList& list, const std::vector<CheckedRow>& rows, std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject().String("file", list.file).String("format", list.csv ? "csv" : "scenario");
    json.BeginArray("notes");
    for (const std::string& note : list.notes) json.String("", note);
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
    const Totals t = Count(rows);
    json.EndArray()
        .BeginObject("summary")
        .Number("definitions", static_cast<std::int64_t>(rows.size()))
        .Number("accepted", static_cast<std::int64_t>(rows.size()) - t.refused)
        .Number("refused", t.refused)
        .Number("warnings", t.warnings)
        .EndObject();
    json.EndObject().Finish();
}

}  // namespace

int CheckGateList(DriverHost& host, const GateList& list, const CheckSettings& options, std::ostream& out) {
    std::vector<CheckedRow> rows;
    for (const GateRow& row : list.rows) {
        CheckedRow r{&row, Define(host, row.address, row.block, row.gateTypeOrCount), {}, std::nullopt};
        r.findings = LintDefinition(host, r.definition, options.areaSize);
        if (r.definition.Accepted()) r.footprint = FootprintOf(r.definition);
        rows.push_back(std::move(r));
    }
    OverlappingOutputs(rows);
    DuplicateNames(rows);

    std::vector<MapEntry> map;
    for (const CheckedRow& r : rows) {
        if (r.footprint) map.push_back({r.row->name, r.definition.address, r.row->line, *r.footprint});
    }
    if (options.json) {
        WriteJson(list, rows, out);
    } else {
        WriteText(list, rows, map, options, out);
    }
    if (options.svgMap) {
        std::ofstream svg(*options.svgMap, std::ios::binary);
        WriteMapSvg(map, options.areaSize, "process image of " + list.file, svg);
        svg.close();
        if (!svg) {
            std::cerr << "nuvhost: cannot write the map " << *options.svgMap << "\n";
            return 2;
        }
    }
    const Totals t = Count(rows);
    return t.refused > 0 || (options.warningsAsErrors && t.warnings > 0) ? 1 : 0;
}

}  // namespace nuvhost
