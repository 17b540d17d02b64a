// Blocks of elements between the card's bytes and the host's packed array, in
// either direction. Byte order and float format are the only differences
// between the two sides, so a block that needs neither is one copy; otherwise
// each case is a plain loop with its branches decided once, outside it.
//
// The routes, by the context's vectorUnit (set from the processor): the
// vector kernels of that unit do the whole steps of a block (AVX2's 32-byte
// steps, then one of SSSE3's 16-byte steps), the plain loop the few elements
// left; without a vector unit the plain loop does all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/host_value.hpp"
#include "data/conversions.hpp"
#include "data/vector_kernels.hpp"
#include "data/vector_unit.hpp"

namespace rizuz {

// The elements from the start of a block that the vector kernels of `unit` do
// with their `kKernel`: the route's whole steps, then those of the route that
// takes its remainder, while a 16-byte step is left.
template <std::size_t kElementSize, auto kKernel, typename... Flags>
inline std::size_t VectorSteps(VectorUnit unit, std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                               Flags... flags) {
    constexpr std::size_t kNarrowestStep = 16 / kElementSize;  // elements
    std::size_t done = 0;
    for (const VectorKernels* kernels = KernelsOf(unit); kernels != nullptr && count - done >= kNarrowestStep;
         kernels = kernels->remainder) {
        const std::size_t at = kElementSize * done;
        done += (kernels->*kKernel)(to + at, from + at, count - done, flags...);
    }
    return done;
}

// 16-bit elements; exchanging the two bytes is its own inverse, so one
// function serves reads and writes.
inline void CopyElements16(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                           bool swap, VectorUnit unit) {
    if (!swap) {
        std::memcpy(to, from, 2 * count);
        return;
    }
    const std::size_t done = VectorSteps<2, &VectorKernels::swapElements16>(unit, to, from, count);
    for (std::size_t i = 2 * done; i < 2 * count; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
}

// 32-bit elements reversed byte for byte: Reverse32 of each element, either direction.
inline void ReverseElements32(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                              VectorUnit unit) {
    const std::size_t done = VectorSteps<4, &VectorKernels::reverseElements32>(unit, to, from, count);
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
    const std::size_t done = VectorSteps<4, &VectorKernels::cardToHostSiemens>(unit, host, card, count, swap);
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
    const std::size_t done = VectorSteps<4, &VectorKernels::hostToCardSiemens>(unit, card, host, count, swap);
    if (swap) {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            StoreCard32(card + i, IeeeToSiemens(host_value::Load32(host + i)), true);
    } else {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            host_value::Store32(card + i, IeeeToSiemens(host_value::Load32(host + i)));
    }
}

}  // namespace rizuz
