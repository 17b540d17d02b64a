/*
 * Checks whether text is exactly one JSON value or one well-formed XML document, reading with a
 * single cursor and building no tree. Reader returns NUL past the end, so each reader fails on a
 * mismatch instead of overrunning. JSON recurses through JsonValue with a depth count; XML keeps a
 * stack of open element names. Both refuse nesting beyond kDeepest, and both public checks refuse
 * text left over after the document.
 */
#include "documents.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

namespace {

// Bounds how deep JsonValue recurses and how many XML elements may be open at once.
constexpr int kDeepest = 64;  // nuvhost's documents nest a few levels

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool End() const { return at_ >= text_.size(); }
    // Past the end Peek and Next give NUL, the same as a NUL inside the text.
    char Peek() const { return End() ? '\0' : text_[at_]; }
    bool Take(char c) {
        // The End test keeps Take('\0') from matching at the end, where Peek also gives NUL.
        if (Peek() != c || End()) return false;
        ++at_;
        return true;
    }
    bool Take(std::string_view word) {
        // substr stops at the end, so a word running past the text does not match and the cursor
        // stays put.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    void SkipBlanks() {
        while (!End() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
    }
    char Next() { return End() ? '\0' : text_[at_++]; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// ---- JSON -----------------------------------------------------------------

bool JsonValue(Reader& in, int depth);

bool JsonString(Reader& in) {
    if (!in.Take('"')) return false;
    while (!in.End()) {
        const auto c = static_cast<unsigned char>(in.Next());
        if (c == '"') return true;
        // Raw control characters below 0x20 are refused inside a string.
        if (c < 0x20) return false;
        if (c != '\\') continue;
        const char escaped = in.Next();
        if (escaped == 'u') {
            for (int i = 0; i < 4; ++i) {
                if (!IsHexDigit(in.Next())) return false;
            }
        } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos || escaped == '\0') {
            return false;
        }
    }
    // Text that ends before the closing quote is not a string.
    return false;
}

bool JsonNumber(Reader& in) {
    // The minus is optional. A leading 0 ends the integer part, so "012" reads only "0" and the
    // leftover "12" makes the document fail.
    in.Take('-');
    if (in.Take('0')) {
    } else if (IsDigit(in.Peek())) {
        while (IsDigit(in.Peek())) in.Next();
    } else {
        return false;
    }
    if (in.Take('.')) {
        if (!IsDigit(in.Peek())) return false;
        while (IsDigit(in.Peek())) in.Next();
    }
    if (in.Take('e') || in.Take('E')) {
        // At most one sign, + or -, may follow the e.
        if (!in.Take('+')) in.Take('-');
        if (!IsDigit(in.Peek())) return false;
        while (IsDigit(in.Peek())) in.Next();
    }
    return true;
}

template <typename Item>
bool JsonList(Reader& in, char close, Item item) {
    in.SkipBlanks();
    // An empty [] or {} closes at once. After an item only a comma continues, so "[1,]" fails when
    // the item after the comma does not parse.
    if (in.Take(close)) return true;
    do {
        in.SkipBlanks();
        if (!item()) return false;
        in.SkipBlanks();
    } while (in.Take(','));
    return in.Take(close);
}

bool JsonValue(Reader& in, int depth) {
    // The outermost value has depth 0, so the 66th nested bracket is refused.
    if (depth > kDeepest) return false;
    in.SkipBlanks();
    switch (in.Peek()) {
        case '{':
            in.Next();
            return JsonList(in, '}', [&] {
                if (!JsonString(in)) return false;
                in.SkipBlanks();
                return in.Take(':') && JsonValue(in, depth + 1);
            });
        case '[': in.Next(); return JsonList(in, ']', [&] { return JsonValue(in, depth + 1); });
        case '"': return JsonString(in);
        case 't': return in.Take("true");
        case 'f': return in.Take("false");
        case 'n': return in.Take("null");
        // Any other character is tried as a number, which fails unless it is a digit or minus.
        default: return JsonNumber(in);
    }
}

// ---- XML ------------------------------------------------------------------

bool XmlCharacter(std::uint32_t c) {
    // The XML Char ranges: tab, LF, CR and the code points from 0x20 up, without the surrogates,
    // FFFE and FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// One character of text or of an attribute value, a reference resolved.
bool XmlTextCharacter(Reader& in) {
    const auto c = static_cast<unsigned char>(in.Next());
    if (c == '<') return false;
    if (c == '&') {
        // Only the five predefined entities are accepted; any other named reference fails at the
        // '#' test.
        if (in.Take("lt;") || in.Take("gt;") || in.Take("amp;") || in.Take("quot;") || in.Take("apos;")) return true;
        if (!in.Take('#')) return false;
        const bool hex = in.Take('x');
        std::uint32_t code = 0;
        int digits = 0;
        while (hex ? IsHexDigit(in.Peek()) : IsDigit(in.Peek())) {
            const char d = in.Next();
            const std::uint32_t value =
                IsDigit(d) ? static_cast<std::uint32_t>(d - '0') : static_cast<std::uint32_t>((d | 0x20) - 'a' + 10);
            code = code * (hex ? 16u : 10u) + value;
            // More than seven digits is refused before the value can overflow 32 bits; &#x110000;
            // has six digits and fails XmlCharacter instead.
            if (++digits > 7) return false;
        }
        // "&#;" with no digits fails, and the code must be an allowed character, so "&#0;" is
        // refused.
        return digits > 0 && in.Take(';') && XmlCharacter(code);
    }
    if (c < 0x80) return XmlCharacter(c);
    // UTF-8: the lead byte's length, continuation bytes, no overlong form.
    const int length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0) return false;
    // The mask keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    std::uint32_t code = c & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(in.Next());
        if ((next & 0xC0) != 0x80) return false;
        code = code << 6 | (next & 0x3Fu);
    }
    // A value below the least for its length is overlong; E0 80 80 decodes to 0 and fails.
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return code >= least && XmlCharacter(code);
}

bool XmlName(Reader& in, std::string& name) {
    name.clear();
    while (!in.End()) {
        const char c = in.Peek();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        // Digits, '-' and '.' count only after the first character.
        if (!letter && !(name.size() > 0 && (IsDigit(c) || c == '-' || c == '.'))) break;
        name += in.Next();
    }
    return !name.empty();
}

// After '<': the name, the attributes, '>' or '/>'.
bool XmlStartTag(Reader& in, std::string& name, bool& empty) {
    if (!XmlName(in, name)) return false;
    std::vector<std::string> attributes;
    for (;;) {
        // Whether a blank came first is noted before skipping, since each attribute must be
        // separated: <a b="1"c="2"> fails at c.
        const bool blank = in.Peek() == ' ' || in.Peek() == '\n' || in.Peek() == '\t' || in.Peek() == '\r';
        in.SkipBlanks();
        if (in.Take("/>")) {
            empty = true;
            return true;
        }
        if (in.Take('>')) {
            empty = false;
            return true;
        }
        std::string attribute;
        if (!blank || !XmlName(in, attribute)) return false;
        for (const std::string& seen : attributes) {
            if (seen == attribute) return false;
        }
        attributes.push_back(attribute);
        in.SkipBlanks();
        if (!in.Take('=')) return false;
        in.SkipBlanks();
        // The value ends at the same quote it opened with, so the other quote may appear inside
        // it.
        const char quote = in.Next();
        if (quote != '"' && quote != '\'') return false;
        while (!in.Take(quote)) {
            if (in.End() || !XmlTextCharacter(in)) return false;
        }
    }
}

}  // namespace

