// The handler of each function number; an empty slot is a number the host may
// send but the driver does not support.
#pragma once

#include <array>
#include <cstdint>

#include "entry/handlers.hpp"
#include "rizuz/functions.hpp"

namespace rizuz {

using Handler = NuvResult (*)(const DriverRequest&);

// Indexed by function number; slot 0 and the numbers without a name stay empty.
inline constexpr std::array<Handler, kLastFunction + 1> FunctionTable = [] {
    std::array<Handler, kLastFunction + 1> table{};
    table[kInitNuv] = InitNuv;
    table[kCheckComm] = CheckComm;
    table[kSingleParse] = SingleParse;
    table[kBlockParse] = BlockParse;
    table[kSingleRead] = SingleRead;  // refused after shut down
    table[kBlockRead] = BlockRead;    // refused after shut down
    table[kSingleWrite] = SingleWrite;
    table[kBlockWrite] = BlockWrite;
    table[kEndNuv] = EndNuv;
    table[kDriverInfo] = GetDriverInfo;
    table[kRawRead] = RawRead;
    table[kRawWrite] = RawWrite;
    return table;
}();

}  // namespace rizuz
