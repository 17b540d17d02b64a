// The first steps most commands share: the card library bound, the driver
// loaded, the init file's folder entered, the soft card powered on (and
// traced), and a warning for an init file the driver will misread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "binding/driver_loader.hpp"
#include "commands/command_line.hpp"
#include "scenario/init_file_read.hpp"

namespace nuvhost {

inline constexpr std::int32_t kDefaultInstance = 1;

// --card's library (or the built-in soft card) bound, then --driver's driver
// (or the one next to nuvhost) loaded; nothing, with the reason in `error`.
std::optional<LoadedDriver> BindCardAndLoadDriver(const CommandLine& line, std::string& error);
// The driver alone, for commands that never reach the card.
std::optional<LoadedDriver> LoadDriverOf(const CommandLine& line, std::string& error);

// Makes `folder` the current one (where the driver looks for its init file); an empty path stays.
bool EnterFolder(const std::filesystem::path& folder, std::string& error);

// Every command starts from a freshly powered soft card; with `trace` each
// card call is printed as it is made. A live card library is neither powered
// on by nuvhost nor traced (a note says so when `trace` asked for it).
void PowerOnAndTrace(bool trace);

// A warning when the instance's init file (in the current folder, which is
// `folder` as the user named it) starts with a UTF-8 byte-order mark, which
// hides its first setting from the driver; empty otherwise.
std::string InitFileByteOrderMark(std::int32_t instance, const InitFolder& folder = {});

// --area-size, or the soft card's area size.
std::uint32_t AreaSizeOf(const CommandLine& line);

// What check and explain refuse alike: other than one argument (`what` it is),
// a --format other than text or json, --trace with JSON, an area size out of
// range. Empty when the command line is fine.
std::optional<std::string> OneArgumentReportRefusal(const CommandLine& line, const std::string& command,
                                                    const std::string& what);

}  // namespace nuvhost
