// Blocks of elements between the card's bytes and the host's packed array, in
// either direction. Byte order and float format are the only differences
// between the two sides, so a block that needs neither is one copy; otherwise
// each case is a plain loop with its branches decided once, outside it.
//
// Two routes: with `vector` (the context's vectorUnit, set when the processor
// has SSE2) the SSE2 kernels do the whole 16-byte steps and the plain loop the
// few elements left; without it the plain loop does all, as on a processor
// that has no vector unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/host_value.hpp"
#include "data/conversions.hpp"
#include "data/element_copy_sse2.hpp"

namespace rizuz {

// 16-bit elements; exchanging the two bytes is its own inverse, so one
// function serves reads and writes.
inline void CopyElements16(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                           bool swap, bool vector) {
    if (!swap) {
        std::memcpy(to, from, 2 * count);
        return;
    }
    const std::size_t done = vector ? sse2::SwapElements16(to, from, count) : 0;
    for (std::size_t i = 2 * done; i < 2 * count; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
}

// 32-bit elements reversed byte for byte: Reverse32 of each element, either direction.
inline void ReverseElements32(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t count,
                              bool vector) {
    const std::size_t done = vector ? sse2::ReverseElements32(to, from, count) : 0;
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
                         bool swap, bool siemens, bool vector) {
    if (!siemens) {
        if (swap) {
            ReverseElements32(host, card, count, vector);
        } else {
            std::memcpy(host, card, 4 * count);
        }
        return;
    }
    const std::size_t done = vector ? sse2::CardToHostSiemens(host, card, count, swap) : 0;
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
                         bool swap, bool siemens, bool vector) {
    if (!siemens) {
        if (swap) {
            ReverseElements32(card, host, count, vector);
        } else {
            std::memcpy(card, host, 4 * count);
        }
        return;
    }
    const std::size_t done = vector ? sse2::HostToCardSiemens(card, host, count, swap) : 0;
    if (swap) {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            StoreCard32(card + i, IeeeToSiemens(host_value::Load32(host + i)), true);
    } else {
        for (std::size_t i = 4 * done; i < 4 * count; i += 4)
            host_value::Store32(card + i, IeeeToSiemens(host_value::Load32(host + i)));
    }
}

}  // namespace rizuz
