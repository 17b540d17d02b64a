/*
 * Each guarded buffer is one heap block holding a guard zone, the usable bytes and a second guard
 * zone. Both zones are filled with kGuardByte and, under AddressSanitizer, poisoned so that a
 * stray access is reported at once. Intact() opens the zones just long enough to compare their
 * bytes. GuardedPages maps two pages and makes the second one inaccessible; PageEndText copies a
 * text so that its NUL is the last byte before that page.
 */
#include "emulation/guarded.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// Either GCC's macro or Clang's __has_feature marks a sanitizer build; otherwise FENCE and UNFENCE
// expand to nothing and only the byte comparison in Intact() guards the buffer.
#define HOSTEMU_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTEMU_ASAN 1
#endif
#endif
#if defined(HOSTEMU_ASAN)
#include <sanitizer/asan_interface.h>
#define FENCE(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNFENCE(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define FENCE(address, size) static_cast<void>(0)
#define UNFENCE(address, size) static_cast<void>(0)
#endif

namespace emulation {

// ---- Guarded -------------------------------------------------------------

Guarded::Guarded(std::size_t size, std::uint8_t fill) : size_(size), storage_(new std::uint8_t[size + 2 * kGuard]) {
    // Layout for size 10: bytes 0 to 31 are guard, 32 to 41 are usable, 42 to 73 are guard; kGuard
    // is also the offset data() adds.
    std::memset(storage_.get(), kGuardByte, kGuard);
    std::memset(storage_.get() + kGuard, fill, size);
    std::memset(storage_.get() + kGuard + size, kGuardByte, kGuard);
    // Poisoning comes only after the memsets, since writing the guard bytes into an already
    // poisoned zone would itself be reported.
    FENCE(storage_.get(), kGuard);
    FENCE(storage_.get() + kGuard + size, kGuard);
}

Guarded::~Guarded() {
    // The zones are unpoisoned here, before storage_ releases the whole block.
    UNFENCE(storage_.get(), kGuard);
    UNFENCE(storage_.get() + kGuard + size_, kGuard);
}

bool Guarded::Intact() const {
    const std::uint8_t* before = storage_.get();
    const std::uint8_t* after = storage_.get() + kGuard + size_;
    // Reading a poisoned byte would stop the run, so the zones are opened for the comparison and
    // fenced again before returning.
    UNFENCE(before, kGuard);
    UNFENCE(after, kGuard);
    bool intact = true;
    for (std::size_t i = 0; i < kGuard; ++i) intact = intact && before[i] == kGuardByte && after[i] == kGuardByte;
    FENCE(before, kGuard);
    FENCE(after, kGuard);
    return intact;
}

std::unique_ptr<Guarded> GuardedText(const std::string& text) {
    // strlen instead of size(): "AB\0C" gives length 2 and a 3-byte buffer, so the copy ends
    // exactly at the first NUL and one more byte reaches the guard.
    const std::size_t length = std::strlen(text.c_str());  // the host's text ends at its first NUL
    auto buffer = std::make_unique<Guarded>(length + 1);
    std::memcpy(buffer->data(), text.c_str(), length + 1);
    return buffer;
}

// ---- GuardedPages --------------------------------------------------------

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
    // Two pages: the first is usable, the second becomes the guard that End() points at.
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base_ == nullptr) Refused("VirtualAlloc");
    DWORD previous = 0;
    if (!VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &previous)) Refused("VirtualProtect");
}

GuardedPages::~GuardedPages() { VirtualFree(base_, 0, MEM_RELEASE); }

#else

GuardedPages::GuardedPages() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* mapped = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) Refused("mmap");
    base_ = static_cast<char*>(mapped);
    // Only the second page loses access, so any read or write past End() faults.
    if (mprotect(base_ + page_, page_, PROT_NONE) != 0) Refused("mprotect");
}

GuardedPages::~GuardedPages() { munmap(base_, 2 * page_); }

#endif

PageEndText::PageEndText(const std::string& text) {
    // The text plus its NUL must fit in one page; with 4096-byte pages a 4095-character text
    // starts at the page's first byte.
    if (text.size() >= pages_.PageSize()) throw std::length_error("text longer than a page");
    text_ = pages_.End() - text.size() - 1;
    std::memcpy(text_, text.c_str(), text.size() + 1);
}

}  // namespace emulation
