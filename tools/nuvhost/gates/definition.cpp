#include "gates/definition.hpp"

#include "emulation/host_gate.hpp"
#include "rizuz/records.hpp"

namespace nuvhost {

Definition Define(DriverInstance& host, const std::string& address, bool block, std::int32_t gateTypeOrCount) {
    // The driver may look a little past the end of a short address.
    emulation::HostGate gate = emulation::MakeGate(address, block, gateTypeOrCount, 16);
    rizuz::GateDefinition definition = emulation::DefinitionFor(gate, block ? 0 : gateTypeOrCount);
    definition.locator = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    Definition d;
    d.asTyped = address;
    d.block = block;
    d.gateTypeOrCount = gateTypeOrCount;
    d.result = host.Call(emulation::DefineFunction(gate), &definition);
    d.address = gate.address.data();
    d.locator = definition.locator;
    d.messages = host.Messages();
    return d;
}

}  // namespace nuvhost
