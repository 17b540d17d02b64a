#include "data/vector_unit.hpp"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace rizuz {

#if defined(__i386__) || defined(__x86_64__)
namespace {

// XCR0: which register states the operating system saves. AVX needs the SSE
// (bit 1) and the upper halves of the YMM registers (bit 2). Written as the
// instruction, so that this file needs no instruction-set option.
std::uint32_t SavedRegisterStates() {
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

}  // namespace

VectorUnit ProcessorVectorUnit() {
    // The build is for i686, and every i686 processor has cpuid with its
    // leaves 0 and 1; so the check for cpuid itself (toggling a flag bit,
    // which valgrind cannot follow) is left out.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    const unsigned highestLeaf = eax;
    __cpuid(1, eax, ebx, ecx, edx);
#if defined(__i386__)
    if ((edx & bit_SSE2) == 0) return VectorUnit::kNone;
#endif  // on x86-64 SSE2 is part of the instruction set
    if ((ecx & bit_SSSE3) == 0) return VectorUnit::kSse2;
    constexpr std::uint32_t kSseAndAvxStates = 0x6;
    const bool avxSaved = (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 &&
                          (SavedRegisterStates() & kSseAndAvxStates) == kSseAndAvxStates;
    if (avxSaved && highestLeaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        if ((ebx & bit_AVX2) != 0) return VectorUnit::kAvx2;
    }
    return VectorUnit::kSsse3;
}

#else

VectorUnit ProcessorVectorUnit() { return VectorUnit::kNone; }

#endif

}  // namespace rizuz
