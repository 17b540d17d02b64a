#include "scenario/runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <utility>
#include <variant>

#include "binding/card_control.hpp"
#include "diagnosis/rejected_read.hpp"
#include "diagnosis/slave_read.hpp"
#include "emulation/host_gate.hpp"
#include "gates/definition.hpp"
#include "gates/footprint.hpp"
#include "output/request_format.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/memory_type.hpp"
#include "rizuz/records.hpp"
#include "scenario/byte_order_hint.hpp"
#include "scenario/value_format.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

using emulation::kInputSelector;   // raw transfers: 'I' selects the input area
using emulation::kOutputSelector;  // any other value the output area

// A gate or block as the host keeps it (its address text, which the driver
// upper-cases in place, the locator the definition returned), and what the
// scenario knows of it.
struct HostGate : emulation::HostGate {
    bool accepted = false;
    int definedAt = 0;
    ValueShape readShape;
    ValueShape writeShape;
    std::vector<std::uint8_t> value;
};

// The driver may look a little past the end of a short address.
constexpr std::size_t kAddressSlack = 16;

// What one request did, for the expectations to look at.
struct Outcome {
    bool sent = false;
    std::int32_t result = 0;
    Value value;
    bool hasValue = false;
    const HostGate* read = nullptr;  // the gate a read took its value from
    std::string why{};               // why it failed, where nuvhost can tell
};

// The functions that start the card (once per init) before they touch it.
bool StartsTheCard(std::uint32_t function) {
    switch (function) {
        case rizuz::kCheckComm:
        case rizuz::kSingleRead:
        case rizuz::kBlockRead:
        case rizuz::kSingleWrite:
        case rizuz::kBlockWrite:
        case rizuz::kRawRead:
        case rizuz::kRawWrite: return true;
        default: return false;
    }
}

class Runner {
public:
    Runner(const Scenario& scenario, DriverInstance& host, std::ostream& out, const InitFolder& initFolder)
        : scenario_(scenario), host_(host), out_(out) {
        initFile_.folder = initFolder;
    }

    RunSummary Run() {
        for (const Step& step : scenario_.steps) RunStep(step);
        return summary_;
    }

private:
    // Every request goes through here, so that the runner knows whether the
    // card has been asked to start since the last init.
    std::int32_t Call(std::uint32_t function, void* params) {
        if (function == rizuz::kInitNuv) startTried_ = false;
        if (StartsTheCard(function)) startTried_ = true;
        const std::int32_t result = host_.Call(function, params);
        if (function == rizuz::kInitNuv) initFile_ = InitFileReadFrom(host_.Messages(), initFile_.folder);
        return result;
    }

    std::string Where(int line) const { return scenario_.file + ":" + std::to_string(line); }

    void Failure(int line, const std::string& text) {
        out_ << "  FAILED " << Where(line) << ": " << text << "\n";
        summary_.failures.push_back(Where(line) + ": " + text);
    }

