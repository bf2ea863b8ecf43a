// The replace dialog: its own controls, the replace box's ">" menu and the layout that shares the
// extended height between the two boxes.
#include "app/window/ReplaceForm.h"

#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/SearchDialogTexts.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DragDrop.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/Menus.h"

// <windows.h> maps ReplaceText to the replace dialog function; here it is the dialog state's text.
#undef ReplaceText

// Extends the find dialog with a second text box, its expression menu and the replace buttons. The
// overrides pair the inherited work for the find side with the same work for the replace side, and
// whether the inherited call comes first or last matters. FormShow records the starting bounds
// from which FormResize lays out, and ApplyMultiline moves label focus and text drops to whichever
// window takes the typing. The ">" button runs an action that pops up the entries; a chosen entry
// comes back by its caption.
TReplaceForm::TReplaceForm(TComponent* owner, TProgramSettings& settings, const TMainState& state)
    : TFindReplaceForm(owner, settings, state, true)
{
    ReplaceAllAction = ActionList->NewAction(u"ReplaceAllAction");
    FindAction = ActionList->NewAction(u"FindAction");
    ReplaceRegExAction = ActionList->NewAction(u"ReplaceRegExAction");
    ReplaceRegExAction->SetCaption(u">");
    BindAction(*ReplaceRegExAction, [this] { ReplaceRegExActionExecute(); });

    ReplaceLabel = Make<TLabel>();
    ReplaceLabel->SetParent(this);
    ReplaceLabel->SetBounds(8, 56, 150, 13);
    ReplaceLabel->SetCaption(SearchDialogTexts::ReplaceLabel);
    ReplaceComboBox = Make<TComboBoxFx>();
    ReplaceComboBox->SetParent(this);
    ReplaceComboBox->SetBounds(8, 72, 273, 21);
    ReplaceComboBox->SetMaxLength(30000);
    // Holds for the single-line box; ApplyMultiline points the label at the memo when the box is
    // multiline.
    ReplaceLabel->FocusControl = ReplaceComboBox;
    // Reads the same ReplaceList that AssignReplaceHistory puts into the box.
    ReplaceComboBox->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
        HistoryComboBoxKeyDown(*ReplaceComboBox, FSettings.Search.ReplaceList, key, shift);
    };
    ReplaceRegExButton = Make<TButton>();
    ReplaceRegExButton->SetParent(this);
    ReplaceRegExButton->SetBounds(284, 72, 21, 21);
    ReplaceRegExButton->SetAction(ReplaceRegExAction);
    // Tab goes past this button; it is meant for the mouse.
    ReplaceRegExButton->SetTabStop(false);
    Anchor(*ReplaceRegExButton, true, false, false);

    FindNextButton = PlaceButton(*FindNextAction, SearchDialogTexts::FindNext, 8);
    FindNextButton->SetDefault(true);
    ReplaceButton = PlaceButton(*ReplaceAction, SearchDialogTexts::Replace, 40);
    ReplaceAllButton = PlaceButton(*ReplaceAllAction, SearchDialogTexts::ReplaceAll, 72);
    FindButton = PlaceButton(*FindAction, SearchDialogTexts::SwitchToFind, 112);
    CloseButton = PlaceButton(*CloseAction, SearchDialogTexts::Close, 144);
    CloseButton->SetCancel(true);

    // Only the handlers are set here. ApplyMultiline attaches the target to a window, as that
    // window changes with the mode.
    ReplaceDragDropTarget = Make<TDragDropTarget>();
    ReplaceDragDropTarget->OnDragDropText = [this](TWinControl&, int, int, const String& text) {
        DropText(*ReplaceComboBox, text);
    };
    // FindMultiline is read at the time of the drop, so a later change of the setting takes effect
    // without setting the handler again.
    ReplaceDragDropTarget->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) {
        DropFileNames(*ReplaceComboBox, files, FSettings.Search.FindMultiline);
    };
    SizeDialogClient(*this, FindDialogWidth, 225);
}

TFindDialogState TReplaceForm::DialogState() const
{
    // The inherited state comes first and the replace fields are added to it.
    TFindDialogState state = TFindReplaceForm::DialogState();
    state.HasReplaceBox = true;
    state.ReplaceText = ReplaceComboBox->GetText();
    return state;
}

