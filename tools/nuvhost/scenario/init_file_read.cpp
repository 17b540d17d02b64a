#include "scenario/init_file_read.hpp"

#include <string_view>
#include <vector>

namespace nuvhost {

namespace {

// The texts function 1 logs about its init file, and what each tells.
enum class Says { Opening, Opened, NotFound, CardSet, SwapSet, ConvertSet, WrongValue };

struct Telltale {
    std::string_view start;
    Says says;
};

constexpr Telltale kTelltales[] = {
    {"RIZUZ> Opening init file ", Says::Opening},
    {"RIZUZ> Init file ", Says::Opened},
    {"RIZUZ> Initialisation file ", Says::NotFound},
    {"RIZUZ> Detected configuration for card ", Says::CardSet},
    {"RIZUZ> Incorrect value ", Says::WrongValue},  // the key follows the value
    {"RIZUZ> Detected configuration for swapping data", Says::SwapSet},
    {"RIZUZ> Detected configuration for NO swapping", Says::SwapSet},
    {"RIZUZ> Detected configuration for converting", Says::ConvertSet},
    {"RIZUZ> Detected configuration for NO conversion", Says::ConvertSet},
};

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "SWAP", "SWAP or CONVERT", "CARD, SWAP or CONVERT".
std::string Listed(const std::vector<std::string>& keys, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == keys.size() ? std::string(" ") + last + " " : ", ") + keys[i];
    }
    return text;
}

}  // namespace

InitFileRead InitFileReadFrom(std::span<const HostMessage> messages, const InitFolder& folder) {
    InitFileRead read;
    read.folder = folder;
    for (const HostMessage& m : messages) {
        const std::string_view text = m.text;
        for (const Telltale& t : kTelltales) {
            if (!StartsWith(text, t.start)) continue;
            std::string_view rest = text.substr(t.start.size());
            switch (t.says) {
                case Says::Opening:
                    read.outcome = InitFileRead::Outcome::NotFound;
                    read.name = std::string(rest);
                    break;
                case Says::Opened: read.outcome = InitFileRead::Outcome::Read; break;
                case Says::NotFound: read.outcome = InitFileRead::Outcome::NotFound; break;
                case Says::CardSet: read.cardSet = true; break;
                case Says::WrongValue:
                    if (rest.find("parameter CARD") != std::string_view::npos) read.cardSet = false;
                    if (rest.find("parameter SWAP") != std::string_view::npos) read.swapSet = false;
                    if (rest.find("parameter CONVERT") != std::string_view::npos) read.convertSet = false;
                    break;
                case Says::SwapSet: read.swapSet = true; break;
                case Says::ConvertSet: read.convertSet = true; break;
            }
            break;
        }
    }
    return read;
}

std::string InitFilePath(const InitFolder& folder, const std::string& name) {
    const std::string& path = folder.path;
    if (path.empty()) return name;
    if (path.back() == '/' || path.back() == '\\') return path + name;
    // A folder written the Windows way gets its separator.
    const bool windows = path.find('\\') != std::string::npos && path.find('/') == std::string::npos;
    return path + (windows ? "\\" : "/") + name;
}

std::string FolderText(const InitFolder& folder) {
    if (folder.path.empty()) return "the current folder";
    return folder.path + (folder.origin.empty() ? "" : " (" + folder.origin + ")");
}

std::string SettingAdvice(const InitFileRead& read, bool swap, bool convert, const std::string& setting) {
    std::vector<std::string> keys, unset;
    if (swap) keys.push_back("SWAP");
    if (convert) keys.push_back("CONVERT");
    if (swap && !read.swapSet) unset.push_back("SWAP");
    if (convert && !read.convertSet) unset.push_back("CONVERT");
    switch (read.outcome) {
        case InitFileRead::Outcome::NoInit:
            return "no init came before this read, so the driver read no init file: begin with an init line";
        case InitFileRead::Outcome::NotFound:
            return "no init file " + read.name + " was found in " + FolderText(read.folder) +
                   ", so the driver runs with the defaults: put one there with " + setting +
                   ", or give --dir the folder that holds it";
        case InitFileRead::Outcome::Read: break;
    }
    std::string advice = "check " + Listed(keys, "and") + " in " + InitFilePath(read.folder, read.name);
    if (!unset.empty()) {
        advice += ": it has no valid " + Listed(unset, "or") + " line, so the driver took " +
                  (unset.size() == 1 ? "the default 0" : "the defaults, 0");
    }
    return advice;
}

std::string SettingsSource(const InitFileRead& read) {
    switch (read.outcome) {
        case InitFileRead::Outcome::NoInit: return "no init file was read";
        case InitFileRead::Outcome::NotFound:
            return "the defaults: no init file " + read.name + " in " + FolderText(read.folder);
        case InitFileRead::Outcome::Read: break;
    }
    std::vector<std::string> unset;
    if (!read.cardSet) unset.push_back("CARD");
    if (!read.swapSet) unset.push_back("SWAP");
    if (!read.convertSet) unset.push_back("CONVERT");
    std::string source = "from " + InitFilePath(read.folder, read.name);
    if (!unset.empty()) {
        source += " (no valid " + Listed(unset, "or") +
                  " line in it: " + (unset.size() == 1 ? "the default)" : "the defaults)");
    }
    return source;
}

}  // namespace nuvhost
