// The find-in-files and replace-in-files dialogs: the controls at 96 DPI, the encoding list, the ">",
// file-type and folder menus, the option boxes' rules, the multi-line layout, drops and history keys.
#include "app/window/InFilesForms.h"

#include "app/common/FileHelpers.h"
#include "app/common/TextHelpers.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FolderDialog.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/FindForm.h"
#include "app/window/FuzzyOptionsForm.h"
#include "app/window/SearchCommandRules.h"
#include "app/window/SearchDialogTexts.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/StringList.h"
#include "ui/controls/AutoComplete.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/LineBreaks.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/Menus.h"

#include <algorithm>

#undef FindText
#undef ReplaceText

// Builds the find or the replace dialog from one class, with FReplace choosing the controls, and
// moves choices between them and the shared search settings. LoadFromSettings and the SetInitial
// methods fill the controls, DialogState reads them back, and the menus write straight into the
// settings. FormShow records the designed bounds before the multi-line mode and the stored
// placement change the layout; FormResize works from those records. FormClose stores the placement
// and reports through OnClosed. Controls of the other variant are not created, so code that uses
// them has to test FReplace first.
TInFilesForm::TInFilesForm(TComponent* owner, TProgramSettings& settings, const TMainState& state, bool replace)
    : TCustomFindForm(owner), FSettings(settings), FState(state), FReplace(replace)
{
    namespace Texts = SearchDialogTexts;
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetBorderIcons(BorderIcon::biSystemMenu);
    SetCaption(replace ? Texts::ReplaceInFilesCaption : Texts::FindInFilesCaption);

    ActionList = Make<TActionList>();
    const auto action = [this](const char16_t* name) { return ActionList->NewAction(name); };
    // The constructor gives FindAction, the replace and switch actions and CloseAction no handler;
    // it binds only the actions that work inside the dialog.
    FindAction = action(u"FindAction");
    if (replace) {
        ReplaceAllAction = action(u"ReplaceAllAction");
        Find2Action = action(u"Find2Action");
    } else {
        ReplaceAction = action(u"ReplaceAction");
    }
    CloseAction = action(u"CloseAction");
    FindRegExAction = action(u"FindRegExAction");
    BindAction(*FindRegExAction, [this] { FindRegExActionExecute(); });
    FindMaskAction = action(u"FindMaskAction");
    BindAction(*FindMaskAction, [this] { FindMaskActionExecute(); });
    FindDirAction = action(u"FindDirAction");
    BindAction(*FindDirAction, [this] { FindDirActionExecute(); });
    FindFuzzyAction = action(u"FindFuzzyAction");
    // The fuzzy dialog edits the shared settings in place, so its OK takes effect at once, without
    // waiting for a search or for this dialog to close.
    BindAction(*FindFuzzyAction, [this] { ShowFuzzyOptionsDialog(this, FSettings.Search.FindFuzzyOptions); });
    SelectAllAction = action(u"SelectAllAction");
    SelectAllAction->SetShortCut(ShortCut('A', scCtrl));
    // The second cast covers the memo that stands in for a box in multi-line mode. With no active
    // control both casts give null and nothing happens.
    BindAction(*SelectAllAction, [this] {
        if (auto* box = dynamic_cast<TComboBox*>(ActiveControl()))
            box->SelectAll();
        else if (auto* memo = dynamic_cast<TCustomEdit*>(ActiveControl()))
            memo->SelectAll();
    });
    PopupMenu = Make<TPopupMenu>();
    PopupMenu->AutoPopup = false;
    FindMaskPopupMenu = Make<TPopupMenu>();
    FindMaskPopupMenu->AutoPopup = false;
    FindDirPopupMenu = Make<TPopupMenu>();
    FindDirPopupMenu->AutoPopup = false;
    // The split button opens this menu by itself, so its entries are made when it pops up. The
    // file-type menu is instead filled by FindMaskActionExecute before it opens.
    FindDirPopupMenu->OnPopup = [this](TPopupMenu&) { FindDirPopupMenuPopup(); };

    TSearchSettings& search = FSettings.Search;
    // The key handler keeps references to the box and to the list in the settings, so both must
    // outlive it.
    const auto historyKeys = [](TComboBoxFx& box, TStringList& list) {
        box.OnKeyDown = [&box, &list](TWinControl&, WORD& key, TShiftState shift) {
            HistoryComboBoxKeyDown(box, list, key, shift);
        };
    };
    const TFindBoxParts findBox = PlaceFindBox(Texts::FindInFilesLabel, *FindRegExAction);
    FindLabel = findBox.Label;
    FindComboBox = findBox.Box;
    FindRegExButton = findBox.Button;
    historyKeys(*FindComboBox, search.FindList);

    // Below the find box everything follows the bottom edge; the replace dialog has its box there and
    // everything else 48 pixels further down.
    const int shift = replace ? 48 : 0;
    if (replace) {
        ReplaceLabel = Place<TLabel>(8, 56, 150, 13, false, false, false);
        ReplaceLabel->SetCaption(Texts::ReplaceLabel);
        ReplaceComboBox = Make<TComboBoxFx>();
        ReplaceComboBox->SetParent(this);
        ReplaceComboBox->SetBounds(8, 72, 273, 21);
        ReplaceComboBox->SetMaxLength(30000);
        ReplaceLabel->FocusControl = ReplaceComboBox;
        historyKeys(*ReplaceComboBox, search.ReplaceList);
        ReplaceRegExAction = action(u"ReplaceRegExAction");
        ReplaceRegExAction->SetCaption(u">");
        // The box's selection is restored before the entries are built from that box.
        BindAction(*ReplaceRegExAction, [this] {
            ReplaceComboBox->RestoreSelection();
            PopupEntries(*PopupMenu, *ReplaceRegExButton, ReplaceBoxRegExMenu(*ReplaceComboBox));
        });
        ReplaceRegExButton = Place<TButton>(284, 72, 21, 21, true, false, false);
        ReplaceRegExButton->SetAction(ReplaceRegExAction);
        ReplaceRegExButton->SetTabStop(false);
    }
    FindMaskLabel = Place<TLabel>(8, 56 + shift, 150, 13, false, true, false);
    FindMaskLabel->SetCaption(Texts::FindMaskLabel);
    FindMaskComboBox = Place<TComboBoxFx>(8, 72 + shift, 273, 21, false, true, true);
    FindMaskComboBox->SetMaxLength(30000);
    FindMaskLabel->FocusControl = FindMaskComboBox;
    historyKeys(*FindMaskComboBox, search.FindMaskList);
    FindMaskAction->SetCaption(u">");
    FindMaskButton = Place<TButton>(284, 72 + shift, 21, 21, true, true, false);
    FindMaskButton->SetAction(FindMaskAction);
    FindMaskButton->SetTabStop(false);
    FindDirLabel = Place<TLabel>(8, 104 + shift, 150, 13, false, true, false);
    FindDirLabel->SetCaption(Texts::FindDirLabel);
    FindDirComboBox = Place<TAutoComboBox>(8, 120 + shift, 273, 21, false, true, true);
    FindDirComboBox->SetMaxLength(30000);
    FindDirLabel->FocusControl = FindDirComboBox;
    FindDirComboBox->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState keyShift) {
        HistoryComboBoxKeyDown(*FindDirComboBox, FSettings.Search.FindDirList, key, keyShift);
    };
    FindDirAction->SetCaption(u"...");
    FindDirButton = Place<TButton>(284, 120 + shift, 37, 21, true, true, false);
    FindDirButton->SetAction(FindDirAction);
    FindDirButton->SetStyle(TButtonStyle::bsSplitButton);
    FindDirButton->DropDownMenu = FindDirPopupMenu;

    // The first row of options is at 152, or at 152 + 48 = 200 in the replace dialog. The rows are
    // 24 apart, so the fourth is then at 200 + 72 = 272, above the encoding label at 256 + 48 =
    // 304.
    const int top = 152 + shift;
    const auto check = [&](int left, int row, int width, const char16_t* caption) {
        return PlaceOption(left, top + 24 * row, width, caption);
    };
    FindMatchCaseCheckBox = check(8, 0, 169, Texts::MatchCase);
    FindWholeWordCheckBox = check(8, 1, 169, Texts::WholeWord);
    FindRecursiveCheckBox = check(8, 2, 169, Texts::Recursive);
    FindCloseCheckBox = check(8, 3, 169, Texts::CloseWhenDone);
    FindRegExCheckBox = check(184, 0, 137, Texts::RegEx);
    FindMigemoCheckBox = check(184, 1, 137, Texts::Migemo);
    FindFuzzyCheckBox = check(184, 2, 97, Texts::Fuzzy);
    FindFuzzyAction->SetCaption(u"...");
    // Top + 48 is the third row, which puts the button beside the fuzzy box.
    FindFuzzyButton = Place<TButton>(288, top + 48, 21, 21, false, true, false);
    FindFuzzyButton->SetAction(FindFuzzyAction);
    if (replace)
        ReplaceBackupCheckBox = check(184, 3, 145, Texts::Backup);
    else
        FindFileNamesOnlyCheckBox = check(184, 3, 145, Texts::FileNamesOnly);
    // The three boxes exclude each other, so they share one handler, which is told which of them
    // was clicked.
    for (DarkModeClasses::TCheckBox* box : {FindRegExCheckBox, FindMigemoCheckBox, FindFuzzyCheckBox})
        box->OnClick = [this, box](TButtonControl&) { FindRegExCheckBoxClick(*box); };

    FindEncodingLabel = Place<TLabel>(8, 256 + shift, 150, 13, false, true, false);
    FindEncodingLabel->SetCaption(Texts::EncodingLabel);
    FindEncodingComboBox = Place<DarkModeClasses::TComboBox>(8, 272 + shift, replace ? 273 : 281, 21, false, true, false);
    FindEncodingComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    FindEncodingComboBox->SetDropDownCount(32);
    FindEncodingLabel->FocusControl = FindEncodingComboBox;

    FindButton = PlaceButton(*FindAction, Texts::FindInFiles, 8);
    FindButton->SetDefault(true);
    if (replace) {
        ReplaceButton = PlaceButton(*ReplaceAllAction, Texts::ReplaceAllInFiles, 40);
        Find2Button = PlaceButton(*Find2Action, Texts::SwitchToFind, 80);
        CloseButton = PlaceButton(*CloseAction, Texts::Close, 112);
    } else {
        ReplaceButton = PlaceButton(*ReplaceAction, Texts::SwitchToReplace, 48);
        CloseButton = PlaceButton(*CloseAction, Texts::Close, 80);
    }
    CloseButton->SetCancel(true);

    // The drops of the four boxes.
    const auto target = [this](std::function<void(const TStringList*, const String&)> drop) {
        auto* t = Make<TDragDropTarget>();
        t->OnDragDropText = [drop](TWinControl&, int, int, const String& text) { drop(nullptr, text); };
        t->OnDragDropFiles = [drop](TWinControl&, int, int, TStringList& files) { drop(&files, String()); };
        return t;
    };
    // The targets are only created here; ApplyMultiline attaches them to windows, because the
    // window that takes a drop changes with the multi-line mode.
    FindDragDropTarget =
        target([this](const TStringList* files, const String& text) { DropOnFindBox(*FindComboBox, files, text); });
    if (replace)
        ReplaceDragDropTarget = target(
            [this](const TStringList* files, const String& text) { DropOnFindBox(*ReplaceComboBox, files, text); });
    FindMaskDragDropTarget =
        target([this](const TStringList* files, const String& text) { DropOnMaskBox(files, text); });
    FindDirDragDropTarget = target([this](const TStringList* files, const String& text) { DropOnDirBox(files, text); });

    // The encoding list: automatic detection first.
    FindEncodingComboBox->Items().Clear();
    // The items have to keep the order of FindInFilesEncodings, since DialogState and
    // LoadFromSettings translate between encodings and positions in this list.
    for (TFileEncoding encoding : FindInFilesEncodings)
        FindEncodingComboBox->Items().Add(encoding == feNone ? String(Texts::AutoDetect)
                                                             : String(EncodingNames[encoding]));
    FindEncodingComboBox->SetItemIndex(0);

    OnShow = [this](::TForm&) { FormShow(); };
    OnResize = [this](::TForm&) { FormResize(); };
    OnClose = [this](::TForm&, TCloseAction& closeAction) { FormClose(closeAction); };
    // The resize handler is already set, so sizing the window may run FormResize, which does
    // nothing until the layout is ready. The replace dialog is taller by the same 48 pixels that
    // its lower controls are moved: 305 + 48 = 353.
    SizeDialogClient(*this, FindDialogWidth, replace ? 353 : 305);
}

