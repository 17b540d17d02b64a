#include "output/call_trace.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/text.hpp"

namespace nuvhost {

std::string FormatCardCall(const softcard::CallRecord& record) {
    // The record holds the arguments after the card number, as the list names them.
    const softcard::CallInfo& info = softcard::InfoOf(record.call);
    std::string line = std::string(info.name) + "(card=" + std::to_string(record.card);
    for (std::size_t i = 0; i < record.args.size() && i + 1 < info.argumentCount; ++i) {
        const softcard::CallArgument& argument = info.arguments[i + 1];
        const std::uint32_t value = record.args[i];
        line += std::string(", ") + argument.name + "=" +
                (argument.buffer ? (value != 0 ? "buffer" : "null") : std::to_string(value));
    }
    line += ") = " + std::to_string(record.result);
    if (!record.sent.empty()) line += "  sent " + HexBytes(record.sent);
    if (!record.received.empty()) line += "  received " + HexBytes(record.received);
    return line;
}

}  // namespace nuvhost
