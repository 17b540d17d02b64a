#include "commands/run.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "binding/card_library.hpp"
#include "binding/driver_instance.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "gates/gate_list.hpp"
#include "output/error_reports.hpp"
#include "output/request_format.hpp"
#include "output/run_reports.hpp"
#include "scenario/live_card_check.hpp"
#include "scenario/parser.hpp"
#include "scenario/runner.hpp"
#include "shared/text_file.hpp"

namespace nuvhost {

const char kRunHelp[] =
    R"(usage: nuvhost run SCENARIO [--instance N] [--dir DIR] [--format text|json]
                   [--junit FILE] [--trace] [--driver PATH] [--card PATH]

Runs the scenario against the driver and the soft card, one request per line,
printing every request with its function, result and value, every message of
the driver with its class, and checking every expectation.

  SCENARIO        the scenario file, or '-' for standard input
  --instance N    the driver instance (default 1), which names the init file
                  RIZUZnn.INT
  --dir DIR       where the init file is looked for (default: the scenario's
                  folder; the current folder for standard input)
  --format json   one JSON document on standard output instead of the text
  --junit FILE    also write a JUnit XML report, one test case per expectation
  --card PATH     a card library instead of the soft card (nuvhost --help);
                  a live one refuses the scenario's 'card' lines (status 2)

exit status: 0 every request and expectation went as the scenario says,
1 an expectation failed, 2 a usage or syntax error (with file and line), or a
scenario with no request in it.
The scenario language: docs/scenarios.md.
)";

namespace {

std::string Count(std::size_t n, const char* thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

}  // namespace

int RunCommand(const CommandLine& line) {
    if (line.arguments.size() != 1) {
        return UsageError(
            "run takes one scenario" +
            (line.arguments.empty() ? "" : ", not " + std::to_string(line.arguments.size()) + " arguments"));
    }
    if (line.format && *line.format != "text" && *line.format != "json")
        return UsageError("--format takes text or json, not '" + *line.format + "'");
    if (line.format == "json" && line.trace)
        return UsageError("--trace prints text; it does not go with --format json");

    const std::string& file = line.arguments[0];
    std::string bindError;
    if (!BindCardLibrary(line.card.value_or(""), bindError)) return SetupError(bindError);
    std::string source;
    std::filesystem::path folder;
    if (file == "-") {
        std::stringstream text;
        text << std::cin.rdbuf();
        source = text.str();
    } else {
        std::error_code failed;
        if (std::filesystem::is_directory(file, failed)) {
            return SetupError(file + " is a folder; run takes a scenario file (run each with its own nuvhost run)");
        }
        std::string reason;
        if (!ReadWholeFile(file, source, reason)) return SetupError("cannot read scenario " + file + ": " + reason);
        folder = std::filesystem::path(file).parent_path();
    }
    if (line.dir) folder = *line.dir;
    // The hints name it as the user did, the same on every platform.
    const InitFolder initFolder{folder.string(), line.dir ? "--dir" : file == "-" ? "" : "the scenario's folder"};
    // Named from where nuvhost was started, not from the init file folder it runs in.
    const std::filesystem::path junitPath =
        line.junit ? std::filesystem::absolute(*line.junit) : std::filesystem::path();

    const std::string name = file == "-" ? "stdin" : file;
    RunHeader header{name, "", 0, "", {}};
    if (SkipByteOrderMark(source)) {
        header.notes.push_back(name + ":1: note: a UTF-8 byte-order mark starts the scenario; nuvhost skips it");
    }
    Scenario scenario;
    std::vector<SyntaxError> errors;
    // A live card cannot be controlled: its card lines are refused before they are even parsed.
    if (!CardIsSimulated()) errors = RefuseCardLines(source, CardLibraryInUse().path);
    if (!errors.empty() || !ParseScenario(source, name, scenario, errors)) {
        std::vector<ReportedError> reported;
        for (const SyntaxError& e : errors) {
            std::cerr << name << ":" << e.line << ": syntax error: " << e.message << "\n";
            reported.push_back({name, e.line, e.message});
        }
        std::cerr << name << ": " << errors.size() << " syntax error(s); nothing was run\n";
        ReportErrors("syntax", std::move(reported));
        return kUsageError;
    }
    if (std::none_of(scenario.steps.begin(), scenario.steps.end(),
                     [](const Step& s) { return IsDriverRequest(s.action); })) {
        const std::string why = "no request to the driver in it; nothing was run, nothing was checked";
        std::cerr << name << ": " << why << "\n";
        ReportErrors("syntax", {{name, 0, why}});
        return kUsageError;
    }

    std::string error;
    const auto driver = LoadDriverOf(line, error);
    if (!driver) return SetupError(error);
    if (!EnterFolder(folder, error)) return SetupError(error);
    const bool json = line.format == "json";
    const std::int32_t instance = line.instance.value_or(kDefaultInstance);
    header.driver = driver->path;
    header.instance = instance;
    header.initFolder = std::filesystem::current_path().string();
    if (const std::string bom = InitFileByteOrderMark(instance, initFolder); !bom.empty()) header.notes.push_back(bom);
    std::ostream quiet(nullptr);
    std::ostream& out = json ? quiet : std::cout;
    out << "nuvhost: driver " << driver->path << ", " << CardLibraryLabel() << ", instance " << instance
        << ", init file folder " << header.initFolder << "\n";
    for (const std::string& note : header.notes) out << note << "\n";
    DriverInstance host(driver->entry, instance,
                        [&out](const HostMessage& m) { out << "    " << MessageText(m) << "\n"; });
    PowerOnAndTrace(line.trace);
    const RunSummary summary = RunScenario(scenario, host, out, initFolder);

    if (line.junit) {
        std::ofstream junit(junitPath, std::ios::binary);
        WriteJUnit(header, summary, junit);
        junit.close();
        if (!junit) return SetupError("cannot write the JUnit report " + *line.junit);
    }
    if (json) {
        ErrorReportsWritten();
        WriteRunJson(header, summary, std::cout);
        return summary.failures.empty() ? kAsExpected : kNotAsExpected;
    }

    std::cout << name << ": " << Count(static_cast<std::size_t>(summary.requests), "request") << ", "
              << Count(static_cast<std::size_t>(summary.expectations), "expectation") << ", ";
    if (summary.failures.empty()) {
        std::cout << "all met\n";
        return kAsExpected;
    }
    std::cout << summary.failures.size() << " not met\n";
    std::cout.flush();
    for (const std::string& failure : summary.failures) std::cerr << failure << "\n";
    return kNotAsExpected;
}

}  // namespace nuvhost