void TInFilesForm::CreateParams(TCreateParams& params)
{
    TCustomFindForm::CreateParams(params);
    // Any windowed owner will do here, not just a form. If it has no handle yet, the parent chosen
    // by the base class stays.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
}

TInFilesDialogState TInFilesForm::DialogState() const
{
    // Takes a snapshot of the controls and changes no setting. HasReplaceBox tells the reader
    // which variant it came from; ReplaceText and Backup, or FileNamesOnly, keep their defaults
    // where the dialog has no such control.
    TInFilesDialogState s;
    s.FindText = FindComboBox->GetText();
    s.HasReplaceBox = FReplace;
    if (FReplace)
        s.ReplaceText = ReplaceComboBox->GetText();
    s.FindMaskText = FindMaskComboBox->GetText();
    s.FindDirText = FindDirComboBox->Text();
    s.MatchCase = FindMatchCaseCheckBox->Checked();
    s.Recursive = FindRecursiveCheckBox->Checked();
    s.RegEx = FindRegExCheckBox->Checked();
    s.Migemo = FindMigemoCheckBox->Checked();
    s.Fuzzy = FindFuzzyCheckBox->Checked();
    s.WholeWord = FindWholeWordCheckBox->Checked();
    if (FReplace)
        s.Backup = ReplaceBackupCheckBox->Checked();
    else
        s.FileNamesOnly = FindFileNamesOnlyCheckBox->Checked();
    s.Close = FindCloseCheckBox->Checked();
    // ItemIndex is not a const method, hence the cast; nothing is modified.
    s.Encoding = FindInFilesEncodingAt(const_cast<DarkModeClasses::TComboBox*>(FindEncodingComboBox)->ItemIndex());
    return s;
}

