#include "commands/bench.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "binding/card_library.hpp"
#include "binding/driver_loader.hpp"
#include "cards/soft/soft_card.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "data/conversions.hpp"
#include "emulation/host_gate.hpp"
#include "output/request_format.hpp"
#include "rizuz/card_calls.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/memory_type.hpp"
#include "rizuz/records.hpp"
#include "scenario/init_file_read.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace nuvhost {

const char kBenchHelp[] =
    R"(usage: nuvhost bench [--instance N] [--dir DIR] [--repetitions N]
                     [--driver PATH] [--card PATH]

Initialises the driver with its init file, starts the card and times each kind
of request through the driver: parses, single and bit reads and writes,
512-byte blocks of 16-bit, 32-bit and float elements, raw images. Beside each
it times the same card call made directly with the same bytes, plus a copy of
them; the difference is the driver's share of that request in a scan cycle on
this PC. Writes put back what the output area already holds. The card library
is the soft card nuvhost is built with, or with --card the one at PATH (a
plant PC's real one). docs/performance.md says how to read the table.

  --instance N     the driver instance (default 1), which names the init file
                   RIZUZnn.INT, whose SWAP and CONVERT the requests run with
  --dir DIR        where the init file is looked for (default: the current
                   folder)
  --repetitions N  repetitions of each timing, the least reported (default 9,
                   1 to 1000)

exit status: 0 every request measured, 1 the card did not start or a request
failed, 2 usage error.
)";

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kArea = 512;  // the largest transfer, the staging buffer's size
using emulation::kInputSelector;
constexpr std::int32_t kOutputSelector = 0;  // any value but kInputSelector
constexpr std::uint32_t kTimeout = 1000;

// Seconds for `iterations` calls of `f`.
double Time(const std::function<void()>& f, std::uint64_t iterations) {
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < iterations; ++i) f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The least nanoseconds per call of each of the two, over interleaved
// repetitions of a calibrated number of calls: the wall time of a scan cycle,
// with the disturbances of other programs filtered out by the minimum.
std::pair<double, double> LeastPair(const std::function<void()>& request, const std::function<void()>& floor,
                                    const BenchOptions& options) {
    std::uint64_t iterations = 1;
    while (Time(request, iterations) < options.secondsPerRun && iterations < (1ull << 30)) iterations *= 4;
    double bestRequest = 1e300, bestFloor = 1e300;
    for (int r = 0; r < options.repetitions; ++r) {
        bestRequest = std::min(bestRequest, Time(request, iterations));
        if (floor) bestFloor = std::min(bestFloor, Time(floor, iterations));
    }
    const double scale = 1e9 / static_cast<double>(iterations);
    return {bestRequest * scale, floor ? bestFloor * scale : 0.0};
}

// A gate or block as the host keeps it after defining it, with its transfer record.
struct Gate {
    emulation::HostGate host;
    rizuz::GateIo io{};
    std::vector<std::uint8_t> value = std::vector<std::uint8_t>(kArea + 4, 0);
};

// A row of the table: what is timed, and the host function it is.
struct Request {
    const char* text;
    std::uint32_t function;
};

class BenchRun {
public:
    BenchRun(DriverInstance& host, const BenchCard& card, const BenchOptions& options, std::ostream& out)
        : host_(host), card_(card), options_(options), out_(out) {}

