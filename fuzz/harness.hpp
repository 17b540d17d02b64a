// What every fuzz target shares: a reader over the fuzzer's bytes, host
// buffers fenced by guard bytes, the host's context block, and a checking
// message sink. The targets build with clang and libFuzzer (fuzz preset) and,
// unchanged, with g++ into replay programs that run the committed corpora as
// ordinary tests (tests/proof).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulation/guarded.hpp"
#include "emulation/host_context.hpp"
#include "emulation/host_gate.hpp"
#include "require.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/nuv_main.hpp"
#include "rizuz/records.hpp"

namespace fuzz {

// Takes the fuzzer's bytes front to back; past the end everything reads 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::size_t Remaining() const { return Empty() ? 0 : size_ - at_; }
    std::uint8_t Byte();
    std::uint16_t U16();
    std::int32_t I32();
    // Up to `limit` bytes, fewer near the end.
    std::string Bytes(std::size_t limit);
    // Everything left.
    std::string Rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Guarded host buffers and records, and the host's context block: the one host
// emulation of the project (emulation/).
using emulation::Guarded;
using emulation::GuardedRecord;
using emulation::GuardedText;

// The host's context block: the announced 1052 bytes, guarded, requests
// through the NuvMain the target links.
class HostContext : public emulation::HostContext {
public:
    HostContext() : emulation::HostContext(&NuvMain) {}
    rizuz::DriverContext& context() { return *emulation::HostContext::context(); }
};

// Messages the driver sent since the last ResetMessages. The sink itself stops
// the run on a class other than 8 or 32, a null format or a format with a
// line end.
struct MessageStats {
    unsigned total;
    unsigned detail;  // class 8
    unsigned event;   // class 32
};
void ResetMessages();
MessageStats Messages();
// Text of the first message since ResetMessages (empty when none).
const std::string& FirstMessage();

// Calls the driver made to the soft card, all kinds together, since Reset.
unsigned CardCallTotal();

// The soft card back at power-on with its call log off (faster; the targets
// only use the call counts).
void ResetCard();

// The defined length of a string gate as the host reads it from the address
// ("%02u" from position 5, or after the 'L' of the extended form); 0 when no
// digit stands there. The host sizes a string gate's value buffer from it.
unsigned HostStringLength(const char* address);

// Upper-case ASCII letters, nothing else: what the parser does to the text.
std::string UpperAscii(std::string text);

// Makes and enters a fresh empty directory for the run, so no init file of
// the surroundings is read and files the targets write stay private.
void EnterScratchDirectory();

}  // namespace fuzz

// libFuzzer's entry; the replay program calls it for every corpus file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
