// A D gate read that only looks healthy: the driver rejected three answers of
// the DP master, and answers 0 (done) with the host's value left as it was.
// nuvhost's run, watch and diag all call it out in the same words.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/driver_instance.hpp"

namespace nuvhost {

inline constexpr const char* kRejectedDiagRead =
    "the driver got no usable answer in three attempts: nothing was read, the host's value is unchanged";

// True when `result` is 0 and the messages end with the third rejected answer.
bool DiagReadRejected(std::int32_t result, const std::vector<HostMessage>& messages);

}  // namespace nuvhost
