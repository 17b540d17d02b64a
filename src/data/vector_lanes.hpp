// The kernels of the vector routes, written once over a small traits type,
// `Unit`, that says how one instruction set does each operation. SSE2, SSSE3
// and AVX2 each define their unit in their own file (element_copy_sse2.cpp,
// element_copy_ssse3.cpp, element_copy_avx2.cpp) and take their table of
// kernels from Kernels<Unit>. The arithmetic of the two float conversions and
// the loops around it are here; the units differ only where their instruction
// sets do: the width, the byte shuffle, the absolute value and the zero test.
//
// Only a route's file includes this, after every other include and after the
// pragma that compiles the rest of that file for the route's instruction set:
// everything defined after the pragma may use those instructions. What is
// defined here is named after the unit (a template over it), so no other part
// of the driver can end up calling a copy of it.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "data/conversions.hpp"
#include "data/element_loops.hpp"
#include "data/vector_kernels.hpp"

// The host calls NuvMain with the stack aligned to 4 bytes only (the Win32
// convention); the 32-bit kernels realign it in case the compiler spills a vector.
#if defined(__i386__)
#define RIZUZ_VECTOR_ENTRY __attribute__((force_align_arg_pointer))
#else
#define RIZUZ_VECTOR_ENTRY
#endif
#define RIZUZ_VECTOR_INLINE __attribute__((always_inline)) inline

namespace rizuz::vector {

// A shift count, as the instructions want it: a constant.
template <int kCount>
struct Bits {};

// The operations SSE2 has on 16 bytes, which SSSE3 has too.
template <typename Self>
struct Ops128 {
    using Vec = __m128i;
    static constexpr std::size_t kBytes = 16;
    static constexpr bool kHasNarrower = false;  // none narrower
    static constexpr const VectorKernels* kNarrower = nullptr;

    RIZUZ_VECTOR_INLINE static Vec Load(const std::uint8_t* from) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));  // the host's buffer may sit anywhere
    }
    RIZUZ_VECTOR_INLINE static void Store(std::uint8_t* to, Vec v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    }
    RIZUZ_VECTOR_INLINE static Vec Constant(std::uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }
    RIZUZ_VECTOR_INLINE static Vec Zero() { return _mm_setzero_si128(); }
    RIZUZ_VECTOR_INLINE static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    RIZUZ_VECTOR_INLINE static Vec AndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }  // ~a & b
    RIZUZ_VECTOR_INLINE static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Add8(Vec a, Vec b) { return _mm_add_epi8(a, b); }  // each byte modulo 256
    RIZUZ_VECTOR_INLINE static Vec SubtractSaturated8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }  // at least 0
    RIZUZ_VECTOR_INLINE static Vec Add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Sub32(Vec a, Vec b) { return _mm_sub_epi32(a, b); }
    RIZUZ_VECTOR_INLINE static Vec Equal32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
    // All ones where the lane, read as a signed number, is below zero: a
    // compare rather than a shift by 31, as the compare runs on every vector
    // port and shifts only on some.
    RIZUZ_VECTOR_INLINE static Vec NegativeMask32(Vec v) { return _mm_cmpgt_epi32(_mm_setzero_si128(), v); }
    template <int kCount>
    RIZUZ_VECTOR_INLINE static Vec ShiftLeft32(Vec v, Bits<kCount>) {
        return _mm_slli_epi32(v, kCount);
    }
    template <int kCount>
    RIZUZ_VECTOR_INLINE static Vec ShiftRight32(Vec v, Bits<kCount>) {
        return _mm_srli_epi32(v, kCount);
    }
};

// Patterns of a byte shuffle within 16 bytes (an AVX2 shuffle applies the
// same to each half): the source byte of each byte, -1 to clear it.
struct BytePattern {
    std::int8_t source[16];
};
inline constexpr BytePattern kSwap16Pattern{{1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14}};
inline constexpr BytePattern kReverse32Pattern{{3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12}};
// A Siemens float as the card holds it with swap (e, m2, m1, m0) to its
// mantissa in bytes 1 to 3 (m0 m1 m2), byte 0 clear.
inline constexpr BytePattern kSwappedMantissaUpPattern{{-1, 3, 2, 1, -1, 7, 6, 5, -1, 11, 10, 9, -1, 15, 14, 13}};

// The byte-order operations of a unit with a byte shuffle (SSSE3, AVX2): one
// shuffle each. The unit supplies Shuffle(v, pattern).
template <typename Self>
struct ShuffleOps {
    template <typename Vec>
    RIZUZ_VECTOR_INLINE static Vec Swap16(Vec v) {
        return Self::Shuffle(v, kSwap16Pattern);
    }
    template <typename Vec>
    RIZUZ_VECTOR_INLINE static Vec Reverse32(Vec v) {
        return Self::Shuffle(v, kReverse32Pattern);
    }
    template <typename Vec>
    RIZUZ_VECTOR_INLINE static Vec SwappedMantissaUp(Vec card) {
        return Self::Shuffle(card, kSwappedMantissaUpPattern);
    }
};

