#include "data/vector_unit.hpp"

#if defined(__i386__)
#include <cpuid.h>
#endif

namespace rizuz {

bool HasVectorUnit() {
#if defined(__x86_64__)
    return true;  // SSE2 is part of the 64-bit instruction set
#elif defined(__i386__)
    // __get_cpuid first checks that the processor has cpuid at all (a 486 may not).
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (edx & bit_SSE2) != 0;
#else
    return false;
#endif
}

}  // namespace rizuz
