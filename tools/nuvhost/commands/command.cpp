#include "commands/command.hpp"

#include <iostream>

#include "output/error_reports.hpp"

namespace nuvhost {

int UsageError(const std::string& message) {
    std::cout.flush();
    std::cerr << "nuvhost: " << message << "\n(nuvhost --help shows how to use it)\n";
    ReportErrors("usage", {{"", 0, message}});
    return kUsageError;
}

int SetupError(const std::string& message) {
    std::cout.flush();
    std::cerr << "nuvhost: " << message << "\n";
    ReportErrors("setup", {{"", 0, message}});
    return kUsageError;
}

}  // namespace nuvhost
