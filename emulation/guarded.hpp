// Host buffers that catch the driver touching what is not its own.
//
// Guarded: a buffer of exactly `size` bytes between two guard zones. Under
// AddressSanitizer the guards are poisoned, so any touch stops at once with a
// report; in every build Intact() checks that no guard byte changed.
//
// GuardedPages: two pages of memory, the second of which may not be touched:
// code that runs past the end of the first faults at once, in every build,
// natively, on 32-bit and under Wine, not only under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace emulation {

class Guarded {
public:
    static constexpr std::size_t kGuard = 32;  // keeps the buffer 16-byte aligned
    static constexpr std::uint8_t kGuardByte = 0xA5;

    // The usable bytes start as `fill`.
    explicit Guarded(std::size_t size, std::uint8_t fill = 0);
    ~Guarded();
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    std::uint8_t* data() { return storage_.get() + kGuard; }
    const std::uint8_t* data() const { return storage_.get() + kGuard; }
    std::size_t size() const { return size_; }
    bool Intact() const;

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> storage_;
};

// A host record T (GateIo, GateDefinition, ...) in a guarded buffer.
template <typename T>
class GuardedRecord {
public:
    GuardedRecord() : buffer_(sizeof(T)) { new (buffer_.data()) T{}; }
    T& operator*() { return *reinterpret_cast<T*>(buffer_.data()); }
    T* operator->() { return &**this; }
    T* get() { return &**this; }
    bool Intact() const { return buffer_.Intact(); }

private:
    Guarded buffer_;
};

// A NUL-terminated text in a guarded buffer of exactly its length + 1 (the
// text ends at its first NUL, as the host's does).
std::unique_ptr<Guarded> GuardedText(const std::string& text);

class GuardedPages {
public:
    GuardedPages();  // aborts the program when the system refuses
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

// A writable text whose terminating NUL is the last readable byte before a
// page that may not be touched: code that reads past the end of the text
// faults at once, in every build.
class PageEndText {
public:
    explicit PageEndText(const std::string& text);  // throws std::length_error beyond a page
    char* data() { return text_; }

private:
    GuardedPages pages_;
    char* text_ = nullptr;
};

}  // namespace emulation
