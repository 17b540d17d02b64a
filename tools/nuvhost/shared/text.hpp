// Small text helpers nuvhost shares between its parser, its output and its
// commands: numbers in decimal or 0x-hexadecimal, hex byte lists, floats in
// their shortest exact form, quoted strings and wildcard patterns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nuvhost {

// A signed decimal ("-1234") or hexadecimal ("0x1F") integer, nothing else.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// A decimal floating-point number ("21.5", "-3", "1e3").
std::optional<float> ParseFloat(std::string_view text);
// One byte in hexadecimal: "0A", "a", or "0x0A"; 0 to 255. A whole word, not
// a uint8_t: g++ -m32 tests an optional<uint8_t>'s flag and undefined payload
// in one 16-bit register, which valgrind reports as a use of undefined bits.
std::optional<unsigned> ParseHexByte(std::string_view text);
// One word of hex bytes as engineers copy them: one byte as ParseHexByte
// takes it, or a run of byte pairs as a bus monitor prints them ("FB2E",
// "0xFB2E"); nothing for anything else (an odd run, a non-hex digit).
std::optional<std::vector<std::uint8_t>> ParseHexByteRun(std::string_view text);

// The shortest decimal text that reads back as the same float.
std::string FormatFloat(float value);
// "01 02 0A"
std::string HexBytes(std::span<const std::uint8_t> bytes);
// 0x prefixed, zero-padded to `digits`.
std::string Hex(std::uint32_t value, int digits);
// Double-quoted, with \" \\ and \xNN for bytes that are not printable ASCII.
std::string Quote(std::string_view text);

// '*' matches any run of characters, '?' any one character.
bool WildcardMatch(std::string_view pattern, std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The candidates `typed` is most likely a typing error of, case ignored: those
// at the least edit distance (a character missing, extra or wrong, or two
// swapped), when that distance is small for the word's length; none otherwise.
std::vector<std::string_view> NearestWords(std::string_view typed, std::span<const std::string_view> candidates);
// " or "-joined for a "did you mean ...?"; empty for none.
std::string DidYouMean(const std::vector<std::string_view>& words);

// "byte 4", "bytes 4 to 7"; "no bytes" for a size of 0.
std::string ByteRange(std::uint32_t first, std::uint32_t size);

}  // namespace nuvhost
