// The number of processors the program may run on, for the passes that share a large text among threads.
#pragma once

#include <algorithm>
#include <thread>

// At least 1. Read once: the passes ask at every edit, and under Wine each reading is a round trip to
// the wine server (the process's affinity mask), which every program of the session waits on.
inline unsigned ProcessorCount() noexcept
{
    static const unsigned count = std::max(std::thread::hardware_concurrency(), 1u);
    return count;
}
