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

// SiemensToIeee lane by lane; the conditions become all-ones masks.
RIZUZ_SSE2_INLINE __m128i SiemensToIeeeLanes(__m128i pattern) {
    using namespace siemens;
    const __m128i mantissa = _mm_and_si128(pattern, Constant(kMantissaMask));
    const __m128i negative = _mm_srai_epi32(_mm_slli_epi32(pattern, 8), 31);
    const __m128i minusOne = _mm_cmpeq_epi32(mantissa, Constant(kMantissaSign));
    const __m128i exponent = _mm_sub_epi32(_mm_srli_epi32(pattern, 24), minusOne);  // +1 for -1.0
    // Two's complement where negative: (m ^ -1) - (-1) = -m.
    const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(mantissa, negative), negative);
    const __m128i fraction = _mm_slli_epi32(_mm_and_si128(magnitude, Constant(kLeadingOne - 1)), 1);
    // (e + 126) mod 256 in bits 30 to 23: the shift drops what the modulo would.
    const __m128i biased = _mm_and_si128(_mm_slli_epi32(_mm_add_epi32(exponent, Constant(kExponentBias)), 23),
                                         Constant(0x7F800000u));
    const __m128i sign = _mm_and_si128(negative, Constant(0x80000000u));
    const __m128i ieee = _mm_or_si128(_mm_or_si128(sign, biased), fraction);
    return _mm_andnot_si128(_mm_cmpeq_epi32(mantissa, _mm_setzero_si128()), ieee);
}

// IeeeToSiemens lane by lane.
RIZUZ_SSE2_INLINE __m128i IeeeToSiemensLanes(__m128i pattern) {
    using namespace siemens;
    const __m128i biased = _mm_and_si128(_mm_srli_epi32(pattern, 23), Constant(0xFFu));
    const __m128i exponent = _mm_slli_epi32(_mm_sub_epi32(biased, Constant(kExponentBias)), 24);
    const __m128i magnitude =
        _mm_or_si128(Constant(kLeadingOne), _mm_srli_epi32(_mm_and_si128(pattern, Constant(0x7FFFFFu)), 1));
    const __m128i negative = _mm_srai_epi32(pattern, 31);
    const __m128i mantissa =
        _mm_and_si128(_mm_sub_epi32(_mm_xor_si128(magnitude, negative), negative), Constant(kMantissaMask));
    const __m128i zero = _mm_cmpeq_epi32(pattern, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(zero, Constant(kZero)), _mm_andnot_si128(zero, _mm_or_si128(exponent, mantissa)));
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
                 : CardToHostSiemensLoop<false>(host, card, 4 * count)) / 4;
}

RIZUZ_SSE2 std::size_t HostToCardSiemens(std::uint8_t* card, const std::uint8_t* host, std::size_t count, bool swap) {
    return (swap ? HostToCardSiemensLoop<true>(card, host, 4 * count)
                 : HostToCardSiemensLoop<false>(card, host, 4 * count)) / 4;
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
