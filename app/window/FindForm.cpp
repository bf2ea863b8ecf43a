// The find dialog and what it shares with the replace dialog: the controls at 96 DPI, the ">" menu,
// the option boxes' rules, incremental search, the multi-line layout, the history keys and drops.
#include "app/window/FindForm.h"

#include "app/shell/ControlHelpers.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/FindDialogRules.h"
#include "app/window/FuzzyOptionsForm.h"
#include "app/window/SearchDialogTexts.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/LineBreaks.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/Clipboard.h"
#include "framework/Edit.h"
#include "framework/GdiHandle.h"
#include "framework/KeyboardFocus.h"
#include "framework/Label.h"
#include "framework/Menus.h"
#include "framework/Timer.h"

#include <algorithm>

// <windows.h> maps FindText to the find dialog function; here it is the find text setting.
#undef FindText

// Builds what both dialogs share; the derived constructors add the buttons. The settings and the
// state are kept as references and must outlive the form. Most actions get no handler here: the
// window binds them each time it opens the dialog.
TFindReplaceForm::TFindReplaceForm(TComponent* owner, TProgramSettings& settings, const TMainState& state, bool replace)
    : TCustomFindForm(owner), FSettings(settings), FState(state), FReplace(replace)
{
    // An owner that is not a form gives null here, which the cast allows.
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetBorderIcons(BorderIcon::biSystemMenu);
    SetCaption(replace ? SearchDialogTexts::ReplaceCaption : SearchDialogTexts::FindCaption);

    ActionList = Make<TActionList>();
    // The find commands carry the window's shortcuts, two-key chords among them.
    ActionList->ChordsEnabled = true;
    const auto action = [this](const char16_t* name) { return ActionList->NewAction(name); };
    FindPrevAction = action(u"FindPrevAction");
    FindPrevAction->SetCaption(SearchDialogTexts::FindPrev);
    FindNextAction = action(u"FindNextAction");
    FindIncrementalAction = action(u"FindIncrementalAction");
    FindIncrementalAction->SetCaption(SearchDialogTexts::Incremental);
    ReplaceAction = action(u"ReplaceAction");
    CloseAction = action(u"CloseAction");
    FindRegExAction = action(u"FindRegExAction");
    BindAction(*FindRegExAction, [this] { FindRegExActionExecute(); });
    FindFuzzyAction = action(u"FindFuzzyAction");
    // The options are passed as the settings' own record, with no copy kept in this dialog.
    BindAction(*FindFuzzyAction, [this] { ShowFuzzyOptionsDialog(this, FSettings.Search.FindFuzzyOptions); });
    SelectAllAction = action(u"SelectAllAction");
    SelectAllAction->Category = u"Edit";
    SelectAllAction->SetShortCut(ShortCut('A', scCtrl));
    // Ctrl+A in whichever box has the focus (the edit of a combo box, or its memo in multi-line mode):
    // the form's active control is only brought up to date when the form is left.
    BindAction(*SelectAllAction, [this] {
        HWND focus = ::GetFocus();
        // IsChild also accepts deeper descendants, so the edit inside a combo box counts, while a
        // focus in another window is ignored.
        if (focus && HandleAllocated() && ::IsChild(Handle(), focus))
            SelectTextOfKeyboardFocus(focus);
    });
    PopupMenu = Make<TPopupMenu>();
    // The menu is opened by FindRegExActionExecute, which first builds its entries, so it must not
    // come up by itself.
    PopupMenu->AutoPopup = false;
    FindTimer = Make<TTimer>();
    FindTimer->SetEnabled(false);
    FindTimer->SetInterval(100);
    FindTimer->OnTimer = [this](TTimer& timer) {
        // Switched off first, which makes each start good for one search; a search slower than the
        // interval would otherwise be followed by another.
        timer.SetEnabled(false);
        // Tested again because the box may have been unticked during the delay.
        if (FindIncrementalCheckBox->Checked())
            FindIncrementalAction->Execute();
    };

    // Placed after FindRegExAction exists, as the button beside the box is tied to it.
    const TFindBoxParts findBox = PlaceFindBox(SearchDialogTexts::FindLabel, *FindRegExAction);
    FindLabel = findBox.Label;
    FindComboBox = findBox.Box;
    FindRegExButton = findBox.Button;
    FindComboBox->OnChange = [this](TComboBox&) { FindComboBoxChange(); };
    FindComboBox->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
        HistoryComboBoxKeyDown(*FindComboBox, FSettings.Search.FindList, key, shift);
    };

    // The option boxes stand below the boxes: 48 pixels further down in the replace dialog.
    const int top = replace ? 104 : 56;
    const int rightWidth = replace ? 169 : 129;
    // Rows are 24 pixels apart: row 3 stands at 56 + 72 = 128 in the find dialog and at 104 + 72 =
    // 176 in the replace dialog.
    const auto check = [&](int left, int row, int width, const char16_t* caption) {
        return PlaceOption(left, top + 24 * row, width, caption);
    };
    FindMatchCaseCheckBox = check(8, 0, 169, SearchDialogTexts::MatchCase);
    FindWholeWordCheckBox = check(8, 1, 169, SearchDialogTexts::WholeWord);
    FindIncrementalCheckBox = check(8, 2, 169, SearchDialogTexts::Incremental);
    FindAroundCheckBox = check(8, 3, 169, replace ? SearchDialogTexts::AroundInReplace : SearchDialogTexts::Around);
    FindCloseCheckBox = check(8, 4, 169, SearchDialogTexts::CloseWhenDone);
    FindRegExCheckBox = check(184, 0, rightWidth, SearchDialogTexts::RegEx);
    FindMigemoCheckBox = check(184, 1, rightWidth, SearchDialogTexts::Migemo);
    FindFuzzyCheckBox = check(184, 2, 97, SearchDialogTexts::Fuzzy);
    FindFuzzyAction->SetCaption(u"...");
    // On the fuzzy box's row, two rows of 24 below the top. That box ends at 184 + 97 = 281, which
    // leaves 7 pixels before the button.
    FindFuzzyButton = Place<TButton>(288, top + 48, 21, 21, false, true, false);
    FindFuzzyButton->SetAction(FindFuzzyAction);
    FindReplaceSelOnlyCheckBox = check(184, 3, rightWidth, SearchDialogTexts::SelOnly);

    for (DarkModeClasses::TCheckBox* box : {FindMatchCaseCheckBox, FindWholeWordCheckBox})
        box->OnClick = [this](TButtonControl&) { IncrementalOptionChanged(); };
    // The box is captured by value, so each handler keeps its own pointer; a reference to the loop
    // variable would not outlive the loop.
    for (DarkModeClasses::TCheckBox* box : {FindRegExCheckBox, FindMigemoCheckBox, FindFuzzyCheckBox})
        box->OnClick = [this, box](TButtonControl&) { FindRegExCheckBoxClick(*box); };
    // Changes which commands are available but, unlike the other option boxes, does not repeat the
    // incremental search.
    FindReplaceSelOnlyCheckBox->OnClick = [this](TButtonControl&) { UpdateEnabledStates(); };

    FindDragDropTarget = Make<TDragDropTarget>();
    FindDragDropTarget->OnDragDropText = [this](TWinControl&, int, int, const String& text) {
        DropText(*FindComboBox, text);
    };
    FindDragDropTarget->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) {
        DropFileNames(*FindComboBox, files, FSettings.Search.FindMultiline);
    };

    // The layout waits for the first showing, when the window exists and the captions can be
    // measured with their real font.
    OnShow = [this](::TForm&) { FormShow(); };
    OnResize = [this](::TForm&) { FormResize(); };
    OnClose = [this](::TForm&, TCloseAction& closeAction) { FormClose(closeAction); };
    // A first key of a chord does not wait across a switch to another window.
    OnDeactivate = [this](::TForm&) { ActionList->CancelChord(); };
}

