// rizuz.dll loaded at run time, as the host loads it. The DLL is found the way
// the loader finds it (the build folder is on the DLL path); it binds err to
// the PALKIT.dll stand-in and the card calls, by ordinal, to the soft card's
// CIF95DLL.dll, the same modules this program links, so their state is shared.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/soft/soft_card.hpp"
#include "emulation/host_context.hpp"
#include "emulation/palkit.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/records.hpp"

namespace {

using rizuz::DriverContext;
using rizuz::DriverRequest;

std::vector<std::string> g_messages;

void Record(int, const char* text, void*) { g_messages.emplace_back(text); }

unsigned CardCalls() {
    unsigned calls = 0;
    for (unsigned c = 0; c < softcard::kCallCount; ++c) calls += softcard::CallCount(static_cast<softcard::Call>(c));
    return calls;
}

// The stack pointer around one call of NuvMain, read in the caller's frame:
// the host pushes the request pointer and relies on NuvMain to take it off
// (stdcall). Whatever the callee does, the pointer is put back afterwards so
// that a wrong convention fails the test instead of crashing it.
struct StackCheck {
    std::int32_t result;
    std::int32_t leftOnStack;  // bytes the callee did not pop: 0 for stdcall
};

std::uint32_t g_before = 0;
std::uint32_t g_after = 0;

StackCheck CallChecked(FARPROC nuvMain, DriverRequest* request) {
    std::int32_t result = 0;
    asm volatile(
        "movl %%esp, %[before]\n\t"
        "pushl %[request]\n\t"
        "call *%[entry]\n\t"
        "movl %%esp, %[after]\n\t"
        "movl %[before], %%esp\n\t"
        : "=a"(result), [before] "=m"(g_before), [after] "=m"(g_after)
        : [request] "r"(request), [entry] "r"(nuvMain)
        : "ecx", "edx", "memory", "cc");
    return {result, static_cast<std::int32_t>(g_before - g_after)};
}

class LoadedDll : public ::testing::Test {
protected:
    void SetUp() override {
        softcard::Reset();
        g_messages.clear();
        PalkitSetSink(&Record, nullptr);
    }
    void TearDown() override { PalkitSetSink(nullptr, nullptr); }
};

TEST_F(LoadedDll, LoadingAndUnloadingDoNoWorkOfTheDriver) {
    for (int round = 0; round < 3; ++round) {
        HMODULE dll = LoadLibraryA("rizuz.dll");
        ASSERT_NE(dll, nullptr) << "LoadLibrary error " << GetLastError();
        EXPECT_NE(GetProcAddress(dll, "NuvMain"), nullptr);
        EXPECT_TRUE(FreeLibrary(dll));
    }
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(CardCalls(), 0u);
}

TEST_F(LoadedDll, NuvMainTakesItsArgumentOffTheStack) {
    HMODULE dll = LoadLibraryA("rizuz.dll");
    ASSERT_NE(dll, nullptr);
    FARPROC nuvMain = GetProcAddress(dll, "NuvMain");
    ASSERT_NE(nuvMain, nullptr);
    // Decorated names would mean the host could not find the entry.
    EXPECT_EQ(GetProcAddress(dll, "_NuvMain@4"), nullptr);
    EXPECT_EQ(GetProcAddress(dll, "NuvMain@4"), nullptr);

    // The check itself sees a wrong convention: msvcrt's abs is cdecl and
    // leaves its one argument on the stack.
    HMODULE msvcrt = GetModuleHandleA("msvcrt.dll");
    ASSERT_NE(msvcrt, nullptr);
    const StackCheck control = CallChecked(GetProcAddress(msvcrt, "abs"), reinterpret_cast<DriverRequest*>(-5));
    EXPECT_EQ(control.result, 5);
    EXPECT_EQ(control.leftOnStack, 4);

    // The host's context block; the requests go through CallChecked, which
    // watches the stack, not through the block's own entry.
    emulation::HostContext block(nullptr);
    rizuz::DriverInfo info{};
    rizuz::InitParams init{};
    const auto call = [&](std::uint32_t function, void* params) {
        DriverRequest request{block.context(), function, 1, 0, params};
        return CallChecked(nuvMain, &request);
    };

    // Information, initialisation, the communication check (which starts the
    // board through the card calls, each stdcall too), an unknown function and
    // the shutdown: every road out of NuvMain.
    const struct {
        std::uint32_t function;
        void* params;
        std::int32_t result;
    } requests[] = {{rizuz::kDriverInfo, &info, 0},
                    {rizuz::kInitNuv, &init, 0},
                    {rizuz::kCheckComm, nullptr, 0},
                    {99, nullptr, 2},
                    {rizuz::kEndNuv, nullptr, 0}};
    for (const auto& r : requests) {
        SCOPED_TRACE(r.function);
        const StackCheck check = call(r.function, r.params);
        EXPECT_EQ(check.result, r.result);
        EXPECT_EQ(check.leftOnStack, 0);
    }
    EXPECT_EQ(info.contextSize, rizuz::kContextSize);
    EXPECT_GT(softcard::CallCount(softcard::Call::OpenDriver), 0u);  // the card was really reached
    EXPECT_FALSE(g_messages.empty());
    EXPECT_TRUE(FreeLibrary(dll));
}

}  // namespace
