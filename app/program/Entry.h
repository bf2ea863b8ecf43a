// The program entry: one instance per user, the hand-off of a second start's command line, the check of
// the bitmap library and of the settings file's version, then the hidden main form and the message loop.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <functional>
#include <vector>

// Runs the start-up for the process command line and gives the process exit code: 0 for a normal end, a
// hand-off or a declined settings file, 1 when the bitmap library is missing or incomplete.
// createMainForm makes the hidden main form (its window class is the rendezvous of second starts) and
// gives it to the application; the message loop runs while it lives.
int RunVesk(const std::function<void()>& createMainForm);

// The two mutex names, one per build, shaped like host names.
inline constexpr char16_t DesktopMutexName[] = u"instance.vesk-editor.local";
inline constexpr char16_t PackagedMutexName[] = u"instance-uwp.vesk-editor.local";

// Screen cursors 1 (an open hand) and 2 (a grabbing hand) from the program's cursor resources 102 and
// 103, when it has them.
void InstallStartCursors();

// The arguments of a command line as the system splits them (the program first).
std::vector<String> SystemArguments(const String& commandLine);