void TInFilesForm::LoadFromSettings(const TMainState& state)
{
    // The boxes are set silently, so that loading one does not run the click handler, which could
    // clear another that was just loaded. Of the texts only the replacement is loaded here; the
    // find text, file types and folder come from the SetInitial methods.
    const TSearchSettings& o = state.Settings.Search;
    if (FReplace) {
        ReplaceComboBox->SetText(o.ReplaceText);
        SetCheckedSilently(*ReplaceBackupCheckBox, o.ReplaceBackup);
    } else {
        SetCheckedSilently(*FindFileNamesOnlyCheckBox, o.FindFileNamesOnly);
    }
    SetCheckedSilently(*FindMatchCaseCheckBox, o.FindMatchCase);
    SetCheckedSilently(*FindWholeWordCheckBox, o.FindWholeWord);
    SetCheckedSilently(*FindRecursiveCheckBox, o.FindRecursive);
    SetCheckedSilently(*FindCloseCheckBox, o.FindClose2);
    SetCheckedSilently(*FindRegExCheckBox, o.FindRegEx);
    SetCheckedSilently(*FindMigemoCheckBox, o.FindMigemo);
    SetCheckedSilently(*FindFuzzyCheckBox, o.FindFuzzy);
    // An encoding the list does not offer shows no selection (and reads as automatic detection).
    FindEncodingComboBox->SetItemIndex(
        FindInFilesEncodingIndex(state.FindInFilesEncoding < FileEncodingCount
                                     ? static_cast<TFileEncoding>(state.FindInFilesEncoding)
                                     : feNone));
    // Silent setting skips the handler that normally refreshes these states, so they are brought
    // up to date once at the end.
    UpdateEnabledStates();
}

