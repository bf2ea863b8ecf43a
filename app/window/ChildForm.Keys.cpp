// TChildForm: the window's key dispatch. Every key-down of a control of the window is first offered
// here; the action list matches it with secondary keys and two-key chords (the chord shows in the
// status bar after a moment and ends by itself); hints of menu items go to the status bar.
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"

#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/window/ChildFormHost.h"
#include "app/window/EditorCalls.h"
#include "app/window/KeyRules.h"
#include "app/window/MarkerMenu.h"
#include "app/window/OutputConsole.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowPopups.h"
#include "editor/input/FocusedNotePad.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/ApplicationEvents.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"
#include "framework/StatusBar.h"

#include <vector>

void TChildForm::BindKeysAndMenus()
{
    FRooms->Popups->Create();
    FRooms->MarkerMenu->Create();
    CreateTabPopupMenu();
    FRooms->OutputConsole->CreatePopupMenu();
    ActionList->ChordsEnabled = true;
    ActionList->OnExecute = [this](TAction& action, bool& handled) { ActionListExecute(action, handled); };
    ApplicationEvents->OnHint = [this] { ShowActionHint(Application().Hint()); };
}

bool TChildForm::PluginPreTranslateWanted(const MSG& msg) const
{
    // The file and pane commands stay the window's own: plug-ins are not asked about their keys.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return true;
    const TShortCut value = ShortCutFromMessage(msg);
    for (const char16_t* name : {u"FileNewAction", u"FileOpenAction", u"FileCloseOpenAction", u"FileSaveAction",
                                 u"FileSaveAsAction", u"FileSaveAllAction", u"WindowActivePaneAction",
                                 u"WindowNextPaneAction", u"WindowPrevPaneAction"}) {
        const TAction* action = Action(name);
        if (!action)
            continue;
        if (action->ShortCut() == value)
            return false;
        for (int i = 0; i < action->SecondaryShortCuts.Count(); ++i)
            if (action->SecondaryShortCuts.ShortCuts(i) == value)
                return false;
    }
    return true;
}

bool TChildForm::IsShortCut(const MSG& msg)
{
    // A running macro owns the window: typing must not interleave with what it does.
    if (FMacroRunning)
        return true;
    const TShortCut value = ShortCutFromMessage(msg);
    if (Memo && Memo->HandleAllocated() && ::GetFocus() == Memo->Handle()) {
        // The output bar edits its own text; only the file and pane commands reach past it.
        for (const char16_t* name : OutputBarActionNames) {
            const TAction* action = Action(name);
            if (!action)
                continue;
            std::vector<uint32_t> secondary;
            for (int i = 0; i < action->SecondaryShortCuts.Count(); ++i)
                secondary.push_back(action->SecondaryShortCuts.ShortCuts(i));
            if (AnswersSingleKey(action->ChordShortCut, action->ShortCut(), secondary, value))
                return TCustomScaledForm::IsShortCut(msg);
        }
        return false;
    }
    MSG checked = msg;
    if (TEditorForm* document = GetActiveEditor(); document && WindowDocuments)
        if (const TNotePad* editor = WindowDocuments->NotePadOf(document); editor && EditorVertical(*editor))
            checked.wParam = VerticalArrowKey(static_cast<uint16_t>(msg.wParam));
    if (TCustomScaledForm::IsShortCut(checked))
        return true;
    // Alt with a caret key that no action holds would start menu navigation: the editor takes it.
    if ((value & scAlt) && IsAltNavigationKey(static_cast<uint16_t>(msg.wParam)) && FocusedNotePad &&
        HandleAllocated() && EditorInside(*FocusedNotePad, Handle())) {
        EditorKeyDown(*FocusedNotePad, msg);
        return true;
    }
    return false;
}

void TChildForm::ActionListExecute(TAction& action, bool& handled)
{
    handled = false;
    // A command acts on the text as typed: an open inline composition is committed first.
    if (action.HelpContext > 0)
        CompleteInlineComposition();
}

void TChildForm::CompleteInlineComposition()
{
    const TProgramSettings* settings = Settings();
    if (!settings || !settings->Options.ImeTrueInline || !WindowDocuments)
        return;
    if (TEditorForm* document = GetActiveEditor())
        if (TNotePad* pane = WindowDocuments->ActivePaneOf(document))
            EditorCompleteComposition(*pane);
}

void TChildForm::ShowActionHint(const String& hint)
{
    // Hints belong to the window the user works in: the one activated last.
    if (!StatusBarControl || !ChildFormsByActivation || ChildFormsByActivation->Count() == 0 ||
        ChildFormsByActivation->Get(ChildFormsByActivation->Count() - 1) != this)
        return;
    if (!hint.empty()) {
        StatusBarControl->SetSimplePanel(true);
        StatusBarControl->SetSimpleText(hint);
    } else {
        StatusBarControl->SetSimplePanel(false);
    }
}

void TChildForm::ShowMenuItemPopup(TMenuItem& item)
{
    if (FRooms->Popups)
        FRooms->Popups->ShowMenuItemPopup(item);
}