    int Run() {
        if (card_.exchangeIO == nullptr || card_.readSendData == nullptr) {
            out_ << "nuvhost bench: the card library's exchange calls (ordinals 14 and 15) are not to be found\n";
            return 1;
        }
        rizuz::InitParams params{};
        const bool initialised = host_.Call(rizuz::kInitNuv, &params) == 0;
        const InitFileRead initFile = InitFileReadFrom(host_.Messages(), options_.initFolder);
        if (!initialised || host_.Call(rizuz::kCheckComm, nullptr) != 0) {
            out_ << "nuvhost bench: the driver did not start the card:\n";
            for (const HostMessage& m : host_.Messages()) out_ << "    " << MessageText(m) << "\n";
            return 1;
        }
        board_ = static_cast<std::uint16_t>(host_.Card());
        swap_ = host_.Swap();
        convert_ = host_.Convert();
        if (card_.fillAreas != nullptr) card_.fillAreas(board_, swap_);
        // Where each setting came from: a byte order that is only the default
        // because the file was not found, or its line not read, is no fact about the plant.
        out_ << "card " << board_ << ", " << (swap_ ? "Motorola" : "Intel") << " byte order, "
             << (convert_ ? "Siemens floats converted" : "floats as IEEE") << ": " << SettingsSource(initFile) << "\n"
             << "least of " << options_.repetitions << " repetitions; nanoseconds per request, wall time\n\n";
        out_ << std::left << std::setw(kRequestWidth) << "request" << std::right << std::setw(kFunctionWidth)
             << "function" << std::setw(kDriverWidth) << "driver" << std::setw(kCardWidth) << "card call"
             << std::setw(kShareWidth) << "driver's share"
             << "\n";

        Parse({"parse R3000, short form", rizuz::kSingleParse}, "R3000", 1);
        Parse({"parse S6X1000B0F, extended form", rizuz::kSingleParse}, "S6X1000B0F", 6);
        Single({"single read R3000, signed 16", rizuz::kSingleRead}, "R3000", 1);
        Single({"single read R8000, float", rizuz::kSingleRead}, "R8000", 3);
        Single({"single write S3000, signed 16", rizuz::kSingleWrite}, "S3000", 1);
        Single({"bit write S60003, bit 3 of a word", rizuz::kSingleWrite}, "S60003", 6);
        Block({"block read R3000 x 256, 16 bit", rizuz::kBlockRead}, "R3000", 256);
        Block({"block read R4000 x 128, 32 bit", rizuz::kBlockRead}, "R4000", 128);
        Block({"block read R8000 x 128, float", rizuz::kBlockRead}, "R8000", 128);
        Block({"block write S3000 x 256, 16 bit", rizuz::kBlockWrite}, "S3000", 256);
        Block({"block write S4000 x 128, 32 bit", rizuz::kBlockWrite}, "S4000", 128);
        Block({"block write S8000 x 128, float", rizuz::kBlockWrite}, "S8000", 128);
        Raw({"raw read, input area 512 bytes", rizuz::kRawRead}, kInputSelector);
        Raw({"raw read, output area 512 bytes", rizuz::kRawRead}, kOutputSelector);
        Raw({"raw write, output area 512 bytes", rizuz::kRawWrite}, kOutputSelector);

        out_ << "\n'card call' is the same call to the card library made directly with the same\n"
                "bytes, plus a copy of them; the driver's share is what the driver adds to it.\n";
        if (failed_ != 0) out_ << failed_ << " request(s) could not be measured\n";
        return failed_ == 0 ? 0 : 1;
    }

private:
    // The table's columns: 79 characters, so that it fits a terminal of 80.
    static constexpr int kRequestWidth = 34, kFunctionWidth = 9, kDriverWidth = 9, kCardWidth = 11, kShareWidth = 16;

    // The start of a row: what is timed and the function it is.
    void Lead(const Request& what) {
        out_ << std::left << std::setw(kRequestWidth) << what.text << std::right << std::setw(kFunctionWidth)
             << what.function;
    }

    void Row(const Request& what, double ns, double floorNs) {
        Lead(what);
        // A space of its own before the figure: a request of a millisecond or
        // more (a write through a Modbus gateway) must not run into the function.
        out_ << std::fixed << std::setprecision(1) << ' ' << std::setw(kDriverWidth - 1) << ns;
        if (floorNs > 0) {
            out_ << ' ' << std::setw(kCardWidth - 1) << floorNs << ' ' << std::setw(kShareWidth - 1) << ns - floorNs;
        } else {
            out_ << std::setw(kCardWidth) << "-" << std::setw(kShareWidth) << ns;
        }
        out_ << "\n";
    }

    // The reason goes on a line of its own, so that the row keeps the table's width.
    void Skip(const Request& what, const std::string& why) {
        Lead(what);
        out_ << "  not measured:\n    " << why << "\n";
        ++failed_;
    }

    // Times `request` beside `floor`; the request must answer 0 and send no message.
    void Measure(const Request& what, const std::function<std::int32_t()>& request,
                 const std::function<void()>& floor) {
        const std::int32_t first = request();
        if (first != 0 || !host_.Messages().empty()) {
            Skip(what, "the driver answered " + std::to_string(first) +
                           (host_.Messages().empty() ? "" : ": " + host_.Messages().front().text));
            return;
        }
        std::int32_t worst = 0;
        std::size_t messages = 0;
        const auto [ns, floorNs] = LeastPair(
            [&] {
                worst |= request();
                messages += host_.Messages().size();
            },
            floor, options_);
        if (worst != 0 || messages != 0) {
            Skip(what, "a request failed or sent a message while it was timed");
            return;
        }
        Row(what, ns, floorNs);
    }

