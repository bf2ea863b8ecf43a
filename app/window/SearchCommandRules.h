// The window-free rules of the Search commands and the find and replace dialogs: how a dialog's state
// is taken into the program-wide search values and histories, the find box's ">" menu, and the
// addresses of the two web searches.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "app/shell/RegExMenuRules.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

// <commdlg.h> maps these names to its find and replace dialogs; here they are texts of the search.
#undef FindText
#undef ReplaceText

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

enum class TWebSearch : uint8_t { Google, Wikipedia };
// The selection as the query of a web search: line breaks and tabs become blanks (Google) or
// underscores together with the blanks (Wikipedia); then the UTF-8 bytes URL-encoded (letters, digits,
// "@!$'()*-._" stay, a blank becomes "+", every other byte "%XX").
String WebSearchQuery(const String& selection, TWebSearch kind);
// The address the web search opens.
String WebSearchAddress(const String& selection, TWebSearch kind);
