// The keyboard page's rules and the key-map file.
#include "KeyMapRules.h"

#include "base/IniFile.h"
#include "base/StringList.h"
#include "base/TextServices.h"

namespace {

// Edits and looks up the keys of commands in a key map that the caller passes in, and moves them
// to and from a key-map file. A command holds its keys as one comma text, so each edit splits it
// with SplitKeys, changes the list and writes it back with JoinKeys. RecAt checks the indexes
// wherever a single command is changed.
constexpr StringView ChordSeparator = u", ";

TShortCutRec* RecAt(TShortCutMap& map, int category, int command)
{
    if (category < 0 || category >= static_cast<int>(map.size()))
        return nullptr;
    auto& items = map[static_cast<size_t>(category)].Items;
    if (command < 0 || command >= static_cast<int>(items.size()))
        return nullptr;
    return &items[static_cast<size_t>(command)];
}

} // namespace

// A chord such as Ctrl+K, Ctrl+C contains a comma and a blank itself, so it stays one key only
// while quoted in the comma text; JoinKeys writes it that way.
std::vector<String> SplitKeys(StringView shortCuts)
{
    TStringList list;
    list.SetCommaText(shortCuts);
    std::vector<String> keys;
    for (int i = 0; i < list.Count(); ++i)
        keys.push_back(list[i]);
    return keys;
}

String JoinKeys(const std::vector<String>& keys)
{
    TStringList list;
    for (const String& key : keys)
        list.Add(key);
    return list.CommaText();
}

// category and command are set only on a match.
bool FindAssignedKey(const TShortCutMap& map, StringView keyText, int& category, int& command)
{
    if (keyText.empty())
        return false;
    for (size_t c = 0; c < map.size(); ++c)
        for (size_t i = 0; i < map[c].Items.size(); ++i)
            for (const String& key : SplitKeys(map[c].Items[i].ShortCuts))
                if (SameText(key, keyText)) {
                    category = static_cast<int>(c);
                    command = static_cast<int>(i);
                    return true;
                }
    return false;
}

void RemoveAssignedKey(TShortCutMap& map, StringView keyText, int category, int command)
{
    TShortCutRec* rec = RecAt(map, category, command);
    if (!rec)
        return;
    std::vector<String> keys = SplitKeys(rec->ShortCuts);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (SameText(*it, keyText)) {
            keys.erase(it);
            break;
        }
    rec->ShortCuts = JoinKeys(keys);
}

bool IsFirstKeyOfChord(const TShortCutMap& map, StringView keyText)
{
    if (keyText.empty())
        return false;
    for (const TShortCutItem& category : map)
        for (const TShortCutRec& rec : category.Items)
            for (const String& key : SplitKeys(rec.ShortCuts)) {
                // For Ctrl+K, Ctrl+C the compared part is Ctrl+K; a single key has no separator
                // and is passed over. Unlike in FindAssignedKey, case matters here.
                const size_t at = key.find(ChordSeparator);
                if (at != String::npos && StringView(key).substr(0, at) == keyText)
                    return true;
            }
    return false;
}

void AssignKey(TShortCutMap& map, int category, int command, const String& keyText)
{
    // Checked before anything is removed, so a bad index cannot cost the present owner its key.
    if (keyText.empty() || !RecAt(map, category, command))
        return;
    int ownerCategory = 0, ownerCommand = 0;
    if (FindAssignedKey(map, keyText, ownerCategory, ownerCommand))
        RemoveAssignedKey(map, keyText, ownerCategory, ownerCommand);
    TShortCutRec* rec = RecAt(map, category, command);
    // Split after the removal, because the owner may be this same command: assigning A to the list
    // A,B first leaves B, then gives B,A.
    std::vector<String> keys = SplitKeys(rec->ShortCuts);
    keys.push_back(keyText);
    rec->ShortCuts = JoinKeys(keys);
}

void DeleteKeys(TShortCutMap& map, int category, int command, const std::vector<int>& rows)
{
    TShortCutRec* rec = RecAt(map, category, command);
    if (!rec)
        return;
    const std::vector<String> keys = SplitKeys(rec->ShortCuts);
    std::vector<String> kept;
    // Rows refer to the list as it was before the call, hence the copy instead of erasing in
    // place: rows 2 and 0 of A,B,C leave B. Repeated or out-of-range rows do nothing.
    for (size_t i = 0; i < keys.size(); ++i) {
        bool deleted = false;
        for (int row : rows)
            deleted = deleted || row == static_cast<int>(i);
        if (!deleted)
            kept.push_back(keys[i]);
    }
    rec->ShortCuts = JoinKeys(kept);
}

String CaptureKeyText(StringView boxText, StringView keyText)
{
    if (keyText.empty())
        return String(boxText);
    // With Ctrl+K in the box, Ctrl+C gives Ctrl+K, Ctrl+C; a further Ctrl+D finds the separator
    // and replaces the whole text.
    if (!boxText.empty() && boxText.find(ChordSeparator) == StringView::npos)
        return String(boxText) + String(ChordSeparator) + String(keyText);
    return String(keyText);
}

int AssignedTag(const TShortCutMap& map, StringView keyText)
{
    int category = 0, command = 0;
    if (!FindAssignedKey(map, keyText, category, command))
        return -1;
    // Category 2, command 5 gives 131077. The command must stay below 65536 to keep out of the
    // category's bits.
    return (category << 16) | command;
}

void WriteKeyMapFile(const TShortCutMap& map, TStringList& lines)
{
    lines.Clear();
    lines.Add(u"[Default]");
    for (const TShortCutItem& category : map)
        for (const TShortCutRec& rec : category.Items) {
            if (rec.ActionName.empty())
                continue;
            lines.Add(u"; " + rec.Description);
            lines.Add(rec.ActionName + u"=" + rec.ShortCuts);
        }
}

void ReadKeyMapFile(TShortCutMap& map, const TMemIniFile& ini)
{
    // A lone null character as the default tells a missing entry from one that is present but
    // empty.
    const String absent(1, u'\0');
    for (TShortCutItem& category : map)
        for (TShortCutRec& rec : category.Items) {
            if (rec.ActionName.empty())
                continue;
            const String value = ini.ReadString(u"Default", rec.ActionName, absent);
            if (value != absent)
                rec.ShortCuts = value;
        }
}
