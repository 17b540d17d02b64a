// A monotonic millisecond clock that costs next to nothing to read: every
// receive exchange asks it whether the input image is still fresh, and a host
// read must stay about as cheap as a read from the card's memory. Its steps
// (a few ms on Linux, up to 16 ms on Windows) are far below any stale time.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not windows.h's macros
#endif
#include <windows.h>
#else
#include <time.h>
#endif

namespace modbuscard {

inline std::int64_t CoarseMs() {
#if defined(_WIN32)
    return static_cast<std::int64_t>(GetTickCount64());
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
}

}  // namespace modbuscard
