// A live card library has no control API: a scenario's lines that control the
// card ("card ...", "expect card ...") are refused, file:line, before the
// scenario is parsed at all (parsing them would already ask the soft card).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scenario/parser.hpp"

namespace nuvhost {

std::vector<SyntaxError> RefuseCardLines(std::string_view text, const std::string& library);

}  // namespace nuvhost
