#include "commands/setup.hpp"

#include <fstream>
#include <iostream>

#include "binding/card_control.hpp"
#include "binding/card_library.hpp"
#include "cards/soft/soft_card.hpp"
#include "gates/gate_list.hpp"
#include "output/call_trace.hpp"
#include "scenario/byte_order_hint.hpp"

namespace nuvhost {

std::optional<LoadedDriver> BindCardAndLoadDriver(const CommandLine& line, std::string& error) {
    if (!BindCardLibrary(line.card.value_or(""), error)) return std::nullopt;
    return LoadDriverOf(line, error);
}

std::optional<LoadedDriver> LoadDriverOf(const CommandLine& line, std::string& error) {
    return LoadDriver(line.driver.value_or(DefaultDriverPath()), error);
}

bool EnterFolder(const std::filesystem::path& folder, std::string& error) {
    if (folder.empty()) return true;
    std::error_code failed;
    std::filesystem::current_path(folder, failed);
    if (failed) error = "cannot go to folder " + folder.string() + ": " + failed.message();
    return !failed;
}

void PowerOnAndTrace(bool trace) {
    if (!CardIsSimulated()) {
        if (trace) std::cout << "nuvhost: --trace shows no card calls: the card library is live\n";
        return;
    }
    PowerOnSoftCard();
    if (!trace) return;
    softcard::SetTraceHook(
        [](const softcard::CallRecord& record) { std::cout << "    card> " << FormatCardCall(record) << "\n"; });
}

// The driver reads its init file byte for byte, as the host's driver does: a
// byte-order mark (which some editors put at the start of a UTF-8 file) makes
// its first line unrecognisable, and that setting silently stays at its default.
std::string InitFileByteOrderMark(std::int32_t instance, const InitFolder& folder) {
    const std::string name = InitFileName(instance);
    std::ifstream in(name, std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first) || !SkipByteOrderMark(first)) return {};
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return InitFilePath(folder, name) +
           ":1: warning: the file starts with a UTF-8 byte-order mark: the driver reads it as part of the first line" +
           (first.empty() ? std::string() : ", so '" + first + "' is skipped and that setting stays at its default") +
           "; save the file without a byte-order mark (ANSI or ASCII)";
}

std::uint32_t AreaSizeOf(const CommandLine& line) {
    return line.areaSize ? static_cast<std::uint32_t>(*line.areaSize) : static_cast<std::uint32_t>(softcard::kAreaSize);
}

std::optional<std::string> OneArgumentReportRefusal(const CommandLine& line, const std::string& command,
                                                    const std::string& what) {
    if (line.arguments.size() != 1) {
        return command + " takes one " + what +
               (line.arguments.empty() ? "" : ", not " + std::to_string(line.arguments.size()) + " arguments");
    }
    if (line.format && *line.format != "text" && *line.format != "json")
        return "--format takes text or json, not '" + *line.format + "'";
    if (line.format == "json" && line.trace)
        return std::string("--trace prints text; it does not go with --format json");
    if (line.areaSize && (*line.areaSize < 1 || *line.areaSize > 65536 * 4))
        return std::string("--area-size takes a number of bytes from 1 to 262144");
    return std::nullopt;
}

}  // namespace nuvhost
