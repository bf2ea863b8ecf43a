// The test programs' watchdog (Windows build): a case that goes on far longer than any case should is
// reported with what was on the screen and where the main thread stood, and the program ends failed.
#pragma once

#include <gtest/gtest.h>

#include <functional>

// Seconds a case may run before the watchdog ends the program: VESK_TEST_CASE_SECONDS, or 240 (well
// inside ctest's 600, and many times what the slowest case takes on a loaded machine).
int CaseWatchdogSeconds();

// Watches the cases of the run from the calling (main) thread. When one runs past its time, it
// writes the case's name, the program's visible windows (a modal box or menu nobody ends is the
// usual cause) and the main thread's stack to standard error, calls beforeExit (the run's result is
// recorded there) and ends the process with exit code 1.
void StartCaseWatchdog(std::function<void()> beforeExit, int seconds);
