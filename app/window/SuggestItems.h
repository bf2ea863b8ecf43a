// The spelling suggestions of the word under the context menu. A suggestion is nothing but its word
// (the caption its action shows), so the list is kept as plain words.
#pragma once

#include "base/String.h"

#include <vector>

using TSuggest = String;
using TSuggestItems = std::vector<TSuggest>;
