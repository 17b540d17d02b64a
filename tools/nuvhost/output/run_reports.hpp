// The reports of `nuvhost run` for CI: the whole run as one JSON document
// (--format json) and a JUnit XML report with one test case per expectation
// (--junit FILE).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scenario/runner.hpp"

namespace nuvhost {

struct RunHeader {
    std::string file;    // the scenario as named on the command line ("stdin" for -)
    std::string driver;  // the driver's path
    std::int32_t instance = 1;
    std::string initFolder;
    std::vector<std::string> notes;
};

void WriteRunJson(const RunHeader& header, const RunSummary& summary, std::ostream& out);
void WriteJUnit(const RunHeader& header, const RunSummary& summary, std::ostream& out);

}  // namespace nuvhost
