// The scheduling priority of the calling thread, for background workers that must not slow the UI.
#pragma once

// Lowers the calling thread one step below normal (Windows: THREAD_PRIORITY_BELOW_NORMAL; elsewhere
// one nice step). False when the system refused.
bool SetCurrentThreadBelowNormal() noexcept;
// Whether the calling thread runs below normal priority (below the process's own, elsewhere).
bool CurrentThreadBelowNormal() noexcept;
