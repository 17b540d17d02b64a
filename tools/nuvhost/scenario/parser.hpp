// Reads a scenario text into steps, checking every line before anything runs:
// a scenario with a syntax error runs no request at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario.hpp"

namespace nuvhost {

struct SyntaxError {
    int line;
    std::string message;
};

// False when any line is wrong; `errors` then names each, up to `maxErrors`
// (the lines after the last of them are not read). The steps of the lines
// that are right are in `scenario` all the same.
inline constexpr std::size_t kSyntaxErrorsShown = 20;
bool ParseScenario(std::string_view text, const std::string& file, Scenario& scenario, std::vector<SyntaxError>& errors,
                   std::size_t maxErrors = kSyntaxErrorsShown);

}  // namespace nuvhost
