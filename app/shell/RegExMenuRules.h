// The ">" menus of the find dialogs' history boxes, without a window: the find box's entries (the
// initial-text rules, the multi-line switches and the regular-expression patterns) and the replace
// box's back references.
#pragma once

#include "base/String.h"

#include <vector>

// One item of the find box's ">" menu: the entry's index in the full list, its caption (a pattern and
// its description joined by a tab), and its checked and visible states.
struct TRegExMenuItem {
    int Index = 0;
    String Caption;
    bool Checked = false;
    bool Visible = true;
};
struct TRegExMenuState {
    bool RegEx = false;          // the dialog's regular-expression box
    bool SelOnly = false;        // its selection-only box
    bool MigemoInEffect = false; // the find dialog only: the romaji library is present and FindMigemo is on
    bool Multiline = false, WordWrap = false, NotBOL = false, NotEOL = false;
    int FindInit = 0;
};
// The 44 entries of the find box's menu (index 0..43; "-" is a separator).
extern const std::vector<String> RegExMenuEntries;
// The 12 entries of the replace box's menu.
extern const std::vector<String> ReplaceRegExMenuEntries;
// The find box's menu: the initial-text rules and the multi-line items always; the selection items
// only with both the regular-expression and the selection-only box; no patterns unless the
// regular-expression box is checked (and romaji search is not in effect).
std::vector<TRegExMenuItem> FindRegExMenu(const TRegExMenuState& state);
// The pattern an item inserts: the text before its tab; empty for the items without a pattern.
String RegExMenuPattern(const String& caption);
