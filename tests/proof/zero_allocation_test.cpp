// A whole session of the host (driver information, initialisation with an
// init file, definitions of every kind of gate and block, every I/O function
// on them, failure paths with their messages, shut down, initialisation
// without an init file) must not allocate from the heap inside the driver.
//
// The host's message function, the card calls and the C library's file
// functions are outside the driver and are counted apart: opening an init
// file allocates the C library's FILE record and its read buffer inside
// fopen and the first read, and that stays the C library's (it is reported,
// not hidden). The card calls and the C file functions are reached through
// link-time wrappers (-Wl,--wrap, see CMakeLists.txt) that mark them.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "allocation_counter.hpp"
#include "cards/soft/soft_card.hpp"
#include "emulation/host_context.hpp"
#include "emulation/host_gate.hpp"
#include "emulation/scratch_folder.hpp"
#include "rizuz/card_library.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/host_log.hpp"
#include "rizuz/nuv_main.hpp"

namespace alloc = rizuz::testing::allocations;
using alloc::Outside;
using alloc::Owner;

// ---- the outside components, marked ------------------------------------

namespace {
unsigned g_messages = 0;
}

extern "C" int err(int msgClass, const char* format, ...) {
    Outside outside(Owner::HostLog);
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ++g_messages;
    return msgClass;
}

#define RIZUZ_WRAP_CARD_CALL(call, ordinal, pairs)                                         \
    extern "C" CardCode RIZUZ_STDCALL __real_Dev##call RIZUZ_CARD_CALL_PARAMETERS(pairs);  \
    extern "C" CardCode RIZUZ_STDCALL __wrap_Dev##call RIZUZ_CARD_CALL_PARAMETERS(pairs) { \
        Outside outside(Owner::Card);                                                      \
        return __real_Dev##call RIZUZ_CARD_CALL_ARGUMENTS(pairs);                          \
    }
RIZUZ_CARD_CALLS(RIZUZ_WRAP_CARD_CALL, RIZUZ_CARD_CALL_PAIR)
#undef RIZUZ_WRAP_CARD_CALL

#define RIZUZ_WRAP_FILE_CALL(result, name, parameters, arguments) \
    extern "C" result __real_##name parameters;                   \
    extern "C" result __wrap_##name parameters {                  \
        Outside outside(Owner::FileLibrary);                      \
        return __real_##name arguments;                           \
    }
RIZUZ_WRAP_FILE_CALL(std::FILE*, fopen, (const char* n, const char* m), (n, m))
RIZUZ_WRAP_FILE_CALL(std::FILE*, fopen64, (const char* n, const char* m), (n, m))
RIZUZ_WRAP_FILE_CALL(int, fclose, (std::FILE * f), (f))
RIZUZ_WRAP_FILE_CALL(char*, fgets, (char* s, int n, std::FILE* f), (s, n, f))
RIZUZ_WRAP_FILE_CALL(int, fgetc, (std::FILE * f), (f))
RIZUZ_WRAP_FILE_CALL(int, getc, (std::FILE * f), (f))
RIZUZ_WRAP_FILE_CALL(int, ungetc, (int c, std::FILE* f), (c, f))
RIZUZ_WRAP_FILE_CALL(std::size_t, fread, (void* b, std::size_t s, std::size_t n, std::FILE* f), (b, s, n, f))
#undef RIZUZ_WRAP_FILE_CALL

namespace rizuz::testing {
namespace {

class ZeroAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        softcard::Reset();
        softcard::SetCallLog(false);  // the card's log is the card's business; keep it quiet
        host_.Clear();
        alloc::Reset();
    }

    NuvResult Call(std::uint32_t function, void* params, std::int32_t instance = 1) {
        alloc::InDriver inside;
        return host_.Call(function, params, instance);
    }

    // A gate or block as the host keeps it, with its value buffer.
    struct Gate : emulation::HostGate {
        Gate(const std::string& text, std::int32_t typeOrCount, bool isBlock)
            : HostGate(emulation::MakeGate(text, isBlock, typeOrCount)), gateType(isBlock ? 0 : typeOrCount) {}
        std::int32_t gateType;
        std::vector<std::uint8_t> value;
    };

    void Define(Gate& gate) {
        NuvResult result = kFailed;
        {
            alloc::InDriver inside;
            result = emulation::Define(host_, gate, gate.gateType);
        }
        ASSERT_EQ(result, kDone) << gate.address;
        gate.value.assign(gate.block ? 512 : 96, 0);
    }

    NuvResult Transfer(std::uint32_t function, Gate& gate) {
        GateIo io = emulation::IoFor(gate, gate.value.data());
        return Call(function, &io);
    }

    NuvResult Raw(std::uint32_t function, std::int32_t selector, std::int32_t count) {
        GateIo io = emulation::RawIo(selector, 16, count, raw_);
        return Call(function, &io);
    }

    emulation::HostContext host_{&NuvMain};
    std::uint8_t raw_[512] = {};
    emulation::ScratchDirectory scratch_{"rizuz-proof"};
};

