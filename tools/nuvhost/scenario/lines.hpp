// The line parsers of a scenario, by verb group, over one reader of the
// pieces every line is made of (names, numbers, areas, bytes). Each parse
// function returns false with the reader's error set.
//   scenario_requests.cpp      info, init, gate, block, read, write, raw, check, shutdown, call, diag
//   scenario_card_lines.cpp    card ... (the soft card's controls)
//   scenario_expectations.cpp  expect ...
// scenario_parser.cpp walks the lines and hands each part to these.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "scenario/scenario.hpp"
#include "scenario/tokenizer.hpp"

namespace nuvhost {

using Tokens = std::span<const Token>;

// What a gate name stands for in the lines below its definition.
struct GateShapes {
    ValueShape read;
    ValueShape write;
};

class LineReader {
public:
    LineReader(std::map<std::string, GateShapes>& gates, std::string& error) : gates_(gates), error_(error) {}

protected:
    bool Fail(std::string message);
    bool Set(Step& step, Action action, ValueShape shape);
    bool NoArgs(Tokens args, const std::string& verb);
    bool Word(Tokens args, std::size_t at, const char* what, std::string& out);
    bool Number(Tokens args, std::size_t at, const char* what, std::int64_t low, std::int64_t high, std::int64_t& out);
    bool ExactCount(Tokens args, std::size_t count, const char* usage);
    bool Name(Tokens args, std::string& name);
    const GateShapes* Known(const std::string& name);
    bool Area(Tokens args, std::size_t at, bool& input);
    bool Bytes(Tokens tokens, std::vector<std::uint8_t>& bytes);
    bool CardArea(Tokens args, std::size_t at, bool& input, std::uint32_t& offset, std::vector<std::uint8_t>& bytes);

    std::map<std::string, GateShapes>& gates_;
    std::string& error_;
};

// A request line's words before any "expect".
class RequestLines : public LineReader {
public:
    using LineReader::LineReader;
    bool Request(Tokens tokens, Step& step);

private:
    bool Init(Tokens args, Step& step);
    bool Gate(Tokens args, Step& step);
    bool Block(Tokens args, Step& step);
    bool Read(Tokens args, Step& step);
    bool Write(Tokens args, Step& step);
    bool Raw(Tokens args, Step& step);
    bool Call(Tokens args, Step& step);
    bool Diag(Tokens args, Step& step);
    bool PauseLine(Tokens args, Step& step);
};

// The words after "card".
class CardLines : public LineReader {
public:
    using LineReader::LineReader;
    bool Card(Tokens args, Step& step);

private:
    bool OnOff(Tokens args, const char* usage, bool& on);
    bool Fault(Tokens args, Step& step);
};

// The words after "expect", for the step they belong to.
class ExpectationLines : public LineReader {
public:
    using LineReader::LineReader;
    bool Expect(Tokens tokens, const Step& step, Expectation& e);

private:
    bool Log(Tokens args, Expectation& e);
    bool CardBytes(Tokens args, Expectation& e);
    bool ValueExpectation(Tokens tokens, const Step& step, Expectation& e);
};

}  // namespace nuvhost
