// The AVX2 route: the kernels of vector_lanes.hpp over 32 bytes, compiled for
// AVX2 (the rest of the DLL stays plain i686). The same operations as SSSE3's
// at twice the width; the last 16 bytes of a block go to the SSSE3 kernels.
#include <cstddef>
#include <cstdint>

#include "data/conversions.hpp"
#include "data/element_loops.hpp"
#include "data/vector_kernels.hpp"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

// Everything below uses AVX2 (see vector_lanes.hpp).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "data/vector_lanes.hpp"

namespace rizuz::avx2 {
namespace {

struct Unit : vector::ShuffleOps<Unit> {
    using Vec = __m256i;
    static constexpr std::size_t kBytes = 32;
    static constexpr bool kHasNarrower = true;
    static constexpr const VectorKernels* kNarrower = &ssse3::kKernels;  // the last 16 bytes

    RIZUZ_VECTOR_INLINE static Vec Load(const std::uint8_t* from) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    }
    RIZUZ_VECTOR_INLINE static void Store(std::uint8_t* to, Vec v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
    }
    RIZUZ_VECTOR_INLINE static Vec Constant(std::uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
    RIZUZ_VECTOR_INLINE static Vec Zero() { return _mm256_setzero_si256(); }
    RIZUZ_VECTOR_INLINE static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    RIZUZ_VECTOR_INLINE static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Add8(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
    RIZUZ_VECTOR_INLINE static Vec SubtractSaturated8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Sub32(Vec a, Vec b) { return _mm256_sub_epi32(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Equal32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    RIZUZ_VECTOR_INLINE static Vec NegativeMask32(Vec v) { return _mm256_cmpgt_epi32(_mm256_setzero_si256(), v); }
    template <int kCount>
    RIZUZ_VECTOR_INLINE static Vec ShiftLeft32(Vec v, vector::Bits<kCount>) {
        return _mm256_slli_epi32(v, kCount);
    }
    template <int kCount>
    RIZUZ_VECTOR_INLINE static Vec ShiftRight32(Vec v, vector::Bits<kCount>) {
        return _mm256_srli_epi32(v, kCount);
    }

    // The shuffle works within each 16-byte half, so one pattern serves both.
    RIZUZ_VECTOR_INLINE static Vec Shuffle(Vec v, const vector::BytePattern& pattern) {
        return _mm256_shuffle_epi8(
            v, _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.source))));
    }
    RIZUZ_VECTOR_INLINE static Vec Abs32(Vec v) { return _mm256_abs_epi32(v); }
    RIZUZ_VECTOR_INLINE static Vec KeepWhereNonZero(Vec v, Vec nonNegative) {
        return _mm256_sign_epi32(v, nonNegative);
    }
};

}  // namespace

const VectorKernels kKernels = vector::Kernels<Unit>::kTable;

}  // namespace rizuz::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
