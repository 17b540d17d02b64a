#include "data/vector_unit.hpp"

#if defined(__i386__)
#include <cpuid.h>
#endif

namespace rizuz {

bool HasVectorUnit() {
#if defined(__x86_64__)
    return true;  // SSE2 is part of the 64-bit instruction set
#elif defined(__i386__)
    // The build is for i686, and every i686 processor has cpuid with its
    // leaf 1; so the check for cpuid itself (toggling a flag bit, which
    // valgrind cannot follow) is left out.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    return (edx & bit_SSE2) != 0;
#else
    return false;
#endif
}

}  // namespace rizuz
