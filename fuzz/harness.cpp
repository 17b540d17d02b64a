/*
 * Shared harness support. Input reads the fuzzer's bytes front to back as little-endian integers
 * or strings, with a cursor that never passes the end. The host message function `err` checks each
 * driver message, formats it, and records it in file-local counters and first-message text, which
 * ResetMessages clears and Messages and FirstMessage read. The card helpers total the soft card's
 * call counts and reset it. The string helpers read a gate's length digits from its address.
 */
#include "harness.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "cards/soft/soft_card.hpp"
#include "emulation/scratch_folder.hpp"
#include "rizuz/host_log.hpp"

namespace fuzz {

// ---- Input ---------------------------------------------------------------

std::uint8_t Input::Byte() { return at_ < size_ ? data_[at_++] : 0; }

// The low byte is read in its own statement so it is always taken first; inside one expression the
// order of the two Byte() calls would be unspecified. Bytes 0x34, 0x12 give 0x1234.
std::uint16_t Input::U16() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

// Four bytes, lowest first, with missing ones read as 0; the cast gives the two's-complement
// value, so four 0xFF bytes give -1.
std::int32_t Input::I32() {
    std::uint32_t value = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(Byte()) << shift;
    return static_cast<std::int32_t>(value);
}

// Clamped to what is left, so a large limit or spent input just yields a shorter or empty string,
// and the cursor never passes size_.
std::string Input::Bytes(std::size_t limit) {
    const std::size_t n = limit < Remaining() ? limit : Remaining();
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
}

std::string Input::Rest() { return Bytes(Remaining()); }

// ---- Message sink --------------------------------------------------------

namespace {

MessageStats g_stats{};
std::string g_first;

}  // namespace

// Call before the run whose messages are checked; counts and first text otherwise accumulate
// across runs.
void ResetMessages() {
    g_stats = {};
    g_first.clear();
}

MessageStats Messages() { return g_stats; }
const std::string& FirstMessage() { return g_first; }

// ---- Soft card -----------------------------------------------------------

unsigned CardCallTotal() {
    unsigned total = 0;
    // Sums the count of every call kind with an index below kCallCount.
    for (unsigned c = 0; c < softcard::kCallCount; ++c) total += softcard::CallCount(static_cast<softcard::Call>(c));
    return total;
}

void ResetCard() {
    softcard::Reset();
    softcard::SetCallLog(false);
}

// ---- Host-side helpers ---------------------------------------------------

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "%02u": white space skipped, a sign and the digits share the width of 2.
unsigned TwoDigitField(const char* text) {
    while (IsSpace(*text)) ++text;
    // A sign uses up one of the two characters: "+7" gives 7, "-5" gives 0, " 123" gives 12.
    unsigned width = 2;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
        --width;
    }
    unsigned value = 0;
    unsigned digits = 0;
    for (; digits < width && IsDigit(*text); ++digits, ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
    // No digit after the optional sign, as in "x9" or "-", reads as 0.
    if (digits == 0) return 0;
    return negative && value != 0 ? 0 : value;  // a negative length gives the host nothing to size
}

}  // namespace

// If the third character is 'X', digits follow it and an 'L' must come next, with the field after
// it ("ABX12L08" gives 8, no 'L' gives 0). Otherwise the field starts at position 5 ("ABCDE10"
// gives 10). The address must not be null.
unsigned HostStringLength(const char* address) {
    const std::size_t length = std::strlen(address);
    if (length > 2 && address[2] == 'X') {
        std::size_t at = 3;
        while (at < length && IsDigit(address[at])) ++at;
        return at < length && address[at] == 'L' ? TwoDigitField(address + at + 1) : 0;
    }
    return length > 5 ? TwoDigitField(address + 5) : 0;
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

namespace {
std::filesystem::path g_scratch;
void LeaveScratchDirectory() {
    std::error_code ignored;
    // Errors are ignored; remove only deletes an empty directory.
    std::filesystem::remove(g_scratch, ignored);
}
}  // namespace

void EnterScratchDirectory() {
    g_scratch = emulation::MakeScratchFolder("rizuz-fuzz");
    FUZZ_REQUIRE(!g_scratch.empty());
    std::error_code error;
    std::filesystem::current_path(g_scratch, error);
    FUZZ_REQUIRE(!error);
    std::atexit(LeaveScratchDirectory);  // the targets leave it empty
}

}  // namespace fuzz

// The host's message function: checks what the driver hands it and formats
// the text as the host would, so a bad argument shows under the sanitizers.
extern "C" int err(int msgClass, const char* format, ...) {
    FUZZ_REQUIRE(msgClass == rizuz::kDetail || msgClass == rizuz::kEvent);
    FUZZ_REQUIRE(format != nullptr);
    FUZZ_REQUIRE(std::strpbrk(format, "\r\n") == nullptr);
    char text[2048];
    va_list args;
    va_start(args, format);
    // Longer texts are cut at 2047 characters, but every argument is still formatted, so a
    // mismatched one shows under the sanitizers.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ++fuzz::g_stats.total;
    ++(msgClass == rizuz::kDetail ? fuzz::g_stats.detail : fuzz::g_stats.event);
    // Only the first message's text is kept; later ones only raise the counts.
    if (fuzz::g_stats.total == 1) fuzz::g_first = text;
    return 0;
}
