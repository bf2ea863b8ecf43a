// A folder tree measured or removed in a bounded number of steps whatever it holds.
#pragma once

#include "base/String.h"

#include <cstdint>

namespace vistel {

// Removes the folder and its contents; true when the folder is gone. Every entry is tried once: one the
// system will not remove (under Wine, the socket a browser keeps in its data folder) leaves the folder
// in place, and the call still returns. Links are removed, never followed; folders deeper than 64 levels
// are left.
[[nodiscard]] bool RemoveFolderTree(const String& folder);

// The bytes of the files in the folder and its folders, 64 levels down; what a link leads to is not
// counted. 0 for a folder that is missing.
[[nodiscard]] uintmax_t FolderTreeSize(const String& folder);

} // namespace vistel
