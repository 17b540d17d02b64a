// The vector units the block loops can use. The DLL is built for plain i686
// and may run on a plant PC without any of them, so the block loops take a
// vector route only when the processor says so. Function 1 asks once per
// context and keeps the answer in `DriverContext::vectorUnit`: the question
// itself (cpuid, xgetbv) costs far more than a small block when the PC is a
// virtual machine, and the driver keeps no state of its own outside the context.
#pragma once

#include <cstdint>

namespace rizuz {

// The context's vectorUnit byte. Each unit implies the one before it: a
// processor with AVX2 has SSE2.
enum class VectorUnit : std::uint8_t {
    kNone = 0,  // the plain loops only
    kSse2 = 1,  // 16-byte steps
    kAvx2 = 2,  // 32-byte steps, the last 16 bytes by SSE2
};

// The best unit this processor has and the operating system saves on a task
// switch. Asks the processor on every call; it keeps nothing.
VectorUnit ProcessorVectorUnit();

// The route a context's byte names; a byte of any other value, as in a context
// that has not been through function 1, names the plain route.
constexpr VectorUnit RouteOf(std::uint8_t contextByte) {
    return contextByte == static_cast<std::uint8_t>(VectorUnit::kSse2)   ? VectorUnit::kSse2
           : contextByte == static_cast<std::uint8_t>(VectorUnit::kAvx2) ? VectorUnit::kAvx2
                                                                         : VectorUnit::kNone;
}

}  // namespace rizuz
