// Card lines: the soft card's process data, loopback, communication bit,
// injected faults and DP slaves, set from a scenario.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cards/soft/soft_card.hpp"
#include "scenario/lines.hpp"
#include "scenario/scenario.hpp"
#include "scenario/tokenizer.hpp"
#include "shared/text.hpp"

namespace nuvhost {

bool CardLines::Card(Tokens args, Step& step) {
    std::string what;
    if (!Word(args, 0, "what to do with the card", what)) return false;
    const Tokens rest = args.subspan(1);
    if (what == "input" || what == "output") {
        CardPut put{};
        return CardArea(args, 0, put.input, put.offset, put.bytes) && Set(step, put, {});
    }
    if (what == "loopback") {
        CardLoopback loop{};
        return OnOff(rest, "card loopback on|off", loop.on) && Set(step, loop, {});
    }
    if (what == "comm") {
        if (rest.size() != 1) return Fail("usage: card comm on|off|auto");
        const std::string& mode = rest[0].text;
        if (mode == "on") return Set(step, CardComm{softcard::CommBit::On}, {});
        if (mode == "off") return Set(step, CardComm{softcard::CommBit::Off}, {});
        if (mode == "auto") return Set(step, CardComm{softcard::CommBit::FollowHostReady}, {});
        return Fail("usage: card comm on|off|auto");
    }
    if (what == "fail") return Fault(rest, step);
    if (what == "heal") return NoArgs(rest, "card heal") && Set(step, CardHeal{}, {});
    if (what == "slave") {
        constexpr const char* kUsage = "usage: card slave NUMBER diag BYTES...  or  card slave NUMBER absent";
        CardSlaveDiag diag{};
        std::int64_t slave = 0;
        const bool absent = rest.size() == 2 && rest[1].text == "absent";
        if (!absent && (rest.size() < 3 || rest[1].text != "diag")) return Fail(kUsage);
        if (!Number(rest, 0, "the slave address", 0, 255, slave)) return false;
        if (!absent && !Bytes(rest.subspan(2), diag.bytes)) return false;
        diag.slave = static_cast<unsigned>(slave);
        diag.absent = absent;
        return Set(step, diag, {});
    }
    return Fail("unknown card control '" + what + "' (input, output, loopback, comm, fail, heal, slave)");
}

bool CardLines::OnOff(Tokens args, const char* usage, bool& on) {
    if (args.size() != 1 || (args[0].text != "on" && args[0].text != "off")) {
        return Fail(std::string("usage: ") + usage);
    }
    on = args[0].text == "on";
    return true;
}

bool CardLines::Fault(Tokens args, Step& step) {
    constexpr const char* kUsage = "usage: card fail CALL CODE [times N | always] [after N]";
    if (args.size() < 2) return Fail(kUsage);
    CardFail fail{softcard::Call::OpenDriver, 0, 1, 1};
    bool known = false;
    for (unsigned c = 0; c < softcard::kCallCount && !known; ++c) {
        const auto call = static_cast<softcard::Call>(c);
        const std::string name = softcard::CallName(call);
        if (EqualsIgnoringCase(args[0].text, name) || EqualsIgnoringCase("Dev" + args[0].text, name)) {
            fail.call = call;
            known = true;
        }
    }
    if (!known)
        return Fail("'" + args[0].text + "' is not one of the eleven card calls (DevOpenDriver ... DevSetHostState)");
    std::int64_t code = 0;
    if (!Number(args, 1, "the failure code", INT16_MIN, INT16_MAX, code)) return false;
    if (code == 0) return Fail("0 is the success code; a failing call needs another");
    fail.code = static_cast<std::int16_t>(code);
    for (std::size_t at = 2; at < args.size(); at += 2) {
        std::int64_t n = 0;
        if (args[at].text == "always") {
            fail.times = softcard::kForever;
            --at;  // takes no number
        } else if (args[at].text == "times") {
            if (!Number(args, at + 1, "the number of failing calls", 1, 1000000, n)) return false;
            fail.times = static_cast<unsigned>(n);
        } else if (args[at].text == "after") {
            if (!Number(args, at + 1, "the number of calls let through", 0, 1000000, n)) return false;
            fail.nth = static_cast<unsigned>(n) + 1;
        } else {
            return Fail(kUsage);
        }
    }
    return Set(step, fail, {});
}

}  // namespace nuvhost
