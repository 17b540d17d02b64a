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

// Text for an XML attribute or element: markup escaped, and the bytes XML 1.0
// cannot hold (control characters, bytes that are not ASCII) as references.
std::string XmlEscape(const std::string& text);

void WriteRunJson(const RunHeader& header, const RunSummary& summary, std::ostream& out);
void WriteJUnit(const RunHeader& header, const RunSummary& summary, std::ostream& out);

}  // namespace nuvhost
