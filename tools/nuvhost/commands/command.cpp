#include "commands/command.hpp"

#include <iostream>

namespace nuvhost {

int UsageError(const std::string& message) {
    std::cout.flush();
    std::cerr << "nuvhost: " << message << "\n(nuvhost --help shows how to use it)\n";
    return kUsageError;
}

int SetupError(const std::string& message) {
    std::cout.flush();
    std::cerr << "nuvhost: " << message << "\n";
    return kUsageError;
}

}  // namespace nuvhost
