#include "scenario/live_card_check.hpp"

#include <cstddef>

#include "scenario/tokenizer.hpp"

namespace nuvhost {

std::vector<SyntaxError> RefuseCardLines(std::string_view text, const std::string& library) {
    std::vector<SyntaxError> refused;
    std::vector<Token> tokens;
    std::string ignored;
    for (int line = 1; !text.empty(); ++line) {
        const std::size_t newline = text.find('\n');
        const std::string_view row = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!Tokenize(row, tokens, ignored) || tokens.empty()) continue;  // the parser reports those
        const auto word = [&](std::size_t i) {
            return i < tokens.size() && tokens[i].kind == Token::Kind::Word ? tokens[i].text : "";
        };
        bool controls = word(0) == "card" || (word(0) == "expect" && word(1) == "card");
        for (std::size_t i = 1; i + 1 < tokens.size() && !controls; ++i)
            controls = word(i) == "expect" && word(i + 1) == "card";
        if (controls) {
            refused.push_back({line, "lines that control the card need the soft card; the card library " + library +
                                         " is live and cannot be controlled"});
        }
    }
    return refused;
}

}  // namespace nuvhost