// The byte orders lane by lane, whichever way the unit does them.
template <typename Unit>
RIZUZ_VECTOR_INLINE typename Unit::Vec Swap16Lanes(typename Unit::Vec v) {
    return Unit::Swap16(v);
}

template <typename Unit>
RIZUZ_VECTOR_INLINE typename Unit::Vec Reverse32Lanes(typename Unit::Vec v) {
    return Unit::Reverse32(v);
}

// SiemensToIeee lane by lane (conversions.hpp), from the card's bytes, in
// few operations and few constants: the kernels are limited by how many
// operations a step takes, and the 32-bit build has eight vector registers.
// - The mantissa moved to the top (sign in bit 31) and its absolute value
//   taken gives the magnitude shifted up by 8; -1.0 (0x800000) stays
//   0x80000000, the one magnitude with bit 31 set. Shifted down by 6 it has
//   the fraction's bits 22..1 one place up (in 23..2), the leading one in bit
//   24 and -1.0's bit in 25.
// - Byte 3 of that, less 1 and at least 0, is 1 for -1.0 and 0 otherwise:
//   added to the exponent byte (byte by byte, so nothing carries between
//   them), with 126, it is the biased exponent, reading -1.0 as -0.5 one
//   exponent up; bytes 0 to 2 are the fraction, and one shift right puts both
//   in place.
// - A zero mantissa is +0.0: the magnitude is 0 then (and the sign too) and
//   positive otherwise.
template <typename Unit, bool kSwap>
RIZUZ_VECTOR_INLINE typename Unit::Vec SiemensToIeeeLanes(typename Unit::Vec card) {
    using namespace siemens;
    using Vec = typename Unit::Vec;
    Vec mantissaUp;  // the mantissa in bytes 1 to 3, byte 0 clear
    Vec exponent;    // the exponent in byte 3, bytes 0 to 2 clear
    if constexpr (kSwap) {
        mantissaUp = Unit::SwappedMantissaUp(card);
        exponent = Unit::ShiftLeft32(card, Bits<24>{});
    } else {
        mantissaUp = Unit::ShiftLeft32(card, Bits<8>{});
        exponent = Unit::And(card, Unit::Constant(0xFF000000u));
    }
    const Vec magnitude = Unit::ShiftRight32(Unit::Abs32(mantissaUp), Bits<6>{});
    // The biased exponent goes before the fraction is taken out of the
    // magnitude, so that the magnitude needs no copy on two-operand SSE.
    const Vec biased = Unit::KeepWhereNonZero(Unit::Add8(exponent, Unit::Constant(kExponentBias << 24)), magnitude);
    const Vec fraction = Unit::SubtractSaturated8(magnitude, Unit::Constant(1u << 24));
    const Vec sign = Unit::And(mantissaUp, Unit::Constant(0x80000000u));
    return Unit::Or(Unit::ShiftRight32(Unit::Add8(biased, fraction), Bits<1>{}), sign);
}

// IeeeToSiemens lane by lane, then the card's byte order with `swap`.
// - The positive form first: (E - 126) mod 256 on top (the host's biased
//   exponent, moved up a bit by adding the lane to itself), the leading one in
//   bit 22 and the fraction's bits 22..1 below it (moved down a bit). The bias
//   and the leading one are one constant: kLeadingOne - (126 << 24), modulo 2^32.
// - A negative float's mantissa is the 24-bit two's complement of that
//   magnitude: the low 24 bits inverted and one added, which never carries
//   into the exponent (the magnitude is 2^22 or more).
// - +0.0 comes out as exponent -126 over the bare leading one (0x82400000):
//   clearing 0x02400000 leaves 0x80000000. The bits cleared are those of the
//   all-ones zero mask shifted right by 6 (0x03FFFFFF), which takes two
//   operations and no constant.
// Thirteen operations, all of which SSE2 has. On SSE2 that is one fewer than a
// form built around SSSE3's sign operation, and four shifts fewer; on SSSE3
// and AVX2 one more, at about the same speed. One form serves every route.
template <typename Unit, bool kSwap>
RIZUZ_VECTOR_INLINE typename Unit::Vec HostToCardSiemensLanes(typename Unit::Vec host) {
    using namespace siemens;
    using Vec = typename Unit::Vec;
    const Vec exponentUp = Unit::And(Unit::Add32(host, host), Unit::Constant(0xFF000000u));
    const Vec fractionDown = Unit::And(Unit::ShiftRight32(host, Bits<1>{}), Unit::Constant(kLeadingOne - 1));
    const Vec positive =
        Unit::Add32(Unit::Add32(exponentUp, fractionDown), Unit::Constant(kLeadingOne - (kExponentBias << 24)));
    const Vec negative = Unit::NegativeMask32(host);
    const Vec withSign = Unit::Sub32(Unit::Xor(positive, Unit::And(negative, Unit::Constant(kMantissaMask))), negative);
    const Vec zero = Unit::Equal32(host, Unit::Zero());
    const Vec card = Unit::AndNot(Unit::ShiftRight32(zero, Bits<6>{}), withSign);
    if constexpr (kSwap) {
        return Unit::Reverse32(card);
    } else {
        return card;
    }
}

