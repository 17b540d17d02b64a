// nuvhost version: nuvhost's own version and the build stamp the driver logs
// when it is initialised (also nuvhost --version).
#pragma once

#include "commands/command_line.hpp"

namespace nuvhost {

extern const char kVersionHelp[];
int VersionCommand(const CommandLine& line);

}  // namespace nuvhost
