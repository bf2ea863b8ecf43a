// The Markers bar's searches: a button's click and its menu's find, find all and replace items.
#include "app/document/EditorForm.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/MainState.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FindDialogs.h"
#include "app/window/WindowParts.h"
#include "app/window/FindForm.h"
#include "app/window/ItemButtons.h"
#include "app/window/MarkerMenu.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/CheckBox.h"

// Turns a marker button into a search, whether it comes from a click or from the button's menu.
// The menu's previous, next and all items and the plain click meet in FindMarker, which leaves the
// search in the shared MainState for the document to run. The replace item goes to the replace
// command instead, with the button passed along.
void TFindDialogs::BindMarkerSearch()
{
    FMarkerMenu.OnFindMarker = [this](TEditorForm* document, const TMarkerToolButton& button,
                                               TMarkerMenu::TMarkerFind find) {
        if (!document)
            return;
        switch (find) {
        case TMarkerMenu::TMarkerFind::Previous: FindMarker(*document, button, false, false); break;
        case TMarkerMenu::TMarkerFind::Next: FindMarker(*document, button, true, false); break;
        case TMarkerMenu::TMarkerFind::All: FindMarker(*document, button, true, true); break;
        case TMarkerMenu::TMarkerFind::Replace: SearchReplaceActionExecute(&button); break;
        }
    };
}

// The text, direction and options must be in MainState before the document is called, as neither
// find call takes an argument. Each search overwrites the values of the last one.
void TFindDialogs::FindMarker(TEditorForm& document, const TMarkerToolButton& button, bool forward, bool all)
{
    if (!MainState)
        return;
    TMainState& st = *MainState;
    st.MarkerFindText = button.Text;
    st.MarkerFindForward = forward;
    st.MarkerFindMatchCase = (button.Flags & MarkerFlag::MatchCase) != 0;
    st.MarkerFindRegEx = (button.Flags & MarkerFlag::RegEx) != 0;
    st.MarkerFindWholeWord = (button.Flags & MarkerFlag::WholeWord) != 0;
    if (all)
        document.FindAllMarkerText();
    else
        document.FindMarkerText();
}

// A plain click searches forward and a click with Shift backward.
void TFindDialogs::MarkerButtonClick(TComponent* sender, bool shift)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    const TMarkerToolButton* button = dynamic_cast<TMarkerToolButton*>(sender);
    // The sender may be the button or a menu item that stands for one. The first cast gives null
    // for a menu item, and any other sender does nothing.
    if (auto* entry = dynamic_cast<TMarkerMenuItem*>(sender))
        button = entry->Button();
    if (button)
        FindMarker(*document, *button, !shift, false);
}

void TFindDialogs::SetMarkerInDialog(TFindReplaceForm& dialog, const TMarkerToolButton& marker)
{
    dialog.SetFindBoxText(marker.Text);
    SetCheckedSilently(*dialog.FindMatchCaseCheckBox, (marker.Flags & MarkerFlag::MatchCase) != 0);
    SetCheckedSilently(*dialog.FindRegExCheckBox, (marker.Flags & MarkerFlag::RegEx) != 0);
    SetCheckedSilently(*dialog.FindWholeWordCheckBox, (marker.Flags & MarkerFlag::WholeWord) != 0);
    // Both are switched off whatever they were, so that a choice left from an earlier search does
    // not change how the marker's text matches.
    SetCheckedSilently(*dialog.FindMigemoCheckBox, false);
    SetCheckedSilently(*dialog.FindFuzzyCheckBox, false);
}