void TInFilesForm::SetInitialFindText() { FindComboBox->SetText(InitialFindText(FSettings.Search, ReadEditor)); }

void TInFilesForm::SetInitialFindMask()
{
    const TSearchSettings& search = FSettings.Search;
    // ReadDocument gets the whole record to fill in, so the last mask and the fixed mask are
    // written after it and come from the settings whatever it does. Without that callback, the
    // document's fields keep their defaults.
    TInitialFindMask in;
    in.FindMaskInit = search.FindMaskInit;
    if (ReadDocument)
        ReadDocument(in);
    in.FindMaskText = search.FindMaskText;
    in.Fixed = search.FindMaskInitFixed;
    FindMaskComboBox->SetText(InitialFindMask(in));
}

void TInFilesForm::SetInitialFindDir()
{
    const TSearchSettings& search = FSettings.Search;
    // The record for the file types is borrowed here just to learn whether there is a document and
    // what its file name is. Without a document an empty name is passed on.
    TInitialFindMask in;
    if (ReadDocument)
        ReadDocument(in);
    FindDirComboBox->SetText(
        InitialFindDir(search.FindDirInit, in.HasDocument ? in.FileName : String(), search.FindDirText,
                       search.FindDirInitFixed));
}

void TInFilesForm::SetFindBoxText(const String& text) { FindComboBox->SetText(text); }

