// The vector routes of the block loops, one table of kernels each. A kernel
// does a whole block: its unit's steps (16 or 32 bytes), then a narrower
// route's step where the unit has one, then the plain loop of
// element_loops.hpp for the few elements left. The kernels are written once
// (vector_lanes.hpp) and compiled once per instruction set, each in its own
// file, while the rest of the DLL stays plain i686: call a route's kernels
// only when ProcessorVectorUnit() named that unit or a later one.
//
// The element orders and conversions are those of conversions.hpp, lane by
// lane; tests/data/float_exhaustive.cpp holds every route to one model over
// every 32-bit pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "rizuz/vector_unit.hpp"

namespace rizuz {

struct VectorKernels {
    // 16-bit elements with their two bytes exchanged (either direction).
    void (*swapElements16)(std::uint8_t* to, const std::uint8_t* from, std::size_t count);
    // 32-bit elements with their four bytes reversed (either direction).
    void (*reverseElements32)(std::uint8_t* to, const std::uint8_t* from, std::size_t count);
    // Siemens floats from the card to IEEE singles for the host, Reverse32 first with `swap`.
    void (*cardToHostSiemens)(std::uint8_t* host, const std::uint8_t* card, std::size_t count, bool swap);
    // IEEE singles from the host to Siemens floats on the card, Reverse32 last with `swap`.
    void (*hostToCardSiemens)(std::uint8_t* card, const std::uint8_t* host, std::size_t count, bool swap);
};

#if defined(__i386__) || defined(__x86_64__)

namespace sse2 {
extern const VectorKernels kKernels;  // element_copy_sse2.cpp
}
namespace ssse3 {
extern const VectorKernels kKernels;  // element_copy_ssse3.cpp
}
namespace avx2 {
extern const VectorKernels kKernels;  // element_copy_avx2.cpp: 32-byte steps, then SSSE3's
}

// Indexed by the context's vectorUnit byte, as RouteOf() leaves it.
inline constexpr const VectorKernels* kKernelsByUnit[] = {nullptr, &sse2::kKernels, &ssse3::kKernels, &avx2::kKernels};
static_assert(static_cast<unsigned>(VectorUnit::kAvx2) + 1 == std::size(kKernelsByUnit));

inline const VectorKernels* KernelsOf(VectorUnit unit) { return kKernelsByUnit[static_cast<unsigned>(unit)]; }

#else  // not an x86 build: the plain loops do everything

inline const VectorKernels* KernelsOf(VectorUnit) { return nullptr; }

#endif

}  // namespace rizuz
