// Removing a folder with everything in it, in a bounded number of steps whatever the folder holds.
#pragma once

#include "base/String.h"

namespace vistel {

// Removes the folder and its contents; true when the folder is gone. Every entry is tried once: one the
// system will not remove (under Wine, the socket a browser keeps in its data folder) leaves the folder
// in place, and the call still returns. Links are removed, never followed; folders deeper than 64 levels
// are left.
[[nodiscard]] bool RemoveFolderTree(const String& folder);

} // namespace vistel
