// Paths as the shell object takes them: relative to the program's folder, worked out explicitly so that
// the process's current folder, which other runs and workers read meanwhile, never changes.
#pragma once

#include "base/String.h"

// path as it would name a file with programFolder current: absolute paths stay, a relative one joins
// the folder, a root-relative one ("\x") the folder's root, a drive-relative one ("C:x") the folder
// when it lies on that drive. programFolder is absolute, without a separator at the end.
String ResolveProgramPath(const String& path, const String& programFolder);
// A drive or share root ("C:\", "C:", "\\server\share\") or nothing at all.
bool IsRootOrEmptyPath(const String& path);
