#include "binding/card_library.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "rizuz/card_calls.hpp"
#include "rizuz/card_library.hpp"
#include "rizuz/platform.hpp"
#include "shared/text.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace nuvhost {

namespace {

CardLibrary& Bound() {
    static CardLibrary library{"built in", true};
    return library;
}

}  // namespace

const CardLibrary& CardLibraryInUse() { return Bound(); }

std::uint32_t CardReasonSequence() {
    const auto reason = Bound().reason;
    return reason != nullptr ? reason(nullptr, 0) : 0;
}

std::string CardReasonText() {
    const auto reason = Bound().reason;
    if (reason == nullptr) return {};
    char text[1024] = "";
    reason(text, sizeof text);
    return text;
}

std::string CardLibraryLabel() {
    const CardLibrary& library = Bound();
    return "card library " + library.path + (library.simulated ? " (soft card, simulated)" : " (live: not simulated)");
}

#if defined(_WIN32)

namespace {

struct CallName {
    std::uint16_t ordinal;
    const char* name;
};

// The eleven calls, at the ordinals the driver imports them by.
#define NUVHOST_CALL_NAME(call, ordinal, parameters) CallName{ordinal, "Dev" #call},
constexpr CallName kCalls[] = {RIZUZ_CARD_CALLS(NUVHOST_CALL_NAME, RIZUZ_CARD_CALL_ARGUMENT)};
#undef NUVHOST_CALL_NAME

// A function of the soft card's control API: where it is, the library is the soft card.
constexpr const char* kControlMarker = "_ZN8softcard5ResetEv";

constexpr const char* kCardFile = "CIF95DLL.dll";

std::string Folder(UINT(WINAPI* get)(LPSTR, UINT)) {
    char path[MAX_PATH] = {};
    const UINT length = get(path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

// A bare name is looked for as the loader looks for a DLL, but past nuvhost's
// own folder, whose CIF95DLL.dll is the soft card: the system folders, the
// current folder, then PATH.
std::string Find(const std::string& name) {
    std::vector<std::string> folders{Folder(GetSystemDirectoryA), Folder(GetWindowsDirectoryA), "."};
    if (const char* path = std::getenv("PATH")) {
        std::string rest = path;
        for (std::size_t at = 0; at <= rest.size();) {
            const std::size_t end = std::min(rest.find(';', at), rest.size());
            if (end > at) folders.push_back(rest.substr(at, end - at));
            at = end + 1;
        }
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::error_code ignored;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(candidate, ignored))
            return std::filesystem::absolute(candidate, ignored).string();
    }
    return {};
}

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length);
}

}  // namespace

bool BindCardLibrary(const std::string& path, std::string& error) {
    HMODULE library = nullptr;
    if (path.empty()) {
        // As the loader will find it for the driver: nuvhost's folder first.
        library = LoadLibraryA(kCardFile);
        if (library == nullptr) {
            error = std::string("cannot load ") + kCardFile + " (Windows error " + std::to_string(GetLastError()) + ")";
            return false;
        }
    } else {
        const std::filesystem::path file(path);
        if (!EqualsIgnoringCase(file.filename().string(), kCardFile)) {
            error = "the driver takes its card calls from " + std::string(kCardFile) +
                    ", so --card names a file of that name, not " + path;
            return false;
        }
        const std::string found = file.has_parent_path() ? path : Find(path);
        if (found.empty()) {
            error = "no " + std::string(kCardFile) + " in the system folders, the current folder or PATH";
            return false;
        }
        library = LoadLibraryA(found.c_str());
        if (library == nullptr) {
            error = "cannot load " + found + " (Windows error " + std::to_string(GetLastError()) + ")";
            return false;
        }
    }
    for (const CallName& call : kCalls) {
        if (GetProcAddress(library, MAKEINTRESOURCEA(call.ordinal)) == nullptr) {
            error = ModulePath(library) + " is no card library: it has no ordinal " + std::to_string(call.ordinal) +
                    " (" + call.name + ")";
            return false;
        }
    }
    Bound() = CardLibrary{ModulePath(library), GetProcAddress(library, kControlMarker) != nullptr,
                          reinterpret_cast<CardLibraryReasonCall>(
                              reinterpret_cast<void*>(GetProcAddress(library, rizuz::kCardLibraryReasonName)))};
    return true;
}

}  // namespace nuvhost

#else

namespace {

// The built-in soft card's calls (cards/soft: softcard_builtin renames them).
extern "C" {
#define NUVHOST_DECLARE_BUILTIN(call, ordinal, parameters) decltype(Dev##call) SoftCardDev##call;
RIZUZ_CARD_CALLS(NUVHOST_DECLARE_BUILTIN, RIZUZ_CARD_CALL_ARGUMENT)
#undef NUVHOST_DECLARE_BUILTIN
}

// Where each call goes.
struct CardCalls {
#define NUVHOST_CALL_POINTER(call, ordinal, parameters) decltype(&Dev##call) call = SoftCardDev##call;
    RIZUZ_CARD_CALLS(NUVHOST_CALL_POINTER, RIZUZ_CARD_CALL_ARGUMENT)
#undef NUVHOST_CALL_POINTER
};

CardCalls& Calls() {
    static CardCalls calls;
    return calls;
}

template <typename Pointer>
bool Take(void* library, const char* name, Pointer& into, const std::string& path, std::string& error) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        error = path + " is no card library: it has no " + name;
        return false;
    }
    into = reinterpret_cast<Pointer>(symbol);
    return true;
}

}  // namespace

bool BindCardLibrary(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    // A path without a slash would make dlopen search the library path instead.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = "cannot load card library " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    CardCalls calls;
#define NUVHOST_TAKE(call, ordinal, parameters) \
    if (!Take(library, "Dev" #call, calls.call, path, error)) return false;
    RIZUZ_CARD_CALLS(NUVHOST_TAKE, RIZUZ_CARD_CALL_ARGUMENT)
#undef NUVHOST_TAKE
    Calls() = calls;
    // nuvhost drives only its built-in soft card's control API; any library
    // named here is driven as the card it is.
    Bound() = CardLibrary{path, false,
                          reinterpret_cast<CardLibraryReasonCall>(dlsym(library, rizuz::kCardLibraryReasonName))};
    return true;
}

}  // namespace nuvhost

// The eleven calls the driver binds to, exported from nuvhost.
extern "C" {

using nuvhost::Calls;

#define NUVHOST_FORWARD(call, ordinal, pairs)                            \
    CardCode RIZUZ_STDCALL Dev##call RIZUZ_CARD_CALL_PARAMETERS(pairs) { \
        return Calls().call RIZUZ_CARD_CALL_ARGUMENTS(pairs);            \
    }
RIZUZ_CARD_CALLS(NUVHOST_FORWARD, RIZUZ_CARD_CALL_PAIR)
#undef NUVHOST_FORWARD

}  // extern "C"

#endif
