// Diagnostic bytes as engineers write them down from a bus monitor or a
// manual: hex bytes separated by blanks or commas, 0x prefixes, or runs of
// byte pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nuvhost {

// "08 0C 00 ...": the bytes, or nothing with the reason in `error`.
std::optional<std::vector<std::uint8_t>> ParseDiagnosisBytes(const std::string& text, std::string& error);

}  // namespace nuvhost
