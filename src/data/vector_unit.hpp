// The vector units the block loops can use. The DLL is built for plain i686
// and may run on a plant PC without any of them, so the block loops take a
// vector route only when the processor says so. Function 1 asks once per
// context and keeps the answer in `DriverContext::vectorUnit`: the question
// itself (cpuid, xgetbv) costs far more than a small block when the PC is a
// virtual machine, and the driver keeps no state of its own outside the context.
#pragma once

#include <cstdint>

#include "rizuz/vector_unit.hpp"

namespace rizuz {

// The best unit this processor has and the operating system saves on a task
// switch. Asks the processor on every call; it keeps nothing.
VectorUnit ProcessorVectorUnit();

// The route a context's byte names; a byte of any other value, as in a context
// that has not been through function 1, names the plain route.
constexpr VectorUnit RouteOf(std::uint8_t contextByte) {
    return contextByte <= static_cast<std::uint8_t>(VectorUnit::kAvx2) ? static_cast<VectorUnit>(contextByte)
                                                                       : VectorUnit::kNone;
}

}  // namespace rizuz
