// The editor window's hooks into the customisation dialogs, and the program's marker set as the windows
// reach it.
#include "app/custom/CustomHooks.h"

#include "app/custom/CompletionForm.h"
#include "app/custom/KeyMapForm.h"
#include "app/custom/MarkerCustomizeForm.h"
#include "app/custom/PopupMenuCustomizeForm.h"
#include "app/custom/MarkerAssign.h"
#include "app/custom/MarkerSet.h"
#include "app/custom/Markers.h"
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/window/ChildForm.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowCommands.h"
#include "editor/input/NotePadEx.h"

void InstallCustomHooks()
{
    TKeyMapForm::ExecuteOptions = [](TChildForm& window, const TOptionsStart& start) {
        return window.ExecuteOptions(start);
    };
    TKeyMapForm::GetShortCutList = [](TChildForm& window) { return GetShortCutList(*window.Actions()); };

    DocumentUi().CaretMoved = [](TEditorForm& document, TNotePadEx& editor) { RefreshAutoMarker(document, editor); };
}

// One completion popup per window, made on first use, hidden between uses.
void ExecuteWindowWordCompletion(TChildForm& window, TNotePad& editor, const String& fileName)
{
    TCompletionForm* form = nullptr;
    for (int i = 0; i < window.ComponentCount() && !form; ++i)
        form = dynamic_cast<TCompletionForm*>(window.Components(i));
    if (!form)
        form = window.Make<TCompletionForm>();
    if (form->Visible())
        return;
    form->SetBounds(0, 0, form->Width(), form->Height());
    form->Execute(editor, fileName, true);
}

// The window's command stores the menu and loads it into every other window.
bool ExecuteWindowPopupMenuCustomize(TChildForm& window, TShortCutMap& keys, TPopupMenu& menu)
{
    return window.Actions() && ExecutePopupMenuCustomizeDialog(&window, keys, *window.Actions(), menu);
}

int TMarkerHost::DefaultColor() { return static_cast<int>(ProgramMarkers().DefaultColor); }

bool TMarkerHost::AutoMarker() { return ProgramMarkers().AutoMarker; }

void TMarkerHost::SetAutoMarker(bool on)
{
    ProgramMarkers().AutoMarker = on;
    SaveProgramMarkers();
}

// The changed window's bar becomes the set; every other window's bar and every editor follow.
void TMarkerHost::ApplyMarkers(TChildForm& window)
{
    const std::vector<TMarkerEntry> entries = window.MarkerCommands().Markers();
    SetMarkerWords(ProgramMarkers(), entries);
    const std::vector<TMarkerEntry> kept = MarkerEntries(ProgramMarkers());
    for (int i = 0; ChildForms && i < ChildForms->Count(); ++i)
        if (TChildForm* other = ChildForms->Get(i); other != &window)
            other->MarkerCommands().SetMarkers(kept);
    ApplyProgramMarkers();
    SaveProgramMarkers();
}

// The dialog edits a copy; on OK the set is saved, shown on every window's bar and copied into every
// editor.
bool TMarkerHost::CustomizeDialog(TChildForm& window, int selected)
{
    if (!ExecuteMarkerCustomizeDialog(&window, &ProgramMarkers(), selected))
        return false;
    SaveProgramMarkers();
    const std::vector<TMarkerEntry> kept = MarkerEntries(ProgramMarkers());
    for (int i = 0; ChildForms && i < ChildForms->Count(); ++i)
        if (TChildForm* each = ChildForms->Get(i))
            each->MarkerCommands().SetMarkers(kept);
    ApplyProgramMarkers();
    return true;
}

void TMarkerHost::FillMarkersBar(TChildForm& window) { window.MarkerCommands().SetMarkers(MarkerEntries(ProgramMarkers())); }

bool TMarkerHost::RefreshAutoMarker(TEditorForm& document)
{
    TNotePadEx* active = document.GetActiveNotePad();
    if (!active)
        active = document.NotePad;
    if (!active)
        return false;
    ::RefreshAutoMarker(document, *active);
    return true;
}

void TMarkerHost::DocumentCreated(TEditorForm& document)
{
    if (document.NotePad)
        (void)AssignMarkersTo(ProgramMarkers(), *document.NotePad);
}