void TFindReplaceForm::CreateParams(TCreateParams& params)
{
    // The base class fills in the parameters first, otherwise it would overwrite the parent set
    // below. Without an owner window its choice stands.
    TCustomFindForm::CreateParams(params);
    // Above its owner window.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
}

// Takes a snapshot of the controls and changes no setting. A disabled box still reports its tick,
// so whoever uses the state must weigh the options that exclude each other.
TFindDialogState TFindReplaceForm::DialogState() const
{
    TFindDialogState state;
    state.FindText = FindComboBox->GetText();
    state.MatchCase = FindMatchCaseCheckBox->Checked();
    state.RegEx = FindRegExCheckBox->Checked();
    state.Migemo = FindMigemoCheckBox->Checked();
    state.Fuzzy = FindFuzzyCheckBox->Checked();
    state.WholeWord = FindWholeWordCheckBox->Checked();
    state.Incremental = FindIncrementalCheckBox->Checked();
    state.ReplaceSelOnly = FindReplaceSelOnlyCheckBox->Checked();
    state.Around = FindAroundCheckBox->Checked();
    state.Close = FindCloseCheckBox->Checked();
    return state;
}

void AssignHistory(TComboBox& box, TStringList& history)
{
    // Replacing the items empties the edit: its text and selection come back.
    const auto* fx = dynamic_cast<const TComboBoxFx*>(&box);
    // Read before the list is touched. The extended box is asked through its own method, since in
    // multi-line mode a memo takes the place of its edit.
    const String text = fx ? fx->GetText() : box.Text();
    DWORD start = 0, end = 0;
    // The edit-selection messages concern the combo box's own edit, so they are of use only in
    // single-line mode and once the window exists.
    const bool single = !(fx && fx->IsMultiline()) && box.HandleAllocated();
    if (single)
        ::SendMessageW(box.Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    AssignHistoryToComboBox(box, history);
    // The edit window was emptied, whatever the box remembers of its text.
    box.SetText(text);
    // Comes after the text is back: in an empty edit the positions would have nothing to refer to.
    // With "hello" and 1 to 3 selected, the same two letters are selected again.
    if (single)
        ::SendMessageW(box.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, end));
}