    void RunStep(const Step& step) {
        out_ << Where(step.line) << ": " << step.source << "\n";
        summary_.steps.push_back({step.line, step.source, IsDriverRequest(step.action), 0, 0, false, {}, {}});
        if (const auto* pause = std::get_if<PauseStep>(&step.action)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause->ms));
            out_ << "  => paused " << pause->ms << " ms\n";
            summary_.steps.back().detail = "paused " + std::to_string(pause->ms) + " ms";
            return;
        }
        if (IsCardAction(step.action)) {
            std::string report;
            if (!ApplyCardAction(step.action, host_.Card(), report)) {
                Failure(step.line, report);
            } else if (!report.empty()) {
                out_ << "  => " << report << "\n";
            }
            summary_.steps.back().detail = report;
            ShowCheckedBytes(step);
            CheckExpectations(step, Outcome{});
            return;
        }
        ++summary_.requests;
        const Outcome outcome = std::visit([&](const auto& request) { return Send(request, step); }, step.action);
        if (!outcome.sent) return;
        summary_.steps.back().messages = host_.Messages();
        CheckExpectations(step, outcome);
    }

    // A line that checks the card shows what the card holds.
    void ShowCheckedBytes(const Step& step) {
        if (!std::holds_alternative<CardCheck>(step.action)) return;
        for (const Expectation& e : step.expectations) {
            const auto bytes = AreaBytes(e.input, host_.Card(), e.offset, e.bytes.size());
            out_ << "  => card " << host_.Card() << ": " << (e.input ? "input" : "output") << " area at " << e.offset
                 << " holds " << HexBytes(bytes) << "\n";
        }
    }

    // Prints the result line of a request; `detail` is its decoded value or locator.
    void Report(std::uint32_t function, std::int32_t result, const std::string& detail) {
        out_ << ResultLine(function, result, detail) << "\n";
        if (!host_.CardReason().empty()) out_ << "     card library: " << host_.CardReason() << "\n";
        StepRecord& record = summary_.steps.back();
        record.function = function;
        record.result = result;
        record.sent = true;
        record.detail = detail;
    }

    Outcome Finish(std::uint32_t function, std::int32_t result, const std::string& detail) {
        const NeverStartedNote note = NeverStarted(function, result);
        Report(function, result, note.full.empty() ? detail : detail + (detail.empty() ? "" : "; ") + note.full);
        return Outcome{true, result, {}, false, nullptr, note.brief};
    }

    // The driver opens the card at the first read, write or check after init,
    // not at init: a shutdown before any meets a card that was never opened,
    // and the card library refuses to take its host-ready state back.
    struct NeverStartedNote {
        std::string full;   // on the result line
        std::string brief;  // in the failure
    };
    NeverStartedNote NeverStarted(std::uint32_t function, std::int32_t result) const {
        if (function != rizuz::kEndNuv || result == 0 || host_.BoardOpened()) return {};
        if (startTried_) {
            return {"the card was never started: every start-up since init failed (its messages are above)",
                    "the card was never started (every start-up since init failed)"};
        }
        return {
            "the card was never started: the driver starts it at the first read, write or check after init, "
            "and none came before this shutdown",
            "the card was never started (no read, write or check came before the shutdown)"};
    }

    Outcome Send(const InfoRequest&, const Step&) {
        rizuz::DriverInfo info{};
        const std::int32_t result = Call(rizuz::kDriverInfo, &info);
        Outcome outcome = Finish(rizuz::kDriverInfo, result, "");
        if (result != 0) return outcome;
        const std::string name =
            info.shortName != nullptr ? std::string(info.shortName, strnlen(info.shortName, 256)) : "";
        out_ << "     short name " << Quote(name) << ", context " << info.contextSize << " bytes, words " << info.word0
             << " " << info.word16 << " " << info.word28 << "\n";
        if (info.banner != nullptr) {
            out_ << "     banner (" << strnlen(info.banner, kBannerLimit) << " bytes):\n";
            for (const std::string& line : BannerLines(info.banner)) out_ << "     " << line << "\n";
        }
        // The host allocates every context in the size the driver announced.
        if (info.contextSize > 0 && info.contextSize <= (1 << 20)) host_.AllocateContext(info.contextSize);
        outcome.value.text = name;
        outcome.hasValue = true;
        return outcome;
    }

    Outcome Send(const InitRequest& init, const Step&) {
        rizuz::InitParams params{};
        params.timeoutTicks = init.timeoutTicks;
        return Finish(rizuz::kInitNuv, Call(rizuz::kInitNuv, &params), "");
    }

    Outcome Define(const std::string& name, bool block, const std::string& address, std::int32_t gateTypeOrCount,
                   const Step& step) {
        HostGate gate;
        static_cast<emulation::HostGate&>(gate) = emulation::MakeGate(address, block, gateTypeOrCount, kAddressSlack);
        gate.definedAt = step.line;
        gate.readShape = block ? ShapeOfBlock(address, gateTypeOrCount, Direction::Read) : ShapeOfGate(gateTypeOrCount);
        gate.writeShape = block ? ShapeOfBlock(address, gateTypeOrCount, Direction::Write) : gate.readShape;
        gate.value.assign(std::max(BufferSize(gate.readShape), BufferSize(gate.writeShape)), 0);

        rizuz::GateDefinition definition = emulation::DefinitionFor(gate, block ? 0 : gateTypeOrCount);
        const std::uint32_t function = emulation::DefineFunction(gate);
        const std::int32_t result = Call(function, &definition);
        gate.locator = definition.locator;
        gate.accepted = result == 0;
        Report(function, result, result == 0 ? LocatorText(gate.locator) : "");
        gates_[name] = std::move(gate);
        return Outcome{true, result, {}, false};
    }

    Outcome Send(const DefineGate& d, const Step& step) { return Define(d.name, false, d.address, d.gateType, step); }
    Outcome Send(const DefineBlock& d, const Step& step) { return Define(d.name, true, d.address, d.count, step); }

    // A request on a gate whose definition the driver refused is not sent: the
    // host does not keep such a gate. That counts as its result not being met.
    HostGate* Usable(const std::string& name, int line) {
        HostGate& gate = gates_.at(name);
        if (gate.accepted) return &gate;
        ++summary_.expectations;
        Failure(line, "not sent: the driver refused '" + name + "' at " + Where(gate.definedAt) +
                          ", and the host does not use a gate whose definition was refused");
        RecordCheck(line, "the gate is defined", summary_.failures.back());
        return nullptr;
    }

    rizuz::GateIo GateIoOf(HostGate& gate) {
        rizuz::GateIo io{};
        io.address = gate.address.data();
        io.locator = gate.locator;
        io.count = gate.count;
        io.value = gate.value.data();
        return io;
    }

    Outcome Send(const ReadRequest& read, const Step& step) {
        HostGate* gate = Usable(read.name, step.line);
        if (gate == nullptr) return {};
        rizuz::GateIo io = GateIoOf(*gate);
        const std::uint32_t function = gate->block ? rizuz::kBlockRead : rizuz::kSingleRead;
        const std::int32_t result = Call(function, &io);
        Outcome outcome{true, result, Decode(gate->readShape, gate->value), true, gate};
        std::string detail = result == 0 ? ValueText(gate->readShape, outcome.value, gate->value)
                                         : "the host's value stays " + Show(gate->readShape, outcome.value);
        // Done, but only on the face of it: say so where the result is read.
        if (DiagReadRejected(result, host_.Messages())) detail += "; " + std::string(kRejectedDiagRead);
        Report(function, result, detail);
        return outcome;
    }

    Outcome Send(const WriteRequest& write, const Step& step) {
        HostGate* gate = Usable(write.name, step.line);
        if (gate == nullptr) return {};
        Encode(gate->writeShape, write.value, gate->value);
        rizuz::GateIo io = GateIoOf(*gate);
        const std::uint32_t function = gate->block ? rizuz::kBlockWrite : rizuz::kSingleWrite;
        const std::int32_t result = Call(function, &io);
        Outcome outcome{true, result, Decode(gate->writeShape, gate->value), true};
        std::string detail = (result == 0 ? "wrote " : "tried ") + Show(gate->writeShape, write.value);
        if (!Matches(write.value, outcome.value, 0))
            detail += ", the host's value is now " + Show(gate->writeShape, outcome.value);
        // The driver refuses writes to inputs without a word: say why.
        if (result == 1 && rizuz::AreaOf(gate->locator.typeWord) == 'R' &&
            gate->locator.typeWord != rizuz::kDiagTypeWord) {
            detail += "; an R gate is an input (the receive area), which the host only reads";
        }
        Report(function, result, detail);
        return outcome;
    }

    Outcome Send(const RawReadRequest& raw, const Step& step) {
        std::vector<std::uint8_t> buffer(BufferSize(step.shape), 0);
        rizuz::GateIo io{};
        io.address = noAddress_;
        io.locator.typeWord = raw.input ? kInputSelector : kOutputSelector;
        io.locator.offset = static_cast<std::int32_t>(raw.offset);
        io.count = static_cast<std::int32_t>(raw.count);
        io.value = buffer.data();
        const std::int32_t result = Call(rizuz::kRawRead, &io);
        Outcome outcome{true, result, Decode(step.shape, buffer), true};
        Report(17, result, result == 0 ? "bytes " + Show(step.shape, outcome.value) : "");
        return outcome;
    }

    Outcome Send(const RawWriteRequest& raw, const Step& step) {
        std::vector<std::uint8_t> buffer(BufferSize(step.shape), 0);
        std::copy(raw.bytes.begin(), raw.bytes.end(), buffer.begin());
        rizuz::GateIo io{};
        io.address = noAddress_;
        io.locator.typeWord = raw.input ? kInputSelector : kOutputSelector;
        io.locator.offset = static_cast<std::int32_t>(raw.offset);
        io.count = static_cast<std::int32_t>(raw.bytes.size());
        io.value = buffer.data();
        const std::int32_t result = Call(rizuz::kRawWrite, &io);
        return Finish(
            rizuz::kRawWrite, result,
            result == 1 && raw.input ? "the raw selector 'I' is the input area, which the driver does not write" : "");
    }

    // Functions 2 and 11 do not look at their record; the host passes one all the same.
    Outcome Send(const CheckRequest&, const Step&) {
        return Finish(rizuz::kCheckComm, Call(rizuz::kCheckComm, spare_), "");
    }
    Outcome Send(const ShutdownRequest&, const Step&) {
        return Finish(rizuz::kEndNuv, Call(rizuz::kEndNuv, spare_), "");
    }
    Outcome Send(const AnyFunction& any, const Step&) {
        std::memset(spare_, 0, sizeof spare_);
        return Finish(any.function, Call(any.function, spare_), "");
    }

    // A diag line: the slave's D block read and decoded; done only when bytes were read.
    Outcome Send(const DiagRequest& diag, const Step&) {
        startTried_ = true;
        const bool read = ReadAndDecode(host_, diag.slave, false, out_, "     ", true);
        out_ << "  => diag of slave " << diag.slave << ": " << (read ? "0 done" : "2 failed: nothing was read") << "\n";
        return Outcome{true, read ? 0 : 2, {}, false};
    }

    template <typename CardLine>
    Outcome Send(const CardLine&, const Step&) {
        return {};
    }

    void CheckExpectations(const Step& step, const Outcome& outcome) {
        bool resultExpected = false;
        std::size_t logCursor = 0;
        const auto& messages = host_.Messages();
        for (const Expectation& e : step.expectations) {
            ++summary_.expectations;
            const std::size_t failuresBefore = summary_.failures.size();
            const std::string what = "expect " + e.source + ": ";
            switch (e.kind) {
                case Expectation::Kind::Result:
                    resultExpected = true;
                    if (outcome.result != e.result) {
                        Failure(e.line, what + "the result is " + std::to_string(outcome.result) + " (" +
                                            ResultName(outcome.result) + ")");
                    }
                    break;
                case Expectation::Kind::AnyResult: resultExpected = true; break;
                case Expectation::Kind::Value:
                    if (!Matches(e.value, outcome.value, e.tolerance)) {
                        const std::string hint = outcome.read != nullptr ? OtherSetting(*outcome.read, e) : "";
                        Failure(e.line, what + "the value is " + Show(step.shape, outcome.value) +
                                            (hint.empty() ? "" : "; " + hint));
                    }
                    break;
                case Expectation::Kind::Log: {
                    const auto matches = [&](const HostMessage& m) {
                        return m.msgClass == e.msgClass &&
                               (e.pattern ? WildcardMatch(e.text, m.text) : m.text == e.text);
                    };
                    std::size_t at = logCursor;
                    while (at < messages.size() && !matches(messages[at])) ++at;
                    if (at < messages.size()) {
                        logCursor = at + 1;
                    } else {
                        Failure(e.line,
                                what + (logCursor == 0 ? "no such message was logged"
                                                       : "no such message was logged after the one expected before"));
                    }
                    break;
                }
                case Expectation::Kind::NoLog:
                    if (!messages.empty()) {
                        Failure(e.line, what + std::to_string(messages.size()) + " messages were logged, the first " +
                                            MessageText(messages.front()));
                    }
                    break;
                case Expectation::Kind::CardBytes: {
                    const auto bytes = AreaBytes(e.input, host_.Card(), e.offset, e.bytes.size());
                    if (bytes != e.bytes) Failure(e.line, what + "the card holds " + HexBytes(bytes));
                    break;
                }
            }
            RecordCheck(e.line, "expect " + e.source,
                        summary_.failures.size() > failuresBefore ? summary_.failures.back() : "");
        }
        if (outcome.sent && !resultExpected) ++summary_.expectations;
        if (outcome.sent && !resultExpected && outcome.result != 0) {
            const std::string firstDo = outcome.why.empty() || startTried_ ? "" : "read or write a gate first, or ";
            Failure(step.line, "the result is " + std::to_string(outcome.result) + " (" + ResultName(outcome.result) +
                                   "), not 0 (done)" + (outcome.why.empty() ? "" : ": " + outcome.why) + "; " +
                                   firstDo + "write 'expect " + ResultName(outcome.result) +
                                   "' if that is what should happen");
        }
        if (outcome.sent && !resultExpected) {
            RecordCheck(step.line, "expect done (implied)", outcome.result != 0 ? summary_.failures.back() : "");
        }
    }

    void RecordCheck(int line, std::string expectation, std::string failure) {
        summary_.checks.push_back({line, std::move(expectation), std::move(failure), summary_.steps.size() - 1});
    }

    // A read that missed its value: would the card's bytes have matched with the other SWAP or CONVERT?
    std::string OtherSetting(const HostGate& gate, const Expectation& e) {
        Definition definition;
        definition.block = gate.block;
        definition.gateTypeOrCount = gate.count;
        definition.address = gate.address.data();
        definition.locator = gate.locator;
        const Footprint f = FootprintOf(definition);
        if (f.area != 'S' && f.area != 'R') return {};
        const auto bytes = AreaBytes(f.area == 'R', host_.Card(), f.first, f.size);
        return ByteOrderHint(gate.readShape, {bytes, host_.Swap(), host_.Convert()}, e.value, e.tolerance, initFile_);
    }

    const Scenario& scenario_;
    DriverInstance& host_;
    std::ostream& out_;
    RunSummary summary_;
    std::map<std::string, HostGate> gates_;
    InitFileRead initFile_;                     // what the last init made of the init file
    bool startTried_ = false;                   // a request since the last init has tried to start the card
    alignas(8) unsigned char spare_[256] = {};  // the record of requests that take none
    char noAddress_[1] = {};                    // raw transfers carry no address
};

}  // namespace

RunSummary RunScenario(const Scenario& scenario, DriverInstance& host, std::ostream& out,
                       const InitFolder& initFolder) {
    return Runner(scenario, host, out, initFolder).Run();
}

}  // namespace nuvhost
