#include "cards/modbus/reason_log.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "cards/modbus/library_folder.hpp"

namespace modbuscard {

namespace {

struct Log {
    std::mutex mutex;
    std::uint32_t sequence = 0;
    std::string newest;
    std::string lastWritten;  // the text of the last line in the file
    unsigned repeats = 0;     // times lastWritten came again since
};

// Never destroyed: a poll thread may still note a reason while the process ends.
Log& TheLog() {
    static Log* log = new Log;
    return *log;
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

// Appends one line; a log past its limit is moved aside first. A folder the
// host may not write to (a protected program folder) only loses the file: the
// newest reason is still handed out.
void Append(const std::string& line) {
    const std::string folder = LibraryFolder();
    if (folder.empty()) return;
    const std::filesystem::path path = std::filesystem::u8path(folder + kLogFileName);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLogLimitBytes) {
        std::filesystem::path old = path;
        old += ".1";
        std::filesystem::rename(path, old, error);
    }
    if (std::FILE* file = std::fopen(path.string().c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

}  // namespace

void Note(unsigned card, std::string_view text) {
    const std::string reason = "card " + std::to_string(card) + ": " + std::string(text);
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    ++log.sequence;
    log.newest = reason;
    if (reason == log.lastWritten) {
        ++log.repeats;
        return;
    }
    std::string lines;
    if (log.repeats > 0) {
        lines += Stamp() + " (the line before came " + std::to_string(log.repeats) + " more time(s))\n";
    }
    lines += Stamp() + " " + reason + "\n";
    Append(lines);
    log.lastWritten = reason;
    log.repeats = 0;
}

std::uint32_t NewestReason(char* text, std::size_t size) {
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    if (text != nullptr && size > 0) {
        const std::size_t n = std::min(size - 1, log.newest.size());
        std::memcpy(text, log.newest.data(), n);
        text[n] = '\0';
    }
    return log.sequence;
}

}  // namespace modbuscard
