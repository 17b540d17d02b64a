// The one check every fuzz target makes: an invariant that does not hold
// stops the run with a message; libFuzzer keeps the input as a crash, the
// replay program fails its test.
#pragma once

namespace fuzz {

[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace fuzz

#define FUZZ_REQUIRE(condition) ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))