void TReplaceForm::AssignReplaceHistory() { AssignHistory(*ReplaceComboBox, FSettings.Search.ReplaceList); }

void TReplaceForm::SetReplaceBoxText(const String& text) { ReplaceComboBox->SetText(text); }

void TReplaceForm::FormShow()
{
    // The replace box widens with the find box.
    const int findBoxWidth = FindComboBox->Width();
    FitOptionCaptions();
    if (const int growth = FindComboBox->Width() - findBoxWidth; growth > 0)
        ReplaceComboBox->SetBounds(ReplaceComboBox->Left(), ReplaceComboBox->Top(), ReplaceComboBox->Width() + growth,
                                   ReplaceComboBox->Height());
    // Taken after the widening; recorded earlier, the bounds would make the next FormResize undo
    // it.
    FReplaceLabelBounds = BoundsOf(*ReplaceLabel);
    FReplaceBoxBounds = BoundsOf(*ReplaceComboBox);
    // The replace box comes right after the find box in the tab order (the windows' order).
    HWND after = FindRegExButton->Handle();
    // Each window is placed behind the one before it, starting from the find box's button: label,
    // box, then ">" button. Moving "after" along is what keeps them in this order.
    for (TWinControl* control : {static_cast<TWinControl*>(ReplaceLabel), static_cast<TWinControl*>(ReplaceComboBox),
                                 static_cast<TWinControl*>(ReplaceRegExButton)}) {
        ::SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control->Handle();
    }
    TFindReplaceForm::FormShow();
    ReplaceComboBox->SetDropDownCount(FSettings.Options.MaxFindHistory);
}

void TReplaceForm::UpdateEnabledStates()
{
    TFindReplaceForm::UpdateEnabledStates();
    // The menu offers regular-expression entries, so its action follows the check box.
    ReplaceRegExAction->SetEnabled(FindRegExCheckBox->Checked());
}

void TReplaceForm::ApplyMultiline()
{
    const TSearchSettings& search = FSettings.Search;
    ReplaceComboBox->SetButtonLeft(FindRegExButton->Left());
    ReplaceComboBox->SetMultiline(search.FindMultiline);
    ReplaceComboBox->SetWordWrap(search.FindWordWrap);
    // A multiline box takes its text in an inner memo, so focus and drops must go to that window
    // and not to the combo box around it.
    TWinControl* target =
        ReplaceComboBox->IsMultiline() ? static_cast<TWinControl*>(ReplaceComboBox->Memo()) : ReplaceComboBox;
    ReplaceLabel->FocusControl = target;
    SetDropTarget(*ReplaceDragDropTarget, *target);
    // The find box last: it takes the focus, and the layout runs once both boxes are switched.
    TFindReplaceForm::ApplyMultiline();
}

void TReplaceForm::FormResize()
{
    TFindReplaceForm::FormResize();
    // Before FormShow there are no recorded bounds to lay out from.
    if (!LayoutReady())
        return;
    // The find box's share moves this box down and the other share makes it taller: 40 extra gives
    // 20 and 20. Integer division drops the odd pixel of 41.
    const int half = ExtraHeight() / 2;
    LayoutHistoryBox(*ReplaceComboBox, *ReplaceRegExButton, FReplaceBoxBounds, half, half, ReplaceLabel,
                     FReplaceLabelBounds);
}

void TReplaceForm::ReplaceRegExActionExecute()
{
    // Comes before the menu opens, so that a chosen entry works on the selection the box had
    // before the button was clicked.
    ReplaceComboBox->RestoreSelection();
    PopupEntries(*PopupMenu, *ReplaceRegExButton, ReplaceBoxRegExMenu(*ReplaceComboBox));
}

void TReplaceForm::ReplaceRegExMenuItemClick(const String& caption)
{
    // Builds the entries afresh and finds the chosen one by caption, so captions must be unique
    // and the same as when the menu was shown.
    RunEntry(ReplaceBoxRegExMenu(*ReplaceComboBox), caption);
}
