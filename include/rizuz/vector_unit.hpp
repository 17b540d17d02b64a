// The routes of the block loops, as the context's `vectorUnit` byte names
// them. Function 1 sets the byte from the processor; the tests and the
// benchmarks set it to hold each route to its proof and its figure.
#pragma once

#include <cstdint>

namespace rizuz {

// The context's vectorUnit byte. Each unit implies the ones before it: a
// processor with AVX2 has SSSE3, one with SSSE3 has SSE2.
enum class VectorUnit : std::uint8_t {
    kNone = 0,   // the plain loops only
    kSse2 = 1,   // 16-byte steps
    kSsse3 = 2,  // 16-byte steps with a byte shuffle, an absolute value and a sign operation
    kAvx2 = 3,   // 32-byte steps, the last 16 bytes by SSSE3
};

// Every route by its name, in the order of the units.
struct VectorRoute {
    VectorUnit unit;
    const char* name;
};
inline constexpr VectorRoute kVectorRoutes[] = {
    {VectorUnit::kNone, "plain"},
    {VectorUnit::kSse2, "SSE2"},
    {VectorUnit::kSsse3, "SSSE3"},
    {VectorUnit::kAvx2, "AVX2"},
};

}  // namespace rizuz
