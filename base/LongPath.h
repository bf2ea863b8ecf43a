// Windows paths of MAX_PATH and more: the extended-length form ("\\?\") the system's file calls take
// for them, and the usual form a user reads.
#pragma once

#include "base/String.h"

// From this length on a path goes to the system in its extended-length form: MAX_PATH (260 with the
// terminating zero) less the 12 characters a folder's creation keeps for an 8.3 name.
inline constexpr size_t ExtendedLengthFrom = 248;
// The longest path the system takes in any form (UTF-16 units).
inline constexpr size_t LongestSystemPath = 32767;

// "\\?\C:\..." for "C:\...", "\\?\UNC\server\share\..." for "\\server\share\..." ("/" read as "\");
// any other text (relative, extended already, a device) unchanged. fullPath must be normalised: the
// extended-length form resolves no "." or "..".
String ExtendedLengthForm(StringView fullPath);
// The usual form of an extended-length drive or share path; any other text unchanged.
String UsualPathForm(StringView path);
// The name for the system's file calls: the path itself while it is short and full, else the
// extended-length form of its full path. Elsewhere than on Windows, the path itself.
String SystemPathName(const String& path);
