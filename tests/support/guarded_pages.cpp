/*
 * Maps two adjacent pages with the system's virtual memory calls, both readable and writable, then
 * removes all access to the second page so that any touch past the first one faults. The Windows
 * and POSIX builds take the same steps. Any refusal prints the name of the failing call and
 * aborts.
 */
#include "guarded_pages.hpp"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rizuz::testing {
namespace {

[[noreturn]] void Refused(const char* what) {
    std::fprintf(stderr, "guarded pages: %s failed\n", what);
    std::abort();
}

}  // namespace

#if defined(_WIN32)

GuardedPages::GuardedPages() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base_ == nullptr) Refused("VirtualAlloc");
    DWORD previous = 0;
    if (!VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &previous)) Refused("VirtualProtect");
}

GuardedPages::~GuardedPages() { VirtualFree(base_, 0, MEM_RELEASE); }

#else

// The POSIX build takes the page size from sysconf, so End() lands exactly on the guard page.
GuardedPages::GuardedPages() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* mapped = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) Refused("mmap");
    base_ = static_cast<char*>(mapped);
    if (mprotect(base_ + page_, page_, PROT_NONE) != 0) Refused("mprotect");
}

// munmap is given the whole two-page length, which also releases the guard page.
GuardedPages::~GuardedPages() { munmap(base_, 2 * page_); }

#endif

}  // namespace rizuz::testing
