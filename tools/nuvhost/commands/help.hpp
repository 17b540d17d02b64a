// nuvhost help: the tool's help, made from the table of commands, or the help
// of one command.
#pragma once

#include <ostream>
#include <span>

#include "commands/command.hpp"

namespace nuvhost {

extern const char kHelpHelp[];
int HelpCommand(const CommandLine& line);

// usage, the commands with what each does, the options every command takes, exit status.
void WriteToolHelp(std::span<const Command> commands, std::ostream& out);

}  // namespace nuvhost
