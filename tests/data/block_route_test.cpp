// The routes of the block loops: plain (one element at a time) and the vector
// routes (SSE2 and SSSE3 in 16-byte steps, AVX2 in 32-byte steps then one of
// SSSE3's; the rest plain), chosen by the context's vectorUnit, which function
// 1 sets from cpuid. All must give the same bytes for every 16- and 32-bit
// block, whatever its length and wherever the host's buffer lies; the float
// conversion of every route is checked over all 2^32 patterns by
// float_exhaustive.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "data/conversions.hpp"
#include "data/vector_unit.hpp"
#include "data_fixture.hpp"

namespace rizuz::testing {
namespace {

struct Route {
    const char* name;
    std::uint8_t vectorUnit;
};

// The plain route always, also as a vectorUnit byte that names no unit; every
// vector route this processor has.
std::vector<Route> Routes() {
    std::vector<Route> routes{{"plain", 0}, {"vectorUnit 4 names no unit", 4}, {"vectorUnit 0xFF", 0xFF}};
    const VectorUnit best = ProcessorVectorUnit();
    for (const VectorRoute& route : kVectorRoutes) {
        if (route.unit == VectorUnit::kNone) continue;
        if (static_cast<unsigned>(route.unit) <= static_cast<unsigned>(best)) {
            routes.push_back({route.name, static_cast<std::uint8_t>(route.unit)});
        } else {
            std::printf("note: this processor has no %s; that route is not tested here\n", route.name);
        }
    }
    return routes;
}

// Lengths around the 16- and 32-byte steps (AVX2's steps, then one of SSSE3's,
// then the plain rest), up to the largest block.
std::vector<std::int32_t> Counts(MemoryType type) {
    const std::int32_t largest = static_cast<std::int32_t>(512 / TypeSize[type]);
    return {1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 24, 25, 33, largest - 1, largest};
}

// Patterns each conversion treats apart, put at every third element of a float
// block, so that they fall on every lane of the vector steps: Siemens zero
// mantissas, -1.0 and the exponent extremes; IEEE zeros, infinities, NaN and
// subnormals.
constexpr std::uint32_t kSiemensEdges[] = {0x00000000, 0x7F000000, 0x80000000, 0x00800000, 0x7F800000,
                                           0x80800000, 0x81400000, 0x7F3FFFFF, 0xFFFFFFFF, 0x00C00001};
constexpr std::uint32_t kIeeeEdges[] = {0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7FC00000,
                                        0x00000001, 0x807FFFFF, 0x3F800000, 0xBF800000, 0x7F7FFFFF};
constexpr std::size_t kEdgeEvery = 3;

// A pattern that reaches every exponent byte and both mantissa signs.
std::uint8_t PatternByte(std::size_t i) { return static_cast<std::uint8_t>(i * 73 + (i >> 3) * 29 + 5); }

// What one element becomes, from the primitives one at a time.
void ExpectedRead(MemoryType type, bool swap, bool convert, const std::uint8_t* card, std::uint8_t* host) {
    if (TypeSize[type] == 2) {
        host_value::StoreWord(host, 0, LoadCard16(card, swap));
        return;
    }
    const std::uint32_t value = LoadCard32(card, swap);
    host_value::Store32(host, type == kFloat32 && convert ? SiemensToIeee(value) : value);
}

void ExpectedWrite(MemoryType type, bool swap, bool convert, const std::uint8_t* host, std::uint8_t* card) {
    if (TypeSize[type] == 2) {
        StoreCard16(card, host_value::LoadWord(host, 0), swap);
        return;
    }
    const std::uint32_t value = host_value::Load32(host);
    StoreCard32(card, type == kFloat32 && convert ? IeeeToSiemens(value) : value, swap);
}

class BlockRouteTest : public DataTest {
protected:
    // Every 16- and 32-bit type, swap and convert on and off, every length, the
    // host's buffer at offsets 0 to 3 of its allocation.
    template <typename Check>
    void ForEveryBlock(Check check) {
        for (const Route& route : Routes()) {
            for (MemoryType type : {kSigned16, kUnsigned16, kSigned32, kUnsigned32, kFloat32}) {
                for (std::uint8_t format = 0; format < 4; ++format) {
                    for (std::int32_t count : Counts(type)) {
                        const std::size_t misalign = static_cast<std::size_t>(count) % 4;
                        SCOPED_TRACE(::testing::Message() << route.name << ", memory type " << static_cast<int>(type)
                                                          << ", swap " << (format & 1) << ", convert " << (format >> 1)
                                                          << ", count " << count << ", host buffer at +" << misalign);
                        context().vectorUnit = route.vectorUnit;
                        SetFormat(format & 1, format >> 1);
                        check(type, (format & 1) != 0, (format >> 1) != 0, count, misalign);
                        if (::testing::Test::HasFailure()) return;
                    }
                }
            }
        }
    }
};

TEST_F(BlockRouteTest, EveryRouteReadsEveryBlockAsTheElementsOneByOne) {
    ForEveryBlock([&](MemoryType type, bool swap, bool convert, std::int32_t count, std::size_t misalign) {
        const std::size_t size = TypeSize[type] * static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < 512; ++i) In()[i] = PatternByte(i + size);
        if (type == kFloat32) {
            for (std::size_t e = 0; e < static_cast<std::size_t>(count); e += kEdgeEvery)
                StoreCard32(In(4 * e), kSiemensEdges[e / kEdgeEvery % std::size(kSiemensEdges)], swap);
        }
        Bytes expected(size);
        for (std::size_t at = 0; at < size; at += TypeSize[type])
            ExpectedRead(type, swap, convert, In(at), &expected[at]);

        Bytes buffer(size + 4 + 16, 0xAA);
        char address[] = "R0000";
        GateIo io = MakeIo(address, NumericLocator(type, 'R', 0), count, buffer.data() + misalign);
        ASSERT_EQ(Call(6, &io), kDone);
        EXPECT_EQ(Take(buffer.data() + misalign, size), expected);
        EXPECT_EQ(Take(buffer.data() + misalign + size, 16), Bytes(16, 0xAA)) << "written past the block";
    });
}

TEST_F(BlockRouteTest, EveryRouteWritesEveryBlockAsTheElementsOneByOne) {
    ForEveryBlock([&](MemoryType type, bool swap, bool convert, std::int32_t count, std::size_t misalign) {
        const std::size_t size = TypeSize[type] * static_cast<std::size_t>(count);
        Bytes buffer(size + 4, 0);
        for (std::size_t i = 0; i < size; ++i) buffer[misalign + i] = PatternByte(3 * i + size);
        if (type == kFloat32) {
            for (std::size_t e = 0; e < static_cast<std::size_t>(count); e += kEdgeEvery)
                host_value::Store32(&buffer[misalign + 4 * e], kIeeeEdges[e / kEdgeEvery % std::size(kIeeeEdges)]);
        }
        Bytes expected(size);
        for (std::size_t at = 0; at < size; at += TypeSize[type]) {
            ExpectedWrite(type, swap, convert, &buffer[misalign + at], &expected[at]);
        }
        std::memset(Out(), 0xEE, 600);

        char address[] = "S0000";
        GateIo io = MakeIo(address, NumericLocator(type, 'S', 0), count, buffer.data() + misalign);
        ASSERT_EQ(Call(10, &io), kDone);
        EXPECT_EQ(Take(Out(), size), expected);
        if (size < 512) {
            EXPECT_EQ(Out()[size], 0xEE) << "written past the block";
        }
    });
}

TEST_F(BlockRouteTest, InitialisationTakesTheRouteFromTheProcessor) {
    context().vectorUnit = 0xEE;
    InitParams params{};
    ASSERT_EQ(Call(1, &params), kDone);
    EXPECT_EQ(context().vectorUnit, static_cast<std::uint8_t>(ProcessorVectorUnit()));
}

}  // namespace
}  // namespace rizuz::testing