// Collects the input and lets the overload taking TInitialFindText decide; the call at the end is
// not a recursion. Without a reader the editor's part keeps its initial values, and the choice
// rests on the settings.
String InitialFindText(const TSearchSettings& search, const std::function<void(TInitialFindText& in)>& readEditor)
{
    TInitialFindText in;
    in.FindInit = search.FindInit;
    if (readEditor)
        readEditor(in);
    in.FindText = search.FindText;
    in.Fixed = search.FindInitFixed;
    return InitialFindText(in);
}

String TFindReplaceForm::FindBoxText() const { return FindComboBox->GetText(); }

void TFindReplaceForm::SetFindBoxText(const String& text) { FindComboBox->SetText(text); }

// ReadEditor must be set before this if the editor is to have a say; PrepareDialog does so.
void TFindReplaceForm::SetInitialFindText() { FindComboBox->SetText(InitialFindText(FSettings.Search, ReadEditor)); }

bool TFindReplaceForm::FindBoxFocused() const { return BoxFocused(*FindComboBox); }

void TFindReplaceForm::SelectAllFindBox() { FindComboBox->SelectAll(); }

void TFindReplaceForm::FocusFindBox() { FocusAndSelectAll(*FindComboBox); }

void TFindReplaceForm::AssignFindHistory() { AssignHistory(*FindComboBox, FSettings.Search.FindList); }

// Returns a reference into the settings, so changes are kept there. Each dialog has its own record
// for the extended size, while both share one position, FindFormPos.
TDialogExtended& TFindReplaceForm::ExtendedRecord()
{
    TDialogPlacements& p = FSettings.Placements;
    return FReplace ? p.ReplaceFormExtended : p.FindFormExtended;
}

void TFindReplaceForm::DoShow() { ShowKeepingText(*FindComboBox); }