void TInFilesForm::FocusFindBox() { FocusAndSelectAll(*FindComboBox); }

bool TInFilesForm::FindBoxFocused() const { return BoxFocused(*FindComboBox); }

void TInFilesForm::AssignHistories()
{
    TSearchSettings& search = FSettings.Search;
    AssignHistory(*FindComboBox, search.FindList);
    if (FReplace)
        AssignHistory(*ReplaceComboBox, search.ReplaceList);
    AssignHistory(*FindMaskComboBox, search.FindMaskList);
    AssignHistory(*FindDirComboBox, search.FindDirList);
}

TDialogExtended& TInFilesForm::ExtendedRecord()
{
    // Each dialog has its own record of the extended size, though both share one window position
    // in FormShow and FormClose. It is returned by reference so that storing the placement changes
    // the settings themselves.
    TDialogPlacements& p = FSettings.Placements;
    return FReplace ? p.ReplaceInFilesFormExtended : p.FindInFilesFormExtended;
}

void TInFilesForm::DoShow() { ShowKeepingText(*FindComboBox); }

void TInFilesForm::FormShow()
{
    RememberNormalHeight();
    RememberShownBounds();
    // These bounds must be taken before ApplyMultiline and RestorePlacement run: FormResize lays
    // the boxes out from them, and bounds that had already grown would be counted twice.
    FFindBoxBounds = BoundsOf(*FindComboBox);
    if (FReplace) {
        FReplaceLabelBounds = BoundsOf(*ReplaceLabel);
        FReplaceBoxBounds = BoundsOf(*ReplaceComboBox);
    }
    // The extended layout gives 40 to each multi-line box. With two boxes, FormResize halves the
    // 80 again into 40 each.
    FExtendedDelta = FReplace ? 80 : 40;
    ApplyMultiline();
    RestorePlacement(FSettings.Placements.FindInFilesFormPos, ExtendedRecord(), FSettings.Search.FindMultiline2);
    const int rows = FSettings.Options.MaxFindHistory;
    FindComboBox->SetDropDownCount(rows);
    if (FReplace)
        ReplaceComboBox->SetDropDownCount(rows);
    FindMaskComboBox->SetDropDownCount(rows);
    FindDirComboBox->SetDropDownCount(rows);
    UpdateEnabledStates();
}

