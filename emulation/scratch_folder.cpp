/*
 * Makes a newly created folder under the temporary directory by trying up to 1000 numbered names.
 * ScratchDirectory enters such a folder as the working directory and, on Leave or destruction,
 * returns to the earlier directory and deletes the folder.
 */
#include "emulation/scratch_folder.hpp"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace emulation {

std::filesystem::path MakeScratchFolder(const std::string& stem) {
    std::error_code error;
    // When no temporary directory is found, base is empty and the names are tried relative to the
    // working directory.
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    const auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        // Names use the clock count plus the attempt, modulo 1000000007; a taken name makes
        // create_directory return false and the next number is tried.
        const std::filesystem::path candidate = base / (stem + "-" + std::to_string((seed + attempt) % 1000000007ULL));
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    return {};
}

bool WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose runs even after a short write, and a failing close counts as failure too.
    return std::fclose(out) == 0 && written;
}

ScratchDirectory::ScratchDirectory(const std::string& stem) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error).string();
    const std::filesystem::path folder = MakeScratchFolder(stem);
    if (!folder.empty()) {
        std::filesystem::current_path(folder, error);
        // path_ stays empty unless the folder was both made and entered, so Leave neither removes
        // nor reports a folder it never entered.
        if (!error) path_ = folder.string();
    }
}

ScratchDirectory::~ScratchDirectory() { Leave(); }

bool ScratchDirectory::Leave() {
    // left_ makes only the first call act, so the destructor does nothing after an explicit Leave.
    if (left_) return true;
    left_ = true;
    std::error_code error;
    if (!previous_.empty()) std::filesystem::current_path(previous_, error);
    const bool back = !error;
    // The folder is removed only after leaving it; a removal failure does not change the result.
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
    return back;
}

}  // namespace emulation