// Measures the captions with the fonts in use and makes room in three steps: the left column
// pushes the right one, the right column fits its captions, and the dialog grows if the options
// then reach the buttons. It works from the current bounds, so it must run before FormShow
// remembers them.
void TFindReplaceForm::FitOptionCaptions()
{
    if (!HandleAllocated())
        return;
    const ScopedWindowDC windowDc(Handle());
    HDC dc = windowDc.Get();
    if (!dc)
        return;
    const int ppi = PixelsPerInch();
    // The check square, the space after it and a little room for the focus rectangle.
    const int square = ::MulDiv(13 + 4 + 3, ppi, 96);
    const auto needed = [dc, square](DarkModeClasses::TCheckBox& box) {
        String text;
        for (size_t i = 0; i < box.Caption().size(); ++i) {
            // An ampersand marks the next character as the access key and is not drawn: "&Case" is
            // measured as "Case" and "&&" as a single "&". One at the very end has nothing to mark
            // and is counted.
            if (box.Caption()[i] == u'&' && i + 1 < box.Caption().size())
                ++i;
            text += box.Caption()[i];
        }
        // A window's device context starts with the system font, so the box's own font is selected
        // for measuring; the GUI font stands in when the box has no window or reports none.
        HGDIOBJ font = box.HandleAllocated()
                           ? reinterpret_cast<HGDIOBJ>(::SendMessageW(box.Handle(), WM_GETFONT, 0, 0))
                           : nullptr;
        const ScopedSelectObject selectFont(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                                &size);
        return static_cast<int>(size.cx) + square;
    };
    const auto widen = [](TControl& control, int by) {
        control.SetBounds(control.Left(), control.Top(), control.Width() + by, control.Height());
    };
    const auto shift = [](TControl& control, int by) {
        control.SetBounds(control.Left() + by, control.Top(), control.Width(), control.Height());
    };
    DarkModeClasses::TCheckBox* const leftColumn[] = {FindMatchCaseCheckBox, FindWholeWordCheckBox,
                                                      FindIncrementalCheckBox, FindAroundCheckBox, FindCloseCheckBox};
    DarkModeClasses::TCheckBox* const rightColumn[] = {FindRegExCheckBox, FindMigemoCheckBox, FindFuzzyCheckBox,
                                                       FindReplaceSelOnlyCheckBox};
    // The column grows by its largest shortage: with boxes short by 12 and 5 and one with 30 to
    // spare, each gets 12 more and the right column moves by 12. Starting at 0 means the column
    // does not shrink.
    int leftGrowth = 0;
    for (DarkModeClasses::TCheckBox* box : leftColumn)
        leftGrowth = std::max(leftGrowth, needed(*box) - box->Width());
    if (leftGrowth > 0) {
        for (DarkModeClasses::TCheckBox* box : leftColumn)
            widen(*box, leftGrowth);
        for (DarkModeClasses::TCheckBox* box : rightColumn)
            shift(*box, leftGrowth);
        shift(*FindFuzzyButton, leftGrowth);
    }
    // The right column's boxes end with their captions: a longer box would reach under the buttons.
    // The fuzzy box only grows, so its "..." button stays beside it.
    for (DarkModeClasses::TCheckBox* box : rightColumn) {
        // May be negative: a caption needing 110 in a box of 129 gives -19 and the box is cut to
        // fit, unless it is the fuzzy box.
        const int growth = needed(*box) - box->Width();
        if (box != FindFuzzyCheckBox) {
            widen(*box, growth);
        } else if (growth > 0) {
            widen(*box, growth);
            shift(*FindFuzzyButton, growth);
        }
    }

    // The buttons beside the option rows stay clear of them: the dialog grows by what is missing.
    int optionsRight = FindFuzzyButton->Left() + FindFuzzyButton->Width();
    // The vertical span of the right column; only buttons that overlap it can collide with the
    // options.
    int optionsTop = FindFuzzyButton->Top(), optionsBottom = FindFuzzyButton->Top() + FindFuzzyButton->Height();
    for (DarkModeClasses::TCheckBox* box : rightColumn) {
        optionsRight = std::max(optionsRight, box->Left() + box->Width());
        optionsTop = std::min(optionsTop, box->Top());
        optionsBottom = std::max(optionsBottom, box->Top() + box->Height());
    }
    // With no button beside the options, the dialog's right edge is the limit.
    int buttonsLeft = ClientWidth();
    // Counts only controls held to the right edge that neither stretch nor sit at the bottom, and
    // whose height overlaps the option rows. A button ending exactly where the rows begin does not
    // count.
    for (const TAnchored& a : FAnchored)
        if (a.Right && !a.Stretch && !a.Bottom && a.Control->Top() < optionsBottom &&
            a.Control->Top() + a.Control->Height() > optionsTop)
            buttonsLeft = std::min(buttonsLeft, a.Control->Left());
    // With options ending at 330, a gap of 6 and buttons from 320, the dialog must grow by 16.
    // Zero or less means the room is enough and the width stays.
    const int growth = optionsRight + ::MulDiv(6, ppi, 96) - buttonsLeft;
    if (growth <= 0)
        return;
    // Stretching controls take up the growth and right-hand ones move with the edge, so both keep
    // their distance from it; the rest stay where they are.
    for (const TAnchored& a : FAnchored) {
        if (a.Stretch)
            widen(*a.Control, growth);
        else if (a.Right)
            shift(*a.Control, growth);
    }
    SetBounds(Left(), Top(), Width() + growth, Height());
    // Keeps the user from narrowing the dialog until the buttons cover the options again.
    Constraints.MinWidth = Width();
}

