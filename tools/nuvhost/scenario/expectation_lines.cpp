// Expectations: results, log messages, values and the card's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "scenario/lines.hpp"
#include "scenario/scenario.hpp"
#include "scenario/tokenizer.hpp"
#include "scenario/value_format.hpp"
#include "shared/text.hpp"

namespace nuvhost {

// Everything after the word "expect".
bool ExpectationLines::Expect(Tokens tokens, const Step& step, Expectation& e) {
    if (tokens.empty()) return Fail("'expect' needs something to expect");
    const std::string& word = tokens[0].kind == Token::Kind::Word ? tokens[0].text : std::string();
    const bool isRequest = IsDriverRequest(step.action);
    if (word == "card") return CardBytes(tokens.subspan(1), e);
    if (!isRequest) return Fail("expectations other than 'expect card' follow a request to the driver");
    if (word == "done" || word == "refused" || word == "failed") {
        if (tokens.size() != 1) return Fail("nothing may follow '" + word + "'");
        e.kind = Expectation::Kind::Result;
        e.result = word == "done" ? 0 : word == "refused" ? 1 : 2;
        return true;
    }
    if (word == "result") {
        const auto n = tokens.size() == 2 ? ParseInteger(tokens[1].text) : std::nullopt;
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return Fail("'expect result' takes one whole number");
        e.kind = Expectation::Kind::Result;
        e.result = static_cast<std::int32_t>(*n);
        return true;
    }
    if (word == "any") {
        if (tokens.size() != 1) return Fail("nothing may follow 'any'");
        e.kind = Expectation::Kind::AnyResult;
        return true;
    }
    if (word == "no") {
        if (tokens.size() != 2 || tokens[1].text != "log") return Fail("did you mean 'expect no log'?");
        e.kind = Expectation::Kind::NoLog;
        return true;
    }
    if (word == "log") return Log(tokens.subspan(1), e);
    return ValueExpectation(tokens, step, e);
}

bool ExpectationLines::Log(Tokens args, Expectation& e) {
    constexpr const char* kUsage = "usage: expect log CLASS \"text\"  or  expect log CLASS like \"pattern\"";
    if (args.size() < 2) return Fail(kUsage);
    const std::string& cls = args[0].text;
    if (cls == "8" || cls == "detail") {
        e.msgClass = 8;
    } else if (cls == "32" || cls == "event") {
        e.msgClass = 32;
    } else {
        return Fail("the message class is 8 (detail) or 32 (event), not '" + cls + "'");
    }
    std::size_t at = 1;
    if (args[at].kind == Token::Kind::Word && args[at].text == "like") {
        e.pattern = true;
        ++at;
    }
    if (args.size() != at + 1 || args[at].kind != Token::Kind::Text) return Fail(kUsage);
    e.kind = Expectation::Kind::Log;
    e.text = args[at].text;
    return true;
}

bool ExpectationLines::CardBytes(Tokens args, Expectation& e) {
    e.kind = Expectation::Kind::CardBytes;
    return CardArea(args, 0, e.input, e.offset, e.bytes);
}

bool ExpectationLines::ValueExpectation(Tokens tokens, const Step& step, Expectation& e) {
    const bool hasValue =
        std::holds_alternative<ReadRequest>(step.action) || std::holds_alternative<WriteRequest>(step.action) ||
        std::holds_alternative<RawReadRequest>(step.action) || std::holds_alternative<InfoRequest>(step.action);
    if (!hasValue) {
        return Fail("unknown expectation '" + tokens[0].text +
                    "' (done, refused, failed, result N, any, log, no log, card, or a value after read, write, "
                    "raw read and info)");
    }
    std::size_t end = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Word && tokens[i].text == "within") end = i;
    }
    if (end != tokens.size()) {
        const auto tolerance = end + 2 == tokens.size() ? ParseFloat(tokens[end + 1].text) : std::nullopt;
        if (!tolerance || *tolerance < 0) return Fail("'within' takes one number that is not negative");
        e.tolerance = *tolerance;
    }
    e.kind = Expectation::Kind::Value;
    ValueShape shape = step.shape;
    if (shape.format == Format::Bytes) shape.count = 0;  // any number of bytes may be expected
    return ParseValue(shape, tokens.first(end), e.value, error_);
}

}  // namespace nuvhost
