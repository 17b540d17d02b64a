// nuvhost explain: runs the driver's own definition check on one address and
// says in words what it means, or why the driver refuses it, with the lint's
// warnings and fixes (gate_lint.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "binding/driver_instance.hpp"
#include "commands/command_line.hpp"

namespace nuvhost {

struct ExplainRequest {
    std::string address;
    std::optional<std::int32_t> gateType;    // function 3 with this type; neither: every type is tried
    std::optional<std::int32_t> blockCount;  // function 4 with this count
    std::uint32_t areaSize = 0;              // bytes in each process data area, for the lint
    bool json = false;
};

extern const char kExplainHelp[];
int ExplainCommand(const CommandLine& line);

// 0 when the driver accepts the definition, 1 when it refuses it.
int Explain(DriverInstance& host, const ExplainRequest& request, std::ostream& out);

}  // namespace nuvhost
