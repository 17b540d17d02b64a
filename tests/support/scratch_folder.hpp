// A fresh, empty folder of a test's own under the system's temporary folder.
// Portable on purpose: the suites run on Linux and, as Windows programs,
// under Wine, where mkdtemp does not exist.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace rizuz::testing {

// Tries names until one is new: create_directory is false for a folder that
// is already there, so two processes never share one.
inline std::filesystem::path MakeScratchFolder(const std::string& stem) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    const auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate = base / (stem + "-" + std::to_string((seed + attempt) % 1000000007ULL));
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace rizuz::testing
