// Runs a parsed scenario against the driver and the soft card: every request
// with its function, result and decoded value, every message with its class,
// and every expectation checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "binding/driver_instance.hpp"
#include "scenario/init_file_read.hpp"
#include "scenario/scenario.hpp"

namespace nuvhost {

// One expectation as checked: the reports for CI are built from these.
struct CheckRecord {
    int line = 0;
    std::string expectation;  // "expect done", as written, or the implied "expect done"
    std::string failure;      // empty when met
    std::size_t step = 0;     // index of its step in RunSummary::steps
};

// One line as run: the request (or card control) with its result, what it showed, and the driver's messages.
struct StepRecord {
    int line = 0;
    std::string source;
    bool request = false;  // a request to the driver, not a card line
    std::uint32_t function = 0;
    std::int32_t result = 0;
    bool sent = false;
    std::string detail;  // value, locator or what the card did
    std::vector<HostMessage> messages;
};

struct RunSummary {
    int requests = 0;
    int expectations = 0;
    std::vector<std::string> failures;  // "file:line: what was expected and what happened"
    std::vector<CheckRecord> checks;
    std::vector<StepRecord> steps;
};

// Output goes to `out` as the scenario runs. `initFolder` is where the driver
// looks for its init file, as the user named it (for the hints).
RunSummary RunScenario(const Scenario& scenario, DriverInstance& host, std::ostream& out,
                       const InitFolder& initFolder = {});

}  // namespace nuvhost
