// Blocks of elements between the card's bytes and the host's packed array, in
// either direction. Byte order and float format are the only differences
// between the two sides, so a block that needs neither is one copy; otherwise
// each case is a plain loop with its branches decided once, outside it.
//
// Three routes, by the context's vectorUnit (set from the processor): with
// AVX2 its kernels do the whole 32-byte steps, SSE2's the next 16 bytes and
// the plain loop the few elements left; with SSE2 alone its kernels do the
// whole 16-byte steps; without a vector unit the plain loop does all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/host_value.hpp"
#include "data/conversions.hpp"
#include "data/element_copy_avx2.hpp"
#include "data/element_copy_sse2.hpp"
#include "data/vector_unit.hpp"

namespace rizuz {

// The elements from the start of a block that the vector kernels of `unit`
// do: AVX2's 32-byte steps where the unit has them, then SSE2's 16-byte steps
// over what is left. The plain loop does the rest.
template <std::size_t kElementSize, typename... Flags>
inline std::size_t VectorSteps(VectorUnit unit,
                               std::size_t (*avx2Kernel)(std::uint8_t*, const std::uint8_t*, std::size_t, Flags...),
                               std::size_t (*sse2Kernel)(std::uint8_t*, const std::uint8_t*, std::size_t, Flags...),
                               std::uint8_t* to, const std::uint8_t* from, std::size_t count, Flags... flags) {
    constexpr std::size_t kSse2Step = 16 / kElementSize;  // elements in one SSE2 step
    if (unit == VectorUnit::kNone) return 0;
    const std::size_t wide = unit == VectorUnit::kAvx2 ? avx2Kernel(to, from, count, flags...) : 0;
    if (count - wide < kSse2Step) return wide;  // not worth a call
    const std::size_t at = kElementSize * wide;
    return wide + sse2Kernel(to + at, from + at, count - wide, flags...);
}

// 16-bit elements; exchanging the two bytes is its own inverse, so one
// function serves reads and writes.
inline void CopyElements16(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                           bool swap, VectorUnit unit) {
    if (!swap) {
        std::memcpy(to, from, 2 * count);
        return;
    }
    const std::size_t done = VectorSteps<2>(unit, avx2::SwapElements16, sse2::SwapElements16, to, from, count);
    for (std::size_t i = 2 * done; i < 2 * count; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
}

// 32-bit elements reversed byte for byte: Reverse32 of each element, either direction.
inline void ReverseElements32(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                              VectorUnit unit) {
    const std::size_t done = VectorSteps<4>(unit, avx2::ReverseElements32, sse2::ReverseElements32, to, from, count);
    for (std::size_t i = 4 * done; i < 4 * count; i += 4) {
        to[i] = from[i + 3];
        to[i + 1] = from[i + 2];
        to[i + 2] = from[i + 1];
        to[i + 3] = from[i];
    }
}

// Card to host: each element's byte order is put right first, then a Siemens
// float is converted.
inline void CardToHost32(std::uint8_t* __restrict host, const std::uint8_t* __restrict card, std::size_t count,
                         bool swap, bool siemens, VectorUnit unit) {
    if (!siemens) {
        if (swap) {
            ReverseElements32(host, card, count, unit);
        } else {
            std::memcpy(host, card, 4 * count);
        }
        return;
    }
    const std::size_t done =
        VectorSteps<4>(unit, avx2::CardToHostSiemens, sse2::CardToHostSiemens, host, card, count, swap);
    if (swap) {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            host_value::Store32(host + i, SiemensToIeee(Reverse32(card + i)));
    } else {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            host_value::Store32(host + i, SiemensToIeee(host_value::Load32(card + i)));
    }
}

// Host to card: a float is converted first, then the element's bytes are put
// into the card's order.
inline void HostToCard32(std::uint8_t* __restrict card, const std::uint8_t* __restrict host, std::size_t count,
                         bool swap, bool siemens, VectorUnit unit) {
    if (!siemens) {
        if (swap) {
            ReverseElements32(card, host, count, unit);
        } else {
            std::memcpy(card, host, 4 * count);
        }
        return;
    }
    const std::size_t done =
        VectorSteps<4>(unit, avx2::HostToCardSiemens, sse2::HostToCardSiemens, card, host, count, swap);
    if (swap) {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            StoreCard32(card + i, IeeeToSiemens(host_value::Load32(host + i)), true);
    } else {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            host_value::Store32(card + i, IeeeToSiemens(host_value::Load32(host + i)));
    }
}

}  // namespace rizuz
