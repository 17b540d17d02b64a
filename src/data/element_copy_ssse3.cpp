// The SSSE3 route: the kernels of vector_lanes.hpp over 16 bytes with
// SSSE3's byte shuffle, absolute value and sign operation, compiled for SSSE3
// (the rest of the DLL stays plain i686). Every processor with AVX2 has it
// too, and the AVX2 route leaves its last 16 bytes to this one.
#include <cstddef>
#include <cstdint>

#include "data/conversions.hpp"
#include "data/element_loops.hpp"
#include "data/vector_kernels.hpp"

#if defined(__i386__) || defined(__x86_64__)

#include <tmmintrin.h>

// Everything below uses SSSE3 (see vector_lanes.hpp).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#include "data/vector_lanes.hpp"

namespace rizuz::ssse3 {
namespace {

struct Unit : vector::Ops128<Unit>, vector::ShuffleOps<Unit> {
    RIZUZ_VECTOR_INLINE static Vec Shuffle(Vec v, const vector::BytePattern& pattern) {
        return _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.source)));
    }
    RIZUZ_VECTOR_INLINE static Vec Abs32(Vec v) { return _mm_abs_epi32(v); }
    RIZUZ_VECTOR_INLINE static Vec KeepWhereNonZero(Vec v, Vec nonNegative) { return _mm_sign_epi32(v, nonNegative); }
};

}  // namespace

const VectorKernels kKernels = vector::Kernels<Unit>::kTable;

}  // namespace rizuz::ssse3

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
