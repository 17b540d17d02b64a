// A writable text whose terminating NUL is the last readable byte before a page
// that may not be touched: code that reads past the end of the text faults at
// once, in every build, not only under the sanitizers.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

#include "guarded_pages.hpp"

namespace rizuz::testing {

class GuardedText {
public:
    explicit GuardedText(const std::string& text) {
        if (text.size() >= pages_.PageSize()) throw std::length_error("text longer than a page");
        text_ = pages_.End() - text.size() - 1;
        std::memcpy(text_, text.c_str(), text.size() + 1);
    }

    char* data() { return text_; }

private:
    GuardedPages pages_;
    char* text_ = nullptr;
};

}  // namespace rizuz::testing
