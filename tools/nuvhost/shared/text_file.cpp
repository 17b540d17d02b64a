#include "shared/text_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace nuvhost {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason) {
    text.clear();
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        reason = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        return false;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    if (std::ferror(file.get())) {
        reason = errno != 0 ? std::strerror(errno) : "it cannot be read";
        return false;
    }
    return true;
}

}  // namespace nuvhost
