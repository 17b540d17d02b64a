#include "gates/lint.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/scan.hpp"
#include "gates/footprint.hpp"
#include "rizuz/memory_type.hpp"
#include "rizuz/records.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

constexpr std::uint32_t kMaxBlockBytes = 512;  // one transfer: the driver's staging buffer
constexpr std::uint32_t kDiagBlockLimit = 99;  // a D block ends at diagnostic byte 98
constexpr std::size_t kShortBitPosition = 5;
constexpr std::int32_t kCommissioningAddress = 126;  // a DP slave's address before it is given its own
constexpr std::int32_t kBroadcastAddress = 127;

// The address as the driver reads it, split where its fields lie.
struct AddressParts {
    std::string text;  // upper-cased
    bool extended = false;
    std::size_t digitsBegin = 0;  // the written offset's digits
    std::size_t digitsEnd = 0;

    explicit AddressParts(const std::string& address) : text(address) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        extended = At(2) == 'X' && (At(0) == 'S' || At(0) == 'R');
        digitsBegin = extended ? 3 : 2;
        digitsEnd = digitsBegin;
        const std::size_t limit = extended ? text.size() : std::min<std::size_t>(5, text.size());
        while (digitsEnd < limit && rizuz::scan::IsDigit(text[digitsEnd])) ++digitsEnd;
    }

    char At(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }
    char Type() const { return At(1); }
    bool String() const { return Type() == 'S'; }
    std::string Digits() const { return text.substr(digitsBegin, digitsEnd - digitsBegin); }
    // The written offset, unbounded (saturating far above 65535).
    std::uint64_t Offset() const {
        std::uint64_t n = 0;
        for (const char c : Digits()) n = std::min<std::uint64_t>(n * 10 + static_cast<unsigned>(c - '0'), 1ull << 40);
        return n;
    }
    // The same address with another written offset; empty when the form cannot hold it.
    std::string WithOffset(std::uint64_t offset) const {
        if (extended) return text.substr(0, 3) + std::to_string(offset) + text.substr(digitsEnd);
        if (offset > 999 || digitsEnd != 5) return {};
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(offset));
        return text.substr(0, 2) + digits + text.substr(5);
    }
    // Where the bit number begins (after 'B' in the extended form), or npos.
    std::size_t BitAt() const {
        if (extended) return At(digitsEnd) == 'B' ? digitsEnd + 1 : std::string::npos;
        return text.size() > kShortBitPosition ? kShortBitPosition : std::string::npos;
    }
    std::string WithoutBit() const {
        if (extended) return text.substr(0, digitsEnd);
        return text.substr(0, std::min(text.size(), kShortBitPosition));
    }
};

std::string MemoryTypeWords(char type) {
    if (type == 'S') return "a string";
    if (type < '1' || type > '8') return "memory type " + std::string(1, type);
    return std::string("memory type ") + type + " (" + MemoryTypeName(static_cast<std::uint32_t>(type - '0')) + ")";
}

