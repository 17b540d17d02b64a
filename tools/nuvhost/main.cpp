// nuvhost: the engineer's command-line host for the RIZUZ driver. It loads the
// driver as the host does, supplies its message function, and drives it
// against the soft card or a live card library.
//
// A command enters here: main reads the command line, finds the command's row
// in the table below, checks the options against the row, and calls its
// handler in commands/<command>.cpp. Adding a command is one row here and one
// file there.
#include <cstddef>
#include <iostream>
#include <span>
#include <string>

#include "binding/driver_loader.hpp"
#include "commands/bench.hpp"
#include "commands/check.hpp"
#include "commands/command.hpp"
#include "commands/command_line.hpp"
#include "commands/diag.hpp"
#include "commands/explain.hpp"
#include "commands/help.hpp"
#include "commands/run.hpp"
#include "commands/version.hpp"
#include "commands/watch.hpp"
#include "output/error_reports.hpp"

namespace nuvhost {

namespace {

using enum Option;

// Options that every command reaching the driver takes.
constexpr OptionSet kDriverOptions = Options(Trace, Driver, Card);
// help looks at no option and refuses none.
constexpr OptionSet kAnyOption = ~OptionSet{0};

// clang-format off
constexpr Command kCommands[] = {
    {"run", {{"SCENARIO", "run a scenario of requests and expectations ('-': stdin)"}},
     kRunHelp, kDriverOptions | Options(Instance, Dir, Format, Junit), {}, RunCommand},
    {"explain", {{"ADDRESS", "check a gate address with the driver and say what it means"}},
     kExplainHelp, kDriverOptions | Options(Type, Block, AreaSize, Format),
     {{Options(Instance, Dir), "the definition check reads no init file"}}, ExplainCommand},
    {"check", {{"GATELIST", "check a whole gate list (scenario or CSV) before the plant"}},
     kCheckHelp, kDriverOptions | Options(AreaSize, Map, WarningsAsErrors, Format),
     {{Options(Instance, Dir), "the definition check reads no init file"},
      {Options(Type, Block), "the gate list says each gate's type or count"}}, CheckCommand},
    {"diag", {{"SLAVE", "read a DP slave's diagnosis through the driver and decode it"},
              {"--bytes \"08 0C 00 ...\"", "decode diagnostic bytes from anywhere, no driver or card"}},
     kDiagHelp, kDriverOptions | Options(Instance, Dir, Bytes, Gsd, Modules), {}, DiagCommand},
    {"watch", {{"NAME...", "poll gates through the driver and show their values live"}},
     kWatchHelp, Options(Driver, Card, Instance, Dir, Gates, Every),
     {{Options(Trace), "it shows values as they change; nuvhost --trace run shows every card call"}}, WatchCommand},
    {"bench", {{"", "time each kind of request through the driver on this PC"}},
     kBenchHelp, Options(Driver, Card, Instance, Dir, Repetitions),
     {{Options(Trace), "printing every card call would be all it timed"}}, BenchCommand},
    {"version", {{"", "nuvhost's version and the driver's build stamp"}},
     kVersionHelp, Options(Driver), {}, VersionCommand},
    {"help", {{"[COMMAND]", "this text, or the help of one command"}},
     kHelpHelp, kAnyOption, {}, HelpCommand},
};
// clang-format on

// "run, explain, check, ...": every command's name.
std::string CommandNames() {
    std::string names;
    for (const Command& command : kCommands) names += (names.empty() ? "" : ", ") + std::string(command.name);
    return names;
}

// "check and explain": the commands that take `option`.
std::string CommandsTaking(Option option) {
    std::string names;
    std::size_t count = 0, total = 0;
    for (const Command& command : kCommands) total += command.options != kAnyOption && (command.options & Bit(option));
    for (const Command& command : kCommands) {
        if (command.options == kAnyOption || !(command.options & Bit(option))) continue;
        ++count;
        names += (count == 1 ? "" : count == total ? " and " : ", ") + std::string(command.name);
    }
    return names;
}

// Empty when `command` takes every option on the line; otherwise which one it does not, and why.
std::string RefusedOption(const Command& command, const CommandLine& line) {
    const OptionSet refused = line.given & ~command.options & ~Options(Help, Version);
    if (refused == 0) return {};
    Option first = Help;
    while (!(refused & Bit(first))) first = static_cast<Option>(static_cast<unsigned>(first) + 1);
    std::string message = std::string(command.name) + " takes no " + OptionName(first);
    for (const OptionRefusal& refusal : command.refusals) {
        if (refusal.reason != nullptr && (refusal.options & Bit(first))) return message + ": " + refusal.reason;
    }
    return message + "; " + OptionName(first) + " is for " + CommandsTaking(first);
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
    for (const Command& command : kCommands) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace nuvhost

int main(int argc, char** argv) {
    using namespace nuvhost;
    CommandLine line;
    std::string error;
    const bool parsed = ParseCommandLine(argc, argv, line, error);
    ExpectErrorReports(line);
    if (!parsed) return UsageError(error);
    if (line.version) return VersionCommand(line);
    if (line.command.empty()) {
        WriteToolHelp(Commands(), std::cout);
        return line.help ? kAsExpected : kUsageError;
    }
    const Command* command = FindCommand(line.command);
    if (command == nullptr) {
        if (line.help) return UsageError("no help for '" + line.command + "': there is no such command");
        return UsageError("unknown command '" + line.command + "' (" + CommandNames() + ")");
    }
    if (line.help) {
        std::cout << command->help;
        return kAsExpected;
    }
    if (const std::string refused = RefusedOption(*command, line); !refused.empty()) return UsageError(refused);
    return command->handler(line);
}
