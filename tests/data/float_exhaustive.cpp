// Every one of the 2^32 bit patterns through both float conversions, checked
// against a model written straight from the conversion rules in plain
// arithmetic: signed values, division and remainder instead of masks and
// shifts. Every route of the driver's block loops is held to it: the plain
// route is the primitives of conversions.hpp, one element at a time (checked
// for every pattern, and as a block loop on every 61st stretch); each vector
// route this processor has (SSE2, SSSE3, AVX2) is checked as a block loop for
// every pattern, with and without the byte reversal. Built optimised in every
// configuration; no framework, so that the loops are all there is.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "data/conversions.hpp"
#include "data/element_copy.hpp"
#include "data/vector_unit.hpp"
#include "rizuz/vector_unit.hpp"

namespace {

constexpr std::uint32_t kTwo22 = 4194304;     // 2^22
constexpr std::uint32_t kTwo23 = 8388608;     // 2^23
constexpr std::uint32_t kTwo24 = 16777216;    // 2^24
constexpr std::uint32_t kTwo31 = 2147483648;  // 2^31

// v modulo 256 for -256 <= v < 768.
std::uint32_t Modulo256(std::int32_t v) { return static_cast<std::uint32_t>(v + 256) % 256; }

// Siemens: exponent e (8-bit two's complement) on top of mantissa m (24-bit
// two's complement fraction, binary point right of the sign). Conditional
// expressions rather than early returns keep the checking loop vectorisable.
std::uint32_t ModelSiemensToIeee(std::uint32_t pattern) {
    const auto exponentByte = static_cast<std::int32_t>(pattern / kTwo24);
    const std::int32_t e = exponentByte >= 128 ? exponentByte - 256 : exponentByte;
    const auto mantissaField = static_cast<std::int32_t>(pattern % kTwo24);
    const std::int32_t m = mantissaField >= static_cast<std::int32_t>(kTwo23)
                               ? mantissaField - static_cast<std::int32_t>(kTwo24)
                               : mantissaField;
    const bool negative = m < 0;
    // -1.0 is read as -0.5 one exponent up.
    const std::int32_t exponent = m == -static_cast<std::int32_t>(kTwo23) ? e + 1 : e;
    const auto magnitude = static_cast<std::uint32_t>(negative ? -m : m);  // 1 .. 2^23
    const std::uint32_t fraction = (magnitude % kTwo22) * 2;               // bits 22 and 23 dropped, a zero appended
    const std::uint32_t biased = Modulo256(exponent + 126);
    const std::uint32_t ieee = (negative ? kTwo31 : 0) + biased * kTwo23 + fraction;
    return m == 0 ? 0 : ieee;
}

std::uint32_t ModelIeeeToSiemens(std::uint32_t pattern) {
    const bool negative = pattern >= kTwo31;
    const std::uint32_t biased = (pattern / kTwo23) % 256;
    const std::uint32_t fraction = pattern % kTwo23;
    const std::uint32_t e = Modulo256(static_cast<std::int32_t>(biased) - 126);
    const std::uint32_t magnitude = kTwo22 + fraction / 2;  // leading one, last fraction bit truncated
    const std::uint32_t mantissa = negative ? kTwo24 - magnitude : magnitude;
    return pattern == 0 ? 0x80000000u : e * kTwo24 + mantissa;
}

constexpr std::size_t kStretch = 65536;  // patterns checked together: one upper half

// The model's answers for the stretch from `first`, both directions.
struct Expected {
    std::vector<std::uint32_t> toIeee = std::vector<std::uint32_t>(kStretch);
    std::vector<std::uint32_t> toSiemens = std::vector<std::uint32_t>(kStretch);
};

__attribute__((noinline)) void Model(std::uint32_t first, Expected& expected) {
    for (std::uint32_t lower = 0; lower < kStretch; ++lower) {
        expected.toIeee[lower] = ModelSiemensToIeee(first + lower);
        expected.toSiemens[lower] = ModelIeeeToSiemens(first + lower);
    }
}

// The primitives, one pattern at a time. Branch-free with a fixed trip count,
// so that the compiler may vectorise the check.
__attribute__((noinline)) std::uint32_t PrimitiveMismatches(std::uint32_t first, const Expected& expected) {
    std::uint32_t mismatches = 0;
    for (std::uint32_t lower = 0; lower < kStretch; ++lower) {
        const std::uint32_t pattern = first + lower;
        mismatches += rizuz::SiemensToIeee(pattern) != expected.toIeee[lower] ? 1u : 0u;
        mismatches += rizuz::IeeeToSiemens(pattern) != expected.toSiemens[lower] ? 1u : 0u;
    }
    return mismatches;
}

// The stretch laid out once as the host holds its patterns (which is also the
// card's order without swap) and as the card holds them with swap (most
// significant byte first), with room for a block loop's output.
struct Block {
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(4 * kStretch);
    std::vector<std::uint8_t> swapped = std::vector<std::uint8_t>(4 * kStretch);
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(4 * kStretch);

