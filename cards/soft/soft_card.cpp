// The soft card's state and its control API. The eleven library calls that
// work on this state live in card_calls.cpp.
#include "cards/soft/soft_card_state.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "cards/soft/dp_master.hpp"

namespace softcard {

namespace {

void PowerOn(State& s);

}  // namespace

// Built and powered on at first use, so a process that never calls Reset still finds closed boards
// with default replies.
State& TheCard() {
    static State state = [] {
        State fresh;
        PowerOn(fresh);
        return fresh;
    }();
    return state;
}

namespace {

// The count is the number of leading entries with a name; the value-initialised entries left over
// from a shorter brace list have a null name and end it.
constexpr CallInfo Info(const char* name, std::uint16_t ordinal,
                        std::array<CallArgument, kMaxCallArguments> arguments) {
    std::size_t count = 0;
    while (count < arguments.size() && arguments[count].name != nullptr) ++count;
    return CallInfo{name, ordinal, arguments, count};
}
// Records each parameter's name as text and whether its type is a pointer.
#define SOFTCARD_ARGUMENT_INFO(type, name) \
    CallArgument { #name, std::is_pointer_v < type> }
#define SOFTCARD_CALL_INFO(call, ordinal, parameters) Info("Dev" #call, ordinal, {RIZUZ_CARD_CALL_UNPACK parameters}),
// InfoOf indexes this table by the Call value, so the order of RIZUZ_CARD_CALLS must match the
// Call enumeration.
constexpr CallInfo kCalls[kCallCount] = {RIZUZ_CARD_CALLS(SOFTCARD_CALL_INFO, SOFTCARD_ARGUMENT_INFO)};
#undef SOFTCARD_CALL_INFO
#undef SOFTCARD_ARGUMENT_INFO

// Zero-fills the field first, so a shorter text is padded with NULs and a text as long as the
// field has no terminator.
void PutText(std::uint8_t* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(size, std::strlen(text)));
}

// Most significant byte first: 0x00003030 becomes 00 00 30 30.
void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// Board information numbers are in the machine's byte order.
template <typename T>
void PutNative(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

Board& BoardOf(unsigned card) { return TheCard().boards[card % kBoardCount]; }

// Boards go back to closed, uninitialised, zeroed and with default replies; logging ends up on,
// with the log, counts, faults and trace hook cleared.
void PowerOn(State& s) {
    for (unsigned card = 0; card < kBoardCount; ++card) {
        Board& b = s.boards[card];
        b.input.fill(0);
        b.output.fill(0);
        b.driverOpen = b.initialised = b.hostReady = false;
        b.loopback = false;
        b.commBit = CommBit::FollowHostReady;
        b.replies = DefaultReplies(card);
        // Emptying the mailbox needs only the counters, because PostMessage clears each slot
        // before filling it.
        b.mailboxHead = b.mailboxCount = 0;
    }
    s.faults = {};
    s.counts = {};
    s.log.clear();
    s.logOn = true;
    s.trace = nullptr;
}

}  // namespace

const CallInfo& InfoOf(Call call) { return kCalls[static_cast<unsigned>(call)]; }
const char* CallName(Call call) { return InfoOf(call).name; }
std::uint16_t CallOrdinal(Call call) { return InfoOf(call).ordinal; }

std::uint32_t CallRecord::Argument(std::string_view name) const {
    const CallInfo& info = InfoOf(call);
    // Table index 0 is skipped because args holds only the arguments after the card: for
    // DevGetInfo, "size" sits at table index 2 and in args[1]. An unknown name or a too-short args
    // throws.
    for (std::size_t i = 1; i < info.argumentCount; ++i) {
        if (name == info.arguments[i].name && i - 1 < args.size()) return args[i - 1];
    }
    throw std::invalid_argument(std::string(info.name) + " has no argument " + std::string(name));
}

Replies DefaultReplies(unsigned card) {
    Replies r{};
    // Board information: a 16-byte name, then one 10-byte entry per board.
    PutText(r.boardInfo.data(), 16, "SOFTCARD V1.00");
    for (unsigned n = 0; n < kBoardCount; ++n) {
        std::uint8_t* entry = r.boardInfo.data() + 16 + 10 * n;
        PutNative<std::uint16_t>(entry + 0, static_cast<std::uint16_t>(n));  // board number
        PutNative<std::uint16_t>(entry + 2, 1);                              // available
        // Each board's memory address is 0x2000 above the previous board's.
        PutNative<std::uint32_t>(entry + 4, 0x000CA000u + 0x2000u * n);      // dual-port memory
        PutNative<std::uint16_t>(entry + 8, static_cast<std::uint16_t>(0));  // polled, no IRQ
    }
    PutBigEndian32(r.version.data() + 0, 0x20261211u);         // date
    PutBigEndian32(r.version.data() + 4, 0x00003030u);         // device number
    // Adding the card number gives each card its own serial number.
    PutBigEndian32(r.version.data() + 8, 0x00010000u + card);  // serial number
    PutBigEndian32(r.version.data() + 12, 0);                  // reserved
    PutText(r.version.data() + 16, 16, "SOFTCARD-OS");
    PutText(r.firmware.data() + 0, 16, "PROFIBUS-DPM");
    PutText(r.firmware.data() + 16, 16, "V1.00 soft");
    r.device[0] = 0;
    r.device[1] = 3;   // type
    r.device[2] = 30;  // model
    PutText(r.device.data() + 3, 3, "SFT");
    return r;
}

void Reset() {
    PowerOn(TheCard());
    dp::Reset();
}

std::span<std::uint8_t, kAreaSize> InputArea(unsigned card) { return BoardOf(card).input; }
std::span<std::uint8_t, kAreaSize> OutputArea(unsigned card) { return BoardOf(card).output; }
void SetLoopback(unsigned card, bool on) { BoardOf(card).loopback = on; }
void SetCommBit(unsigned card, CommBit mode) { BoardOf(card).commBit = mode; }
Replies& RepliesOf(unsigned card) { return BoardOf(card).replies; }

BoardStatus Status(unsigned card) {
    const Board& b = BoardOf(card);
    return {b.driverOpen, b.initialised, b.hostReady};
}

void FailCall(Call call, std::int16_t code, unsigned nth, unsigned times) {
    // nth counts from 1: nth 3 lets two calls pass and fails the third; nth 0 and nth 1 both fail
    // the next call.
    TheCard().faults[static_cast<unsigned>(call)] = Fault{code, nth == 0 ? 0 : nth - 1, times};
}

void ClearFaults() { TheCard().faults = {}; }

unsigned CallCount(Call call) { return TheCard().counts[static_cast<unsigned>(call)]; }
void SetCallLog(bool on) { TheCard().logOn = on; }
const std::deque<CallRecord>& CallLog() { return TheCard().log; }
void ClearCallLog() { TheCard().log.clear(); }
void SetTraceHook(std::function<void(const CallRecord&)> hook) { TheCard().trace = std::move(hook); }

// The mailbox is a ring: the next free slot is head plus count, modulo the depth. A full mailbox
// returns false and keeps its contents; short messages are zero-padded, long ones cut to
// kMessageSize.
bool PostMessage(unsigned card, std::span<const std::uint8_t> message) {
    Board& b = BoardOf(card);
    if (b.mailboxCount == kMailboxDepth) return false;
    auto& slot = b.mailbox[(b.mailboxHead + b.mailboxCount) % kMailboxDepth];
    slot.fill(0);
    std::memcpy(slot.data(), message.data(), std::min(message.size(), kMessageSize));
    ++b.mailboxCount;
    return true;
}

std::size_t PendingMessages(unsigned card) { return BoardOf(card).mailboxCount; }

// Takes the oldest message first; an empty mailbox returns false and leaves `out` untouched.
bool TakeMessage(unsigned card, std::array<std::uint8_t, kMessageSize>& out) {
    Board& b = BoardOf(card);
    if (b.mailboxCount == 0) return false;
    out = b.mailbox[b.mailboxHead];
    b.mailboxHead = (b.mailboxHead + 1) % kMailboxDepth;
    --b.mailboxCount;
    return true;
}

// The first `skip` calls pass through untouched; after that, each hit lowers `times` unless it is
// kForever.
bool ConsumeFault(Call call, std::int16_t& code) {
    Fault& f = TheCard().faults[static_cast<unsigned>(call)];
    if (f.times == 0) return false;
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    if (f.times != kForever) --f.times;
    code = f.code;
    return true;
}

// The trace hook sees each record before it is stored; at kCallLogDepth the oldest record is
// dropped, so the log stays bounded.
void Record(CallRecord&& record) {
    State& s = TheCard();
    if (s.trace) s.trace(record);
    if (s.log.size() == kCallLogDepth) s.log.pop_front();
    s.log.push_back(std::move(record));
}

}  // namespace softcard
