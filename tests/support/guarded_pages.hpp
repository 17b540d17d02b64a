// Two pages of memory, the second of which may not be touched: code that runs
// past the end of the first faults at once, in every build, natively, on
// 32-bit and under Wine, not only under the sanitizers.
#pragma once

#include <cstddef>

namespace rizuz::testing {

class GuardedPages {
public:
    GuardedPages();  // aborts the test program when the system refuses
    ~GuardedPages();
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    // The first byte past the usable page: the guard page starts here.
    char* End() const { return base_ + page_; }
    std::size_t PageSize() const { return page_; }

private:
    std::size_t page_ = 0;
    char* base_ = nullptr;
};

}  // namespace rizuz::testing
