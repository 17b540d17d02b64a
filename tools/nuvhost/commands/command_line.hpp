// nuvhost's command line: a command, its arguments and the options given,
// read against the one table of options (command_line.cpp). Which command
// takes which option is the table of commands' business (main.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nuvhost {

enum class Option : unsigned {
    Help,
    Version,
    Trace,
    Driver,
    Card,
    Instance,
    Dir,
    Type,
    Block,
    Bytes,
    Gsd,
    Modules,
    Gates,
    Every,
    Format,
    Junit,
    AreaSize,
    Map,
    WarningsAsErrors,
    Repetitions,
};

// A set of options, one bit each.
using OptionSet = std::uint32_t;
constexpr OptionSet Bit(Option option) { return OptionSet{1} << static_cast<unsigned>(option); }
template <typename... O>
constexpr OptionSet Options(O... options) {
    return (OptionSet{0} | ... | Bit(options));
}

struct CommandLine {
    std::string command;                 // a name of the table of commands, or empty
    std::vector<std::string> arguments;  // the command's own
    OptionSet given = 0;                 // every option on the line
    bool help = false;
    bool version = false;
    bool trace = false;
    std::optional<std::string> driver;
    std::optional<std::string> card;  // a card library instead of the built-in soft card
    std::optional<std::int32_t> instance;
    std::optional<std::string> dir;
    std::optional<std::string> type;          // explain
    std::optional<std::int32_t> block;        // explain
    std::optional<std::string> bytes;         // diag --bytes: diagnostic bytes to decode
    std::optional<std::string> gsd;           // diag --gsd: the slave's GSD file
    std::optional<std::string> modules;       // diag --modules: the slave's configured modules
    std::optional<std::string> gates;         // watch --gates: a gate list
    std::optional<std::int32_t> every;        // watch --every: milliseconds between polls
    std::optional<std::string> format;        // text or json
    std::optional<std::string> junit;         // run: the JUnit XML report
    std::optional<std::int32_t> areaSize;     // check and explain: bytes in each process data area
    std::optional<std::string> map;           // check: the SVG map
    bool warningsAsErrors = false;            // check
    std::optional<std::int32_t> repetitions;  // bench

    bool Has(Option option) const { return (given & Bit(option)) != 0; }
};

// False with a reason for an option the tool does not know or a value it cannot take.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// "--area-size", as the command line spells it.
const char* OptionName(Option option);

}  // namespace nuvhost