    void LayOut(std::uint32_t first) {
        for (std::uint32_t lower = 0; lower < kStretch; ++lower) {
            rizuz::host_value::Store32(&plain[4 * lower], first + lower);
            rizuz::StoreCard32(&swapped[4 * lower], first + lower, true);
        }
    }
};

// One route's block loops over the laid-out stretch, both directions: a read
// from the card's layout, a write from the host's. Returns the first pattern
// that differs.
bool BlockDiffers(std::uint32_t first, const Expected& expected, bool swap, rizuz::VectorUnit route, Block& block,
                  std::uint32_t& differs) {
    rizuz::CardToHost32(block.out.data(), swap ? block.swapped.data() : block.plain.data(), kStretch, swap, true,
                        route);
    for (std::uint32_t lower = 0; lower < kStretch; ++lower) {
        if (rizuz::host_value::Load32(&block.out[4 * lower]) == expected.toIeee[lower]) continue;
        differs = first + lower;
        return true;
    }
    rizuz::HostToCard32(block.out.data(), block.plain.data(), kStretch, swap, true, route);
    for (std::uint32_t lower = 0; lower < kStretch; ++lower) {
        if (rizuz::LoadCard32(&block.out[4 * lower], swap) == expected.toSiemens[lower]) continue;
        differs = first + lower;
        return true;
    }
    return false;
}

void ReportFirstMismatches(std::uint32_t upperHalf, const Expected& expected, unsigned& reported) {
    for (std::uint32_t lower = 0; lower < kStretch && reported < 10; ++lower) {
        const std::uint32_t pattern = upperHalf << 16 | lower;
        const std::uint32_t toIeee = rizuz::SiemensToIeee(pattern);
        const std::uint32_t toSiemens = rizuz::IeeeToSiemens(pattern);
        if (toIeee == expected.toIeee[lower] && toSiemens == expected.toSiemens[lower]) continue;
        ++reported;
        std::printf("%08" PRIX32 ": SiemensToIeee %08" PRIX32 " (model %08" PRIX32 "), IeeeToSiemens %08" PRIX32
                    " (model %08" PRIX32 ")\n",
                    pattern, toIeee, expected.toIeee[lower], toSiemens, expected.toSiemens[lower]);
    }
}

// Mismatches over the upper halves [from, to), the first few printed.
std::uint64_t CheckRange(std::uint32_t from, std::uint32_t to, rizuz::VectorUnit best, unsigned& reported) {
    using rizuz::VectorUnit;
    constexpr std::uint32_t kPlainBlockEvery = 61;  // prime: the sampled stretches fall on every exponent byte
    std::uint64_t mismatches = 0;
    Expected expected;
    Block block;
    for (std::uint32_t upperHalf = from; upperHalf < to; ++upperHalf) {
        const std::uint32_t first = upperHalf << 16;
        Model(first, expected);
        const std::uint32_t found = PrimitiveMismatches(first, expected);
        if (found != 0) ReportFirstMismatches(upperHalf, expected, reported);
        mismatches += found;
        block.LayOut(first);
        for (const rizuz::VectorRoute& route : rizuz::kVectorRoutes) {
            const bool checked = route.unit == VectorUnit::kNone
                                     ? upperHalf % kPlainBlockEvery == 0
                                     : static_cast<unsigned>(route.unit) <= static_cast<unsigned>(best);
            if (!checked) continue;
            for (const bool swap : {false, true}) {
                std::uint32_t differs = 0;
                if (!BlockDiffers(first, expected, swap, route.unit, block, differs)) continue;
                ++mismatches;
                if (reported++ < 10) {
                    std::printf("%08" PRIX32 ": the %s block loop%s differs from the model\n", differs, route.name,
                                swap ? " with swap" : "");
                }
            }
        }
    }
    return mismatches;
}

}  // namespace

// Two halves on two threads: the machine has two cores.
int main() {
    unsigned reportedLow = 0;
    unsigned reportedHigh = 0;
    std::uint64_t low = 0;
    const rizuz::VectorUnit best = rizuz::ProcessorVectorUnit();
    std::thread lowHalf([&] { low = CheckRange(0, 0x8000, best, reportedLow); });
    const std::uint64_t high = CheckRange(0x8000, 0x10000, best, reportedHigh);
    lowHalf.join();
    // Which vector block loops ran: this processor's units and the ones before them.
    std::string routes;
    for (const rizuz::VectorRoute& route : rizuz::kVectorRoutes) {
        if (route.unit == rizuz::VectorUnit::kNone) continue;
        const bool ran = static_cast<unsigned>(route.unit) <= static_cast<unsigned>(best);
        routes += std::string(routes.empty() ? "" : ", ") + route.name + (ran ? "" : " (not on this processor)");
    }
    std::printf("%" PRIu64
                " mismatches over all 2^32 patterns (the primitives; the plain block loop on every 61st stretch; "
                "the vector block loops of %s)\n",
                low + high, routes.c_str());
    return low + high == 0 ? 0 : 1;
}
