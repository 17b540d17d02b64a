#include "commands/command_line.hpp"

#include <iostream>
#include <string_view>

#include "shared/text.hpp"

namespace nuvhost {

namespace {

constexpr const char* kToolHelp = R"(nuvhost - a command-line host for the RIZUZ driver and the soft card

usage: nuvhost [--trace] [--driver PATH] [--card PATH] COMMAND ARGUMENTS...
       nuvhost --version

commands:
  run SCENARIO     run a scenario of requests and expectations ('-' reads standard input)
  explain ADDRESS  check a gate address with the driver and say what it means
  check GATELIST   check a whole gate list (scenario or CSV) before the plant
  diag SLAVE       read a DP slave's diagnostic data through the driver and decode it
  diag --bytes "08 0C 00 ..."  decode diagnostic bytes from anywhere, without driver or card
  watch NAME...    poll gates through the driver and show their values as they change
  bench            time each kind of request through the driver on this PC
  help [COMMAND]   this text, or the help of one command

options for every command:
  --trace          print every card call with its arguments and the bytes it moved
  --driver PATH    the driver to load (default: the one next to nuvhost)
  --card PATH      the card library the driver uses instead of the soft card:
                   a shared object with the eleven card calls (Linux), or a
                   CIF95DLL.dll (Windows; a bare CIF95DLL.dll is looked for in
                   the system folders, the current folder and PATH). Without
                   the soft card's control API it is live: scenarios may not
                   control the card ('card' lines), and --trace shows no calls
  --help, -h       help
  --version        nuvhost's version and the driver's build stamp

exit status: 0 everything went as expected; 1 an expectation failed, the driver
refused an address or a read failed; 2 a usage, file or scenario syntax error.
The scenario language: docs/scenarios.md.
)";

constexpr const char* kRunHelp =
    R"(usage: nuvhost run SCENARIO [--instance N] [--dir DIR] [--format text|json] [--junit FILE]
                   [--trace] [--driver PATH] [--card PATH]

Runs the scenario against the driver and the soft card, one request per line,
printing every request with its function, result and value, every message of
the driver with its class, and checking every expectation.

  SCENARIO        the scenario file, or '-' for standard input
  --instance N    the driver instance (default 1): names the init file RIZUZnn.INT
  --dir DIR       where the init file is looked for (default: the scenario's
                  folder; the current folder for standard input)
  --format json   one JSON document on standard output instead of the text
  --junit FILE    also write a JUnit XML report, one test case per expectation
  --card PATH     a card library instead of the soft card (nuvhost --help);
                  a live one refuses the scenario's 'card' lines (exit status 2)

exit status: 0 every request and expectation went as the scenario says,
1 an expectation failed, 2 a usage or syntax error (with file and line), or a
scenario with no request in it.
The scenario language: docs/scenarios.md.
)";

constexpr const char* kExplainHelp = R"(usage: nuvhost explain ADDRESS [--type TYPE | --block COUNT] [--area-size BYTES]
                       [--format text|json] [--driver PATH]

Runs the driver's own definition check on ADDRESS and explains the result:
area, memory type, byte range on the card, bit, string length and the locator
words; or the driver's messages when it refuses the address, in plain words
with the nearest address it takes. Warns of what the driver accepts although it
is almost certainly a typing error (as nuvhost check does).

  (no option)     a single gate, checked with each host gate type; shows which it takes
  --type TYPE     a single gate of this host gate type (function 3): unsigned16,
                  signed16, unsigned16b, float, signed32, unsigned32, digital,
                  string, or a code 0 to 7
  --block COUNT   a block of COUNT elements (function 4)
  --area-size BYTES  the size of each process data area (default: the soft card's 4096)
  --format json   one JSON document instead of the text

exit status: 0 accepted, 1 refused, 2 usage error.
)";

constexpr const char* kCheckHelp =
    R"(usage: nuvhost check GATELIST [--area-size BYTES] [--map FILE.svg] [--warnings-as-errors]
                     [--format text|json] [--driver PATH]

Runs every gate and block of GATELIST through the driver's own definition check
(functions 3 and 4) and nuvhost's lint, and prints each finding at its line,
FILE:LINE: error: ... or FILE:LINE: warning: ..., then a map of the bytes each
gate occupies in the input and output areas, and a summary.

  GATELIST        a scenario (its gate and block lines), or a CSV file whose
                  header row names the columns name,address,type,count; type is
                  a host gate type by name or code, or 'block' (count elements)
  --area-size BYTES  the size of each process data area (default: the soft card's 4096)
  --map FILE.svg  also draw the map as an SVG picture
  --warnings-as-errors  exit 1 on any warning too
  --format json   one JSON document instead of the text

Warnings: what the driver accepts but is almost certainly a mistake: an
extended offset above 65535 (the driver keeps it modulo 65536), characters the
driver ignores, a string length with more than two digits, a gate beyond the
area, a BOOL gate's bit number, two output gates writing the same byte, a bit
gate in a word another output gate writes, a name used twice.

exit status: 0 the driver accepts every definition, 1 it refuses one (or any
warning, with --warnings-as-errors), 2 a usage or file error.
)";

constexpr const char* kDiagHelp =
    R"(usage: nuvhost diag SLAVE [--instance N] [--dir DIR] [--trace] [--driver PATH] [--card PATH]
       nuvhost diag --bytes "08 0C 00 01 5A 05 ..."

