// The AVX2 route of the block loops: eight 32-bit or sixteen 16-bit elements
// at a time, with a one-instruction byte shuffle. Each kernel does the largest
// whole number of 32-byte steps of the block and returns how many elements it
// did; the SSE2 kernels take the next 16 bytes and the plain loop of
// element_copy.hpp the rest. Call them only when ProcessorVectorUnit() said
// kAvx2 (the DLL is built for plain i686); where the build is not for x86
// they do nothing and return 0.
//
// Same element orders and conversions as conversions.hpp and the SSE2
// kernels; tests/data/float_exhaustive.cpp holds every route to one model
// over every 32-bit pattern.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rizuz::avx2 {

// 16-bit elements with their two bytes exchanged (either direction).
std::size_t SwapElements16(std::uint8_t* to, const std::uint8_t* from, std::size_t count);

// 32-bit elements with their four bytes reversed (either direction).
std::size_t ReverseElements32(std::uint8_t* to, const std::uint8_t* from, std::size_t count);

// Siemens floats from the card to IEEE singles for the host, Reverse32 first with `swap`.
std::size_t CardToHostSiemens(std::uint8_t* host, const std::uint8_t* card, std::size_t count, bool swap);

// IEEE singles from the host to Siemens floats on the card, Reverse32 last with `swap`.
std::size_t HostToCardSiemens(std::uint8_t* card, const std::uint8_t* host, std::size_t count, bool swap);

}  // namespace rizuz::avx2
