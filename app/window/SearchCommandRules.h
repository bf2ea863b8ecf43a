// The window-free rules of the Search commands and the find and replace dialogs: how a dialog's state
// is taken into the program-wide search values and histories, the find box's ">" menu, and the
// addresses of the two web searches.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

// What the find or replace dialog shows: its texts and its nine option boxes.
struct TFindDialogState {
    String FindText;
    String ReplaceText;
    bool HasReplaceBox = false; // the replace dialog's row: ReplaceText belongs to it
    bool MatchCase = false, RegEx = false, Migemo = false, Fuzzy = false, WholeWord = false;
    bool Incremental = false, ReplaceSelOnly = false, Around = false, Close = false;
};

// The three ways a dialog's state is taken:
// - Search (find next, previous, incremental): the direction is compared too; the histories grow only
//   for next and previous, so incremental searches never enter them;
// - Run (find all, replace, replace all): also taken when equal after an incremental search;
// - Close: an empty find box keeps the last find text (an empty replace box is stored).
enum class TStateTake : uint8_t { Search, Run, Close };

// The program-wide values a dialog's state goes into.
struct TSearchValues {
    TSearchSettings& Search;
    uint8_t& FindDirection;
    bool& FindReplaceSelOnly;
};

struct TStateTaken {
    bool Taken = false;           // the texts and options were stored
    bool HistoriesChanged = false; // the texts went to the top of their histories
};

// Stores the dialog's state unless it equals the program-wide values (see TStateTake); direction is
// the search's (Search only).
TStateTaken TakeFindDialogState(const TFindDialogState& dialog, TStateTake how, uint8_t direction,
                                bool lastFindIncremental, TSearchValues values);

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

enum class TWebSearch : uint8_t { Google, Wikipedia };
// The selection as the query of a web search: line breaks and tabs become blanks (Google) or
// underscores together with the blanks (Wikipedia); then the UTF-8 bytes URL-encoded (letters, digits,
// "@!$'()*-._" stay, a blank becomes "+", every other byte "%XX").
String WebSearchQuery(const String& selection, TWebSearch kind);
// The address the web search opens.
String WebSearchAddress(const String& selection, TWebSearch kind);
