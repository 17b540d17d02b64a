#include "commands/help.hpp"

#include <iostream>
#include <string>

namespace nuvhost {

const char kHelpHelp[] = R"(usage: nuvhost help [COMMAND]

Prints the tool's help: its commands, the options every command takes and
its exit statuses; or, with COMMAND, that command's help, as
nuvhost COMMAND --help does.
)";

namespace {

constexpr const char* kUsage = R"(nuvhost - a command-line host for the RIZUZ driver and the soft card

usage: nuvhost [--trace] [--driver PATH] [--card PATH] COMMAND ARGUMENTS...
       nuvhost --version

commands:
)";

constexpr const char* kOptionsAndStatus = R"(
options (a command's own help lists those it takes):
  --trace          print every card call with its arguments and the bytes moved
  --driver PATH    the driver to load (default: the one next to nuvhost)
  --card PATH      the card library the driver uses instead of the soft card:
                   a shared object with the eleven card calls (Linux), or a
                   CIF95DLL.dll (Windows; a bare CIF95DLL.dll is looked for in
                   the system folders, the current folder and PATH). Without
                   the soft card's control API it is live: scenarios may not
                   control the card ('card' lines), and --trace shows no calls
  --help, -h       help
  --version        nuvhost's version and the driver's build stamp

exit status: 0 everything went as expected; 1 an expectation failed, the driver
refused an address or a read failed; 2 a usage, file or scenario syntax error.
The scenario language: docs/scenarios.md.
)";

// The summaries start in this column, after "  COMMAND ARGUMENTS".
constexpr std::size_t kSummaryColumn = 19;

}  // namespace

void WriteToolHelp(std::span<const Command> commands, std::ostream& out) {
    out << kUsage;
    for (const Command& command : commands) {
        for (const CommandForm& form : command.forms) {
            if (form.summary == nullptr) continue;
            std::string call = std::string("  ") + command.name;
            if (*form.arguments != '\0') call += std::string(" ") + form.arguments;
            // A form too long for the column has its summary on the next line.
            if (call.size() + 2 > kSummaryColumn) call += "\n" + std::string(kSummaryColumn, ' ');
            call.append(call.size() < kSummaryColumn ? kSummaryColumn - call.size() : 0, ' ');
            out << call << form.summary << "\n";
        }
    }
    out << kOptionsAndStatus;
}

int HelpCommand(const CommandLine& line) {
    if (line.arguments.size() > 1) return UsageError("help takes one command at most");
    if (line.arguments.empty()) {
        WriteToolHelp(Commands(), std::cout);
        return kAsExpected;
    }
    const Command* command = FindCommand(line.arguments[0]);
    if (command == nullptr) return UsageError("no help for '" + line.arguments[0] + "': there is no such command");
    std::cout << command->help;
    return kAsExpected;
}

}  // namespace nuvhost
