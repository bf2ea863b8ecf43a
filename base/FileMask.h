// File-name masks as Windows' PathMatchSpecExW matches them: "*" any run of characters (dots too), "?" one
// character, everything else itself without regard to case; "*.*" matches every name.
#pragma once

#include "String.h"

// Flags of MatchesFileSpec, the values of PathMatchSpecExW's.
constexpr unsigned PMSF_NORMAL = 0x0;
// The spec is a list of masks separated by ";"; a name matching any of them matches.
constexpr unsigned PMSF_MULTIPLE = 0x1;
// Blanks before a mask are part of it (by default they are dropped).
constexpr unsigned PMSF_DONT_STRIP_SPACES = 0x10000;

bool MatchesFileSpec(StringView name, StringView spec, unsigned flags);
