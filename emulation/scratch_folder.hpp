// Fresh, empty folders of a program's own under the system's temporary
// folder, for init files the driver reads from its working directory and
// files a run writes. Portable on purpose: the suites run on Linux and, as
// Windows programs, under Wine, where mkdtemp does not exist.
#pragma once

#include <filesystem>
#include <string>

namespace emulation {

// A new folder named after `stem`; empty when none could be made. Tries names
// until one is new: create_directory is false for a folder that is already
// there, so two processes never share one.
std::filesystem::path MakeScratchFolder(const std::string& stem);

// Writes `bytes` to the file byte for byte (CR LF stays CR LF); false when it cannot.
bool WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// A scratch folder entered as the working directory for the scope: the
// previous working directory comes back, and the folder goes away with all it
// holds, at Leave or at the end of the scope.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& stem = "rizuz-scratch");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Whether the folder was made and entered.
    bool Entered() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // A file in the folder; false when it cannot be written.
    bool WriteFile(const std::string& name, const std::string& content) {
        return WriteBytes(path_ + "/" + name, content);
    }
    // Back to the previous working directory, the folder removed; false when
    // the previous directory cannot be entered again. Only the first call acts.
    bool Leave();

private:
    std::string previous_;
    std::string path_;
    bool left_ = false;
};

}  // namespace emulation
