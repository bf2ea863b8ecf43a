// The editor window's built-in actions over the class library's action list.
#include "app/window/WindowActions.h"

#include "app/window/ActionTable.h"
#include "app/window/KeyboardSection.h"
#include "app/window/MacroRecorder.h"
#include "framework/ShortCuts.h"

// Fills an action list from the table of built-in actions, then carries shortcuts and states
// between that list and plain data. An action's command identifier is kept in HelpContext, where
// the lookup, the key infos and macro recording read it. Shortcuts travel as TActionKeys through
// GetActionKeys and SetActionKeys, and their text forms use the one converter of
// ClassLibraryShortCuts. ApplyActionStates finds actions by position, so the order in the list
// matters after creation.
void CreateBuiltInActions(TActionList& list) {
    const TShortCutConverter& converter = ClassLibraryShortCuts();
    for (const TActionDef& row : BuiltInActions()) {
        TAction* action = list.NewAction(row.Name, row.Caption, row.ShortCut);
        action->Category = ActionCategoryName(row.Category);
        action->SetHint(row.Hint);
        action->SetImageIndex(row.ImageIndex);
        action->ChordShortCut = row.ChordShortCut;
        String secondary = row.SecondaryShortCut;
        // An empty text adds no entry, so such an action starts with an empty secondary list.
        if (!secondary.empty()) action->SecondaryShortCuts.AddValue(secondary, SecondaryShortCutValue(secondary, converter));
        action->AutoCheck = row.AutoCheck();
        action->SetChecked((row.Flags & ActionFlag::Checked) != 0);
        action->SetEnabled((row.Flags & ActionFlag::Disabled) == 0);
        action->Tag = row.Tag;
        action->HelpContext = row.CommandId;
    }
}

TAction* FindActionByCommandId(const TActionList& list, int32_t id) {
    // 0 stands for no command; without this test the search would return the first action whose
    // HelpContext is 0.
    if (id == 0) return nullptr;
    for (int i = 0; i < list.ActionCount(); ++i)
        if (list.Actions(i)->HelpContext == id) return list.Actions(i);
    return nullptr;
}

const TShortCutConverter& ClassLibraryShortCuts() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TShortCutConverter converter{[](uint16_t shortCut) { return ShortCutToText(shortCut); },
                                              [](const String& text) { return TextToShortCut(text); }};
    return converter;
}

TActionKeys GetActionKeys(const TAction& action) {
    TActionKeys keys;
    keys.ChordShortCut = action.ChordShortCut;
    keys.ShortCut = action.ShortCut();
    for (int i = 0; i < action.SecondaryShortCuts.Count(); ++i)
        keys.SecondaryShortCuts.push_back({action.SecondaryShortCuts.Strings(i), action.SecondaryShortCuts.ShortCuts(i)});
    return keys;
}

void SetActionKeys(TAction& action, const TActionKeys& keys) {
    action.ChordShortCut = keys.ChordShortCut;
    action.SetShortCut(keys.ShortCut);
    // AddValue adds to what is there, so the old entries have to go first for the new keys to
    // replace them.
    action.SecondaryShortCuts.Clear();
    for (const TSecondaryShortCut& secondary : keys.SecondaryShortCuts)
        action.SecondaryShortCuts.AddValue(secondary.Text, secondary.Value);
}

String GetShortCutsText(const TAction& action) { return GetShortCutsText(GetActionKeys(action), ClassLibraryShortCuts()); }

void SetShortCutsText(TAction& action, StringView text) {
    // The text replaces the whole set of keys: the chord, the main shortcut and the secondary
    // ones.
    SetActionKeys(action, ParseShortCutsText(text, ClassLibraryShortCuts()));
}

std::vector<TActionKeyInfo> ActionKeyInfos(const TActionList& list) {
    std::vector<TActionKeyInfo> infos;
    infos.reserve(static_cast<size_t>(list.ActionCount()));
    for (int i = 0; i < list.ActionCount(); ++i) {
        const TAction& action = *list.Actions(i);
        infos.push_back({action.Name, action.Category, action.Hint(), action.HelpContext, GetActionKeys(action)});
    }
    return infos;
}

TShortCutMap GetShortCutList(const TActionList& list) {
    return BuildShortCutMap(ActionKeyInfos(list), ClassLibraryShortCuts());
}

void SetShortCutList(TActionList& list, const TShortCutMap& map) {
    // Names the list does not know are skipped, and actions the map does not mention keep their
    // keys. If an action occurs more than once, the last record wins.
    for (const TShortCutItem& item : map)
        for (const TShortCutRec& rec : item.Items)
            if (TAction* action = list.FindAction(rec.ActionName)) SetShortCutsText(*action, rec.ShortCuts);
}

bool ReadKeyboardSettings(TActionList& list, const TMemIniFile& ini) {
    // The infos start with the present keys, one entry per action in list order. The loop below
    // relies on that order to give each action its keys back by index.
    std::vector<TActionKeyInfo> infos = ActionKeyInfos(list);
    // On false the list has not been touched, since the section is read into the copies.
    if (!ReadKeyboardSection(ini, infos, ClassLibraryShortCuts())) return false;
    for (int i = 0; i < list.ActionCount(); ++i) SetActionKeys(*list.Actions(i), infos[static_cast<size_t>(i)].Keys);
    return true;
}

void WriteKeyboardSettings(const TActionList& list, TMemIniFile& ini) {
    WriteKeyboardSection(ini, ActionKeyInfos(list), ClassLibraryShortCuts());
}

void RecordCommand(TMacroRecorder& recorder, TComponent* sender) {
    // A sender that is null or not a TAction records nothing.
    if (auto* action = dynamic_cast<TAction*>(sender)) recorder.RecordCommand(action->HelpContext, action->Hint());
}

void ApplyActionStates(TActionList& list, const TActionStateUpdate& update) {
    // The settings below index the list directly, so a list shorter than the built-in set is left
    // alone.
    if (list.ActionCount() < BuiltInActionCount) return; // not a window's list
    for (const TActionStateSetting& s : update.Enabled) list.Actions(s.Index)->SetEnabled(s.Value);
    for (const TActionStateSetting& s : update.Checked) list.Actions(s.Index)->SetChecked(s.Value);
}