bool IsJson(std::string_view text) {
    Reader in(text);
    if (!JsonValue(in, 0)) return false;
    in.SkipBlanks();
    return in.End();
}

bool IsWellFormedXml(std::string_view text) {
    Reader in(text);
    // A declaration is skipped up to "?>"; a '<' inside it, or a missing end, fails.
    if (in.Take("<?xml")) {
        while (!in.Take("?>")) {
            if (in.End() || in.Next() == '<') return false;
        }
    }
    std::vector<std::string> open;
    int roots = 0;
    std::string name;
    in.SkipBlanks();
    while (!in.End()) {
        if (in.Take("</")) {
            // An end tag must name the innermost open element.
            if (open.empty() || !XmlName(in, name) || name != open.back()) return false;
            in.SkipBlanks();
            if (!in.Take('>')) return false;
            open.pop_back();
        } else if (in.Take('<')) {
            bool empty = false;
            // Only one element may start while none is open; a second root fails.
            if (open.empty() && ++roots > 1) return false;
            if (!XmlStartTag(in, name, empty)) return false;
            if (!empty) open.push_back(name);
            if (static_cast<int>(open.size()) > kDeepest) return false;
        } else {
            const char c = in.Peek();
            const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            // Comments and doctypes also fail, in XmlName, since '!' is not a name character.
            if (open.empty() && !blank) return false;  // text outside the root element
            if (!XmlTextCharacter(in)) return false;
        }
    }
    // Each element must be closed and exactly one root present, so empty text fails.
    return open.empty() && roots == 1;
}

}  // namespace fuzz
