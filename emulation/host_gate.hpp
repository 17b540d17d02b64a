// Gates and blocks as the host keeps them, and the transfer records it builds
// for them: the address text (which the driver upper-cases in place), the
// locator the definition returned, and the element count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulation/host_context.hpp"
#include "rizuz/records.hpp"

namespace emulation {

// Raw transfers (functions 17 and 18): rizuz::kInputSelector selects the
// input area, any other value the output area (nuvhost sends 'O').
using rizuz::kInputSelector;
inline constexpr std::int32_t kOutputSelector = 'O';

struct HostGate {
    std::string address;  // the text, then `slack` NULs (MakeGate)
    rizuz::GateLocator locator{};
    std::int32_t count = 1;  // 1, or the block's element count
    bool block = false;
};

// A gate (block false) or a block of `count` elements, not yet defined. A host
// that may meet addresses its engineers typed by hand gives the text `slack`
// NULs after its end (nuvhost does).
HostGate MakeGate(const std::string& address, bool block = false, std::int32_t count = 1, std::size_t slack = 0);

// Function 3 with this gate type, or function 4 for a block; the locator the
// driver returns is kept in the gate.
rizuz::NuvResult Define(HostContext& host, HostGate& gate, std::int32_t gateType = 0);
// The same in two parts, for a host that makes its requests its own way: the
// function number and the definition record (whose locator the driver fills).
std::uint32_t DefineFunction(const HostGate& gate);
rizuz::GateDefinition DefinitionFor(HostGate& gate, std::int32_t gateType = 0);

// The transfer record for the gate; `value` is the host's buffer.
rizuz::GateIo IoFor(HostGate& gate, void* value);
// A raw transfer record (functions 17 and 18).
rizuz::GateIo RawIo(std::int32_t selector, std::int32_t offset, std::int32_t count, void* value,
                    char* address = nullptr);

}  // namespace emulation
