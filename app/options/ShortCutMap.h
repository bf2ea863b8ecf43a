// The keyboard map a window hands to the options dialog and takes back from it: nine categories of
// commands, each with its shortcut list as comma text.
#pragma once

#include "base/String.h"

#include <array>
#include <vector>

struct TShortCutRec {
    String Description; // the action's short hint
    String ShortCuts;   // its shortcut list text
    String ActionName;  // the action, by component name, so a map made in one window applies to all
    String LongHint{};  // the action's description
};
struct TShortCutItem {
    String Caption; // the category title
    std::vector<TShortCutRec> Items;
};
// Indexed by the group index 0 to 8 (File, Edit, EditMove, Search, View, Macros, Tools, Window, Help).
using TShortCutMap = std::array<TShortCutItem, 9>;
