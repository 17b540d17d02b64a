// nuvhost check: a whole gate list through the driver's definition check and
// nuvhost's lint, each finding at its line, with a process-image map.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "binding/driver_instance.hpp"
#include "commands/command_line.hpp"
#include "gates/gate_list.hpp"

namespace nuvhost {

struct CheckSettings {
    std::uint32_t areaSize = 0;
    bool warningsAsErrors = false;
    bool json = false;
};

extern const char kCheckHelp[];
int CheckCommand(const CommandLine& line);

// Checks every row and writes the findings, the map and the summary (text or
// JSON) to `out`, and the SVG map to `svg` when it is given. 0: nothing
// refused, no row in error (and no warning, with warningsAsErrors); 1: otherwise.
int Check(DriverInstance& host, const GateList& list, const CheckSettings& options, std::ostream& out,
          std::ostream* svg);

}  // namespace nuvhost
