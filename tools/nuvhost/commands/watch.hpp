// nuvhost watch: polls gates and blocks through the driver at an interval and
// shows their values: updated in place in a terminal, one line per poll
// otherwise. Ctrl-C ends it with function 11.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_line.hpp"

namespace nuvhost {

struct WatchItem {
    std::string name;  // as shown
    std::string address;
    bool block = false;
    std::optional<std::int32_t> gateType;  // single gates: none = the first type the driver takes
    std::int32_t count = 1;                // blocks
};

// "R3000", "R8000:float", "R1000*8"; nothing with the reason in `error`.
std::optional<WatchItem> ParseWatchName(const std::string& text, std::string& error);
// The gates and blocks of a gate list file (gates/gate_list.hpp); false with the reason in `error`.
bool ReadWatchGates(const std::string& file, std::vector<WatchItem>& items, std::string& error);

extern const char kWatchHelp[];
int WatchCommand(const CommandLine& line);

}  // namespace nuvhost
