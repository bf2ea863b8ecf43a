// The keyboard page's rules over the key map: who owns a key, assigning and deleting keys, the
// capture of single keys and two-key chords, and the key-map file (".vky").
#pragma once

#include "ShortCutMap.h"

#include <vector>

class TMemIniFile;
class TStringList;

// The keys of a command's list: comma text split at commas and unquoted blanks.
std::vector<String> SplitKeys(StringView shortCuts);
String JoinKeys(const std::vector<String>& keys);

// The first command (category, then command order) whose list holds keyText, compared without case.
bool FindAssignedKey(const TShortCutMap& map, StringView keyText, int& category, int& command);
// Removes the first item equal to keyText (without case) from that command's list.
void RemoveAssignedKey(TShortCutMap& map, StringView keyText, int category, int command);
// Some command holds a chord whose first key is exactly keyText.
bool IsFirstKeyOfChord(const TShortCutMap& map, StringView keyText);
// Moves keyText to the end of the command's list, taking it from the command that owns it.
void AssignKey(TShortCutMap& map, int category, int command, const String& keyText);
// Removes the keys at the given rows of the command's list.
void DeleteKeys(TShortCutMap& map, int category, int command, const std::vector<int>& rows);

// The capture box's text after a key: the second key of a chord when the box holds one key, else the
// key alone (a third key starts over). An empty key text leaves the box as it is.
String CaptureKeyText(StringView boxText, StringView keyText);
// The owner label's value: (category << 16) | command, or -1.
int AssignedTag(const TShortCutMap& map, StringView keyText);

// The key-map file: "[Default]", then for each command with an action "; " and its name, and
// "Action=keys".
void WriteKeyMapFile(const TShortCutMap& map, TStringList& lines);
// Reads keys from section "Default": a key the file lacks leaves its command alone, an empty value
// clears it, names that match no command are ignored.
void ReadKeyMapFile(TShortCutMap& map, const TMemIniFile& ini);
// The built-in keys for every command with an action: defaults(actionName) gives them, or empty.
template <class Defaults> void ResetKeyMap(TShortCutMap& map, Defaults&& defaults)
{
    for (TShortCutItem& category : map)
        for (TShortCutRec& rec : category.Items)
            if (!rec.ActionName.empty())
                rec.ShortCuts = defaults(rec.ActionName);
}
