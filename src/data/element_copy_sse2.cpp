// The SSE2 route: the kernels of vector_lanes.hpp over 16 bytes with SSE2's
// integer operations, compiled for SSE2 (the rest of the DLL stays plain
// i686). SSE2 has no byte shuffle, no absolute value and no sign operation:
// the unit below builds each from word shuffles, shifts, masks and compares.
#include <cstddef>
#include <cstdint>

#include "data/conversions.hpp"
#include "data/element_loops.hpp"
#include "data/vector_kernels.hpp"

#if defined(__i386__) || defined(__x86_64__)

#include <emmintrin.h>

// Everything below uses SSE2 (see vector_lanes.hpp).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#include "data/vector_lanes.hpp"

namespace rizuz::sse2 {
namespace {

struct Unit : vector::Ops128<Unit> {
    // Each lane's 16-bit halves exchanged (words 1 0 3 2).
    RIZUZ_VECTOR_INLINE static Vec ExchangeHalves(Vec v) {
        constexpr int kExchange = 0xB1;
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kExchange), kExchange);
    }

    RIZUZ_VECTOR_INLINE static Vec Swap16(Vec v) { return Or(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }

    RIZUZ_VECTOR_INLINE static Vec Reverse32(Vec v) { return Swap16(ExchangeHalves(v)); }

    // The card's e, m2, m1, m0 to 0, m0, m1, m2. Exchanging the halves gives
    // m1, m0, e, m2: m0 and m2 in place, and m1 stands in place in the card's
    // own lane. Two masks and an or take them, where a whole reversal would
    // take three shifts more: the kernels are limited by how many operations
    // a step takes.
    RIZUZ_VECTOR_INLINE static Vec SwappedMantissaUp(Vec card) {
        return Or(And(ExchangeHalves(card), Constant(0xFF00FF00u)), And(card, Constant(0x00FF0000u)));
    }

    // (v ^ s) - s with s the sign mask: 0x80000000 stays itself.
    RIZUZ_VECTOR_INLINE static Vec Abs32(Vec v) {
        const Vec negative = NegativeMask32(v);
        return Sub32(Xor(v, negative), negative);
    }

    // `v` where `nonNegative` is not 0, 0 where it is.
    RIZUZ_VECTOR_INLINE static Vec KeepWhereNonZero(Vec v, Vec nonNegative) {
        return AndNot(Equal32(nonNegative, Zero()), v);
    }
};

}  // namespace

const VectorKernels kKernels = vector::Kernels<Unit>::kTable;

}  // namespace rizuz::sse2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
