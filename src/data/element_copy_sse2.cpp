// SSE2 kernels of the block loops, compiled for SSE2 function by function
// (the rest of the DLL stays plain i686). Only integer SSE2 operations:
// shifts, masks, adds, compares; unaligned loads and stores, since the host's
// buffer may sit anywhere.
#include "data/element_copy_sse2.hpp"

#if defined(__i386__) || defined(__x86_64__)

#include <emmintrin.h>

#include "data/conversions.hpp"

// The host calls NuvMain with the stack aligned to 4 bytes only (the Win32
// convention); 32-bit kernels realign it in case the compiler spills a vector.
#if defined(__i386__)
#define RIZUZ_SSE2 __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define RIZUZ_SSE2 __attribute__((target("sse2")))
#endif
#define RIZUZ_SSE2_INLINE __attribute__((target("sse2"), always_inline)) inline

namespace rizuz::sse2 {
namespace {

constexpr std::size_t kStep = 16;  // bytes per vector

RIZUZ_SSE2_INLINE __m128i Load(const std::uint8_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

RIZUZ_SSE2_INLINE void Store(std::uint8_t* to, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
}

RIZUZ_SSE2_INLINE __m128i Constant(std::uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }

RIZUZ_SSE2_INLINE __m128i Swap16Lanes(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }

// SSE2 has no byte shuffle: exchange the 16-bit halves of each lane, then the bytes of each half.
RIZUZ_SSE2_INLINE __m128i Reverse32Lanes(__m128i v) {
    constexpr int kExchangeHalves = 0xB1;  // words 1 0 3 2
    return Swap16Lanes(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kExchangeHalves), kExchangeHalves));
}

// SiemensToIeee lane by lane, in few operations and with few constants: the
// 32-bit build has eight vector registers, and a constant spilled to the
// stack is a load in every step that can wait on an unrelated store.
// - the mantissa moved to the top, its absolute value ((x ^ s) - s with s its
//   sign mask) is the magnitude shifted up by 8; -1.0 (0x800000) stays
//   0x80000000, the one magnitude with bit 31 set;
// - shifted down by 7, the magnitude's bits 21..0 are the fraction's 22..1,
//   and -1.0's bit lands in bit 24: added to the exponent byte, it reads -1.0
//   as -0.5 one exponent up;
// - the biased exponent (e + 126) mod 256 comes from adding 126 to the top byte.
RIZUZ_SSE2_INLINE __m128i SiemensToIeeeLanes(__m128i pattern) {
    using namespace siemens;
    const __m128i mantissaUp = _mm_slli_epi32(pattern, 8);  // the mantissa, its sign on top
    const __m128i negative = _mm_srai_epi32(mantissaUp, 31);
    const __m128i shifted = _mm_srli_epi32(_mm_sub_epi32(_mm_xor_si128(mantissaUp, negative), negative), 7);
    const __m128i fraction = _mm_and_si128(shifted, Constant(0x7FFFFFu));
    const __m128i minusOne = _mm_slli_epi32(_mm_srli_epi32(shifted, 24), 24);
    const __m128i exponent = _mm_add_epi32(_mm_add_epi32(pattern, Constant(kExponentBias << 24)), minusOne);
    const __m128i biased = _mm_and_si128(_mm_srli_epi32(exponent, 1), Constant(0x7F800000u));
    const __m128i ieee = _mm_or_si128(_mm_or_si128(biased, fraction), _mm_slli_epi32(negative, 31));
    return _mm_andnot_si128(_mm_cmpeq_epi32(mantissaUp, _mm_setzero_si128()), ieee);  // zero mantissa: +0.0
}

// IeeeToSiemens lane by lane. A negative mantissa is the two's complement of
// the magnitude; added to the exponent byte one higher, its borrow lands there
// and leaves (E - 126) on top. For +0.0 the formula gives 82400000 (exponent
// -126, magnitude 0x400000); one XOR turns that into 80000000.
RIZUZ_SSE2_INLINE __m128i IeeeToSiemensLanes(__m128i pattern) {
    using namespace siemens;
    const __m128i negative = _mm_srai_epi32(pattern, 31);
    // (E - 126) mod 256, one more when negative, on top: the shift left drops the sign bit.
    const __m128i exponent = _mm_slli_epi32(
        _mm_sub_epi32(_mm_sub_epi32(_mm_srli_epi32(pattern, 23), Constant(kExponentBias)), negative), 24);
    // The leading one in bit 22, the fraction's bits 22..1 below it.
    const __m128i magnitude = _mm_or_si128(_mm_srli_epi32(_mm_slli_epi32(pattern, 9), 10), Constant(kLeadingOne));
    const __m128i mantissa = _mm_sub_epi32(_mm_xor_si128(magnitude, negative), negative);
    const __m128i zero = _mm_cmpeq_epi32(pattern, _mm_setzero_si128());
    return _mm_xor_si128(_mm_add_epi32(exponent, mantissa), _mm_and_si128(zero, Constant(0x02400000u)));
}

template <bool kSwap>
RIZUZ_SSE2_INLINE std::size_t CardToHostSiemensLoop(std::uint8_t* host, const std::uint8_t* card, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + kStep <= bytes; i += kStep) {
        const __m128i v = Load(card + i);
        Store(host + i, SiemensToIeeeLanes(kSwap ? Reverse32Lanes(v) : v));
    }
    return i;
}

template <bool kSwap>
RIZUZ_SSE2_INLINE std::size_t HostToCardSiemensLoop(std::uint8_t* card, const std::uint8_t* host, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + kStep <= bytes; i += kStep) {
        const __m128i v = IeeeToSiemensLanes(Load(host + i));
        Store(card + i, kSwap ? Reverse32Lanes(v) : v);
    }
    return i;
}

}  // namespace

RIZUZ_SSE2 std::size_t SwapElements16(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    std::size_t i = 0;
    for (; i + kStep <= 2 * count; i += kStep) Store(to + i, Swap16Lanes(Load(from + i)));
    return i / 2;
}

RIZUZ_SSE2 std::size_t ReverseElements32(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    std::size_t i = 0;
    for (; i + kStep <= 4 * count; i += kStep) Store(to + i, Reverse32Lanes(Load(from + i)));
    return i / 4;
}

RIZUZ_SSE2 std::size_t CardToHostSiemens(std::uint8_t* host, const std::uint8_t* card, std::size_t count, bool swap) {
    return (swap ? CardToHostSiemensLoop<true>(host, card, 4 * count)
                 : CardToHostSiemensLoop<false>(host, card, 4 * count)) /
           4;
}

RIZUZ_SSE2 std::size_t HostToCardSiemens(std::uint8_t* card, const std::uint8_t* host, std::size_t count, bool swap) {
    return (swap ? HostToCardSiemensLoop<true>(card, host, 4 * count)
                 : HostToCardSiemensLoop<false>(card, host, 4 * count)) /
           4;
}

}  // namespace rizuz::sse2

#else  // no SSE2 in this build: the plain loops do everything

namespace rizuz::sse2 {
std::size_t SwapElements16(std::uint8_t*, const std::uint8_t*, std::size_t) { return 0; }
std::size_t ReverseElements32(std::uint8_t*, const std::uint8_t*, std::size_t) { return 0; }
std::size_t CardToHostSiemens(std::uint8_t*, const std::uint8_t*, std::size_t, bool) { return 0; }
std::size_t HostToCardSiemens(std::uint8_t*, const std::uint8_t*, std::size_t, bool) { return 0; }
}  // namespace rizuz::sse2

#endif
