// The built-in actions of an editor window made from the action rows, and what the window does with
// them: lookups, the keys of an action as text, the keyboard map, recording and the action states.
#pragma once

#include "app/window/ActionStates.h"
#include "app/window/ShortCutTexts.h"
#include "framework/ActnList.h"

class TMacroRecorder;
class TMemIniFile;

// Adds the 367 built-in actions, in list order and without handlers, to the list.
void CreateBuiltInActions(TActionList& list);
// The first action of the list whose command identifier (HelpContext) is id; nullptr when none.
TAction* FindActionByCommandId(const TActionList& list, int32_t id);

// ShortCutToText and TextToShortCut of the class library.
const TShortCutConverter& ClassLibraryShortCuts();

TActionKeys GetActionKeys(const TAction& action);
void SetActionKeys(TAction& action, const TActionKeys& keys);
String GetShortCutsText(const TAction& action);
void SetShortCutsText(TAction& action, StringView text);

// What the keyboard map and the keyboard section need of each action of the list, in list order.
std::vector<TActionKeyInfo> ActionKeyInfos(const TActionList& list);
TShortCutMap GetShortCutList(const TActionList& list);
// Gives each action named in the map the keys of its record; records of unknown actions are skipped.
void SetShortCutList(TActionList& list, const TShortCutMap& map);

// The section "Keyboard": when it exists, every action of the list gets the keys its key names (none
// when the key is missing); the answer says whether it existed. Writing puts every action's key in
// list order.
bool ReadKeyboardSettings(TActionList& list, const TMemIniFile& ini);
void WriteKeyboardSettings(const TActionList& list, TMemIniFile& ini);

// Appends the generic statement of the command when sender is an action; otherwise nothing.
void RecordCommand(TMacroRecorder& recorder, TComponent* sender);

// Sets the enabled and checked states of the list's built-in actions (the first 367 of the list).
void ApplyActionStates(TActionList& list, const TActionStateUpdate& update);
