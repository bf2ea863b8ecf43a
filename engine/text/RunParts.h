// RunParts: one piece of work shared among threads, for passes over a large text.
#pragma once

#include "base/HelperThreads.h"

// Runs work(k) for k = 0 .. parts - 1, on this thread and the helper threads the passes share
// (RunInParts); an exception from any part comes back here once all are done.
template <typename Work>
void RunParts(int parts, const Work& work)
{
    RunInParts(parts, [&work](int k) { work(k); });
}
