// nuvhost diag: reads one DP slave's diagnostic data through the driver and
// decodes it (diagnosis/slave_read.hpp), or decodes bytes given on the
// command line with no driver and no card.
#pragma once

#include <ostream>
#include <string>

#include "commands/command_line.hpp"

namespace nuvhost {

extern const char kDiagHelp[];
int DiagCommand(const CommandLine& line);

// nuvhost diag --bytes: decodes without driver or card. 0, or 2 for text that is not hex bytes.
int DecodeBytes(const std::string& text, std::ostream& out, std::ostream& err);

}  // namespace nuvhost
