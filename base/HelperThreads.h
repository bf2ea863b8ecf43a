// HelperThreads: the threads that passes over a large text share, kept between passes.
#pragma once

#include <functional>

// Runs work(k) for k = 0 .. parts - 1 and returns when all are done: this thread takes parts too, and
// the others go to helper threads that stay for the next call. Starting a thread costs milliseconds
// under Wine (on a loaded machine over ten), and an open runs several passes in parts, so threads
// started for each pass cost more than the passes gain.
// Parts are taken in order of k; a part may wait for parts before it, never for one after it.
// The exception of the lowest part that raised one comes back here, once every part has finished.
// Calls may come from several threads at once, and from within a part.
// Code linked into a library other than the program's file starts threads of its own for each call
// instead: helpers that stay could not be ended while the system unloads such a library.
void RunInParts(int parts, const std::function<void(int)>& work);

// Test seam: how many helper threads have been started in this process.
int HelperThreadsStarted() noexcept;
