/*
 * Counts heap allocations made while a driver call is under way and charges each one to an owner.
 * InDriver scopes nest by raising and lowering a depth, and allocations made at depth zero are not
 * counted. Outside scopes switch the owner and put the previous one back when they end, so they
 * nest as well. Allocations reach Count either through AddressSanitizer's malloc hook or through
 * replacements of the C allocation functions and operator new; Current reads the totals and Reset
 * clears them.
 */
#include "allocation_counter.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace rizuz::testing::allocations {
namespace {

// Plain counters: the test runs on one thread, and nothing here may allocate.
int g_depth = 0;
// Starts as Driver, so inside an InDriver scope an allocation not wrapped by an Outside scope is
// charged to the driver.
Owner g_owner = Owner::Driver;
Counts g_counts;

}  // namespace

InDriver::InDriver() { ++g_depth; }
InDriver::~InDriver() { --g_depth; }

// The owner in force is saved so that, when nested scopes end in reverse order, the outer scope's
// owner comes back rather than Driver.
Outside::Outside(Owner owner) : previous_(g_owner) { g_owner = owner; }
Outside::~Outside() { g_owner = previous_; }

// Returned by value, so a test can take the counts before and after a call and compare them.
Counts Current() { return g_counts; }
void Reset() { g_counts = {}; }

// The depth is checked first, so allocations made outside every InDriver scope, such as test
// setup, are ignored whatever the owner is. Example: at depth 1 with an Outside(Owner::HostLog)
// scope active, one malloc raises hostLog by 1.
void Count() {
    if (g_depth == 0) return;
    switch (g_owner) {
        case Owner::Driver: ++g_counts.driver; break;
        case Owner::HostLog: ++g_counts.hostLog; break;
        case Owner::Card: ++g_counts.card; break;
        case Owner::FileLibrary: ++g_counts.fileLibrary; break;
    }
}

}  // namespace rizuz::testing::allocations

using rizuz::testing::allocations::Count;

#if defined(__SANITIZE_ADDRESS__)

// AddressSanitizer owns the heap: it tells us through its hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
namespace {
// Only allocations are counted, so the free hook does nothing.
void OnMalloc(const volatile void*, std::size_t) { Count(); }
void OnFree(const volatile void*) {}
// Initialised during static initialisation, so the hooks are installed before main; the value is
// kept only to make that call happen.
const int g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else

// The C library's own allocator under its internal names; every allocation
// of the process, operator new's included, passes through these replacements.
extern "C" {
// glibc's internal entry points; the replacements below forward to them rather than to the public
// names they themselves replace.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    Count();
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
// On failure the caller's pointer is left untouched and ENOMEM is returned; on success the block
// is stored and 0 is returned.
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    Count();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *block = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    Count();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
// The size is rounded up to whole pages: with 4096-byte pages, 5000 becomes (5000 + 4095) / 4096 *
// 4096 = 8192.
void* pvalloc(std::size_t size) noexcept {
    Count();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return __libc_memalign(page, (size + page - 1) / page * page);
}
// Frees are not counted; only allocations are.
void free(void* block) noexcept { __libc_free(block); }
}  // extern "C"

// operator new and delete over the counted malloc and free.
void* operator new(std::size_t size) {
    // A zero size is raised to one byte so that new returns a distinct non-null pointer; failure
    // throws bad_alloc as the throwing form of operator new must.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow forms return null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
// The aligned forms go through the counted aligned_alloc above.
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = aligned_alloc(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
// Every delete form passes its pointer to free and ignores the size and alignment arguments.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

#endif
