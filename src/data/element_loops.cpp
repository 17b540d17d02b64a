/*
 * Plain one-element-at-a-time loops that exchange the bytes of 16-bit elements, reverse 32-bit
 * elements, and convert Siemens floats to IEEE singles and back. Each loop starts at element
 * `first` and stops before element `count`, so a vector kernel can hand over only the elements it
 * left undone.
 */
#include "data/element_loops.hpp"

#include <cstring>

#include "common/host_value.hpp"
#include "data/conversions.hpp"

namespace rizuz::plain {

void SwapElements16(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t first,
                    std::size_t count) {
    // Byte offsets run from 2*first to 2*count. With first 8 and count 11, elements 8 to 10 are
    // done at offsets 16, 18 and 20. When first is not below count, nothing is written.
    for (std::size_t i = 2 * first; i < 2 * count; i += 2) {
        std::uint16_t word = 0;  // exchanging its bytes is the same on any processor
        std::memcpy(&word, from + i, 2);
        word = Swap16(word);
        std::memcpy(to + i, &word, 2);
    }
}

void ReverseElements32(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t first,
                       std::size_t count) {
    for (std::size_t i = 4 * first; i < 4 * count; i += 4) host_value::Store32(to + i, Reverse32(from + i));
}

void CardToHostSiemens(std::uint8_t* __restrict host, const std::uint8_t* __restrict card, std::size_t first,
                       std::size_t count, bool swap) {
    if (swap) {
        // With swap the card's bytes are reversed before SiemensToIeee sees the value. Without
        // swap they are loaded in host order.
        for (std::size_t i = 4 * first; i < 4 * count; i += 4)
            host_value::Store32(host + i, SiemensToIeee(Reverse32(card + i)));
    } else {
        for (std::size_t i = 4 * first; i < 4 * count; i += 4)
            host_value::Store32(host + i, SiemensToIeee(host_value::Load32(card + i)));
    }
}

void HostToCardSiemens(std::uint8_t* __restrict card, const std::uint8_t* __restrict host, std::size_t first,
                       std::size_t count, bool swap) {
    if (swap) {
        // Here the order is the reverse of the card-to-host loop: the float is converted first,
        // then StoreCard32 puts its bytes into the card's order.
        for (std::size_t i = 4 * first; i < 4 * count; i += 4)
            StoreCard32(card + i, IeeeToSiemens(host_value::Load32(host + i)), true);
    } else {
        for (std::size_t i = 4 * first; i < 4 * count; i += 4)
            host_value::Store32(card + i, IeeeToSiemens(host_value::Load32(host + i)));
    }
}

}  // namespace rizuz::plain
