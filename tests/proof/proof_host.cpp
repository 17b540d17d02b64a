/*
 * Implements the ProofTest helpers. InitWith puts the init file in the scratch directory and then
 * runs the driver-info and init functions. The define helpers make a gate and check only that the
 * host's define call accepts it. IoFor and RawIo build transfer records through the emulation
 * layer.
 */
#include "proof_host.hpp"

namespace rizuz::testing {

// An ASSERT failing here returns only from this helper, so a caller that must stop on a failed
// init has to check HasFailure or rely on its own later assertions.
void ProofTest::InitWith(const std::string& initFile, std::uint32_t timeoutTicks) {
    if (!initFile.empty()) {
        ASSERT_TRUE(scratch_.WriteFile("RIZUZ01.INT", initFile));
    }
    DriverInfo info{};
    ASSERT_EQ(Call(kDriverInfo, &info), kDone);
    InitParams params{};
    params.timeoutTicks = timeoutTicks;
    ASSERT_EQ(Call(kInitNuv, &params, 1), kDone);
}

HostGate ProofTest::DefineGate(const std::string& address, std::int32_t gateType) {
    HostGate gate = emulation::MakeGate(address);
    // A non-fatal check, so a rejected definition still returns the gate and the test goes on to
    // report what follows.
    EXPECT_EQ(emulation::Define(host(), gate, gateType), kDone) << address << " as gate type " << gateType;
    return gate;
}

HostGate ProofTest::DefineBlock(const std::string& address, std::int32_t count) {
    HostGate gate = emulation::MakeGate(address, true, count);
    EXPECT_EQ(emulation::Define(host(), gate), kDone) << address << " as a block of " << count;
    return gate;
}

GateIo ProofTest::IoFor(HostGate& gate, void* value) { return emulation::IoFor(gate, value); }

GateIo ProofTest::RawIo(std::int32_t selector, std::int32_t offset, std::int32_t count, void* value) {
    return emulation::RawIo(selector, offset, count, value);
}

}  // namespace rizuz::testing
