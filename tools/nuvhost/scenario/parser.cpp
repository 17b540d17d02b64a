#include "scenario/parser.hpp"

#include <cstddef>
#include <map>
#include <utility>

#include "scenario/lines.hpp"
#include "scenario/tokenizer.hpp"

namespace nuvhost {

namespace {

// The tokens' stretch of the line as written.
std::string Source(std::string_view line, Tokens tokens) {
    if (tokens.empty()) return {};
    return std::string(line.substr(tokens.front().begin, tokens.back().end - tokens.front().begin));
}

}  // namespace

bool ParseScenario(std::string_view text, const std::string& file, Scenario& scenario, std::vector<SyntaxError>& errors,
                   std::size_t maxErrors) {
    scenario = Scenario{file, {}};
    std::map<std::string, GateShapes> gates;
    std::string error;
    RequestLines requests(gates, error);
    ExpectationLines expectations(gates, error);
    std::vector<Token> tokens;
    bool lastIsRequest = false;
    int line = 0;
    while (!text.empty() && errors.size() < maxErrors) {
        const std::size_t newline = text.find('\n');
        const std::string_view row = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++line;
        if (!Tokenize(row, tokens, error)) {
            errors.push_back({line, error});
            continue;
        }
        if (tokens.empty()) continue;
        const Tokens all(tokens);
        const bool expectLine = tokens[0].kind == Token::Kind::Word && tokens[0].text == "expect";
        if (expectLine) {
            Expectation e{};
            e.line = line;
            e.source = Source(row, all.subspan(1));
            const bool standalone = tokens.size() > 1 && tokens[1].text == "card";
            if (standalone || !lastIsRequest) {
                if (!standalone) {
                    errors.push_back({line,
                                      "'expect' must follow a request (info, init, gate, ... call) or be "
                                      "'expect card ...'"});
                    continue;
                }
                Step check{line, Source(row, all), CardCheck{}, {}, {}};
                if (!expectations.Expect(all.subspan(1), check, e)) {
                    errors.push_back({line, error});
                    continue;
                }
                check.expectations.push_back(std::move(e));
                scenario.steps.push_back(std::move(check));
                lastIsRequest = false;
                continue;
            }
            if (!expectations.Expect(all.subspan(1), scenario.steps.back(), e)) {
                errors.push_back({line, error});
                continue;
            }
            scenario.steps.back().expectations.push_back(std::move(e));
            continue;
        }
        // A request line, perhaps with one expectation after the word "expect".
        std::size_t split = tokens.size();
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind == Token::Kind::Word && tokens[i].text == "expect") {
                split = i;
                break;
            }
        }
        Step step{line, Source(row, all.first(split)), InfoRequest{}, {}, {}};
        if (!requests.Request(all.first(split), step)) {
            errors.push_back({line, error});
            lastIsRequest = false;
            continue;
        }
        if (split < tokens.size()) {
            Expectation e{};
            e.line = line;
            e.source = Source(row, all.subspan(split + 1));
            if (!expectations.Expect(all.subspan(split + 1), step, e)) {
                errors.push_back({line, error});
                continue;
            }
            step.expectations.push_back(std::move(e));
        }
        lastIsRequest = IsDriverRequest(step.action);
        scenario.steps.push_back(std::move(step));
    }
    return errors.empty();
}

}  // namespace nuvhost