void TInFilesForm::UpdateEnabledStates()
{
    // Whole word is unavailable with regular expressions or Migemo, while fuzzy leaves it alone.
    // Disabling does not clear the check mark, so DialogState still reports it.
    FindWholeWordCheckBox->SetEnabled(!FindRegExCheckBox->Checked() && !FindMigemoCheckBox->Checked());
    FindFuzzyAction->SetEnabled(FindFuzzyCheckBox->Checked());
    if (FReplace)
        ReplaceRegExAction->SetEnabled(FindRegExCheckBox->Checked());
}

void TInFilesForm::ApplyMultiline()
{
    const TSearchSettings& search = FSettings.Search;
    // The boxes are switched between BeginMultiline and EndMultiline, which both get the mode and
    // this dialog's extended record. This method runs on showing and again whenever the ">" menu
    // asks for it.
    BeginMultiline(search.FindMultiline2, ExtendedRecord());
    // Only the find and replace boxes turn multi-line; the file-type and folder boxes stay one line.
    const auto apply = [&](TComboBoxFx& box, TButton& button, TLabel& label, TDragDropTarget& drop) {
        box.SetButtonLeft(button.Left());
        box.SetMultiline(search.FindMultiline2);
        box.SetWordWrap(search.FindWordWrap2);
        // In multi-line mode the inner memo is the window the user works in. The label's focus and
        // the drop target have to move to it, and back to the box when the mode is turned off, or
        // they would stay with the wrong window.
        TWinControl* target = box.IsMultiline() ? static_cast<TWinControl*>(box.Memo()) : &box;
        label.FocusControl = target;
        SetDropTarget(drop, *target);
    };
    if (FReplace)
        apply(*ReplaceComboBox, *ReplaceRegExButton, *ReplaceLabel, *ReplaceDragDropTarget);
    apply(*FindComboBox, *FindRegExButton, *FindLabel, *FindDragDropTarget);
    SetDropTarget(*FindMaskDragDropTarget, *FindMaskComboBox);
    SetDropTarget(*FindDirDragDropTarget, *FindDirComboBox);
    EndMultiline(*FindComboBox, search.FindMultiline2, ExtendedRecord());
}

void TInFilesForm::FormResize()
{
    if (!LayoutReady())
        return;
    // The list names controls that this method places itself further down. The replace box is not
    // in it: the constructor makes that one with Make and SetBounds instead of Place.
    std::vector<const TControl*> own = {FindComboBox};
    if (FReplace)
        own = {FindComboBox, ReplaceLabel, ReplaceRegExButton};
    // This comes first because the replace button below takes its left edge from the find button,
    // which must have been laid out by then.
    LayoutAnchored(own);
    const int extra = ExtraHeight();
    // With 80 of extra height in the replace dialog, each box gets 40: the find box grows by 40,
    // and the replace box moves down by 40 and grows by 40. An odd remainder of one pixel is left
    // unused.
    const int share = FReplace ? extra / 2 : extra;
    LayoutHistoryBox(*FindComboBox, *FindRegExButton, FFindBoxBounds, 0, share);
    if (FReplace) {
        // The replace button stays beside its box, which moves down by the find box's share.
        ReplaceRegExButton->SetBounds(FindRegExButton->Left(), Scaled(FReplaceBoxBounds.Top) + share,
                                      ReplaceRegExButton->Width(), ReplaceRegExButton->Height());
        LayoutHistoryBox(*ReplaceComboBox, *ReplaceRegExButton, FReplaceBoxBounds, share, share, ReplaceLabel,
                         FReplaceLabelBounds);
    }
}

void TInFilesForm::FormClose(TCloseAction& action)
{
    // The placement is stored while the window still exists. Since caFree has the form destroyed
    // after closing, whoever keeps a pointer to it has to let go of it in OnClosed.
    StorePlacement(FSettings.Placements.FindInFilesFormPos, ExtendedRecord(), FSettings.Search.FindMultiline2);
    action = TCloseAction::caFree;
    if (OnClosed)
        OnClosed(*this);
}

