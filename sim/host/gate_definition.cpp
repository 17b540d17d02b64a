#include "gate_definition.hpp"

namespace nuvhost {

Definition Define(DriverHost& host, const std::string& address, bool block, std::int32_t gateTypeOrCount) {
    std::vector<char> text(address.begin(), address.end());
    text.resize(address.size() + 16, '\0');  // the driver may look a little past the end of a short address
    rizuz::GateDefinition definition{};
    definition.address = text.data();
    definition.locator = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    (block ? definition.blockCount : definition.gateType) = gateTypeOrCount;
    Definition d;
    d.asTyped = address;
    d.block = block;
    d.gateTypeOrCount = gateTypeOrCount;
    d.result = host.Call(block ? 4 : 3, &definition);
    d.address = text.data();
    d.locator = definition.locator;
    d.messages = host.Messages();
    return d;
}

}  // namespace nuvhost
