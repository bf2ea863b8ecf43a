// The clipboard-history submenu: the slots' refresh and pasting an entry.
#include "app/window/ClipboardHistoryCommands.h"

#include "app/document/EditorForm.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/ClipboardHistoryTexts.h"
#include "app/window/WindowParts.h"
#include "base/Numbers.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

#include <windows.h>

#include <algorithm>

namespace {

// Numbers the submenu's actions from 1 in their names, while slots and history entries count from
// 0. Bind ties the parent action to the refresh and the slot actions to one shared paste handler.
// Both handlers work on the list in MainState, so a paste reads the entry as it is then, not as
// the caption showed it.
String SlotActionName(int slot) { return u"ToolsClipbrd" + IntToStr(slot + 1) + u"Action"; }

} // namespace

void TClipboardHistoryCommands::Bind()
{
    BindAction(*FParts.ActionList, u"ToolsClipbrdAction", [this](TAction&) { ToolsClipbrdActionExecute(); });
    for (int slot = 0; slot < SlotCount; ++slot)
        BindAction(*FParts.ActionList, SlotActionName(slot), [this](TAction& sender) {
            // The Ctrl key is sampled when the slot action runs; GetKeyState is negative while the
            // key is down.
            ToolsClipbrd1ActionExecute(sender, ::GetKeyState(VK_CONTROL) < 0);
        });
}

void TClipboardHistoryCommands::ToolsClipbrdActionExecute()
{
    TEditorForm* document = FParts.ActiveDocument();
    if (!document || !MainState)
        return;
    Application().ProcessMessages();
    const bool writable = document->NotePad && !document->NotePad->ReadOnly();
    const TStringList& history = MainState->ClipbrdList;
    for (int slot = 0; slot < SlotCount; ++slot) {
        TAction* action = FParts.Action(SlotActionName(slot));
        if (!action)
            continue;
        action->SetEnabled(writable);
        // With 3 entries, slots 0 to 2 show and 3 to 15 are hidden; a hidden slot keeps its old
        // caption.
        action->SetVisible(slot < history.Count());
        if (slot >= history.Count())
            continue;
        const TClipboardSlotTexts texts = ClipboardSlotTexts(history[slot], slot);
        action->SetCaption(texts.Caption);
        action->SetHint(texts.Hint);
    }
}

void TClipboardHistoryCommands::ToolsClipbrd1ActionExecute(TAction& sender, bool ctrlDown)
{
    TEditorForm* document = FParts.ActiveDocument();
    if (!document || !MainState || MainState->ClipbrdList.Count() == 0)
        return;
    TStringList& history = MainState->ClipbrdList;
    // The tag is clamped to the list: with 5 entries, tag 9 gives entry 4 and tag -1 gives entry
    // 0. The empty list has already returned, so the upper bound is at least 0.
    const int index = std::min(std::max(sender.Tag, 0), history.Count() - 1);
    TNotePadEx* editor = document->NotePad;
    if (!editor || editor->ReadOnly())
        return;
    editor->PasteText(history[index], static_cast<int32_t>(history.Objects(index)));
    // Removed only after the paste has read the text and its object value; a read-only editor
    // returned earlier, so its entry stays.
    if (ctrlDown)
        history.Delete(index);
}