    bool Define(Gate& gate, const std::string& address, std::int32_t gateTypeOrCount, bool block) {
        gate.host = emulation::MakeGate(address, block, gateTypeOrCount);
        rizuz::GateDefinition definition = emulation::DefinitionFor(gate.host, block ? 0 : gateTypeOrCount);
        if (host_.Call(emulation::DefineFunction(gate.host), &definition) != 0) return false;
        gate.host.locator = definition.locator;
        gate.io = emulation::IoFor(gate.host, gate.value.data());
        return true;
    }

    std::uint16_t ByteOffset(const rizuz::GateLocator& locator) const {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(locator.offset) *
                                          rizuz::OffsetUnitOf(locator.width));
    }

    // The card call a read or write of `size` bytes at `offset` makes, and the
    // copy. A write sends the bytes the output area holds now, as the requests do.
    std::function<void()> Floor(bool input, bool write, std::uint16_t offset, std::uint16_t size) {
        if (write) card_.readSendData(board_, offset, size, host_buffer_);
        return [=, this] {
            if (write) {
                std::memcpy(staging_, host_buffer_, size);
                card_.exchangeIO(board_, offset, size, staging_, 0, 0, nullptr, kTimeout);
            } else if (input) {
                card_.exchangeIO(board_, 0, 0, nullptr, offset, size, staging_, kTimeout);
                std::memcpy(host_buffer_, staging_, size);
            } else {
                card_.readSendData(board_, offset, size, staging_);
                std::memcpy(host_buffer_, staging_, size);
            }
        };
    }

    void Parse(const Request& what, const char* address, std::int32_t gateType) {
        std::string text = address;
        Measure(
            what,
            [&] {
                rizuz::GateDefinition definition{};
                definition.address = text.data();
                definition.gateType = gateType;
                return host_.Call(rizuz::kSingleParse, &definition);
            },
            nullptr);
    }

    // A write first reads the gate back, so that it writes what is there.
    void Single(const Request& what, const char* address, std::int32_t gateType) {
        const std::uint32_t function = what.function;
        Gate gate;
        if (!Define(gate, address, gateType, false)) return Skip(what, "the driver refused the address");
        const bool write = function == rizuz::kSingleWrite;
        if (write) {
            rizuz::GateIo io = gate.io;
            if (host_.Call(rizuz::kSingleRead, &io) != 0) return Skip(what, "the output could not be read back first");
            if (!RoundTrips(gate, 1)) return Skip(what, "writing back the float read would change its bytes");
        }
        const bool bit = gate.io.locator.bit != -1;
        const auto size = static_cast<std::uint16_t>(gate.io.locator.width / 8);
        const std::uint16_t offset = ByteOffset(gate.io.locator);
        std::function<void()> floor = Floor(address[0] == 'R', write, offset, size);
        if (bit) {  // read the word back, then write it: two card calls
            floor = [=, this] {
                card_.readSendData(board_, offset, size, staging_);
                card_.exchangeIO(board_, offset, size, staging_, 0, 0, nullptr, kTimeout);
            };
        }
        Measure(
            what,
            [&] {
                rizuz::GateIo io = gate.io;
                return host_.Call(function, &io);
            },
            floor);
    }

    void Block(const Request& what, const char* address, std::int32_t count) {
        const std::uint32_t function = what.function;
        Gate gate;
        if (!Define(gate, address, count, true)) return Skip(what, "the driver refused the block");
        const bool write = function == rizuz::kBlockWrite;
        if (write) {
            // The block as the output area holds it now, read back through the driver.
            Gate readBack;
            Define(readBack, address, count, true);
            rizuz::GateIo io = readBack.io;
            if (host_.Call(rizuz::kBlockRead, &io) != 0) return Skip(what, "the outputs could not be read back first");
            gate.value = readBack.value;
            gate.io.value = gate.value.data();
            if (!RoundTrips(gate, static_cast<std::size_t>(count))) {
                return Skip(what, "writing back the floats read would change their bytes");
            }
        }
        const auto size = static_cast<std::uint16_t>(count * (gate.io.locator.width / 8));
        Measure(
            what,
            [&] {
                rizuz::GateIo io = gate.io;
                return host_.Call(function, &io);
            },
            Floor(address[0] == 'R', write, ByteOffset(gate.io.locator), size));
    }

    void Raw(const Request& what, std::int32_t selector) {
        const std::uint32_t function = what.function;
        std::vector<std::uint8_t> value(kArea, 0);
        auto call = [&](std::uint32_t f, std::int32_t s) {
            rizuz::GateIo io = emulation::RawIo(s, 0, static_cast<std::int32_t>(kArea), value.data(), noAddress_);
            return host_.Call(f, &io);
        };
        if (function == rizuz::kRawWrite && call(rizuz::kRawRead, kOutputSelector) != 0) {
            return Skip(what, "the output area could not be read back first");
        }
        Measure(
            what, [&] { return call(function, selector); },
            Floor(selector == kInputSelector, function == rizuz::kRawWrite, 0, static_cast<std::uint16_t>(kArea)));
    }

    // Whether the floats of a gate, read back as the host sees them, go out as
    // the same bytes: with conversion on, a Siemens value that is not
    // normalised (zero with any exponent but -128, for one) would not.
    bool RoundTrips(const Gate& gate, std::size_t count) const {
        if (rizuz::MemoryTypeOf(gate.io.locator.typeWord) != rizuz::kFloat32 || !convert_) return true;
        std::vector<std::uint8_t> card(4 * count);
        card_.readSendData(board_, ByteOffset(gate.io.locator), static_cast<std::uint16_t>(4 * count), card.data());
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t onCard = rizuz::LoadCard32(&card[4 * i], swap_);
            if (rizuz::IeeeToSiemens(rizuz::SiemensToIeee(onCard)) != onCard) return false;
        }
        return true;
    }

    DriverInstance& host_;
    const BenchCard& card_;
    const BenchOptions& options_;
    std::ostream& out_;
    std::uint16_t board_ = 0;
    bool swap_ = false;
    bool convert_ = false;
    int failed_ = 0;
    char noAddress_[1] = {};
    std::uint8_t staging_[kArea] = {};
    std::uint8_t host_buffer_[kArea] = {};
};

