#include "output/error_reports.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>

#include "commands/command.hpp"
#include "output/json_writer.hpp"
#include "output/run_reports.hpp"

namespace nuvhost {

namespace {

// What this run of nuvhost was asked for: one command line, one set of reports.
struct Wanted {
    std::string command;
    bool json = false;
    std::optional<std::filesystem::path> junit;
    bool written = false;
};

Wanted& TheWanted() {
    static Wanted wanted;
    return wanted;
}

// "plant.csv:4:", or "nuvhost check:" for the command line.
std::string Where(const std::string& command, const ReportedError& e) {
    if (e.file.empty()) return "nuvhost " + command + ":";
    return e.file + (e.line > 0 ? ":" + std::to_string(e.line) : std::string()) + ":";
}

}  // namespace

void ExpectErrorReports(const CommandLine& line) {
    Wanted& wanted = TheWanted();
    wanted = Wanted{line.command, line.format == "json", std::nullopt, false};
    if (line.junit && !line.junit->empty()) {
        std::error_code failed;
        const auto path = std::filesystem::absolute(*line.junit, failed);
        wanted.junit = failed ? std::filesystem::path(*line.junit) : path;
    }
}

void ErrorReportsWritten() { TheWanted().written = true; }

void ReportErrors(const std::string& kind, std::vector<ReportedError> errors) {
    Wanted& wanted = TheWanted();
    if (wanted.written || (!wanted.json && !wanted.junit)) return;
    if (errors.empty()) errors.push_back({"", 0, "the command ended in a " + kind + " error"});
    wanted.written = true;
    if (wanted.json) {
        WriteErrorJson(wanted.command, kind, errors, std::cout);
        std::cout.flush();
    }
    if (wanted.junit) {
        std::ofstream junit(*wanted.junit, std::ios::binary);
        WriteErrorJUnit(wanted.command, kind, errors, junit);
        junit.close();
        if (!junit) std::cerr << "nuvhost: cannot write the JUnit report " << wanted.junit->string() << "\n";
    }
}

void WriteErrorJson(const std::string& command, const std::string& kind, const std::vector<ReportedError>& errors,
                    std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject().String("command", command).Number("exitStatus", kUsageError).String("error", kind);
    json.BeginArray("errors");
    for (const ReportedError& e : errors) {
        json.BeginObject();
        if (!e.file.empty()) json.String("file", e.file);
        if (e.line > 0) json.Number("line", e.line);
        json.String("text", e.text).EndObject();
    }
    json.EndArray().EndObject().Finish();
}

void WriteErrorJUnit(const std::string& command, const std::string& kind, const std::vector<ReportedError>& errors,
                     std::ostream& out) {
    const std::string suite =
        XmlEscape(errors.empty() || errors.front().file.empty() ? "nuvhost " + command : errors.front().file);
    const std::string type = XmlEscape(kind + " error");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<testsuites name=\"nuvhost\" tests=\"" << errors.size() << "\" failures=\"0\" errors=\"" << errors.size()
        << "\">\n";
    out << "  <testsuite name=\"" << suite << "\" tests=\"" << errors.size() << "\" failures=\"0\" errors=\""
        << errors.size() << "\" skipped=\"0\">\n";
    for (const ReportedError& e : errors) {
        out << "    <testcase classname=\"" << suite << "\" name=\""
            << XmlEscape(Where(command, e) + " " + kind + " error") << "\">\n      <error message=\""
            << XmlEscape(e.text) << "\" type=\"" << type << "\">" << XmlEscape(e.text) << "</error>\n    </testcase>\n";
    }
    out << "  </testsuite>\n</testsuites>\n";
}

}  // namespace nuvhost
