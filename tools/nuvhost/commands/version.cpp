#include "commands/version.hpp"

#include <iostream>

#include "binding/card_control.hpp"
#include "binding/driver_instance.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/records.hpp"

namespace nuvhost {

const char kVersionHelp[] = R"(usage: nuvhost version [--driver PATH]
       nuvhost --version

Prints nuvhost's version, then initialises the driver (functions 14 and 1,
against the soft card; the card is not started) and prints the build stamp it
logs: which driver build a log or a report came from.

exit status: 0, or 2 when the driver cannot be loaded.
)";

int VersionCommand(const CommandLine& line) {
    if (!line.arguments.empty()) return UsageError("version takes no arguments, not '" + line.arguments[0] + "'");
    std::cout << "nuvhost " << RIZUZ_VERSION << "\n";
    std::string error;
    const auto driver = LoadDriverOf(line, error);
    if (!driver) return SetupError(error);
    DriverInstance host(driver->entry, kDefaultInstance, nullptr);
    PowerOnSoftCard();
    rizuz::DriverInfo info{};
    host.Call(rizuz::kDriverInfo, &info);
    host.AllocateContext(info.contextSize);
    rizuz::InitParams params{};
    host.Call(rizuz::kInitNuv, &params);
    std::string stamp = "(no build stamp logged)";
    for (const HostMessage& m : host.Messages()) {
        if (m.text.find("version compiled on") != std::string::npos) stamp = m.text;
    }
    std::cout << "driver " << driver->path << ": " << stamp << "\n";
    return kAsExpected;
}

}  // namespace nuvhost
