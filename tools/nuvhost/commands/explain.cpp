#include "commands/explain.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

#include "address/string_length.hpp"
#include "binding/driver_loader.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "gates/definition.hpp"
#include "gates/lint.hpp"
#include "output/json_writer.hpp"
#include "output/request_format.hpp"
#include "rizuz/memory_type.hpp"
#include "rizuz/records.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {

const char kExplainHelp[] = R"(usage: nuvhost explain ADDRESS [--type TYPE | --block COUNT]
                       [--area-size BYTES] [--format text|json] [--driver PATH]

Runs the driver's own definition check on ADDRESS and explains the result:
area, memory type, byte range on the card, bit, string length and the locator
words; or the driver's messages when it refuses the address, in plain words
with the nearest address it takes. Warns of what the driver accepts although it
is almost certainly a typing error (as nuvhost check does).

  (no option)        a single gate, checked with each host gate type; shows
                     which it takes
  --type TYPE        a single gate of this host gate type (function 3):
                     unsigned16, signed16, unsigned16b, float, signed32,
                     unsigned32, digital, string, or a code 0 to 7
  --block COUNT      a block of COUNT elements (function 4)
  --area-size BYTES  the size of each process data area (default: the soft
                     card's 4096)
  --format json      one JSON document instead of the text

exit status: 0 accepted, 1 refused, 2 usage error.
)";

