// nuvhost check: a whole gate list through the driver's definition check and
// nuvhost's lint, each finding at its line, with a process-image map.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "binding/driver_instance.hpp"
#include "commands/command_line.hpp"
#include "gates/gate_list.hpp"

namespace nuvhost {

struct CheckSettings {
    std::uint32_t areaSize = 0;
    std::optional<std::string> svgMap;  // where to write the SVG picture
    bool warningsAsErrors = false;
    bool json = false;
};

extern const char kCheckHelp[];
int CheckCommand(const CommandLine& line);

// 0: nothing refused (and no warning, with warningsAsErrors); 1: otherwise; 2: the SVG map could not be written.
int Check(DriverInstance& host, const GateList& list, const CheckSettings& options, std::ostream& out);

}  // namespace nuvhost
