// Request lines: info, init, gate, block, read, write, raw, check, shutdown,
// call, diag, pause (and card, handed to card_lines.cpp).
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "diagnosis/slave_read.hpp"
#include "scenario/lines.hpp"
#include "scenario/scenario.hpp"
#include "scenario/tokenizer.hpp"
#include "scenario/value_format.hpp"
#include "shared/names.hpp"

namespace nuvhost {

namespace {

constexpr std::int64_t kMaxTimeoutMs = 10LL * 0xFFFFFFFFLL;
constexpr std::int64_t kLongestPauseMs = 600000;

}  // namespace

bool RequestLines::Request(Tokens tokens, Step& step) {
    const std::string& verb = tokens[0].text;
    const Tokens args = tokens.subspan(1);
    if (tokens[0].kind != Token::Kind::Word) return Fail("a line starts with a request word, not a quoted text");
    if (verb == "info") return NoArgs(args, verb) && Set(step, InfoRequest{}, {Format::String});
    if (verb == "init") return Init(args, step);
    if (verb == "gate") return Gate(args, step);
    if (verb == "block") return Block(args, step);
    if (verb == "read") return Read(args, step);
    if (verb == "write") return Write(args, step);
    if (verb == "raw") return Raw(args, step);
    if (verb == "check") return NoArgs(args, verb) && Set(step, CheckRequest{}, {});
    if (verb == "shutdown") return NoArgs(args, verb) && Set(step, ShutdownRequest{}, {});
    if (verb == "call") return Call(args, step);
    if (verb == "card") return CardLines(gates_, error_).Card(args, step);
    if (verb == "diag") return Diag(args, step);
    if (verb == "pause") return PauseLine(args, step);
    return Fail("unknown request '" + verb +
                "' (requests: info, init, gate, block, read, write, raw, check, shutdown, call, card, diag, pause, "
                "expect)");
}

bool RequestLines::Init(Tokens args, Step& step) {
    InitRequest init;
    if (!args.empty()) {
        std::int64_t ms = 0;
        if (args.size() != 2 || args[0].text != "timeout") return Fail("usage: init [timeout MILLISECONDS]");
        if (!Number(args, 1, "the time-out", 0, kMaxTimeoutMs, ms)) return false;
        if (ms % 10 != 0) return Fail("the host passes time-outs in steps of 10 ms; " + args[1].text + " is not one");
        init.timeoutTicks = static_cast<std::uint32_t>(ms / 10);
    }
    return Set(step, init, {});
}

bool RequestLines::Gate(Tokens args, Step& step) {
    DefineGate gate;
    if (!ExactCount(args, 3, "gate NAME ADDRESS TYPE")) return false;
    if (!Name(args, gate.name) || !Word(args, 1, "the address", gate.address)) return false;
    const auto type = args[2].kind == Token::Kind::Word ? GateTypeByName(args[2].text) : std::nullopt;
    if (!type) {
        const std::string hint = GateTypeSuggestion(args[2].text, false);
        return Fail("'" + args[2].text + "' is not a host gate type" + (hint.empty() ? "" : "; " + hint) +
                    " (unsigned16, signed16, unsigned16b, float, signed32, unsigned32, digital, string, or a code)");
    }
    gate.gateType = *type;
    const ValueShape shape = ShapeOfGate(gate.gateType);
    gates_[gate.name] = {shape, shape};
    return Set(step, gate, {});
}

bool RequestLines::Block(Tokens args, Step& step) {
    DefineBlock block;
    std::int64_t count = 0;
    if (!ExactCount(args, 3, "block NAME ADDRESS COUNT")) return false;
    if (!Name(args, block.name) || !Word(args, 1, "the address", block.address)) return false;
    if (!Number(args, 2, "the element count", INT32_MIN, INT32_MAX, count)) return false;
    block.count = static_cast<std::int32_t>(count);
    gates_[block.name] = {ShapeOfBlock(block.address, block.count, Direction::Read),
                          ShapeOfBlock(block.address, block.count, Direction::Write)};
    return Set(step, block, {});
}

bool RequestLines::Read(Tokens args, Step& step) {
    ReadRequest read;
    if (!ExactCount(args, 1, "read NAME") || !Name(args, read.name)) return false;
    const GateShapes* shapes = Known(read.name);
    return shapes != nullptr && Set(step, read, shapes->read);
}

bool RequestLines::Write(Tokens args, Step& step) {
    WriteRequest write;
    if (args.size() < 2) return Fail("usage: write NAME VALUE");
    if (!Name(args, write.name)) return false;
    const GateShapes* shapes = Known(write.name);
    if (shapes == nullptr) return false;
    if (!ParseValue(shapes->write, args.subspan(1), write.value, error_)) return false;
    return Set(step, write, shapes->write);
}

bool RequestLines::Raw(Tokens args, Step& step) {
    std::string what;
    if (!Word(args, 0, "'read' or 'write'", what)) return false;
    std::int64_t offset = 0;
    if (what == "read") {
        RawReadRequest raw{};
        std::int64_t count = 0;
        if (!ExactCount(args, 4, "raw read input|output OFFSET COUNT")) return false;
        if (!Area(args, 1, raw.input) || !Number(args, 2, "the offset", 0, INT32_MAX, offset) ||
            !Number(args, 3, "the byte count", 0, 65535, count)) {
            return false;
        }
        raw.offset = static_cast<std::uint32_t>(offset);
        raw.count = static_cast<std::uint32_t>(count);
        return Set(step, raw, ShapeOfBytes(raw.count));
    }
    if (what == "write") {
        RawWriteRequest raw{};
        if (args.size() < 3) return Fail("usage: raw write input|output OFFSET BYTES...");
        if (!Area(args, 1, raw.input) || !Number(args, 2, "the offset", 0, INT32_MAX, offset)) return false;
        if (!Bytes(args.subspan(3), raw.bytes)) return false;
        raw.offset = static_cast<std::uint32_t>(offset);
        return Set(step, raw, ShapeOfBytes(raw.bytes.size()));
    }
    return Fail("'raw' is followed by 'read' or 'write', not '" + what + "'");
}

bool RequestLines::Call(Tokens args, Step& step) {
    std::int64_t function = 0;
    if (!ExactCount(args, 1, "call FUNCTION-NUMBER")) return false;
    if (!Number(args, 0, "the function number", INT32_MIN, 0xFFFFFFFFLL, function)) return false;
    return Set(step, AnyFunction{static_cast<std::uint32_t>(function)}, {});
}

bool RequestLines::Diag(Tokens args, Step& step) {
    std::int64_t slave = 0;
    if (!ExactCount(args, 1, "diag SLAVE") || !Number(args, 0, "the slave address", 0, 255, slave)) return false;
    if (const std::string why = CheckSlaveAddress(slave); !why.empty()) return Fail(why);
    return Set(step, DiagRequest{static_cast<unsigned>(slave)}, {});
}

bool RequestLines::PauseLine(Tokens args, Step& step) {
    std::int64_t ms = 0;
    if (!ExactCount(args, 1, "pause MILLISECONDS") || !Number(args, 0, "the pause", 1, kLongestPauseMs, ms))
        return false;
    return Set(step, PauseStep{static_cast<std::uint32_t>(ms)}, {});
}

}  // namespace nuvhost
