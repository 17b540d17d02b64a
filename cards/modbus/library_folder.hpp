// The folder the library itself was loaded from: its configuration and its log
// live there, whatever the host's current folder is.
#pragma once

#include <string>

namespace modbuscard {

// With a trailing separator; empty when the system cannot say.
std::string LibraryFolder();

// For programs that link the library in (tests, the benchmark): their folder
// of configuration and log instead of the program's own.
void UseFolder(std::string folder);

}  // namespace modbuscard