Initialises the driver, reads the diagnostic data of DP slave SLAVE (0 to 125)
from the card's DP master as a D block (functions 4 and 6), as many bytes as
the slave has up to byte 98, and decodes them: the station status bits that
are set (and whether the master or the slave set them), the master address,
the ident number, a verdict, the extended diagnosis block by block
(identifier-, device- and channel-related, DP-V1 status and alarm blocks),
and warnings for what does not add up.

  --bytes TEXT    decode these bytes instead, with no driver and no card: hex
                  bytes separated by blanks or commas ("08 0C 00"), 0x prefixes
                  allowed, or runs of byte pairs ("080C00")
  --instance N    the driver instance (default 1): names the init file RIZUZnn.INT
  --dir DIR       where the init file is looked for (default: the current folder)

exit status: 0 read and decoded, 1 the driver could not read them, 2 usage
error or text that is not hex bytes.
)";

constexpr const char* kWatchHelp =
    R"(usage: nuvhost watch NAME... | --gates FILE  [--every MS] [--instance N] [--dir DIR] [--driver PATH] [--card PATH]

Initialises the driver, defines the gates and blocks and reads them again and
again, every MS milliseconds (default 500), until Ctrl-C; then shuts the driver
down with function 11.

  NAME            a gate address, read as a single gate (R3000, S1005, D00510),
                  or ADDRESS:TYPE for a host gate type (R8000:float), or
                  ADDRESS*COUNT for a block (R1000*8)
  --gates FILE    the gates from a scenario's gate and block lines (NAME ADDRESS
                  TYPE / NAME ADDRESS COUNT); other lines are ignored
  --every MS      the interval, 10 to 3600000 ms

In a terminal the lines are updated in place, each with the time its value
last changed, and the driver's messages below them. Otherwise (a pipe, a log
file) one line is printed per poll: the time and every value.

exit status: 0 ended with Ctrl-C, 1 the driver refused a gate, 2 usage error.
)";

constexpr const char* kBenchHelp =
    R"(usage: nuvhost bench [--instance N] [--dir DIR] [--repetitions N] [--driver PATH] [--card PATH]

Initialises the driver with its init file, starts the card and times each kind
of request through the driver: parses, single and bit reads and writes, 512-byte
blocks of 16-bit, 32-bit and float elements, raw images. Beside each it times
the same card call made directly with the same bytes, plus a copy of them; the
difference is the driver's share of that request in a scan cycle on this PC.
Writes put back what the output area already holds. The card library is the
soft card nuvhost is built with, or with --card the one at PATH (a plant PC's
real one). docs/performance.md says how to read the table.

  --instance N     the driver instance (default 1): names the init file RIZUZnn.INT,
                   whose SWAP and CONVERT settings the requests run with
  --dir DIR        where the init file is looked for (default: the current folder)
  --repetitions N  repetitions of each timing, the least reported (default 9, 1 to 1000)

exit status: 0 every request measured, 1 the card did not start or a request
failed, 2 usage error.
)";

bool TakeValue(int argc, const char* const* argv, int& i, std::string_view option, std::string_view& inlineValue,
               std::string& value, std::string& error) {
    if (!inlineValue.empty()) {
        value = std::string(inlineValue);
        return true;
    }
    if (i + 1 >= argc) {
        error = "option " + std::string(option) + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

bool TakeNumber(const std::string& text, std::string_view option, std::int32_t& number, std::string& error) {
    const auto n = ParseInteger(text);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) {
        error = "option " + std::string(option) + " takes a whole number, not '" + text + "'";
        return false;
    }
    number = static_cast<std::int32_t>(*n);
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    line = CommandLine{};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            if (line.command.empty()) {
                line.command = std::string(arg);
            } else {
                line.arguments.emplace_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view option = arg, inlineValue;
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            option = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        std::string value;
        std::int32_t number = 0;
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--trace") {
            line.trace = true;
        } else if (option == "--version") {
            line.version = true;
        } else if (option == "--warnings-as-errors") {
            line.warningsAsErrors = true;
        } else if (option == "--format" || option == "--junit" || option == "--map") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            (option == "--format" ? line.format : option == "--junit" ? line.junit : line.map) = value;
        } else if (option == "--area-size") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            if (!TakeNumber(value, option, number, error)) return false;
            line.areaSize = number;
        } else if (option == "--driver") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            line.driver = value;
        } else if (option == "--dir") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            line.dir = value;
        } else if (option == "--card" || option == "--bytes" || option == "--gates") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            (option == "--card" ? line.card : option == "--bytes" ? line.bytes : line.gates) = value;
        } else if (option == "--every") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            if (!TakeNumber(value, option, number, error)) return false;
            line.every = number;
        } else if (option == "--type") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            line.type = value;
        } else if (option == "--instance" || option == "--block" || option == "--repetitions") {
            if (!TakeValue(argc, argv, i, option, inlineValue, value, error)) return false;
            if (!TakeNumber(value, option, number, error)) return false;
            (option == "--instance" ? line.instance : option == "--block" ? line.block : line.repetitions) = number;
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}

const char* HelpText(const std::string& command) {
    if (command.empty() || command == "help") return kToolHelp;
    if (command == "run") return kRunHelp;
    if (command == "explain") return kExplainHelp;
    if (command == "check") return kCheckHelp;
    if (command == "diag") return kDiagHelp;
    if (command == "watch") return kWatchHelp;
    if (command == "bench") return kBenchHelp;
    return nullptr;
}

int SetupError(const std::string& message) {
    std::cout.flush();
    std::cerr << "nuvhost: " << message << "\n";
    return 2;
}

}  // namespace nuvhost
