// What function 1 made of the instance's init file, as the messages it logged
// tell (the driver never says so otherwise), and where nuvhost had it look:
// so that a hint about SWAP or CONVERT names the file that was read, or says
// that none was found and where.
#pragma once

#include <span>
#include <string>

#include "binding/driver_instance.hpp"

namespace nuvhost {

// The folder the driver looked for its init file in, as the user named it.
struct InitFolder {
    std::string path;    // empty: the current folder
    std::string origin;  // how it was chosen ("the scenario's folder", "--dir"); may be empty
};

struct InitFileRead {
    enum class Outcome { NoInit, NotFound, Read };
    Outcome outcome = Outcome::NoInit;
    std::string name;  // as the driver named it: "RIZUZ01.INT"
    InitFolder folder;
    // Whether the last line of each key held a value the driver took;
    // otherwise that setting is its default, 0.
    bool cardSet = false;
    bool swapSet = false;
    bool convertSet = false;
};

// Read from the messages of one function 1 call; NoInit when they are not a function 1's.
InitFileRead InitFileReadFrom(std::span<const HostMessage> messages, const InitFolder& folder);

// "examples/RIZUZ01.INT"; the bare name for the current folder.
std::string InitFilePath(const InitFolder& folder, const std::string& name);

// "examples (the scenario's folder)", "the current folder".
std::string FolderText(const InitFolder& folder);

// What to do to run with `setting` ("SWAP = 1"), which sets SWAP, CONVERT or
// both: "check SWAP in examples/RIZUZ01.INT", or, when no file was found,
// where the driver looked and how to give it one.
std::string SettingAdvice(const InitFileRead& read, bool swap, bool convert, const std::string& setting);

// Where each setting came from, for a line that shows them: "from
// examples/RIZUZ01.INT", "from examples/RIZUZ01.INT (no valid SWAP line in
// it: the default)", "the defaults: no init file RIZUZ01.INT in examples".
std::string SettingsSource(const InitFileRead& read);

}  // namespace nuvhost