std::vector<TMenuEntry> TInFilesForm::RegExMenu(const TRegExMenuState& state)
{
    TSearchSettings& search = FSettings.Search;
    // The menu entries get pointers to the settings so that they can change them in place; the two
    // callbacks then bring the dialog in line. Null stands for the two settings this dialog does
    // not supply.
    const TRegExMenuSettings settings{&search.FindMultiline2, &search.FindWordWrap2, nullptr, nullptr,
                                      &search.FindInit,       &search.FindInitFixed};
    return FindBoxRegExMenu(*FindComboBox, state, settings, [this] { ApplyMultiline(); },
                            [this] { SetInitialFindText(); });
}

void TInFilesForm::FindRegExActionExecute()
{
    FindComboBox->RestoreSelection();
    const TSearchSettings& search = FSettings.Search;
    // Only the fields set here differ from the defaults. The regular-expression state comes from
    // the check box, not from the settings, so the menu follows what the dialog shows now.
    TRegExMenuState state;
    state.RegEx = FindRegExCheckBox->Checked();
    state.Multiline = search.FindMultiline2;
    state.WordWrap = search.FindWordWrap2;
    state.FindInit = search.FindInit;
    PopupEntries(*PopupMenu, *FindRegExButton, RegExMenu(state));
}

void TInFilesForm::RegExMenuItemClick(const String& caption)
{
    // Any entry of the full menu, whatever the boxes show now.
    TRegExMenuState all;
    all.RegEx = all.SelOnly = true;
    RunEntry(RegExMenu(all), caption);
}

void TInFilesForm::ReplaceRegExMenuItemClick(const String& caption)
{
    // The find dialog has no replace box, so the call does nothing there.
    if (ReplaceComboBox)
        RunEntry(ReplaceBoxRegExMenu(*ReplaceComboBox), caption);
}

void TInFilesForm::FindMaskActionExecute()
{
    // The entries are made afresh at each opening, so the check mark follows the current rule.
    FindMaskPopupMenu->Items()->Clear();
    int i = 0;
    for (const char16_t* caption : SearchDialogTexts::FindMaskMenu) {
        TMenuItem* item = FindMaskPopupMenu->Items()->NewSubItem(caption);
        item->SetChecked(i == FSettings.Search.FindMaskInit);
        // The handler captures i by value: each entry keeps its own position although the counter
        // moves on.
        item->OnClick = [this, i](TMenuItem&) { FindMaskMenuItemClick(i); };
        ++i;
    }
    RECT r{};
    ::GetWindowRect(FindMaskButton->Handle(), &r);
    // Popup takes screen coordinates, which GetWindowRect supplies: the menu opens at the button's
    // right edge, one pixel above its top.
    FindMaskPopupMenu->Popup(r.right, r.top - 1);
}

void TInFilesForm::FindMaskMenuItemClick(int index)
{
    TSearchSettings& search = FSettings.Search;
    // The rule has to be stored first, because SetInitialFindMask reads it to work out the new
    // text. Entry 4 goes the other way: it keeps the box as it is and saves its text as the fixed
    // mask.
    search.FindMaskInit = index;
    if (index == 4)
        search.FindMaskInitFixed = FindMaskComboBox->GetText();
    else
        SetInitialFindMask();
}

void TInFilesForm::FindDirPopupMenuPopup()
{
    // Without clearing, each opening would add the same entries once more.
    FindDirPopupMenu->Items()->Clear();
    int i = 0;
    for (const char16_t* caption : SearchDialogTexts::FindDirMenu) {
        TMenuItem* item = FindDirPopupMenu->Items()->NewSubItem(caption);
        item->SetChecked(i == FSettings.Search.FindDirInit);
        // The separator and "追加..." follow the three rules: the positions after the separator shift.
        const int index = i;
        item->OnClick = [this, index](TMenuItem&) { FindDirMenuItemClick(index); };
        ++i;
    }
}

