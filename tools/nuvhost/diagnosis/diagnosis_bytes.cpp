#include "diagnosis/diagnosis_bytes.hpp"

#include <algorithm>
#include <cctype>

namespace nuvhost {

std::optional<std::vector<std::uint8_t>> ParseDiagnosisBytes(const std::string& text, std::string& error) {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    const auto separator = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0 || c == ',' || c == ':' || c == ';';
    };
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !separator(text[end])) ++end;
        std::string word = text.substr(at, end - at);
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word = word.substr(2);
        const bool hex = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
        // One byte ("8", "0C"), or a run of byte pairs as a bus monitor prints them ("080C00").
        if (!hex || (word.size() > 2 && word.size() % 2 != 0)) {
            error = "'" + text.substr(at, end - at) + "' (at character " + std::to_string(at + 1) +
                    ") is not a hex byte; write the bytes as in \"08 0C 00 01 5A 05\"";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < word.size(); i += 2) {
            bytes.push_back(static_cast<std::uint8_t>(
                std::stoul(word.substr(i, std::min<std::size_t>(2, word.size() - i)), nullptr, 16)));
        }
        at = end;
    }
    if (bytes.empty()) {
        error = "no bytes given; write them as in \"08 0C 00 01 5A 05\"";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace nuvhost
