/*
 * Binds the driver entry point once per process. The card library's bind failure is only printed.
 * On Windows the driver DLL is loaded and the run stops without it; elsewhere the linked NuvMain
 * is used. A scratch folder is made and entered once, and at exit the process steps out of it
 * before removing it with all its contents.
 */
#include "nuvhost_driver.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "binding/card_library.hpp"
#include "emulation/scratch_folder.hpp"
#include "require.hpp"
#if !defined(_WIN32)
#include "rizuz/nuv_main.hpp"
#endif

namespace fuzz {

namespace {

nuvhost::NuvMainEntry Bind() {
    std::string error;
    // A failed card-library bind is only printed; binding continues.
    if (!nuvhost::BindCardLibrary("", error)) std::fprintf(stderr, "%s\n", error.c_str());
#if defined(_WIN32)
    const auto driver = nuvhost::LoadDriver("rizuz.dll", error);  // found as nuvhost.exe finds it, through PATH here
    if (!driver) std::fprintf(stderr, "%s\n", error.c_str());
    FUZZ_REQUIRE(driver.has_value());
    return driver->entry;
#else
    return &NuvMain;
#endif
}

// Empty until the first EnterScratchFolderOnce, so an empty path means no folder has been entered
// yet.
std::filesystem::path& Scratch() {
    static std::filesystem::path scratch;
    return scratch;
}

void LeaveScratchFolder() {
    std::error_code ignored;
    // Steps out first so the folder is no longer the current directory when removed; some
    // platforms refuse to remove it otherwise.
    std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
    std::filesystem::remove_all(Scratch(), ignored);
}

}  // namespace

nuvhost::NuvMainEntry NuvhostDriver() {
    // Bind runs on the first call only; later calls return the stored entry.
    static const nuvhost::NuvMainEntry entry = Bind();
    return entry;
}

void EnterScratchFolderOnce() {
    if (!Scratch().empty()) return;
    Scratch() = emulation::MakeScratchFolder("rizuz-fuzz-nuvhost");
    FUZZ_REQUIRE(!Scratch().empty());
    std::error_code error;
    std::filesystem::current_path(Scratch(), error);
    FUZZ_REQUIRE(!error);
    std::atexit(LeaveScratchFolder);
}

}  // namespace fuzz
