// nuvhost's command line: a subcommand, its arguments and options, and the
// help texts of the tool and of each subcommand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nuvhost {

struct CommandLine {
    std::string command;                 // run, explain, check, diag, watch, bench, help, or empty
    std::vector<std::string> arguments;  // the subcommand's own
    bool help = false;
    bool trace = false;
    std::optional<std::string> driver;
    std::optional<std::int32_t> instance;
    std::optional<std::string> dir;
    std::optional<std::string> type;
    std::optional<std::int32_t> block;
    std::optional<std::string> card;    // a card library instead of the built-in soft card
    std::optional<std::string> bytes;   // diag --bytes: diagnostic bytes to decode
    std::optional<std::string> gates;   // watch --gates: a file of gate definitions
    std::optional<std::int32_t> every;  // watch --every: milliseconds between polls
    bool version = false;
    std::optional<std::string> format;        // text or json: run, explain and check
    std::optional<std::string> junit;         // run: the JUnit XML report
    std::optional<std::int32_t> areaSize;     // check and explain: bytes in each process data area
    std::optional<std::string> map;           // check: the SVG map
    bool warningsAsErrors = false;            // check
    std::optional<std::int32_t> repetitions;  // bench
};

// False with a reason for anything the tool does not take.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// The help of the tool (empty command) or of one subcommand; null for an unknown one.
const char* HelpText(const std::string& command);

// A driver that cannot be loaded or a folder that cannot be entered: the
// command line was right, the machine is not ready. Prints "nuvhost: MESSAGE"
// on standard error after what standard output holds; returns exit status 2.
int SetupError(const std::string& message);

}  // namespace nuvhost
