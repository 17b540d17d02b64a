/*
 * Gives each test a private working directory. Construction remembers the current directory, makes
 * a scratch folder and enters it. WriteFile records every file it creates. Destruction deletes
 * those files, returns to the remembered directory and removes the folder.
 */
#include "scratch_directory.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "scratch_folder.hpp"

namespace rizuz::testing {

ScratchDirectory::ScratchDirectory() {
    std::error_code error;
    previous_ = std::filesystem::current_path(error).string();
    const std::filesystem::path folder = MakeScratchFolder("rizuz-proof");
    if (!folder.empty()) {
        std::filesystem::current_path(folder, error);
        if (!error) path_ = folder.string();
    }
    // If the folder cannot be made or entered, path_ stays empty and the test fails here.
    EXPECT_FALSE(path_.empty()) << "no scratch directory";
}

ScratchDirectory::~ScratchDirectory() {
    // The recorded files go first, because removing a directory with std::filesystem::remove only
    // succeeds when it is empty.
    for (const auto& file : files_) std::remove(file.c_str());
    std::error_code error;
    if (!previous_.empty()) std::filesystem::current_path(previous_, error);
    if (error) ADD_FAILURE() << "cannot return to " << previous_;
    if (!path_.empty()) std::filesystem::remove(path_, error);
}

void ScratchDirectory::WriteFile(const std::string& name, const std::string& content) {
    const std::string path = path_ + "/" + name;
    // Binary mode keeps the content's newlines byte for byte on every platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // On failure the helper returns before recording the path, so the destructor does not try to
    // delete it.
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    files_.push_back(path);
}

}  // namespace rizuz::testing
