// nuvhost run: a scenario of requests and expectations against the driver and
// the soft card (or a live card library), printed as it runs, with reports for CI.
#pragma once

#include "commands/command_line.hpp"

namespace nuvhost {

extern const char kRunHelp[];
int RunCommand(const CommandLine& line);

}  // namespace nuvhost
