// The function numbers the host sends in DriverRequest::function. The host
// fixes them; a number without a name here (0, 8, 9, 12, 13, 15, 16, 19 and
// above) is one the driver answers with "not supported" or "unrecognized".
// docs/functions.md describes each function.
#pragma once

#include <cstdint>

namespace rizuz {

enum Function : std::uint32_t {
    kInitNuv = 1,      // initialise an instance from its init file
    kCheckComm = 2,    // start the board once, then watch the communication bit
    kSingleParse = 3,  // define a gate
    kBlockParse = 4,   // define a block
    kSingleRead = 5,   // read a gate (refused after shut down)
    kBlockRead = 6,    // read a block (refused after shut down)
    kSingleWrite = 7,  // write a gate
    kBlockWrite = 10,  // write a block
    kEndNuv = 11,      // shut the instance down
    kDriverInfo = 14,  // what the driver is; comes before any context exists
    kRawRead = 17,     // read raw process image bytes
    kRawWrite = 18,    // write raw process image bytes
};

inline constexpr std::uint32_t kFirstFunction = kInitNuv;
inline constexpr std::uint32_t kLastFunction = kRawWrite;

}  // namespace rizuz