// Both areas of the soft card hold the Siemens floats 1.0, -3.0, 100.0, ...
// (normalised, so that every write puts back the bytes it read).
void FillSoftCardAreas(std::uint16_t board, bool swap) {
    constexpr std::uint32_t kSamples[] = {0x01400000u, 0x02A00000u, 0x07640000u, 0x0B4D2800u};
    for (const auto area : {softcard::InputArea(board), softcard::OutputArea(board)}) {
        for (std::size_t at = 0; at + 4 <= kArea; at += 4) {
            rizuz::StoreCard32(area.data() + at, kSamples[(at / 4) % std::size(kSamples)], swap);
        }
    }
}

}  // namespace

// The calls the driver reaches: on Linux nuvhost's own exports, which forward
// to the bound library; on Windows the CIF95DLL.dll nuvhost loaded before the
// driver, by the ordinals the driver imports.
BenchCard CardInUse() {
    BenchCard card{CardLibraryLabel(), nullptr, nullptr, CardIsSimulated() ? &FillSoftCardAreas : nullptr};
#if defined(_WIN32)
    const HMODULE library = GetModuleHandleA("CIF95DLL.dll");
    if (library == nullptr) return card;
    card.exchangeIO = reinterpret_cast<decltype(card.exchangeIO)>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(rizuz::kOrdinalOfExchangeIO))));
    card.readSendData = reinterpret_cast<decltype(card.readSendData)>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(rizuz::kOrdinalOfReadSendData))));
#else
    card.exchangeIO = &DevExchangeIO;
    card.readSendData = &DevReadSendData;
#endif
    return card;
}

int Bench(DriverInstance& host, const BenchCard& card, const BenchOptions& options, std::ostream& out) {
    return BenchRun(host, card, options, out).Run();
}

int BenchCommand(const CommandLine& line) {
    if (!line.arguments.empty()) return UsageError("bench takes no arguments, not '" + line.arguments[0] + "'");
    if (line.repetitions && (*line.repetitions < 1 || *line.repetitions > 1000))
        return UsageError("--repetitions takes 1 to 1000");
    std::string error;
    const auto driver = BindCardAndLoadDriver(line, error);
    if (!driver) return SetupError(error);
    if (line.dir && !EnterFolder(*line.dir, error)) return SetupError(error);
    const std::int32_t instance = line.instance.value_or(kDefaultInstance);
    const BenchCard card = CardInUse();
    BenchOptions options;
    if (line.repetitions) options.repetitions = *line.repetitions;
    options.initFolder = {line.dir.value_or(""), line.dir ? "--dir" : ""};
    std::cout << "nuvhost bench: driver " << driver->path << ", instance " << instance << ", init file folder "
              << std::filesystem::current_path().string() << ", " << card.name << "\n";
    if (const std::string bom = InitFileByteOrderMark(instance, options.initFolder); !bom.empty()) {
        std::cout << bom << "\n";
    }
    DriverInstance host(driver->entry, instance, nullptr);
    PowerOnAndTrace(false);
    // The soft card's own bookkeeping is no part of a real card's cost.
    if (CardIsSimulated()) softcard::SetCallLog(false);
    return Bench(host, card, options, std::cout);
}

}  // namespace nuvhost