std::string Join(const std::vector<std::string>& items, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

// A gate of unknown size still lies at its first byte.
std::string Range(std::uint32_t first, std::uint32_t size) { return ByteRange(first, std::max(size, 1u)); }

// What a refusal rule works with.
struct Context {
    DriverInstance& host;
    const Definition& definition;
    const AddressParts& parts;

    // The candidates the driver accepts with the same gate type or count, each once.
    std::string Nearest(const std::vector<std::string>& candidates) const {
        std::vector<std::string> valid;
        for (const std::string& candidate : candidates) {
            if (candidate.empty() || candidate == parts.text) continue;
            if (std::find(valid.begin(), valid.end(), candidate) != valid.end()) continue;
            if (Takes(candidate)) valid.push_back(candidate);
        }
        return valid.empty() ? std::string() : "nearest valid: " + Join(valid, " or ");
    }
    // A block with the same count; a single gate with any host gate type (a
    // wrong type has its own finding).
    bool Takes(const std::string& candidate) const {
        if (definition.block) return Define(host, candidate, true, definition.gateTypeOrCount).Accepted();
        for (const HostGateType& type : kHostGateTypes) {
            if (Define(host, candidate, false, type.code).Accepted()) return true;
        }
        return false;
    }
    // The host gate types the driver takes this address with.
    std::string GateTypes() const {
        std::vector<std::string> types;
        for (const HostGateType& type : kHostGateTypes) {
            if (Define(host, definition.asTyped, false, type.code).Accepted())
                types.push_back(GateTypeLabel(type.code));
        }
        return types.empty() ? std::string() : "define it as " + Join(types, " or ");
    }
};

struct RefusalRule {
    const char* pattern;  // a wildcard pattern on the driver's message text
    void (*explain)(const Context&, Finding&);
};

// The driver's refusals, in words, each with the nearest address it takes.
const RefusalRule kRefusalRules[] = {
    {"*First char in gate address string*",
     [](const Context&, Finding& f) {
         f.text = "an address starts with S (the output area), R (the input area) or D (a DP slave's diagnosis)";
     }},
    {"*Incorrect data type*",
     [](const Context&, Finding& f) {
         f.text = "the second character is the memory type: 1 to 8, or S for a string (docs/addresses.md)";
     }},
    {"*Illegal definition of gate address string.*",
     [](const Context& c, Finding& f) {
         f.text =
             "a short address has at most 8 characters; write offsets above 999 in the extended form "
             "(R1X1000, R6X12000B0F)";
         const std::string& t = c.parts.text;
         bool digits = t.size() > 2;
         for (std::size_t i = 2; i < t.size(); ++i) digits = digits && rizuz::scan::IsDigit(t[i]);
         if (digits) {
             const std::size_t significant = std::min(t.find_first_not_of('0', 2), t.size() - 1);
             f.fix = c.Nearest({t.substr(0, 2) + "X" + t.substr(significant)});
         }
     }},
    {"*Illegal definition for string gate*",
     [](const Context& c, Finding& f) {
         f.text =
             "a short string address has exactly 7 characters: S or R, S, the offset in 16-bit words in 3 "
             "digits, the length in 2 (RS01012); or use the extended form RSX10L12";
         const std::string& t = c.parts.text;
         if (t.size() == 6) f.fix = c.Nearest({t.substr(0, 5) + "0" + t.substr(5)});
     }},
    {"*Illegal non decimal char in index.*",
     [](const Context& c, Finding& f) {
         const auto& p = c.parts;
         if (p.extended) {
             f.text = "after the X comes the offset in decimal digits (R1X1000)";
             return;
         }
         f.text =
             "the third to fifth characters are the offset in three decimal digits (R3010); "
             "use the extended form for more (R3X1000)";
         if (p.digitsEnd == p.text.size() && p.digitsEnd > 2) {
             f.fix = c.Nearest({p.text.substr(0, 2) + std::string(5 - p.digitsEnd, '0') + p.Digits()});
         }
     }},
    {"*bit number specified is not hexadecimal*",
     [](const Context& c, Finding& f) {
         f.text = "the sixth character is the bit number, 0 to 9 or A to F; nothing else may stand there";
         f.fix = c.Nearest({c.parts.WithoutBit()});
     }},
    {"*should have even offset value*",
     [](const Context& c, Finding& f) {
         const auto n = c.parts.Offset();
         f.text = MemoryTypeWords(c.parts.Type()) + " starts at an even byte, and " + std::to_string(n) +
                  " is odd (the driver's 'Gate type' here is the memory type, not the host gate type)";
         f.fix = c.Nearest({c.parts.WithOffset(n - 1), c.parts.WithOffset(n + 1)});
     }},
    {"*should have be devideable by 4*",
     [](const Context& c, Finding& f) {
         const auto n = c.parts.Offset();
         f.text = MemoryTypeWords(c.parts.Type()) + " starts at a byte divisible by 4, and " + std::to_string(n) +
                  " is not (the driver's 'Gate type' here is the memory type, not the host gate type)";
         f.fix = c.Nearest({c.parts.WithOffset(n - n % 4), c.parts.WithOffset(n - n % 4 + 4)});
     }},
    {"*No special digital gate for type*",
     [](const Context& c, Finding& f) {
         f.text = MemoryTypeWords(c.parts.Type()) + " takes no bit number; bits are for memory types 1, 2, 3, 5 and 6";
         f.fix = c.Nearest({c.parts.WithoutBit()});
     }},
    {"*not in range 0-7!*",
     [](const Context& c, Finding& f) {
         f.text =
             "an 8-bit element has bits 0 to 7; a higher bit lies in the next byte, or use a 16-bit memory type (6)";
         const std::size_t at = c.parts.BitAt();
         if (at == std::string::npos) return;
         unsigned bit = 0;
         for (std::size_t i = at; i < c.parts.text.size() && rizuz::scan::IsUpperHexDigit(c.parts.text[i]); ++i) {
             bit = std::min(
                 bit * 16 + static_cast<unsigned>(rizuz::scan::IsDigit(c.parts.text[i]) ? c.parts.text[i] - '0'
                                                                                        : c.parts.text[i] - 'A' + 10),
                 0xFFFFu);
         }
         if (bit > 15) return;
         const AddressParts next(c.parts.WithOffset(c.parts.Offset() + 1));
         if (next.text.empty() || next.BitAt() == std::string::npos) return;
         const char digit = "0123456789ABCDEF"[bit - 8];
         f.fix = c.Nearest({next.text.substr(0, next.BitAt()) + digit});
     }},
    {"*not in range 0-15!*",
     [](const Context&, Finding& f) { f.text = "a bit number is 0 to 15 (0 to F in hexadecimal)"; }},
    {"*Incorrect bit number in*",
     [](const Context& c, Finding& f) {
         f.text = "a B must be followed by the bit number in hexadecimal (R1X10B3)";
         f.fix = c.Nearest({c.parts.WithoutBit()});
     }},
    {"*No information after bit number accepted*",
     [](const Context& c, Finding& f) {
         f.text = "nothing may follow the bit number";
         std::size_t end = c.parts.BitAt();
         while (end < c.parts.text.size() && rizuz::scan::IsUpperHexDigit(c.parts.text[end])) ++end;
         f.fix = c.Nearest({c.parts.text.substr(0, end)});
     }},
    {"*No information after string length accepted*",
     [](const Context& c, Finding& f) {
         f.text = "nothing may follow the string length";
         std::size_t end = c.parts.digitsEnd + 1;
         while (end < c.parts.text.size() && rizuz::scan::IsDigit(c.parts.text[end])) ++end;
         f.fix = c.Nearest({c.parts.text.substr(0, end)});
     }},
    {"*Missing 'L..'*",
     [](const Context& c, Finding& f) {
         f.text = "an extended string address ends with L and the length in characters (RSX100L20)";
         f.fix = c.Nearest({c.parts.text.substr(0, c.parts.digitsEnd) + "L20"});
         if (!f.fix.empty()) f.fix += " (with the length you need)";
     }},
    {"*'L..' in * are only for strings*",
     [](const Context& c, Finding& f) {
         f.text = "only string gates (memory type S) take a length";
         f.fix = c.Nearest({c.parts.text.substr(0, c.parts.digitsEnd)});
     }},
    {"*Illegal char. on position*",
     [](const Context& c, Finding& f) {
         const std::size_t at = c.parts.digitsEnd;
         f.text = "character " + std::to_string(at + 1) + " ('" + std::string(1, c.parts.At(at)) +
                  "') is not a digit of the offset, nor B (a bit number) or L (a string's length)";
         f.fix = c.Nearest({c.parts.text.substr(0, at) + c.parts.text.substr(std::min(at + 1, c.parts.text.size()))});
     }},
    {"*Illegal plc address of DIAG gate*",
     [](const Context&, Finding& f) {
         f.text =
             "a D address is D, the slave address in 3 digits (0 to 125 on the bus; the driver takes up to 255), the "
             "byte in 2 digits and an optional bit: D00310, D003107";
     }},
    {"*Illegal DIAG byte offset*",
     [](const Context&, Finding& f) { f.text = "the diagnostic byte of a D address is 2 digits, 0 to 99 (D00310)"; }},
    {"*Illegal bit number in DIAG gate*",
     [](const Context&, Finding& f) { f.text = "the bit of a D address is one digit, 0 to 7 (D003107)"; }},
    {"*Illegal length of in DIAG gate*",
     [](const Context&, Finding& f) { f.text = "a D address has 6 characters, or 7 with a bit: D00310, D003107"; }},
    {"ZUROD>Parser fail*",
     [](const Context& c, Finding& f) {
         f.text = MemoryTypeWords(c.parts.Type()) + " needs another host gate type than " +
                  GateTypeLabel(c.definition.gateTypeOrCount);
         if (c.parts.At(0) == 'D')
             f.text = "a D gate needs another host gate type than " + GateTypeLabel(c.definition.gateTypeOrCount);
         f.fix = c.GateTypes();
     }},
    {"*must be of Palvex string gate type!*",
     [](const Context& c, Finding& f) {
         (void)c;
         f.text = "a string gate needs the host gate type string (7)";
         f.fix = "define it as string (7)";
     }},
    {"*String gates must be smaller than 80 characters!*",
     [](const Context& c, Finding& f) {
         f.text = "a string gate holds at most 80 characters";
         const auto& t = c.parts.text;
         if (!c.parts.extended && t.size() == 7) f.fix = c.Nearest({t.substr(0, 5) + "80"});
         if (c.parts.extended) f.fix = c.Nearest({t.substr(0, c.parts.digitsEnd) + "L80"});
     }},
    {"*String gates can not be defined as a block.*",
     [](const Context&, Finding& f) { f.text = "a string is a single gate of type string (7), never a block"; }},
    {"*total size exceeds*",
     [](const Context& c, Finding& f) {
         const std::uint32_t size = c.parts.Type() >= '1' && c.parts.Type() <= '8'
                                        ? rizuz::TypeSizeOf(static_cast<std::uint32_t>(c.parts.Type() - '0'))
                                        : 1;
         f.text = "a block moves at most 512 bytes in one transfer: " + std::to_string(kMaxBlockBytes / size) +
                  " elements of " + MemoryTypeWords(c.parts.Type());
         f.fix = "a count of at most " + std::to_string(kMaxBlockBytes / size) + ", or split the block";
     }},
    {"*blocksize DIAG block*",
     [](const Context& c, Finding& f) {
         const std::uint32_t first = static_cast<std::uint32_t>(std::max(0, c.definition.locator.offset));
         f.text = "a D block ends at diagnostic byte 98 at the latest";
         if (first < kDiagBlockLimit) f.fix = "a count of at most " + std::to_string(kDiagBlockLimit - first);
     }},
    {"*Bit BW wrong Block size*", nullptr},
};

// Findings for a definition the driver refused: one per message it explains.
void RefusalFindings(DriverInstance& host, const Definition& d, std::vector<Finding>& findings) {
    const AddressParts parts(d.asTyped);
    for (const HostMessage& m : d.messages) {
        for (const RefusalRule& rule : kRefusalRules) {
            if (rule.explain == nullptr || !WildcardMatch(rule.pattern, m.text)) continue;
            Finding f{Finding::Severity::Error, {}, {}};
            rule.explain(Context{host, d, parts}, f);
            findings.push_back(std::move(f));
            break;
        }
    }
    if (findings.empty()) {
        findings.push_back({Finding::Severity::Error, "the driver refuses the definition (its messages say why)", {}});
    }
}

void Warn(std::vector<Finding>& findings, std::string text, std::string fix = {}) {
    findings.push_back({Finding::Severity::Warning, std::move(text), std::move(fix)});
}

// A D address names a DP slave by its bus address, 0 to 125; the driver takes
// any number up to 255 and sends it to the DP master as it stands.
void SlaveAddressFindings(std::int32_t slave, std::vector<Finding>& findings) {
    const std::string n = std::to_string(slave);
    if (slave == kCommissioningAddress) {
        Warn(findings,
             "slave 126 is the address a DP slave has before commissioning: once the slave is given its own address, "
             "this gate reads nothing",
             "write the address the slave is given, 0 to 125");
    } else if (slave == kBroadcastAddress) {
        Warn(findings, "slave 127 is the DP broadcast address, not a slave: no slave answers a diagnosis request to it",
             "write the slave's own address, 0 to 125");
    } else if (slave > kBroadcastAddress) {
        Warn(findings,
             "slave " + n +
                 ": DP slave addresses are 0 to 125; the driver takes up to 255 and asks the DP master for "
                 "slave " +
                 n + ", which no slave can have",
             "write the slave's own address, 0 to 125");
    }
}

// Findings for a definition the driver accepted: what it takes although it is almost certainly a mistake.
void AcceptedFindings(DriverInstance& host, const Definition& d, std::uint32_t areaSize,
                      std::vector<Finding>& findings) {
    const AddressParts parts(d.asTyped);
    const Context context{host, d, parts};
    const Footprint f = FootprintOf(d);
    const bool diag = f.area == 'D';
    const bool hasBit = d.locator.bit >= 0 && d.locator.bit != kUntouched;

    if (parts.extended && parts.Offset() > 0xFFFF) {
        const std::uint64_t kept = parts.Offset() % 0x10000;
        Warn(findings,
             "the offset " + parts.Digits() + " is above 65535: the driver keeps only " + std::to_string(kept) +
                 " (the offset modulo 65536), so the gate lies at " + Range(f.first, f.size),
             "write the offset you mean; the areas end long before 65535");
    }
    if (!parts.extended && !diag && !parts.String() && parts.text.size() > kShortBitPosition + 1) {
        const std::string read = parts.text.substr(0, kShortBitPosition + 1);
        Warn(findings,
             "the driver ignores '" + parts.text.substr(kShortBitPosition + 1) +
                 "' after the sixth character and reads " + read +
                 (hasBit ? " (bit " + std::to_string(d.locator.bit) + ")" : ""),
             context.Nearest({read}).empty() ? std::string() : "write " + read + " if that is what you mean");
    }
    if (parts.extended && parts.String()) {
        std::size_t end = parts.digitsEnd + 1;
        while (end < parts.text.size() && rizuz::scan::IsDigit(parts.text[end])) ++end;
        if (end - parts.digitsEnd - 1 > 2) {
            Warn(findings,
                 "only the first two digits of the length count: '" + parts.text.substr(parts.digitsEnd) +
                     "' makes a " + std::to_string(f.size) + "-byte string (at most 80 are allowed)",
                 "write " + parts.text.substr(0, parts.digitsEnd + 3) + " if that is what you mean");
        }
    }
    if (f.string && f.size == 0) Warn(findings, "the string has no length: its reads and writes move no characters");
    if (!diag && f.End() > areaSize) {
        Warn(findings, Range(f.first, f.size) + " lie beyond the " + std::to_string(areaSize) + "-byte " +
                           (f.area == 'S' ? "output" : "input") +
                           " area: the driver accepts the address, and the first read fails");
    }
    if (!d.block && hasBit && f.memoryType == rizuz::kBool && !diag) {
        std::string fix;
        if (d.locator.bit <= 7) {
            std::string asByte = parts.text;
            asByte[1] = '5';
            fix = context.Nearest({asByte});
            if (!fix.empty()) fix += " (bit " + std::to_string(d.locator.bit) + " of an unsigned 8-bit element)";
        }
        Warn(findings,
             "memory type 1 (BOOL) is a whole byte: its bit number " + std::to_string(d.locator.bit) +
                 " is ignored on reads and writes, the value is 1 when the byte is not 0",
             fix);
    }
    if (d.block && hasBit && !diag) {
        if (rizuz::TypeSizeOf(f.memoryType) == 2) {
            Warn(findings,
                 "a bit block: read as " + std::to_string(d.gateTypeOrCount) +
                     " whole 16-bit words, written as packed bits (16 to a word); its bit number plays no part" +
                     (f.area == 'S' && d.gateTypeOrCount % 16 != 0
                          ? "; the driver refuses its writes, as the count is not a multiple of 16"
                          : ""));
        } else {
            Warn(findings, "the bit number of a block of " + MemoryTypeWords(parts.Type()) +
                               " is ignored: the block reads and writes whole elements");
        }
    }
    if (diag) SlaveAddressFindings(d.locator.slave, findings);
    if (d.block && d.gateTypeOrCount <= 0)
        Warn(findings, "a block of " + std::to_string(d.gateTypeOrCount) + " elements moves nothing");
}

}  // namespace

const char* SeverityName(Finding::Severity severity) {
    return severity == Finding::Severity::Error ? "error" : "warning";
}

std::vector<Finding> LintDefinition(DriverInstance& host, const Definition& definition, std::uint32_t areaSize) {
    std::vector<Finding> findings;
    if (definition.Accepted()) {
        AcceptedFindings(host, definition, areaSize, findings);
    } else {
        RefusalFindings(host, definition, findings);
    }
    return findings;
}

}  // namespace nuvhost
