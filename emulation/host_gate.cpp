/*
 * Builds the host side of gate requests: the address text with optional trailing NULs, the
 * definition record for function 3 or 4, and transfer records. IoFor copies whatever locator the
 * gate holds, so a gate not yet defined sends a zeroed one.
 */
#include "emulation/host_gate.hpp"

#include "rizuz/functions.hpp"

namespace emulation {

HostGate MakeGate(const std::string& address, bool block, std::int32_t count, std::size_t slack) {
    HostGate gate;
    // The NULs follow the text inside the std::string: "DB1" with slack 2 holds five characters,
    // and c_str adds a sixth.
    gate.address = address + std::string(slack, '\0');
    gate.block = block;
    // A single gate always counts 1, whatever count was passed.
    gate.count = block ? count : 1;
    return gate;
}

std::uint32_t DefineFunction(const HostGate& gate) { return gate.block ? rizuz::kBlockParse : rizuz::kSingleParse; }

rizuz::GateDefinition DefinitionFor(HostGate& gate, std::int32_t gateType) {
    rizuz::GateDefinition definition{};
    // The driver gets a pointer into the gate's own string, so changes it makes to the text stay
    // in the gate.
    definition.address = gate.address.data();
    if (gate.block) {
        definition.blockCount = gate.count;
    } else {
        definition.gateType = gateType;
    }
    return definition;
}

rizuz::NuvResult Define(HostContext& host, HostGate& gate, std::int32_t gateType) {
    rizuz::GateDefinition definition = DefinitionFor(gate, gateType);
    const rizuz::NuvResult result = host.Call(DefineFunction(gate), &definition);
    // The locator is copied back whatever the result, even when the definition failed.
    gate.locator = definition.locator;
    return result;
}

rizuz::GateIo IoFor(HostGate& gate, void* value) {
    rizuz::GateIo io{};
    io.address = gate.address.data();
    io.locator = gate.locator;
    io.count = gate.count;
    io.value = value;
    return io;
}

rizuz::GateIo RawIo(std::int32_t selector, std::int32_t offset, std::int32_t count, void* value, char* address) {
    rizuz::GateIo io{};
    io.address = address;
    io.locator = {0, selector, offset, -1, 0};
    io.count = count;
    io.value = value;
    return io;
}

}  // namespace emulation
