// Blocks of elements between the card's bytes and the host's packed array, in
// either direction. Byte order and float format are the only differences
// between the two sides, so a block that needs neither is one copy; otherwise
// each case is a plain loop with its branches decided once, outside it.
//
// The routes, by the context's vectorUnit (set from the processor): the
// vector kernels of that unit do a whole block (vector_kernels.hpp), the plain
// loops of element_loops.hpp do it without a vector unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/element_loops.hpp"
#include "data/vector_kernels.hpp"
#include "data/vector_unit.hpp"

namespace rizuz {

// 16-bit elements; exchanging the two bytes is its own inverse, so one
// function serves reads and writes.
inline void CopyElements16(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                           bool swap, VectorUnit unit) {
    if (!swap) {
        std::memcpy(to, from, 2 * count);
    } else if (const VectorKernels* kernels = KernelsOf(unit)) {
        kernels->swapElements16(to, from, count);
    } else {
        plain::SwapElements16(to, from, 0, count);
    }
}

// 32-bit elements reversed byte for byte: Reverse32 of each element, either direction.
inline void ReverseElements32(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                              VectorUnit unit) {
    if (const VectorKernels* kernels = KernelsOf(unit)) {
        kernels->reverseElements32(to, from, count);
    } else {
        plain::ReverseElements32(to, from, 0, count);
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
    } else if (const VectorKernels* kernels = KernelsOf(unit)) {
        kernels->cardToHostSiemens(host, card, count, swap);
    } else {
        plain::CardToHostSiemens(host, card, 0, count, swap);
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
    } else if (const VectorKernels* kernels = KernelsOf(unit)) {
        kernels->hostToCardSiemens(card, host, count, swap);
    } else {
        plain::HostToCardSiemens(card, host, 0, count, swap);
    }
}

}  // namespace rizuz
