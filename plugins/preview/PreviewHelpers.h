// Small routines the preview shares: the host's version and its test, pairs of integers, file names
// made safe, paths expanded against a folder, local-path checks and text files read only when clean.
#pragma once

#include "base/String.h"

#include <cstdint>

namespace vistel {

struct THostVersion {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Release = 0;
};
// The host's version: 0.0.0 until the first frame reads it.
extern THostVersion HostVersion;
// "%d.%d.%d": taken only with exactly three parts, a part that is not a number counting 0.
THostVersion ParseHostVersion(StringView text);
// HostVersion is the given version or later, compared from the left.
bool HostVersionAtLeast(int32_t major, int32_t minor, int32_t release) noexcept;

struct TIntPair {
    int32_t A = 0;
    int32_t B = 0;
};
inline TIntPair MakeIntPair(int32_t a, int32_t b) noexcept { return {a, b}; }
inline bool SameIntPair(const TIntPair& x, const TIntPair& y) noexcept { return x.A == y.A && x.B == y.B; }

// Control characters, the double quote and * / : < > ? \ | become "_"; the result keeps at most 80
// characters.
String MakeSafeFileName(StringView text);
// A relative path made absolute against folder; an absolute path unchanged. The current folder is not
// touched.
String ExpandPathFrom(const String& folder, const String& path);
// Whether a full path names a file on a local drive: false for network (UNC) paths, device paths
// ("\\.\", "\\?\") and device names (CON, NUL, COM1, ...), which a document must not make the preview
// reach.
bool IsLocalFilePath(StringView path);
// The text of a file that passes the text test and loads without a problem; empty otherwise.
String ReadTextFileIfText(const String& fileName);

} // namespace vistel
