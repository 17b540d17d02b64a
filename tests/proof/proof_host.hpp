// A host for the proof suites: an init file in a private working directory,
// gates defined through functions 3 and 4 as the host defines them, and
// transfer records built the way the host builds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver_fixture.hpp"
#include "emulation/guarded.hpp"
#include "emulation/host_gate.hpp"
#include "emulation/scratch_folder.hpp"

namespace rizuz::testing {

// A gate (or block) as the host keeps it after defining it: its address text,
// upper-cased by the parser, and its locator.
using emulation::HostGate;

class ProofTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        EXPECT_TRUE(scratch_.Entered()) << "no scratch directory";
    }
    void TearDown() override { EXPECT_TRUE(scratch_.Leave()) << "cannot return to the previous working directory"; }

    // Functions 14 and 1 with an init file of this content (none when empty).
    void InitWith(const std::string& initFile, std::uint32_t timeoutTicks = 0);

    // Function 3 (single gate) or 4 (block); the definition must be accepted.
    HostGate DefineGate(const std::string& address, std::int32_t gateType);
    HostGate DefineBlock(const std::string& address, std::int32_t count);

    // A transfer record for the gate; `value` is the host's buffer.
    static GateIo IoFor(HostGate& gate, void* value);
    // A raw transfer (functions 17 and 18): selector 'I' or any other.
    static GateIo RawIo(std::int32_t selector, std::int32_t offset, std::int32_t count, void* value);

    emulation::ScratchDirectory scratch_{"rizuz-proof"};
};

// Bytes of a host buffer between guard zones that must keep their pattern;
// the bytes themselves start with the same pattern.
class GuardedBytes : public emulation::Guarded {
public:
    explicit GuardedBytes(std::size_t size) : Guarded(size, kGuardByte) {}
};

}  // namespace rizuz::testing
