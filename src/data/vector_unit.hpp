// Whether this processor has the SSE2 vector unit. The DLL is built for plain
// i686 and may run on a plant PC without it, so the block loops take their
// vector route only when the processor says so. Function 1 asks once per
// context and keeps the answer in `DriverContext::vectorUnit`: the question
// itself (cpuid) costs far more than a small block when the PC is a virtual
// machine, and the driver keeps no state of its own outside the context.
#pragma once

namespace rizuz {

// True when the SSE2 route of element_copy.hpp may run here. Asks the
// processor on every call; it keeps nothing.
bool HasVectorUnit();

}  // namespace rizuz