namespace {

// What explain found, before it is written as text or JSON.
struct Report {
    std::string address;
    bool accepted = false;
    std::string check;
    struct Said {
        HostMessage message;
        std::string with;  // the gate types that got it, when not all did
    };
    std::vector<Said> said;
    std::vector<std::pair<std::string, std::string>> meaning;  // label, text
    std::vector<Finding> findings;
};

std::string Word(std::int32_t value) { return value == kUntouched ? "(not written)" : std::to_string(value); }

void Meaning(const Definition& trial, Report& report) {
    const auto line = [&](const char* label, std::string text) { report.meaning.emplace_back(label, std::move(text)); };
    const bool block = trial.block;
    const rizuz::GateLocator& l = trial.locator;
    const std::uint32_t count = block ? static_cast<std::uint32_t>(trial.gateTypeOrCount) : 1u;
    const bool diag = l.typeWord == rizuz::kDiagTypeWord;
    const std::uint32_t memoryType = rizuz::MemoryTypeOf(l.typeWord);
    if (diag) {
        line("area", "D: the diagnostic data of Profibus DP slave " + std::to_string(l.slave) +
                         ", fetched with a DDLM_Slave_Diag request");
        line("data", ByteRange(static_cast<std::uint32_t>(l.offset), count) + " of the slave's diagnostic data");
    } else {
        const char area = rizuz::AreaOf(l.typeWord);
        const bool isString = rizuz::IsStringGateAddress(trial.address.c_str());
        const std::string areaName = area == 'S' ? "output" : "input";
        line("area", std::string(1, area) + (area == 'S' ? ": the send (output) area" : ": the receive (input) area") +
                         " of the process image");
        const std::uint32_t first = static_cast<std::uint32_t>(l.offset) * rizuz::OffsetUnitOf(l.width);
        if (isString) {
            std::uint32_t length = 0;
            const bool hasLength = rizuz::StringGateLength(trial.address.c_str(), length);
            line("memory", "S: a string of " + (hasLength ? std::to_string(length) + " bytes" : "unreadable length") +
                               " (stored as memory type 5); its offset counts 16-bit words");
            line("on card", ByteRange(first, hasLength ? length : 0) + " of the " + areaName + " area");
        } else {
            line("memory", std::to_string(memoryType) + ": " + MemoryTypeName(memoryType) + ", " +
                               std::to_string(rizuz::TypeSizeOf(memoryType)) + " byte(s) per element");
            const std::uint32_t size = rizuz::TypeSizeOf(memoryType);
            const bool bitBlock = block && l.bit >= 0 && l.bit != kUntouched && size == 2;
            line("on card",
                 ByteRange(first, size * count) + " of the " + areaName + " area" +
                     (bitBlock && area == 'S' ? " when read; " + ByteRange(first, count / 8) + " when written" : ""));
        }
    }
    if (l.bit >= 0 && l.bit != kUntouched) {
        const bool ignored = !diag && memoryType == rizuz::kBool;
        line("bit", std::to_string(l.bit) + (diag ? " of the diagnostic byte" : " of the element") +
                        (block     ? (diag ? " (ignored: a D block reads whole bytes)"
                                           : " (a bit block: written 16 values to a word, read as whole words)")
                         : ignored ? ": ignored, a BOOL gate is the whole byte; its value is 1 when the byte is not 0"
                                   : ": a special digital gate, its value is 0 or 1"));
    } else {
        line("bit", "none");
    }
    if (block) line("count", std::to_string(trial.gateTypeOrCount) + " elements");
    line("locator", "slave " + Word(l.slave) + ", typeWord " +
                        (l.typeWord == kUntouched ? "(not written)" : Hex(static_cast<std::uint32_t>(l.typeWord), 8)) +
                        ", offset " + Word(l.offset) + ", bit " + Word(l.bit) + ", width " + Word(l.width));
}

std::string TypeList(const std::vector<std::int32_t>& types) {
    std::string text;
    for (const std::int32_t t : types) text += (text.empty() ? "" : ", ") + GateTypeLabel(t);
    return text;
}

void Said(const std::vector<HostMessage>& messages, Report& report) {
    for (const HostMessage& m : messages) report.said.push_back({m, {}});
}

// Each finding once: the driver's refusals repeat for every gate type tried.
void AddFindings(const std::vector<Finding>& findings, Report& report) {
    for (const Finding& f : findings) {
        const bool known = std::any_of(report.findings.begin(), report.findings.end(),
                                       [&](const Finding& g) { return g.text == f.text; });
        if (!known) report.findings.push_back(f);
    }
}

Report Build(DriverInstance& host, const ExplainRequest& request) {
    Report report;
    report.address = request.address;
    if (request.blockCount || request.gateType) {
        const bool block = request.blockCount.has_value();
        const Definition trial = Define(host, request.address, block, block ? *request.blockCount : *request.gateType);
        const std::string with =
            block ? "a count of " + std::to_string(trial.gateTypeOrCount) : GateTypeLabel(trial.gateTypeOrCount);
        report.check = std::string(block ? "BlockParse (4)" : "SingleParse (3)") + " with " + with + ": " +
                       std::to_string(trial.result) + " " + ResultName(trial.result);
        report.accepted = trial.Accepted();
        Said(trial.messages, report);
        if (report.accepted) Meaning(trial, report);
        AddFindings(LintDefinition(host, trial, request.areaSize), report);
        return report;
    }

    // No gate type given: the definition check with each of the host's types.
    std::vector<Definition> trials;
    std::vector<std::int32_t> accepted;
    for (const HostGateType& type : kHostGateTypes) {
        trials.push_back(Define(host, request.address, false, type.code));
        if (trials.back().Accepted()) accepted.push_back(type.code);
    }
    if (!accepted.empty()) {
        const Definition& first = trials[static_cast<std::size_t>(accepted.front())];
        report.accepted = true;
        report.check = "SingleParse (3) accepts it as " + TypeList(accepted);
        Said(first.messages, report);
        Meaning(first, report);
        AddFindings(LintDefinition(host, first, request.areaSize), report);
        return report;
    }
    report.check = "SingleParse (3) refuses it for every host gate type";
    // Each distinct message once, with the gate types that got it when not all did.
    std::vector<std::pair<HostMessage, std::vector<std::int32_t>>> distinct;
    for (const Definition& trial : trials) {
        for (const HostMessage& m : trial.messages) {
            auto it = std::find_if(distinct.begin(), distinct.end(), [&](const auto& d) {
                return d.first.msgClass == m.msgClass && d.first.text == m.text;
            });
            if (it == distinct.end()) it = distinct.insert(distinct.end(), {m, {}});
            if (it->second.empty() || it->second.back() != trial.gateTypeOrCount)
                it->second.push_back(trial.gateTypeOrCount);
        }
        AddFindings(LintDefinition(host, trial, request.areaSize), report);
    }
    for (const auto& [message, types] : distinct) {
        report.said.push_back({message, types.size() != trials.size() ? TypeList(types) : std::string()});
    }
    return report;
}

void Line(std::ostream& out, const std::string& label, const std::string& text) {
    out << "  " << label << std::string(label.size() < 10 ? 10 - label.size() : 1, ' ') << text << "\n";
}

void WriteText(const Report& report, std::ostream& out) {
    out << report.address << "\n";
    Line(out, "check", report.check);
    if (!report.said.empty()) {
        out << "  the driver says:\n";
        for (const auto& s : report.said) {
            out << "    " << MessageText(s.message);
            if (!s.with.empty()) out << "   (with " << s.with << ")";
            out << "\n";
        }
    }
    for (const auto& [label, text] : report.meaning) Line(out, label, text);
    for (const Finding& f : report.findings) {
        Line(out, SeverityName(f.severity), f.text);
        if (!f.fix.empty()) Line(out, "", "fix: " + f.fix);
    }
}

void WriteJson(const Report& report, std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject()
        .String("address", report.address)
        .Bool("accepted", report.accepted)
        .String("check", report.check);
    json.BeginArray("messages");
    for (const auto& s : report.said) {
        json.BeginObject().Number("class", s.message.msgClass).String("text", s.message.text);
        if (!s.with.empty()) json.String("with", s.with);
        json.EndObject();
    }
    json.EndArray().BeginObject("meaning");
    for (const auto& [label, text] : report.meaning) json.String(label, text);
    json.EndObject().BeginArray("findings");
    for (const Finding& f : report.findings) {
        json.BeginObject().String("severity", SeverityName(f.severity)).String("text", f.text);
        if (!f.fix.empty()) json.String("fix", f.fix);
        json.EndObject();
    }
    json.EndArray().EndObject().Finish();
}

}  // namespace

int Explain(DriverInstance& host, const ExplainRequest& request, std::ostream& out) {
    const Report report = Build(host, request);
    if (request.json) {
        WriteJson(report, out);
    } else {
        WriteText(report, out);
    }
    return report.accepted ? 0 : 1;
}

int ExplainCommand(const CommandLine& line) {
    if (const auto refusal = OneArgumentReportRefusal(line, "explain", "address")) return UsageError(*refusal);
    if (line.type && line.block)
        return UsageError("explain takes --type (a single gate) or --block (a block), not both");
    ExplainRequest request{line.arguments[0], std::nullopt, line.block, AreaSizeOf(line), line.format == "json"};
    if (line.type) {
        request.gateType = GateTypeByName(*line.type);
        if (!request.gateType)
            return UsageError("'" + *line.type + "' is not a host gate type: " + GateTypeNames() + ", or a code");
    }
    std::string error;
    const auto driver = BindCardAndLoadDriver(line, error);
    if (!driver) return SetupError(error);
    DriverInstance host(driver->entry, kDefaultInstance, nullptr);
    PowerOnAndTrace(line.trace);
    return Explain(host, request, std::cout);
}

}  // namespace nuvhost