TEST_F(ZeroAllocation, TheCounterSeesAllocationsAndWhoseTheyAre) {
    void* (*volatile allocate)(std::size_t) = std::malloc;
    {
        alloc::InDriver inside;
        std::free(allocate(16));
        ::operator delete(::operator new(16));
        Outside outside(Owner::Card);
        std::free(allocate(16));
    }
    std::free(allocate(16));  // outside any request: not counted
    EXPECT_EQ(alloc::Current().driver, 2u);
    EXPECT_EQ(alloc::Current().card, 1u);
}

TEST_F(ZeroAllocation, AWholeSessionAllocatesNothingInsideTheDriver) {
    ASSERT_TRUE(scratch_.WriteFile("RIZUZ01.INT", "; soft card board 1\nCARD = 1\nSWAP = 1\nCONVERT = 1\n"));
    softcard::SetLoopback(1, true);

    DriverInfo info{};
    ASSERT_EQ(Call(kDriverInfo, &info), kDone);
    InitParams params{};
    ASSERT_EQ(Call(kInitNuv, &params), kDone);
    ASSERT_EQ(host_.context()->card, 1) << "the init file was not read";
    const unsigned initFileAllocations = alloc::Current().fileLibrary;

    std::vector<Gate> singles = {
        {"S1000", 6, false},     {"R10017", 6, false}, {"S2001", 1, false},     {"S20027", 6, false},
        {"R3004", 1, false},     {"S6006", 0, false},  {"S6008F", 6, false},    {"R4008", 4, false},
        {"S7012", 5, false},     {"S8016", 3, false},  {"R5X1000B3", 6, false}, {"SS01012", 7, false},
        {"SSX100L40", 7, false}, {"D00310", 0, false}, {"D003107", 6, false},
    };
    std::vector<Gate> blocks = {
        {"R1000", 512, true}, {"S3000", 256, true}, {"S4000", 128, true}, {"S8000", 128, true},
        {"S60001", 32, true}, {"R7X100", 10, true}, {"D00302", 4, true},
    };
    for (Gate& g : singles) Define(g);
    for (Gate& g : blocks) Define(g);
    Gate refused{"R9000", 0, false};
    GateDefinition bad{};
    bad.address = refused.address.data();
    EXPECT_EQ(Call(kSingleParse, &bad), kRefused);

    // A start-up that fails once, then every I/O function on every gate.
    softcard::FailCall(softcard::Call::InitBoard, -3);
    EXPECT_EQ(Call(kCheckComm, nullptr), kFailed);
    EXPECT_EQ(Call(kCheckComm, nullptr), kDone);
    for (Gate& g : singles) {
        std::strcpy(reinterpret_cast<char*>(g.value.data()), "TEXT");
        Transfer(kSingleWrite, g);
        EXPECT_EQ(Transfer(kSingleRead, g), kDone) << g.address;
    }
    for (Gate& g : blocks) {
        Transfer(kBlockWrite, g);
        EXPECT_EQ(Transfer(kBlockRead, g), kDone) << g.address;
    }
    EXPECT_EQ(Raw(kRawWrite, 0, 512), kDone);
    EXPECT_EQ(Raw(kRawWrite, 'I', 512), kRefused);
    EXPECT_EQ(Raw(kRawRead, 'I', 512), kDone);
    EXPECT_EQ(Raw(kRawRead, 0, 512), kDone);

    // Failures with their messages.
    softcard::FailCall(softcard::Call::ExchangeIO, -5);
    EXPECT_EQ(Transfer(kBlockRead, blocks[0]), kFailed);
    softcard::FailCall(softcard::Call::PutMessage, -5);
    EXPECT_EQ(Transfer(kSingleRead, singles[13]), kFailed);
    EXPECT_EQ(Call(0, nullptr), kFailed);
    EXPECT_EQ(Call(8, nullptr), kFailed);

    // Shut down, refused reads, and a new life as instance 2, which has no init file.
    EXPECT_EQ(Call(kEndNuv, nullptr), kDone);
    EXPECT_EQ(Transfer(kSingleRead, singles[0]), kRefused);
    ASSERT_EQ(Call(kInitNuv, &params, 2), kDone);
    EXPECT_EQ(Transfer(kSingleRead, singles[1]), kDone);

    const alloc::Counts counts = alloc::Current();
    EXPECT_EQ(counts.driver, 0u) << "the driver allocated from the heap";
    EXPECT_GT(g_messages, 0u);
    std::printf(
        "allocations in the session: driver %u, host message function %u, soft card %u, "
        "C library file functions %u (%u of them for the init file of the first initialisation)\n",
        counts.driver, counts.hostLog, counts.card, counts.fileLibrary, initFileAllocations);
    RecordProperty("driverAllocations", static_cast<int>(counts.driver));
    RecordProperty("fileLibraryAllocations", static_cast<int>(counts.fileLibrary));
}

}  // namespace
}  // namespace rizuz::testing
