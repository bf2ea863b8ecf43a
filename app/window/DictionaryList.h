// The spelling dictionaries of a folder, as the Edit menu's dictionary submenu lists them.
#pragma once

#include "base/String.h"

#include <vector>

// The name (without extension) of every file of folder (with its trailing separator) whose extension
// is ".dic" in any case and beside which the ".aff" file of the same name exists; in the folder
// listing's order. A missing folder gives none.
std::vector<String> ListDictionaries(const String& folder);
