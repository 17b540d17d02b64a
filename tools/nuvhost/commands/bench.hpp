// nuvhost bench: what each kind of request costs through the driver on this
// PC, against the card library nuvhost uses, beside the same card call made
// directly. The difference is the driver's share of a scan cycle.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "binding/driver_instance.hpp"
#include "commands/command_line.hpp"
#include "rizuz/card_library.hpp"
#include "rizuz/platform.hpp"
#include "scenario/init_file_read.hpp"

namespace nuvhost {

extern const char kBenchHelp[];
int BenchCommand(const CommandLine& line);

// The two card calls the floors make directly: those of the card library the
// driver is bound to, the built-in soft card or the one --card named.
struct BenchCard {
    std::string name;
    CardCode(RIZUZ_STDCALL* exchangeIO)(std::uint16_t, std::uint16_t, std::uint16_t, void*, std::uint16_t,
                                        std::uint16_t, void*, std::uint32_t);
    CardCode(RIZUZ_STDCALL* readSendData)(std::uint16_t, std::uint16_t, std::uint16_t, void*);
    // Puts sample process data into the card's areas before the timing (floats
    // that convert both ways, in the init file's byte order); only a simulated
    // card has one. Null leaves the areas as they are.
    void (*fillAreas)(std::uint16_t board, bool swap) = nullptr;
};

// The card library in use (binding/card_library.hpp); call it after BindCardLibrary.
BenchCard CardInUse();

struct BenchOptions {
    int repetitions = 9;          // the least of these is reported
    double secondsPerRun = 0.01;  // each repetition runs at least this long
    InitFolder initFolder{};      // where the driver looks for its init file, as the user named it
};

// Initialises the driver (function 1, the init file of the host's instance),
// starts the card (function 2) and times every kind of request. Writes put
// back what the output area already holds, so the card's outputs never
// change. Returns 0 when every request could be measured, 1 otherwise.
int Bench(DriverInstance& host, const BenchCard& card, const BenchOptions& options, std::ostream& out);

}  // namespace nuvhost
