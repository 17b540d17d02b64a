// nuvhost's lint of one gate or block definition, shared by `explain` and
// `check`. The driver's own check decides what is refused; the lint adds what a
// commissioning engineer needs beside it: a refusal in plain words with the
// nearest address the driver takes, and warnings for what the driver accepts
// although it is almost certainly a typing error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binding/driver_instance.hpp"
#include "gates/definition.hpp"

namespace nuvhost {

struct Finding {
    enum class Severity { Error, Warning };
    Severity severity;
    std::string text;  // what is wrong, in plain words
    std::string fix;   // the nearest valid address, or what to do; may be empty
};

const char* SeverityName(Finding::Severity severity);

// The findings for one definition. `host` checks the suggested fixes with the
// driver before they are offered; `areaSize` bounds the input and output areas.
std::vector<Finding> LintDefinition(DriverInstance& host, const Definition& definition, std::uint32_t areaSize);

}  // namespace nuvhost
