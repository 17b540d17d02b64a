// The plain loops of the block copies: one element at a time, from element
// `first` up to `count`, with the element orders and conversions of
// conversions.hpp. They are the plain route, and the vector kernels' last few
// elements (vector_lanes.hpp), so both give the same bytes. Out of line in
// element_loops.cpp: compiled once, for plain i686, whoever calls them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rizuz::plain {

// 16-bit elements with their two bytes exchanged (either direction).
void SwapElements16(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t first,
                    std::size_t count);

// 32-bit elements reversed byte for byte (either direction).
void ReverseElements32(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t first,
                       std::size_t count);

// Siemens floats from the card to IEEE singles for the host: each element's
// byte order is put right first, then the float is converted.
void CardToHostSiemens(std::uint8_t* __restrict host, const std::uint8_t* __restrict card, std::size_t first,
                       std::size_t count, bool swap);

// IEEE singles from the host to Siemens floats on the card: a float is
// converted first, then its bytes are put into the card's order.
void HostToCardSiemens(std::uint8_t* __restrict card, const std::uint8_t* __restrict host, std::size_t first,
                       std::size_t count, bool swap);

}  // namespace rizuz::plain
