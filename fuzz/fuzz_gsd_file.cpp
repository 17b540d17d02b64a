// nuvhost's GSD file reader with any text: the file a slave's maker ships,
// as an engineer hands it to `nuvhost diag --gsd` (any line ends, a byte-order
// mark, comments, continuation lines, texts cut short).
//
// Input: the file's bytes, all of them.
//
// Beyond "no crash, no sanitizer report": an error has a reason and names a
// line that exists in the input (line 1 for an empty file); a file that reads
// has its modules and value areas at existing lines in the order of the file,
// every module can be named in a module list by its place and by its name,
// and a diagnosis decoded with the file's texts is lines of printable UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "diagnosis/dp_diagnosis.hpp"
#include "diagnosis/gsd_file.hpp"
#include "harness.hpp"

namespace {

// The lines the reader counts: one per line end, and the last one unless the
// text ends with a line end.
int LinesOf(std::string_view text) {
    int lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    if (text.empty() || text.back() != '\n') ++lines;
    return lines;
}

// A telegram with every block the file's texts describe: standard bytes with
// Ext_Diag, device-related bits and an area, an identifier-related module,
// channel errors of a standard and a maker's type.
constexpr std::uint8_t kDiagnosis[] = {0x08, 0x0C, 0x00, 0x02, 0x5A, 0x05,  // standard bytes
                                       0x04, 0x83, 0x05, 0x7F,              // device-related, 3 bytes
                                       0x43, 0x0F, 0x00,                    // identifier-related: modules 1-4
                                       0x80, 0x41, 0x26,                    // channel: module 1, wire break
                                       0x83, 0x42, 0x31};                   // channel: module 4, maker's type 17

// Text a terminal shows as it stands: UTF-8 (the maker's texts may have any
// script), no control character.
bool PrintableUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        const std::size_t length = c < 0x80                 ? 1
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || at + length > text.size()) return false;
        if (length == 1 && (c < 0x20 || c == 0x7F)) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        }
        at += length;
    }
    return true;
}

void CheckModules(const nuvhost::GsdFile& gsd) {
    std::string byPlace;
    std::string byName;
    for (std::size_t i = 0; i < gsd.modules.size(); ++i) {
        const std::string& name = gsd.modules[i].name;
        byPlace += (i == 0 ? "" : ", ") + std::to_string(i + 1);
        // A name the list can carry in quotes (none of its own); digits alone are a place.
        const bool digits = name.find_first_not_of("0123456789") == std::string::npos;
        if (!name.empty() && !digits && name.find('"') == std::string::npos) byName = "\"" + name + "\"";
    }
    std::string why;
    if (!byPlace.empty()) {
        const auto modules = nuvhost::ConfiguredModules(gsd, byPlace, why);
        FUZZ_REQUIRE(modules && modules->size() == gsd.modules.size());
        for (std::size_t i = 0; i < modules->size(); ++i) FUZZ_REQUIRE((*modules)[i] == i);
    }
    if (!byName.empty()) {
        const auto modules = nuvhost::ConfiguredModules(gsd, byName, why);
        FUZZ_REQUIRE(modules && modules->size() == 1 && (*modules)[0] < gsd.modules.size());
    }
    why.clear();
    const auto none = nuvhost::ConfiguredModules(gsd, std::to_string(gsd.modules.size() + 1), why);
    FUZZ_REQUIRE(!none && !why.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = LinesOf(text);
    nuvhost::GsdError error;
    const auto gsd = nuvhost::ParseGsd(text, error);
    if (!gsd) {
        FUZZ_REQUIRE(!error.why.empty());
        FUZZ_REQUIRE(error.line >= 1 && error.line <= lines);
        return 0;
    }
    int previous = 0;
    for (const nuvhost::GsdModule& module : gsd->modules) {
        FUZZ_REQUIRE(module.line > previous && module.line <= lines);
        previous = module.line;
    }
    previous = 0;
    for (const nuvhost::GsdValueArea& area : gsd->unitDiagAreas) {
        FUZZ_REQUIRE(area.line > previous && area.line <= lines);
        FUZZ_REQUIRE(area.firstBit <= area.lastBit);
        previous = area.line;
    }
    CheckModules(*gsd);

    nuvhost::SlaveDescription slave;
    slave.gsd = &*gsd;
    for (std::size_t i = 0; i < gsd->modules.size() && i < 4; ++i) slave.modules.push_back(i);
    const auto decoded = nuvhost::DecodeDpDiagnosis(std::span<const std::uint8_t>(kDiagnosis), 0, slave);
    FUZZ_REQUIRE(!decoded.empty());
    for (const std::string& line : decoded) FUZZ_REQUIRE(PrintableUtf8(line));
    return 0;
}
