// A whole file read as bytes, for the scenarios and gate lists nuvhost reads:
// when it cannot be read, the reason the system gives ("No such file or
// directory", "Permission denied"), which an engineer needs to mend it.
#pragma once

#include <string>

namespace nuvhost {

// False with the system's reason in `reason`.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason);

}  // namespace nuvhost
