#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cards/soft/soft_card.hpp"
#include "scenario/lines.hpp"
#include "scenario/scenario.hpp"
#include "scenario/tokenizer.hpp"
#include "scenario/value_format.hpp"
#include "shared/text.hpp"

namespace nuvhost {

bool LineReader::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool LineReader::Set(Step& step, Action action, ValueShape shape) {
    step.action = std::move(action);
    step.shape = shape;
    return true;
}

bool LineReader::NoArgs(Tokens args, const std::string& verb) {
    return args.empty() || Fail("'" + verb + "' takes no arguments");
}

bool LineReader::Word(Tokens args, std::size_t at, const char* what, std::string& out) {
    if (at >= args.size()) return Fail(std::string(what) + " is missing");
    if (args[at].kind == Token::Kind::Open || args[at].kind == Token::Kind::Close) {
        return Fail(std::string(what) + " is missing, found " + args[at].text);
    }
    out = args[at].text;
    return true;
}

bool LineReader::Number(Tokens args, std::size_t at, const char* what, std::int64_t low, std::int64_t high,
                        std::int64_t& out) {
    std::string text;
    if (!Word(args, at, what, text)) return false;
    const auto n = args[at].kind == Token::Kind::Word ? ParseInteger(text) : std::nullopt;
    if (!n) return Fail(std::string(what) + " must be a whole number, not '" + text + "'");
    if (*n < low || *n > high) {
        return Fail(std::string(what) + " " + text + " is out of range " + std::to_string(low) + " to " +
                    std::to_string(high));
    }
    out = *n;
    return true;
}

bool LineReader::ExactCount(Tokens args, std::size_t count, const char* usage) {
    return args.size() == count || Fail(std::string("usage: ") + usage);
}

bool LineReader::Name(Tokens args, std::string& name) {
    if (!Word(args, 0, "the gate name", name)) return false;
    bool ok = args[0].kind == Token::Kind::Word && !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (const char c : name) {
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.');
    }
    return ok || Fail("'" + name + "' is not a gate name (letters, digits, _ - and ., not starting with a digit)");
}

const GateShapes* LineReader::Known(const std::string& name) {
    const auto it = gates_.find(name);
    if (it == gates_.end()) {
        Fail("no gate or block named '" + name + "' is defined above this line");
        return nullptr;
    }
    return &it->second;
}

bool LineReader::Area(Tokens args, std::size_t at, bool& input) {
    std::string area;
    if (!Word(args, at, "the area (input or output)", area)) return false;
    if (area != "input" && area != "output") return Fail("the area is 'input' or 'output', not '" + area + "'");
    input = area == "input";
    return true;
}

bool LineReader::Bytes(Tokens tokens, std::vector<std::uint8_t>& bytes) {
    Value value;
    if (!ParseValue(ShapeOfBytes(0), tokens, value, error_)) return false;
    bytes = std::move(value.bytes);
    return true;
}

bool LineReader::CardArea(Tokens args, std::size_t at, bool& input, std::uint32_t& offset,
                          std::vector<std::uint8_t>& bytes) {
    std::int64_t n = 0;
    if (!Area(args, at, input) || !Number(args, at + 1, "the offset", 0, softcard::kAreaSize, n)) return false;
    if (!Bytes(args.subspan(at + 2), bytes)) return false;
    if (bytes.empty()) return Fail("no bytes given");
    if (static_cast<std::size_t>(n) + bytes.size() > softcard::kAreaSize) {
        return Fail("the bytes end beyond the " + std::to_string(softcard::kAreaSize) + "-byte area");
    }
    offset = static_cast<std::uint32_t>(n);
    return true;
}

}  // namespace nuvhost