void TInFilesForm::FindDirActionExecute()
{
    String folder = FindDirComboBox->Text();
    // The dialog starts from the box's folder only if that exists. Several folders joined by "|"
    // are not one existing folder, so they give an empty start.
    if (!DirectoryExistsSafe(folder))
        folder.clear();
    // A SelectFolder callback, if set, takes the place of the system dialog. On cancel the box
    // keeps its text; otherwise the choice replaces all of it, so C:\Src goes in as C:\Src\.
    if (SelectFolder ? SelectFolder(SearchDialogTexts::FindDirLabel, folder)
                     : SelectFolderDialog(SearchDialogTexts::FindDirLabel, String(), folder, 8, this))
        FindDirComboBox->SetText(IncludeTrailingPathDelimiter(folder));
}

void TInFilesForm::FindDirMenuItemClick(int index)
{
    TSearchSettings& search = FSettings.Search;
    if (index == 4) { // "追加..."
        const String text = FindDirComboBox->Text();
        // The dialog starts from the first folder of the list: "C:\A|D:\B" gives "C:\A". Without a
        // "|", find returns npos and substr takes the whole text.
        String folder = text.substr(0, text.find(u'|'));
        if (!DirectoryExistsSafe(folder))
            folder.clear();
        if (SelectFolder ? SelectFolder(SearchDialogTexts::FindDirLabel, folder)
                         : SelectFolderDialog(SearchDialogTexts::FindDirLabel, String(), folder, 8, this))
            FindDirComboBox->SetText(AddFindFolder(text, folder));
        // Adding a folder changes only the box; the rule for the initial folder stays as it was.
        return;
    }
    // Position 3 is the separator, and entry 4 has been dealt with above, so only 0 to 2 are rules
    // that may be stored.
    if (index > 2)
        return;
    // As with the file types, the rule is stored before SetInitialFindDir reads it. Rule 2 instead
    // saves the box's present text as the fixed folder.
    search.FindDirInit = index;
    if (index == 2)
        search.FindDirInitFixed = FindDirComboBox->Text();
    else
        SetInitialFindDir();
}

void TInFilesForm::FindRegExCheckBoxClick(DarkModeClasses::TCheckBox& sender)
{
    // At most one of regular expression, romaji and fuzzy.
    CheckOnlyOne(sender, {FindRegExCheckBox, FindMigemoCheckBox, FindFuzzyCheckBox});
    // This follows CheckOnlyOne because the enabled states depend on the boxes it may have
    // cleared.
    UpdateEnabledStates();
}

void TInFilesForm::DropOnFindBox(TComboBoxFx& box, const TStringList* files, const String& text)
{
    // Dropped files are handled according to the multi-line setting, whereas dropped text replaces
    // the box's content with its line breaks reduced to LF.
    if (files)
        DropFileNames(box, *files, FSettings.Search.FindMultiline2);
    else
        box.SetText(CRLFToLF(text));
}

void TInFilesForm::DropOnMaskBox(const TStringList* files, const String& text)
{
    // Only the first dropped file decides the mask. An empty list leaves the box unchanged.
    if (!files)
        FindMaskComboBox->SetText(CRLFToLF(text));
    else if (files->Count() > 0)
        FindMaskComboBox->SetText(DroppedFileMask((*files)[0]));
}

void TInFilesForm::DropOnDirBox(const TStringList* files, const String& text)
{
    if (!files) {
        FindDirComboBox->SetText(CRLFToLF(text));
        return;
    }
    if (files->Count() == 0)
        return;
    // Only the first name counts. A folder is taken as it is, and for a file the folder that holds
    // it is used, so dropping C:\Src\a.cpp searches C:\Src.
    const String& name = (*files)[0];
    FindDirComboBox->SetText(DirectoryExistsSafe(name) ? name : ExtractFilePath(name));
}