void TFindReplaceForm::FormShow()
{
    // First, since it moves and widens controls; the heights and bounds remembered next are the
    // base for later layouts.
    FitOptionCaptions();
    RememberNormalHeight();
    RememberShownBounds();
    // FormResize computes the find box from these bounds each time, so repeated resizing does not
    // add up.
    FFindBoxBounds = BoundsOf(*FindComboBox);
    // The replace dialog has two boxes to enlarge, hence twice the height: split evenly in
    // FormResize, 80 gives each box 40.
    FExtendedDelta = FReplace ? 80 : 40;
    ApplyMultiline();
    const TSearchSettings& search = FSettings.Search;
    // Follows ApplyMultiline, so the placement is restored to a dialog already in its single-line
    // or multi-line form.
    RestorePlacement(FSettings.Placements.FindFormPos, ExtendedRecord(), search.FindMultiline);
    FindComboBox->SetDropDownCount(FSettings.Options.MaxFindHistory);
    UpdateEnabledStates();
}

void TFindReplaceForm::UpdateEnabledStates()
{
    // Whole word has no say with regular expressions or romaji. The box is only greyed and keeps
    // its tick for when those are switched off.
    FindWholeWordCheckBox->SetEnabled(!FindRegExCheckBox->Checked() && !FindMigemoCheckBox->Checked());
    FindFuzzyAction->SetEnabled(FindFuzzyCheckBox->Checked());
    // With "selection only" the one-match commands give way to find all and replace all.
    const bool single = !FindReplaceSelOnlyCheckBox->Checked();
    FindNextAction->SetEnabled(single);
    // Each dialog disables a different second action: replace in the one, "find previous" in the
    // other.
    if (FReplace)
        ReplaceAction->SetEnabled(single);
    else
        FindPrevAction->SetEnabled(single);
}

// Runs at each showing and again when the menu changes a layout option. The box is switched
// between the two calls that begin and end the change, and both get the same setting and record.
void TFindReplaceForm::ApplyMultiline()
{
    const TSearchSettings& search = FSettings.Search;
    BeginMultiline(search.FindMultiline, ExtendedRecord());
    FindComboBox->SetButtonLeft(FindRegExButton->Left());
    FindComboBox->SetMultiline(search.FindMultiline);
    FindComboBox->SetWordWrap(search.FindWordWrap);
    // Asked only after the switch, because the memo is what the user types in during multi-line
    // mode. The label's access key and the drop target must then point to it, not to the combo
    // box.
    TWinControl* target = FindComboBox->IsMultiline() ? static_cast<TWinControl*>(FindComboBox->Memo()) : FindComboBox;
    FindLabel->FocusControl = target;
    SetDropTarget(*FindDragDropTarget, *target);
    EndMultiline(*FindComboBox, search.FindMultiline, ExtendedRecord());
}

