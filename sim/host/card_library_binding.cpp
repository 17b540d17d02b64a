#include "card_library_binding.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "rizuz/card_library.hpp"
#include "text.hpp"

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
constexpr CallName kCalls[] = {
    {1, "DevOpenDriver"}, {2, "DevCloseDriver"}, {3, "DevGetBoardInfo"}, {4, "DevInitBoard"},
    {5, "DevExitBoard"},  {8, "DevPutMessage"},  {9, "DevGetMessage"},   {12, "DevGetInfo"},
    {14, "DevExchangeIO"}, {15, "DevReadSendData"}, {16, "DevSetHostState"},
};

// A function of the soft card's control API: where it is, the library is the soft card.
constexpr const char* kControlMarker = "_ZN8softcard5ResetEv";

constexpr const char* kCardFile = "CIF95DLL.dll";

std::string Folder(UINT (WINAPI* get)(LPSTR, UINT)) {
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
        if (std::filesystem::is_regular_file(candidate, ignored)) return std::filesystem::absolute(candidate, ignored).string();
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
            error = "the driver takes its card calls from " + std::string(kCardFile) + ", so --card names a file of that name, not " + path;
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
            error = ModulePath(library) + " is no card library: it has no ordinal " + std::to_string(call.ordinal) + " (" +
                    call.name + ")";
            return false;
        }
    }
    Bound() = CardLibrary{ModulePath(library), GetProcAddress(library, kControlMarker) != nullptr};
    return true;
}

}  // namespace nuvhost

#else

namespace {

// The built-in soft card's calls (sim/card: softcard_builtin renames them).
extern "C" {
decltype(DevOpenDriver) SoftCardDevOpenDriver;
decltype(DevCloseDriver) SoftCardDevCloseDriver;
decltype(DevGetBoardInfo) SoftCardDevGetBoardInfo;
decltype(DevInitBoard) SoftCardDevInitBoard;
decltype(DevExitBoard) SoftCardDevExitBoard;
decltype(DevPutMessage) SoftCardDevPutMessage;
decltype(DevGetMessage) SoftCardDevGetMessage;
decltype(DevGetInfo) SoftCardDevGetInfo;
decltype(DevExchangeIO) SoftCardDevExchangeIO;
decltype(DevReadSendData) SoftCardDevReadSendData;
decltype(DevSetHostState) SoftCardDevSetHostState;
}

// Where each call goes.
struct CardCalls {
    decltype(&DevOpenDriver) openDriver = SoftCardDevOpenDriver;
    decltype(&DevCloseDriver) closeDriver = SoftCardDevCloseDriver;
    decltype(&DevGetBoardInfo) getBoardInfo = SoftCardDevGetBoardInfo;
    decltype(&DevInitBoard) initBoard = SoftCardDevInitBoard;
    decltype(&DevExitBoard) exitBoard = SoftCardDevExitBoard;
    decltype(&DevPutMessage) putMessage = SoftCardDevPutMessage;
    decltype(&DevGetMessage) getMessage = SoftCardDevGetMessage;
    decltype(&DevGetInfo) getInfo = SoftCardDevGetInfo;
    decltype(&DevExchangeIO) exchangeIO = SoftCardDevExchangeIO;
    decltype(&DevReadSendData) readSendData = SoftCardDevReadSendData;
    decltype(&DevSetHostState) setHostState = SoftCardDevSetHostState;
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
    if (!Take(library, "DevOpenDriver", calls.openDriver, path, error) ||
        !Take(library, "DevCloseDriver", calls.closeDriver, path, error) ||
        !Take(library, "DevGetBoardInfo", calls.getBoardInfo, path, error) ||
        !Take(library, "DevInitBoard", calls.initBoard, path, error) ||
        !Take(library, "DevExitBoard", calls.exitBoard, path, error) ||
        !Take(library, "DevPutMessage", calls.putMessage, path, error) ||
        !Take(library, "DevGetMessage", calls.getMessage, path, error) ||
        !Take(library, "DevGetInfo", calls.getInfo, path, error) ||
        !Take(library, "DevExchangeIO", calls.exchangeIO, path, error) ||
        !Take(library, "DevReadSendData", calls.readSendData, path, error) ||
        !Take(library, "DevSetHostState", calls.setHostState, path, error)) {
        return false;
    }
    Calls() = calls;
    // nuvhost drives only its built-in soft card's control API; any library
    // named here is driven as the card it is.
    Bound() = CardLibrary{path, false};
    return true;
}

}  // namespace nuvhost

// The eleven calls the driver binds to, exported from nuvhost.
extern "C" {

using nuvhost::Calls;

CardCode RIZUZ_STDCALL DevOpenDriver(std::uint16_t card) { return Calls().openDriver(card); }
CardCode RIZUZ_STDCALL DevCloseDriver(std::uint16_t card) { return Calls().closeDriver(card); }
CardCode RIZUZ_STDCALL DevGetBoardInfo(std::uint16_t card, std::uint16_t size, void* reply) {
    return Calls().getBoardInfo(card, size, reply);
}
CardCode RIZUZ_STDCALL DevInitBoard(std::uint16_t card, void* reserved) { return Calls().initBoard(card, reserved); }
CardCode RIZUZ_STDCALL DevExitBoard(std::uint16_t card) { return Calls().exitBoard(card); }
CardCode RIZUZ_STDCALL DevPutMessage(std::uint16_t card, void* message, std::uint32_t timeout) {
    return Calls().putMessage(card, message, timeout);
}
CardCode RIZUZ_STDCALL DevGetMessage(std::uint16_t card, std::uint16_t size, void* message, std::uint32_t timeout) {
    return Calls().getMessage(card, size, message, timeout);
}
CardCode RIZUZ_STDCALL DevGetInfo(std::uint16_t card, std::uint16_t kind, std::uint16_t size, void* reply) {
    return Calls().getInfo(card, kind, size, reply);
}
CardCode RIZUZ_STDCALL DevExchangeIO(std::uint16_t card, std::uint16_t sendOffset, std::uint16_t sendSize,
                                     void* sendData, std::uint16_t receiveOffset, std::uint16_t receiveSize,
                                     void* receiveData, std::uint32_t timeout) {
    return Calls().exchangeIO(card, sendOffset, sendSize, sendData, receiveOffset, receiveSize, receiveData, timeout);
}
CardCode RIZUZ_STDCALL DevReadSendData(std::uint16_t card, std::uint16_t offset, std::uint16_t size, void* buffer) {
    return Calls().readSendData(card, offset, size, buffer);
}
CardCode RIZUZ_STDCALL DevSetHostState(std::uint16_t card, std::uint16_t mode, std::uint32_t timeout) {
    return Calls().setHostState(card, mode, timeout);
}

}  // extern "C"

#endif
