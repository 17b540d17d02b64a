// nuvhost diag: reads one DP slave's diagnostic data through the driver and
// decodes it (diagnosis/slave_read.hpp), or decodes bytes given on the
// command line with no driver and no card; with the slave's GSD file
// (diagnosis/gsd_file.hpp), in its maker's words.
#pragma once

#include <ostream>
#include <string>

#include "commands/command_line.hpp"
#include "diagnosis/gsd_file.hpp"

namespace nuvhost {

extern const char kDiagHelp[];
int DiagCommand(const CommandLine& line);

// nuvhost diag --bytes: decodes without driver or card. 0, or 2 for text
// that is not hex bytes or fewer than the six standard bytes.
int DecodeBytes(const std::string& text, std::ostream& out, std::ostream& err,
                const SlaveDescription& description = {});

}  // namespace nuvhost
