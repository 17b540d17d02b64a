// AVX2 kernels of the block loops, compiled for AVX2 function by function
// (the rest of the DLL stays plain i686). Integer operations only; unaligned
// loads and stores, since the host's buffer may sit anywhere.
#include "data/element_copy_avx2.hpp"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#include "data/conversions.hpp"

// The host calls NuvMain with the stack aligned to 4 bytes only (the Win32
// convention); 32-bit kernels realign it in case the compiler spills a vector.
#if defined(__i386__)
#define RIZUZ_AVX2 __attribute__((target("avx2"), force_align_arg_pointer))
#else
#define RIZUZ_AVX2 __attribute__((target("avx2")))
#endif
#define RIZUZ_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace rizuz::avx2 {
namespace {

constexpr std::size_t kStep = 32;  // bytes per vector

RIZUZ_AVX2_INLINE __m256i Load(const std::uint8_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

RIZUZ_AVX2_INLINE void Store(std::uint8_t* to, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), value);
}

RIZUZ_AVX2_INLINE __m256i Constant(std::uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }

// The byte shuffle works within each 16-byte half, so one pattern serves both.
RIZUZ_AVX2_INLINE __m256i Swap16Lanes(__m256i v) {
    return _mm256_shuffle_epi8(v, _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14,  //
                                                   1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
}

RIZUZ_AVX2_INLINE __m256i Reverse32Lanes(__m256i v) {
    return _mm256_shuffle_epi8(v, _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,  //
                                                   3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
}

// SiemensToIeee lane by lane, with what AVX2 adds to SSE2's integer set:
// - the mantissa moved to the top and its absolute value taken gives the
//   magnitude shifted up by 8; -1.0 (0x800000) stays 0x80000000, the one
//   magnitude with bit 31 set;
// - shifted down by 7, the magnitude's bits 21..0 are the fraction's 22..1,
//   and -1.0's bit lands in bit 24: added to the exponent byte, it reads -1.0
//   as -0.5 one exponent up;
// - the biased exponent (e + 126) mod 256 comes from adding 126 to the top byte.
RIZUZ_AVX2_INLINE __m256i SiemensToIeeeLanes(__m256i pattern) {
    using namespace siemens;
    const __m256i mantissaUp = _mm256_slli_epi32(pattern, 8);  // the mantissa, its sign on top
    const __m256i shifted = _mm256_srli_epi32(_mm256_abs_epi32(mantissaUp), 7);
    const __m256i fraction = _mm256_and_si256(shifted, Constant(0x7FFFFFu));
    const __m256i minusOne = _mm256_and_si256(shifted, Constant(0x01000000u));
    const __m256i exponent = _mm256_add_epi32(_mm256_add_epi32(pattern, Constant(kExponentBias << 24)), minusOne);
    const __m256i biased = _mm256_and_si256(_mm256_srli_epi32(exponent, 1), Constant(0x7F800000u));
    const __m256i sign = _mm256_and_si256(mantissaUp, Constant(0x80000000u));
    // A zero mantissa is +0.0: `shifted` is 0 then (fraction and sign are too)
    // and positive otherwise, so the sign operation keeps or clears the exponent.
    return _mm256_or_si256(_mm256_or_si256(_mm256_sign_epi32(biased, shifted), fraction), sign);
}

// IeeeToSiemens lane by lane. The sign operation negates the magnitude of a
// negative float and zeroes that of +0.0, whose pattern is then replaced whole.
RIZUZ_AVX2_INLINE __m256i IeeeToSiemensLanes(__m256i pattern) {
    using namespace siemens;
    // (E - 126) mod 256 on top: the shift left drops the sign and the borrow.
    const __m256i exponent =
        _mm256_slli_epi32(_mm256_sub_epi32(_mm256_srli_epi32(pattern, 23), Constant(kExponentBias)), 24);
    // The leading one in bit 22, the fraction's bits 22..1 below it.
    const __m256i magnitude =
        _mm256_or_si256(_mm256_srli_epi32(_mm256_slli_epi32(pattern, 9), 10), Constant(kLeadingOne));
    const __m256i mantissa = _mm256_and_si256(_mm256_sign_epi32(magnitude, pattern), Constant(kMantissaMask));
    const __m256i zero = _mm256_cmpeq_epi32(pattern, _mm256_setzero_si256());
    return _mm256_blendv_epi8(_mm256_or_si256(exponent, mantissa), Constant(kZero), zero);
}

template <bool kSwap>
RIZUZ_AVX2_INLINE std::size_t CardToHostSiemensLoop(std::uint8_t* host, const std::uint8_t* card, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + kStep <= bytes; i += kStep) {
        const __m256i v = Load(card + i);
        Store(host + i, SiemensToIeeeLanes(kSwap ? Reverse32Lanes(v) : v));
    }
    return i;
}

template <bool kSwap>
RIZUZ_AVX2_INLINE std::size_t HostToCardSiemensLoop(std::uint8_t* card, const std::uint8_t* host, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + kStep <= bytes; i += kStep) {
        const __m256i v = IeeeToSiemensLanes(Load(host + i));
        Store(card + i, kSwap ? Reverse32Lanes(v) : v);
    }
    return i;
}

}  // namespace

RIZUZ_AVX2 std::size_t SwapElements16(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    std::size_t i = 0;
    for (; i + kStep <= 2 * count; i += kStep) Store(to + i, Swap16Lanes(Load(from + i)));
    return i / 2;
}

RIZUZ_AVX2 std::size_t ReverseElements32(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    std::size_t i = 0;
    for (; i + kStep <= 4 * count; i += kStep) Store(to + i, Reverse32Lanes(Load(from + i)));
    return i / 4;
}

RIZUZ_AVX2 std::size_t CardToHostSiemens(std::uint8_t* host, const std::uint8_t* card, std::size_t count, bool swap) {
    return (swap ? CardToHostSiemensLoop<true>(host, card, 4 * count)
                 : CardToHostSiemensLoop<false>(host, card, 4 * count)) /
           4;
}

RIZUZ_AVX2 std::size_t HostToCardSiemens(std::uint8_t* card, const std::uint8_t* host, std::size_t count, bool swap) {
    return (swap ? HostToCardSiemensLoop<true>(card, host, 4 * count)
                 : HostToCardSiemensLoop<false>(card, host, 4 * count)) /
           4;
}

}  // namespace rizuz::avx2

#else  // not an x86 build: the other routes do everything

namespace rizuz::avx2 {
std::size_t SwapElements16(std::uint8_t*, const std::uint8_t*, std::size_t) { return 0; }
std::size_t ReverseElements32(std::uint8_t*, const std::uint8_t*, std::size_t) { return 0; }
std::size_t CardToHostSiemens(std::uint8_t*, const std::uint8_t*, std::size_t, bool) { return 0; }
std::size_t HostToCardSiemens(std::uint8_t*, const std::uint8_t*, std::size_t, bool) { return 0; }
}  // namespace rizuz::avx2

#endif