void TFindReplaceForm::FormResize()
{
    // Resizing can happen before FormShow has remembered the bounds; there is nothing to lay out
    // from until then.
    if (!LayoutReady())
        return;
    LayoutAnchored({FindComboBox});
    // The replace dialog shares the extended height between its two boxes.
    const int extra = ExtraHeight();
    // With 80 extra pixels the find dialog's box gets the full 80 and the replace dialog's find
    // box 40, leaving the other 40 to the replace box.
    LayoutHistoryBox(*FindComboBox, *FindRegExButton, FFindBoxBounds, 0, FReplace ? extra / 2 : extra);
}

void TFindReplaceForm::FormClose(TCloseAction& action)
{
    const TSearchSettings& search = FSettings.Search;
    // Stored while the form still has its bounds.
    StorePlacement(FSettings.Placements.FindFormPos, ExtendedRecord(), search.FindMultiline);
    // A delay still running must not start a search from a closing dialog.
    FindTimer->SetEnabled(false);
    action = TCloseAction::caFree;
    // Called last, as the window drops its pointer to the form here; the form is to be freed after
    // closing.
    if (OnClosed)
        OnClosed(*this);
}

std::vector<TMenuEntry> TFindReplaceForm::RegExMenu(const TRegExMenuState& state)
{
    TSearchSettings& search = FSettings.Search;
    // The entries get pointers to the settings themselves, so choosing one changes the stored
    // value; the two callbacks then redo the layout or refill the box.
    const TRegExMenuSettings settings{&search.FindMultiline,    &search.FindWordWrap, &search.OnigOptionNotBOL,
                                      &search.OnigOptionNotEOL, &search.FindInit,     &search.FindInitFixed};
    return FindBoxRegExMenu(*FindComboBox, state, settings, [this] { ApplyMultiline(); },
                            [this] { SetInitialFindText(); });
}

void TFindReplaceForm::FindRegExActionExecute()
{
    // Pressing the button took the focus from the box: its selection comes back first.
    FindComboBox->RestoreSelection();
    const TSearchSettings& search = FSettings.Search;
    TRegExMenuState state;
    state.RegEx = FindRegExCheckBox->Checked();
    state.SelOnly = FindReplaceSelOnlyCheckBox->Checked();
    // Romaji counts only in the find dialog and only when it is available. The stored setting is
    // read here, whereas the two flags above come from the boxes.
    state.MigemoInEffect = !FReplace && FState.MigemoAvailable && search.FindMigemo;
    state.Multiline = search.FindMultiline;
    state.WordWrap = search.FindWordWrap;
    state.NotBOL = search.OnigOptionNotBOL;
    state.NotEOL = search.OnigOptionNotEOL;
    state.FindInit = search.FindInit;
    PopupEntries(*PopupMenu, *FindRegExButton, RegExMenu(state));
}

void TFindReplaceForm::RegExMenuItemClick(const String& caption)
{
    // Any entry of the full menu, whatever the boxes show now.
    TRegExMenuState all;
    // Both flags are set only to bring out the entries; the dialog's own boxes are not changed.
    all.RegEx = all.SelOnly = true;
    RunEntry(RegExMenu(all), caption);
}

void TFindReplaceForm::FindRegExCheckBoxClick(DarkModeClasses::TCheckBox& sender)
{
    // At most one of regular expression, romaji and fuzzy.
    CheckOnlyOne(sender, {FindRegExCheckBox, FindMigemoCheckBox, FindFuzzyCheckBox});
    // After the other boxes are unticked, as the enabled states depend on the result; the search
    // comes last so that it runs with the final options.
    UpdateEnabledStates();
    IncrementalOptionChanged();
}

void TFindReplaceForm::IncrementalOptionChanged()
{
    // The incremental search follows a changed option at once.
    if (FindIncrementalCheckBox->Checked())
        FindIncrementalAction->Execute();
}

