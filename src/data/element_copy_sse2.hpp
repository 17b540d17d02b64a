// The vector route of the block loops: SSE2, four 32-bit or eight 16-bit
// elements at a time. Each kernel does the largest whole number of 16-byte
// steps of the block and returns how many elements it did; the plain loop of
// element_copy.hpp does the rest. Call them only when ProcessorVectorUnit()
// named SSE2 or AVX2 (the DLL is built for plain i686); where the build is
// not for x86 they do nothing and return 0.
//
// The element orders and conversions are those of conversions.hpp, lane by
// lane; tests/data/float_exhaustive.cpp holds both routes to the same model
// over every 32-bit pattern.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rizuz::sse2 {

// 16-bit elements with their two bytes exchanged (either direction).
std::size_t SwapElements16(std::uint8_t* to, const std::uint8_t* from, std::size_t count);

// 32-bit elements with their four bytes reversed (either direction).
std::size_t ReverseElements32(std::uint8_t* to, const std::uint8_t* from, std::size_t count);

// Siemens floats from the card to IEEE singles for the host, Reverse32 first with `swap`.
std::size_t CardToHostSiemens(std::uint8_t* host, const std::uint8_t* card, std::size_t count, bool swap);

// IEEE singles from the host to Siemens floats on the card, Reverse32 last with `swap`.
std::size_t HostToCardSiemens(std::uint8_t* card, const std::uint8_t* host, std::size_t count, bool swap);

}  // namespace rizuz::sse2
