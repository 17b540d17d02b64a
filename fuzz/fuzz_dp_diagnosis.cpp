// nuvhost's DP diagnosis decoder with any bytes: the diagnosis an engineer
// pastes from a bus monitor, a mail or a broken slave.
//
// Input: a byte that, added to the input's length, gives the slave's data
// count (0: the bytes are all there is), then the diagnostic bytes.
//
// Beyond "no crash, no sanitizer report": there are lines, each of them
// printable text without a line end, and the whole output stays within a
// bound proportional to the input.
#include <cstdint>
#include <span>
#include <string>

#include "diagnosis/dp_diagnosis.hpp"
#include "harness.hpp"

namespace {

// Per byte at most a hex dump of it (3 characters), its bit lines or a few
// modules in a list; plus the fixed lines of the standard bytes and warnings.
constexpr std::size_t kCharactersPerByte = 80;
constexpr std::size_t kFixedCharacters = 4096;

}  // namespace

using nuvhost::DecodeDpDiagnosis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t more = data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto lines = DecodeDpDiagnosis(bytes, more == 0 ? 0 : bytes.size() + more);
    FUZZ_REQUIRE(!lines.empty());
    std::size_t total = 0;
    for (const std::string& line : lines) {
        for (const char c : line) FUZZ_REQUIRE(c >= 0x20 && c < 0x7F);
        total += line.size() + 1;
    }
    FUZZ_REQUIRE(total <= kFixedCharacters + kCharactersPerByte * bytes.size());
    return 0;
}