// The kernels of one unit, and its table. A unit may name a narrower route,
// `kNarrower`, for what is left after its whole steps (AVX2 leaves 16 bytes
// to SSSE3); the last few elements go through the plain loops. Whether it has
// one is a flag of its own (`kHasNarrower`): the address of another file's
// table is no constant expression to every compiler (g++ with the sanitizers
// will not compare it with null at compile time).
template <typename Unit>
struct Kernels {
    using Vec = typename Unit::Vec;

    // The whole steps of a block of `bytes`, each through `kLane`; the bytes
    // done. The offset runs from minus their length up to 0, so that one add
    // and its branch are all a step spends on the loop.
    template <Vec (*kLane)(Vec)>
    RIZUZ_VECTOR_INLINE static std::size_t Steps(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
        const std::size_t whole = bytes - bytes % Unit::kBytes;
        std::uint8_t* const toEnd = to + whole;
        const std::uint8_t* const fromEnd = from + whole;
        constexpr auto kStep = static_cast<std::ptrdiff_t>(Unit::kBytes);
        for (auto at = -static_cast<std::ptrdiff_t>(whole); at != 0; at += kStep) {
            Unit::Store(toEnd + at, kLane(Unit::Load(fromEnd + at)));
        }
        return whole;
    }

    // The elements after `done`: the narrower route's kernel while a 16-byte
    // step is left, the plain loop otherwise.
    template <auto kNarrowerKernel, auto kPlain, typename... Flags>
    RIZUZ_VECTOR_INLINE static void Rest(std::uint8_t* to, const std::uint8_t* from, std::size_t elementSize,
                                         std::size_t done, std::size_t count, Flags... flags) {
        if constexpr (Unit::kHasNarrower) {
            if (elementSize * (count - done) >= 16) {
                const std::size_t at = elementSize * done;
                return (Unit::kNarrower->*kNarrowerKernel)(to + at, from + at, count - done, flags...);
            }
        }
        if (done != count) kPlain(to, from, done, count, flags...);
    }

    RIZUZ_VECTOR_ENTRY static void SwapElements16(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
        const std::size_t done = Steps<&Swap16Lanes<Unit>>(to, from, 2 * count) / 2;
        Rest<&VectorKernels::swapElements16, &plain::SwapElements16>(to, from, 2, done, count);
    }

    RIZUZ_VECTOR_ENTRY static void ReverseElements32(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
        const std::size_t done = Steps<&Reverse32Lanes<Unit>>(to, from, 4 * count) / 4;
        Rest<&VectorKernels::reverseElements32, &plain::ReverseElements32>(to, from, 4, done, count);
    }

    RIZUZ_VECTOR_ENTRY static void CardToHostSiemens(std::uint8_t* host, const std::uint8_t* card, std::size_t count,
                                                     bool swap) {
        const std::size_t done = (swap ? Steps<&SiemensToIeeeLanes<Unit, true>>(host, card, 4 * count)
                                       : Steps<&SiemensToIeeeLanes<Unit, false>>(host, card, 4 * count)) /
                                 4;
        Rest<&VectorKernels::cardToHostSiemens, &plain::CardToHostSiemens>(host, card, 4, done, count, swap);
    }

    RIZUZ_VECTOR_ENTRY static void HostToCardSiemens(std::uint8_t* card, const std::uint8_t* host, std::size_t count,
                                                     bool swap) {
        const std::size_t done = (swap ? Steps<&HostToCardSiemensLanes<Unit, true>>(card, host, 4 * count)
                                       : Steps<&HostToCardSiemensLanes<Unit, false>>(card, host, 4 * count)) /
                                 4;
        Rest<&VectorKernels::hostToCardSiemens, &plain::HostToCardSiemens>(card, host, 4, done, count, swap);
    }

    static constexpr VectorKernels kTable{&SwapElements16, &ReverseElements32, &CardToHostSiemens, &HostToCardSiemens};
};

}  // namespace rizuz::vector