void TFindReplaceForm::FindComboBoxChange()
{
    if (!FindIncrementalCheckBox->Checked())
        return;
    // Each change starts the delay again: only a pause searches.
    FindTimer->SetEnabled(false);
    // Romaji search waits longer, 300 instead of 100 milliseconds. Letters typed 80 milliseconds
    // apart restart the timer each time, so a word gives one search after its last letter.
    FindTimer->SetInterval(FindMigemoCheckBox->Checked() ? 300 : 100);
    FindTimer->SetEnabled(true);
}

// Serves the box's keys in two states: with the list open it handles Alt with Delete, C or V, and
// with the list closed the Up and Down keys. Setting the key to 0 marks it as used; other keys go
// on to the box unchanged.
void HistoryComboBoxKeyDown(TComboBox& box, TStringList& list, WORD& key, TShiftState shift)
{
    if (box.DroppedDown()) {
        if (!(shift & Shift::ssAlt))
            return;
        if (key == VK_DELETE) {
            DeleteSelectedHistoryItem(box, list);
            key = 0;
        } else if (key == 'C') {
            String text;
            // Each entry is followed by a line break, the last one too: "a" and "b" become
            // "a\r\nb\r\n". An empty history gives an empty text.
            for (int i = 0; i < list.Count(); ++i)
                text += list[i] + u"\r\n";
            Clipboard().SetAsText(text);
            key = 0;
        } else if (key == 'V') {
            AddToRecentList(list, ReadClipboardText(box.Handle()), true);
            // The list is changed first and then shown; AssignHistory keeps the text the user has
            // typed.
            AssignHistory(box, list);
            key = 0;
        }
        return;
    }
    // A closed combo box would step through its entries on these keys and replace the typed text;
    // opening the list lets the user choose first.
    if (key == VK_UP || key == VK_DOWN) {
        box.SetDroppedDown(true);
        key = 0;
    }
}

// Replaces the whole text of the box. Line breaks are reduced to a single LF before they go in.
void TFindReplaceForm::DropText(TComboBoxFx& box, const String& text) { box.SetText(CRLFToLF(text)); }

// The base constructor has already made the shared actions and option boxes, so only the "find
// all" action and the button column are added here.
TFindForm::TFindForm(TComponent* owner, TProgramSettings& settings, const TMainState& state)
    : TFindReplaceForm(owner, settings, state, false)
{
    FindAllAction = ActionList->NewAction(u"FindAllAction");
    // Buttons follow each other every 32 pixels; the step from 72 to 112 is 40, which sets the
    // last two apart from the find commands.
    FindPrevButton = PlaceButton(*FindPrevAction, SearchDialogTexts::FindPrev, 8);
    FindNextButton = PlaceButton(*FindNextAction, SearchDialogTexts::FindNext, 40);
    // Enter presses this button from anywhere in the dialog that does not use the key itself.
    FindNextButton->SetDefault(true);
    FindAllButton = PlaceButton(*FindAllAction, SearchDialogTexts::FindAll, 72);
    ReplaceButton = PlaceButton(*ReplaceAction, SearchDialogTexts::SwitchToReplace, 112);
    CloseButton = PlaceButton(*CloseAction, SearchDialogTexts::Close, 144);
    // Escape presses it and so takes the same way as a click: the dialog's state is stored before
    // the form closes.
    CloseButton->SetCancel(true);
    SizeDialogClient(*this, FindDialogWidth, 177);
}

void SizeDialogClient(TCustomFindForm& form, int width, int height)
{
    // The frame's size can be measured only once the window exists.
    form.HandleNeeded();
    // The frame is the difference between outer and client size: with 400 outside and 384 inside,
    // 16 is added to the wanted width. The height is worked out the same way.
    form.SetBounds(form.Left(), form.Top(), width + form.Width() - form.ClientWidth(),
                   height + form.Height() - form.ClientHeight());
    // The starting width is also the smallest; FitOptionCaptions raises it if the captions need
    // more.
    form.Constraints.MinWidth = form.Width();
}
