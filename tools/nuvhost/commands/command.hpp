// A row of nuvhost's table of commands (main.cpp), and what every command
// shares: its exit statuses and how a usage or set-up error is reported.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "commands/command_line.hpp"

namespace nuvhost {

inline constexpr int kAsExpected = 0;     // everything went as expected
inline constexpr int kNotAsExpected = 1;  // an expectation failed, the driver refused or a read failed
inline constexpr int kUsageError = 2;     // a usage, file or syntax error

// One way to call a command, as the tool's help lists it: "SCENARIO" and what it does.
struct CommandForm {
    const char* arguments = nullptr;  // null: no second form
    const char* summary = nullptr;
};

// Options a command refuses with a reason of its own.
struct OptionRefusal {
    OptionSet options = 0;
    const char* reason = nullptr;
};

struct Command {
    const char* name;
    CommandForm forms[2];
    const char* help;   // nuvhost COMMAND --help
    OptionSet options;  // the options it takes; --help and --version go with any
    OptionRefusal refusals[2];
    int (*handler)(const CommandLine& line);
};

// The table of commands, in the order the help lists them, and one row of it
// by name (null for none): main.cpp holds the table.
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// "nuvhost: MESSAGE" and where to find help, on standard error after what
// standard output holds, and the reports the command line asked for
// (output/error_reports.hpp); returns kUsageError.
int UsageError(const std::string& message);

// A driver that cannot be loaded, a file that cannot be read, a folder that
// cannot be entered: the command line was right, the machine is not ready.
// Prints "nuvhost: MESSAGE" on standard error, writes the reports asked for;
// returns kUsageError.
int SetupError(const std::string& message);

}  // namespace nuvhost
