// nuvhost: a command-line host for the RIZUZ driver. Loads the driver as the
// host does, supplies its message function, and drives it against the soft card.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "bench_command.hpp"
#include "byte_order_hint.hpp"
#include "call_trace.hpp"
#include "card_control.hpp"
#include "card_library_binding.hpp"
#include "check_command.hpp"
#include "command_line.hpp"
#include "diag_command.hpp"
#include "driver_host.hpp"
#include "driver_loader.hpp"
#include "explain.hpp"
#include "gate_list.hpp"
#include "live_card_check.hpp"
#include "names.hpp"
#include "run_reports.hpp"
#include "scenario_parser.hpp"
#include "scenario_runner.hpp"
#include "soft_card.hpp"
#include "text.hpp"
#include "watch_command.hpp"

using namespace nuvhost;

namespace {

constexpr int kAsExpected = 0;
constexpr int kNotAsExpected = 1;
constexpr int kUsageError = 2;
constexpr std::int32_t kDefaultInstance = 1;
constexpr const char* kNuvhostVersion = RIZUZ_VERSION;

std::string Count(std::size_t n, const char* thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

int UsageError(const std::string& message) {
    std::cout.flush();
    std::cerr << "nuvhost: " << message << "\n(nuvhost --help shows how to use it)\n";
    return kUsageError;
}

// Everything a command needs from the command line, checked.
bool CheckOptions(const CommandLine& line, std::string& error) {
    const bool isRun = line.command == "run", isExplain = line.command == "explain", isDiag = line.command == "diag";
    const bool isCheck = line.command == "check";
    const bool isWatch = line.command == "watch", isBench = line.command == "bench";
    if (!isRun && !isExplain && !isDiag && !isCheck && !isWatch && !isBench) {
        error = "unknown command '" + line.command + "' (run, explain, check, diag, watch, bench, help)";
        return false;
    }
    if (!isDiag && line.bytes) {
        error = "--bytes belongs to diag";
        return false;
    }
    if (!isWatch && (line.gates || line.every)) {
        error = "--gates and --every belong to watch";
        return false;
    }
    if (isWatch) return CheckWatchOptions(line, error);
    if (line.repetitions && (!isBench || *line.repetitions < 1 || *line.repetitions > 1000)) {
        error = isBench ? "--repetitions takes 1 to 1000" : "--repetitions belongs to bench";
        return false;
    }
    if (isBench) {
        if (!line.arguments.empty()) error = "bench takes no arguments, not '" + line.arguments[0] + "'";
        if (line.type || line.block) error = "--type and --block belong to explain";
        if (line.trace) error = "bench takes no --trace: printing every card call would be all it timed";
        if (line.format || line.junit || line.areaSize || line.map || line.warningsAsErrors) {
            error = "bench takes only --instance, --dir, --repetitions, --card and --driver";
        }
        return error.empty();
    }
    const bool decodeOnly = isDiag && line.bytes;
    if (decodeOnly && !line.arguments.empty()) {
        error = "diag takes a slave address or --bytes, not both";
        return false;
    }
    if (!decodeOnly && line.arguments.size() != 1) {
        error = line.command + " takes one " +
                (isRun       ? "scenario"
                 : isExplain ? "address"
                 : isCheck   ? "gate list"
                             : "slave address") +
                (line.arguments.empty() ? "" : ", not " + std::to_string(line.arguments.size()) + " arguments");
        return false;
    }
    if (line.format && *line.format != "text" && *line.format != "json") {
        error = "--format takes text or json, not '" + *line.format + "'";
        return false;
    }
    if (line.format && isDiag) {
        error = "--format belongs to run, explain and check";
        return false;
    }
    if (line.format == "json" && line.trace) {
        error = "--trace prints text; it does not go with --format json";
        return false;
    }
    if (line.junit && !isRun) {
        error = "--junit belongs to run";
        return false;
    }
    if ((line.map || line.warningsAsErrors) && !isCheck) {
        error = std::string(line.map ? "--map" : "--warnings-as-errors") + " belongs to check";
        return false;
    }
    if (line.areaSize && !isCheck && !isExplain) {
        error = "--area-size belongs to check and explain";
        return false;
    }
    if (line.areaSize && (*line.areaSize < 1 || *line.areaSize > 65536 * 4)) {
        error = "--area-size takes a number of bytes from 1 to 262144";
        return false;
    }
    if (isCheck && (line.instance || line.dir || line.type || line.block)) {
        error = "check takes no --instance, --dir, --type or --block: the gate list says each gate's type or count";
        return false;
    }
    if ((isExplain || isCheck) && (line.instance || line.dir)) {
        error = "explain takes no --instance or --dir: the definition check reads no init file";
        return false;
    }
    if (!isExplain && (line.type || line.block)) {
        error = "--type and --block belong to explain";
        return false;
    }
    if (line.type && line.block) {
        error = "explain takes --type (a single gate) or --block (a block), not both";
        return false;
    }
    return true;
}

std::optional<LoadedDriver> Load(const CommandLine& line, std::string& error) {
    return LoadDriver(line.driver.value_or(DefaultDriverPath()), error);
}

// Every command starts from a freshly powered soft card; --trace then shows its calls.
// A live card library is neither powered on by nuvhost nor traced.
void TraceCardCalls(bool on) {
    if (!CardIsSimulated()) {
        if (on) std::cout << "nuvhost: --trace shows no card calls: the card library is live\n";
        return;
    }
    PowerOnSoftCard();
    if (!on) return;
    softcard::SetTraceHook(
        [](const softcard::CallRecord& record) { std::cout << "    card> " << FormatCardCall(record) << "\n"; });
}

// The driver reads its init file byte for byte, as the host's driver does: a
// byte-order mark (which some editors put at the start of a UTF-8 file) makes
// its first line unrecognisable, and that setting silently stays at its default.
std::string InitFileByteOrderMark(std::int32_t instance) {
    const std::string name = InitFileName(instance);
    std::ifstream in(name, std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first) || !SkipByteOrderMark(first)) return {};
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return name +
           ":1: warning: the file starts with a UTF-8 byte-order mark: the driver reads it as part of the first line" +
           (first.empty() ? std::string() : ", so '" + first + "' is skipped and that setting stays at its default") +
           "; save the file without a byte-order mark (ANSI or ASCII)";
}

bool EnterFolder(const std::filesystem::path& folder, std::string& error) {
    if (folder.empty()) return true;
    std::error_code failed;
    std::filesystem::current_path(folder, failed);
    if (failed) error = "cannot go to folder " + folder.string() + ": " + failed.message();
    return !failed;
}

int Run(const CommandLine& line) {
    const std::string& file = line.arguments[0];
    std::string bindError;
    if (!BindCardLibrary(line.card.value_or(""), bindError)) return SetupError(bindError);
    std::stringstream text;
    std::filesystem::path folder;
    if (file == "-") {
        text << std::cin.rdbuf();
    } else {
        std::error_code failed;
        if (std::filesystem::is_directory(file, failed)) {
            return SetupError(file + " is a folder; run takes a scenario file (run each with its own nuvhost run)");
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) return SetupError("cannot read scenario " + file);
        text << in.rdbuf();
        folder = std::filesystem::path(file).parent_path();
    }
    if (line.dir) folder = *line.dir;
    // Named from where nuvhost was started, not from the init file folder it runs in.
    const std::filesystem::path junitPath =
        line.junit ? std::filesystem::absolute(*line.junit) : std::filesystem::path();

    const std::string name = file == "-" ? "stdin" : file;
    RunHeader header{name, "", 0, "", {}};
    std::string source = text.str();
    if (SkipByteOrderMark(source)) {
        header.notes.push_back(name + ":1: note: a UTF-8 byte-order mark starts the scenario; nuvhost skips it");
    }
    Scenario scenario;
    std::vector<SyntaxError> errors;
    // A live card cannot be controlled: its card lines are refused before they are even parsed.
    if (!CardIsSimulated()) errors = RefuseCardLines(source, CardLibraryInUse().path);
    if (!errors.empty() || !ParseScenario(source, name, scenario, errors)) {
        for (const SyntaxError& e : errors)
            std::cerr << name << ":" << e.line << ": syntax error: " << e.message << "\n";
        std::cerr << name << ": " << errors.size() << " syntax error(s); nothing was run\n";
        return kUsageError;
    }
    if (std::none_of(scenario.steps.begin(), scenario.steps.end(),
                     [](const Step& s) { return IsDriverRequest(s.action); })) {
        std::cerr << name << ": no request to the driver in it; nothing was run, nothing was checked\n";
        return kUsageError;
    }

    std::string error;
    const auto driver = Load(line, error);
    if (!driver) return SetupError(error);
    if (!EnterFolder(folder, error)) return SetupError(error);
    const bool json = line.format == "json";
    const std::int32_t instance = line.instance.value_or(kDefaultInstance);
    header.driver = driver->path;
    header.instance = instance;
    header.initFolder = std::filesystem::current_path().string();
    if (const std::string bom = InitFileByteOrderMark(instance); !bom.empty()) header.notes.push_back(bom);
    std::ostream quiet(nullptr);
    std::ostream& out = json ? quiet : std::cout;
    out << "nuvhost: driver " << driver->path << ", " << CardLibraryLabel() << ", instance " << instance
        << ", init file folder " << header.initFolder << "\n";
    for (const std::string& note : header.notes) out << note << "\n";
    DriverHost host(driver->entry, instance,
                    [&out](const HostMessage& m) { out << "    " << FormatMessage(m) << "\n"; });
    TraceCardCalls(line.trace);
    const RunSummary summary = RunScenario(scenario, host, out);

    if (line.junit) {
        std::ofstream junit(junitPath, std::ios::binary);
        WriteJUnit(header, summary, junit);
        junit.close();
        if (!junit) return SetupError("cannot write the JUnit report " + *line.junit);
    }
    if (json) {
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

std::uint32_t AreaSize(const CommandLine& line) {
    return line.areaSize ? static_cast<std::uint32_t>(*line.areaSize) : static_cast<std::uint32_t>(softcard::kAreaSize);
}

int ExplainCommand(const CommandLine& line) {
    ExplainRequest request{line.arguments[0], std::nullopt, line.block, AreaSize(line), line.format == "json"};
    if (line.type) {
        request.gateType = GateTypeByName(*line.type);
        if (!request.gateType)
            return UsageError("'" + *line.type + "' is not a host gate type: " + GateTypeNames() + ", or a code");
    }
    std::string error;
    if (!BindCardLibrary(line.card.value_or(""), error)) return SetupError(error);
    const auto driver = Load(line, error);
    if (!driver) return SetupError(error);
    DriverHost host(driver->entry, kDefaultInstance, nullptr);
    TraceCardCalls(line.trace);
    return Explain(host, request, std::cout);
}

int CheckCommand(const CommandLine& line) {
    const std::string& file = line.arguments[0];
    std::error_code failed;
    if (std::filesystem::is_directory(file, failed)) return SetupError(file + " is a folder, not a gate list");
    std::ifstream in(file, std::ios::binary);
    if (!in) return SetupError("cannot read gate list " + file);
    std::stringstream text;
    text << in.rdbuf();
    const GateList list = ReadGateList(text.str(), file);
    if (!list.errors.empty()) {
        std::cout.flush();
        for (const std::string& e : list.errors) std::cerr << e << "\n";
        std::cerr << file << ": " << list.errors.size() << " error(s) in the list itself; nothing was checked\n";
        return kUsageError;
    }
    if (list.rows.empty()) {
        std::cerr << file << ": no gate or block in it (a CSV file needs the header name,address,type,count)\n";
        return kUsageError;
    }
    std::string error;
    const auto driver = Load(line, error);
    if (!driver) return SetupError(error);
    DriverHost host(driver->entry, kDefaultInstance, nullptr);
    TraceCardCalls(line.trace);
    const CheckSettings options{AreaSize(line), line.map, line.warningsAsErrors, line.format == "json"};
    return CheckGateList(host, list, options, std::cout);
}

// nuvhost's version, and the build stamp the driver logs when it is initialised.
int VersionCommand(const CommandLine& line) {
    std::cout << "nuvhost " << kNuvhostVersion << "\n";
    std::string error;
    const auto driver = Load(line, error);
    if (!driver) return SetupError(error);
    DriverHost host(driver->entry, kDefaultInstance, nullptr);
    PowerOnSoftCard();
    rizuz::DriverInfo info{};
    host.Call(rizuz::kDriverInfo, &info);
    host.AllocateContext(info.contextSize);
    rizuz::InitParams params{};
    host.Call(rizuz::kInitNuv, &params);
    std::string stamp = "(no build stamp logged)";
    for (const HostMessage& m : host.Messages()) {
        if (m.text.find("version compiled on") != std::string::npos) stamp = m.text;
    }
    std::cout << "driver " << driver->path << ": " << stamp << "\n";
    return kAsExpected;
}

int DiagCommand(const CommandLine& line) {
    if (line.bytes) return DecodeBytes(*line.bytes, std::cout, std::cerr);
    const auto slave = ParseInteger(line.arguments[0]);
    if (!slave) return UsageError("the slave address is a number 0 to 125, not '" + line.arguments[0] + "'");
    if (const std::string why = CheckSlaveAddress(*slave); !why.empty())
        return UsageError("slave " + line.arguments[0] + ": " + why);
    std::string error;
    if (!BindCardLibrary(line.card.value_or(""), error)) return SetupError(error);
    const auto driver = Load(line, error);
    if (!driver) return SetupError(error);
    if (line.dir && !EnterFolder(*line.dir, error)) return SetupError(error);
    std::cout << "nuvhost: driver " << driver->path << ", " << CardLibraryLabel() << "\n";
    if (const std::string bom = InitFileByteOrderMark(line.instance.value_or(kDefaultInstance)); !bom.empty())
        std::cout << bom << "\n";
    // With --trace the driver's messages print as they come, between the card calls.
    DriverHost host(driver->entry, line.instance.value_or(kDefaultInstance),
                    line.trace ? std::function<void(const HostMessage&)>(
                                     [](const HostMessage& m) { std::cout << "    " << FormatMessage(m) << "\n"; })
                               : nullptr);
    TraceCardCalls(line.trace);
    return Diagnose(host, static_cast<unsigned>(*slave), line.trace, std::cout);
}

int BenchCommand(const CommandLine& line) {
    std::string error;
    if (!BindCardLibrary(line.card.value_or(""), error)) return SetupError(error);
    const auto driver = Load(line, error);
    if (!driver) return SetupError(error);
    if (line.dir && !EnterFolder(*line.dir, error)) return SetupError(error);
    const std::int32_t instance = line.instance.value_or(kDefaultInstance);
    const BenchCard card = CardInUse();
    std::cout << "nuvhost bench: driver " << driver->path << ", instance " << instance << ", init file folder "
              << std::filesystem::current_path().string() << ", " << card.name << "\n";
    DriverHost host(driver->entry, instance, nullptr);
    TraceCardCalls(false);
    // The soft card's own bookkeeping is no part of a real card's cost.
    if (CardIsSimulated()) softcard::SetCallLog(false);
    BenchOptions options;
    if (line.repetitions) options.repetitions = *line.repetitions;
    return Bench(host, card, options, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, line, error)) return UsageError(error);
    if (line.version) return VersionCommand(line);
    if (line.command == "help" || line.help || line.command.empty()) {
        const std::string topic = line.command == "help" && !line.arguments.empty() ? line.arguments[0]
                                  : line.command == "help"                          ? ""
                                                                                    : line.command;
        const char* help = HelpText(topic);
        if (help == nullptr) return UsageError("no help for '" + topic + "': there is no such command");
        std::cout << help;
        return line.command.empty() && !line.help ? kUsageError : kAsExpected;
    }
    if (!CheckOptions(line, error)) return UsageError(error);
    if (line.command == "run") return Run(line);
    if (line.command == "explain") return ExplainCommand(line);
    if (line.command == "watch") return WatchCommand(line);
    if (line.command == "check") return CheckCommand(line);
    if (line.command == "bench") return BenchCommand(line);
    return DiagCommand(line);
}
