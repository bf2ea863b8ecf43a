// The run dialog: its controls at 96 DPI with their anchors, the multi-line memo, the placement,
// filling the controls from the macro settings, the history keys and drops, and the run and close
// buttons.
#include "MacroForm.h"

#include "app/document/EditorForm.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/QuickMacro.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildForm.h"
#include "app/window/ChildFormHost.h"
#include "app/window/FindForm.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "base/StringList.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/LineBreaks.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SpinEditEx.h"

namespace {

// Runs a modeless dialog over settings shared by the whole program. ShowMacroForm finds or makes
// the window's form, Fill copies the settings into the controls, and Store writes them back before
// a run and again on closing. When the form shows, FormShow records the one-line box's bounds,
// applies the multi-line mode and then restores the placement; FormResize lays the box out from
// those bounds. Drops, menu choices and the file button set the text and then call UpdateControls.
// The settings are looked up through ChildFormHost at the time of use and may be null, which the
// methods test.
TProgramSettings* ProgramSettings() { return ChildFormHost ? &ChildFormHost->Settings() : nullptr; }
TMacroSettings* Settings() { return ChildFormHost ? &ChildFormHost->Settings().Macro : nullptr; }

// The extra height of the multi-line mode (pixels at 96 DPI).
constexpr int ExtendedDelta = 40;

// What the combo box opens with, from the window's active document.
String OpeningText(TChildForm& window, const TMacroSettings& m)
{
    bool hasSelection = false;
    String selection;
    if (TEditorForm* document = window.GetActiveEditor(); document && document->NotePad) {
        hasSelection = document->NotePad->GetSelLength() != 0;
        // The selected text is fetched only when there is some; without a document or a selection
        // the settings alone decide the opening text.
        if (hasSelection)
            selection = document->NotePad->GetSelText();
    }
    return InitialMacroComboText(m, hasSelection, selection);
}

// File names in list order. The menu's building and its click handling both call this, so that an
// entry's index means the same in both.
std::vector<String> MacroFiles()
{
    std::vector<String> files;
    for (int i = 0; i < MacroItems().Count(); ++i)
        files.push_back(MacroItems().Item(i).FileName());
    return files;
}

} // namespace

// The static outlives the forms, so the dialogs of all windows share one value: Fill reads it and
// Store writes it.
bool& TMacroForm::CloseWhenDone()
{
    static bool close = false;
    return close;
}

TMacroForm::TMacroForm(TComponent* owner, TChildForm& window) : TCustomFindForm(owner), FWindow(window)
{
    PopupParent = &window;
    SetBorderIcons(BorderIcon::biSystemMenu);
    SetCaption(SMacroFormCaption);

    ActionList = Make<TActionList>();
    SelectAllAction = ActionList->NewAction(u"SelectAllAction");
    SelectAllAction->Category = u"Edit";
    SelectAllAction->SetShortCut(ShortCut('A', scCtrl));
    BindAction(*SelectAllAction, [this] { MacroComboBox->SelectAll(); });

    MacroLabel = Place<DarkModeClasses::TLabel>(8, 12, 70, 13, false, false, false);
    MacroLabel->SetCaption(SMacroLabel);
    MacroComboBox = Place<TComboBoxFx>(80, 8, 281, 21, false, false, true);
    MacroComboBox->SetMaxLength(static_cast<int>(MacroComboMaxLength));
    MacroLabel->FocusControl = MacroComboBox;
    MacroButton = Place<DarkModeClasses::TButton>(368, 7, 25, 23, true, false, false);
    MacroButton->SetCaption(u"...");
    MacroButton->SetStyle(TButtonStyle::bsSplitButton);
    MacroButton->SetTabStop(false);
    PopupMenu = Make<TPopupMenu>();
    PopupMenu->AutoPopup = false;
    MacroButton->DropDownMenu = PopupMenu;
    MacroButton->OnDropDownClick = [this](TButton&) {
        // Pressing the arrow took the focus from the box: its selection comes back first.
        MacroComboBox->RestoreSelection();
        BuildPopupMenu();
    };
    // Rows are 24 apart (40, 64, 88, 112, 136). The repeat box is just 190 wide and ends at 198,
    // which keeps it clear of the spin edit starting at 200.
    const auto check = [this](const char16_t* caption, int top, int width = 260) {
        auto* box = Place<DarkModeClasses::TCheckBox>(8, top, width, 17, false, true, false);
        box->SetCaption(caption);
        return box;
    };
    MacroDefaultCheckBox = check(SMacroDefault, 40);
    MacroRepeatCheckBox = check(SMacroRepeat, 64, 190);
    MacroRepeatSpinEdit = Place<TSpinEditEx>(200, 61, 73, 21, false, true, false);
    MacroRepeatSpinEdit->MinValue = 1;
    MacroRepeatSpinEdit->MaxValue = 1000000;
    // Seven digits are what the largest value, 1000000, needs.
    MacroRepeatSpinEdit->SetMaxLength(7);
    MacroFindStopCheckBox = check(SMacroFindStop, 88);
    MacroNoRedrawCheckBox = check(SMacroNoRedraw, 112);
    MacroCloseCheckBox = check(SMacroClose, 136);
    MacroRunButton = Place<DarkModeClasses::TButton>(312, 96, 81, 25, true, true, false);
    MacroRunButton->SetCaption(SMacroRunButton);
    MacroRunButton->SetDefault(true);
    CloseButton = Place<DarkModeClasses::TButton>(312, 128, 81, 25, true, true, false);
    CloseButton->SetCaption(SMacroCloseButton);
    CloseButton->SetCancel(true);
    // The base made the form's first width its least width: the design width is the least one here.
    Constraints.MinWidth = 0;
    // The right-hand buttons end at 393 and the close button at 153 from the top, so 401 by 161
    // leaves a margin of 8 on both sides.
    SizeDialogClient(*this, 401, 161);

    MacroRunButton->OnClick = [this](TButton&) { Run(); };
    CloseButton->OnClick = [this](TButton&) { CloseDialog(); };
    MacroComboBox->OnChange = [this](TComboBox&) { UpdateControls(); };
    MacroComboBox->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
        if (TMacroSettings* m = Settings())
            HistoryComboBoxKeyDown(*MacroComboBox, m->MacroList, key, shift);
    };
    MacroRepeatCheckBox->OnClick = [this](TButtonControl&) { UpdateControls(); };
    MacroButton->OnClick = [this](TButton&) {
        TMacroSettings* m = Settings();
        String fileName;
        int filter = 1;
        String folder = LastMacroDir();
        const String text = MacroText();
        // The file dialog starts in the folder of the file named in the box, else in that of
        // MacroFileName, else in LastMacroDir(). The line-break test comes first, so multi-line
        // macro text is not looked up on disk as a path.
        if (!text.empty() && CountChar(text, u'\n') == 0 && FileExistsSafe(text))
            folder = ExtractFilePath(text);
        else if (m && !m->MacroFileName.empty())
            folder = ExtractFilePath(m->MacroFileName);
        if (MacroCommandUi().FileDialog(FWindow, false, fileName, filter, folder)) {
            SetMacroText(fileName);
            UpdateControls();
            // Saved for the arrow's handler, which restores the selection: without this it would
            // bring back one that belongs to the text before.
            MacroComboBox->SaveSelection();
        }
    };
    // A dropped file's name or a dropped text (line breaks as LF) goes into the combo box, never a
    // cut-off piece of it.
    try {
        auto* target = Make<TDragDropTarget>();
        target->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) { DropFiles(files); };
        target->OnDragDropText = [this](TWinControl&, int, int, const String& text) {
            SetMacroText(MacroComboFit(CRLFToLF(text)));
            UpdateControls();
        };
        // Set last, once both handlers are in place: if making the target throws, the member stays
        // null, and ApplyMultiline tests for that.
        MacroDragDropTarget = target;
    } catch (const Exception&) {
        // Without OLE drops (the thread has no OLE) the dialog works without them.
    }
    OnShow = [this](::TForm&) { FormShow(); };
    OnResize = [this](::TForm&) { FormResize(); };
    OnClose = [this](::TForm&, TCloseAction& action) { FormClose(action); };
}

void TMacroForm::CreateParams(TCreateParams& params)
{
    // The base fills params first, so the parent set below replaces its choice. While the owner
    // has no window handle, the base's parent stays.
    TCustomFindForm::CreateParams(params);
    // Above its owner window.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
}

String TMacroForm::MacroText() const { return MacroComboBox->GetText(); }

void TMacroForm::SetMacroText(const String& text) { MacroComboBox->SetText(text); }

void TMacroForm::DoShow()
{
    // Centring and the multi-line switch while showing neither lose nor change the text.
    const String text = MacroText();
    TCustomFindForm::DoShow();
    SetMacroText(text);
}

void TMacroForm::FormShow()
{
    RememberNormalHeight();
    RememberShownBounds();
    // Measured before ApplyMultiline can make the box taller. FormResize adds the extra height to
    // these bounds, so bounds taken from an already grown box would count it twice.
    FComboBounds = BoundsOf(*MacroComboBox);
    FExtendedDelta = ExtendedDelta;
    ApplyMultiline();
    if (TProgramSettings* settings = ProgramSettings()) {
        RestorePlacement(settings->Placements.MacroFormPos, settings->Placements.MacroFormExtended,
                         settings->Macro.MacroMultiline);
        MacroComboBox->SetDropDownCount(settings->Options.MaxFindHistory);
    }
    UpdateControls();
}

// Runs when the form shows and again after the menu's multi-line choice, so it has to work both on
// a hidden form and on a visible one, and in both directions.
void TMacroForm::ApplyMultiline()
{
    TProgramSettings* settings = ProgramSettings();
    if (!settings)
        return;
    const TMacroSettings& m = settings->Macro;
    TDialogExtended& extended = settings->Placements.MacroFormExtended;
    // Leaving the mode keeps the height it had for the next time.
    if (Extended() && !m.MacroMultiline)
        extended = {PixelsPerInch(), Height()};
    // Extended() tells the old mode until this call, so the height of the mode being left has to
    // be saved above it.
    SetExtended(m.MacroMultiline);
    MacroComboBox->SetButtonLeft(MacroButton->Left());
    MacroComboBox->SetMultiline(m.MacroMultiline);
    MacroComboBox->SetWordWrap(m.MacroWordWrap);
    // In multi-line mode the memo inside the box does the editing, so the label, the drop target
    // and a hidden form's active control have to point to it instead of the box.
    TWinControl* target = MacroComboBox->IsMultiline() ? static_cast<TWinControl*>(MacroComboBox->Memo()) : MacroComboBox;
    // A window that is not visible cannot usefully take the focus; before the form shows, the
    // control is only noted as the active one.
    if (HandleAllocated() && ::IsWindowVisible(Handle()))
        MacroComboBox->SetFocus();
    else
        SetActiveControl(target);
    MacroComboBox->SelectAll();
    MacroLabel->FocusControl = target;
    if (MacroDragDropTarget) {
        try {
            MacroDragDropTarget->SetTarget(target);
        } catch (...) {
            // No drops on the box where OLE refuses the registration; the dialog works without them.
        }
    }
    // The stored height is scaled from the DPI it was saved at: 300 saved at 96 DPI becomes 300 ×
    // 144 / 96 = 450 at 144 DPI. A zero in either field leaves the height as it is, and the DPI is
    // also the divisor.
    if (m.MacroMultiline && extended.PixelsPerInch != 0 && extended.Height != 0)
        SetBounds(Left(), Top(), Width(), ::MulDiv(extended.Height, PixelsPerInch(), extended.PixelsPerInch));
    // Asked for even when the bounds did not change, because switching the mode changes how much
    // room the box takes.
    Resize();
}

void TMacroForm::FormResize()
{
    if (!LayoutReady())
        return;
    LayoutAnchored({MacroComboBox});
    // The memo takes the whole extra height; the controls below it move down by as much.
    LayoutHistoryBox(*MacroComboBox, *MacroButton, FComboBounds, 0, ExtraHeight());
}

void TMacroForm::FormClose(TCloseAction& action)
{
    // After Run this stores a second time. The history still holds the text once, as Store removes
    // an equal entry before inserting.
    Store();
    if (TProgramSettings* settings = ProgramSettings())
        StorePlacement(settings->Placements.MacroFormPos, settings->Placements.MacroFormExtended,
                       settings->Macro.MacroMultiline);
    // Gone for the window at once; freed once the close has run.
    FClosed = true;
    Hide();
    action = TCloseAction::caFree;
}

void TMacroForm::Fill()
{
    const TMacroSettings* m = Settings();
    if (!m)
        return;
    MacroComboBox->Items().Clear();
    // Entries that MacroComboFit turns into an empty text are left out, so a row of the drop-down
    // list may have another index than its entry in MacroList.
    for (int i = 0; i < m->MacroList.Count(); ++i)
        if (const String entry = MacroComboFit(m->MacroList[i]); !entry.empty())
            MacroComboBox->Items().Add(entry);
    SetMacroText(OpeningText(FWindow, *m));
    // Set with their click handlers away: filling fires nothing.
    const auto repeatClick = std::move(MacroRepeatCheckBox->OnClick);
    // MacroFlags holds one bit for each box: 1 default, 2 repeat, 4 find stop, 8 no redraw. A
    // value of 10 ticks repeat and no redraw. Store packs the same bits, so the two must change
    // together. The close box is not among them and comes from CloseWhenDone.
    MacroDefaultCheckBox->SetChecked((m->MacroFlags & 1) != 0);
    MacroRepeatCheckBox->SetChecked((m->MacroFlags & 2) != 0);
    MacroFindStopCheckBox->SetChecked((m->MacroFlags & 4) != 0);
    MacroNoRedrawCheckBox->SetChecked((m->MacroFlags & 8) != 0);
    MacroCloseCheckBox->SetChecked(CloseWhenDone());
    // The handler is back before the user can click; the UpdateControls call below does once what
    // the held-back click would have done.
    MacroRepeatCheckBox->OnClick = repeatClick;
    MacroRepeatSpinEdit->SetValue(m->MacroRepeat);
    UpdateControls();
}

// Changes only what takes input, not the ticks: a disabled default box keeps its tick, and Store
// still writes it.
void TMacroForm::UpdateControls()
{
    const String text = MacroText();
    MacroDefaultCheckBox->SetEnabled(!text.empty() && text != SRecordedMacro);
    MacroRepeatSpinEdit->SetEnabled(MacroRepeatCheckBox->Checked());
}

void TMacroForm::BuildPopupMenu()
{
    PopupMenu->Items()->Clear();
    const TMacroSettings* m = Settings();
    if (!m)
        return;
    const std::vector<TMacroMenuEntry> entries = MacroMenuEntries(*m, MacroText(), MacroFiles());
    for (size_t i = 0; i < entries.size(); ++i) {
        TMenuItem* item = PopupMenu->Items()->NewSubItem(entries[i].Caption);
        item->SetChecked(entries[i].Checked);
        // A hidden entry gets a menu item too. The handler passes on just the index, so leaving
        // hidden entries out would shift the ones after them.
        item->SetVisible(entries[i].Visible);
        item->OnClick = [this, i](TMenuItem&) { PopupMenuItemClick(static_cast<int>(i)); };
    }
}

// Builds the entries again instead of keeping those the menu was made from. They are matched by
// index alone, hence the range check in case the list has become shorter.
void TMacroForm::PopupMenuItemClick(int index)
{
    TMacroSettings* m = Settings();
    if (!m)
        return;
    const std::vector<String> files = MacroFiles();
    const String comboText = MacroText();
    const std::vector<TMacroMenuEntry> entries = MacroMenuEntries(*m, comboText, files);
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    String text;
    // The call gets the settings themselves and may change them, so Refill and Multiline below
    // work from the values as they stand after it.
    switch (ChooseMacroMenuEntry(*m, entries[static_cast<size_t>(index)], index, comboText, files, text)) {
    case TMacroMenuChoice::Text: SetMacroText(MacroComboFit(text)); break;
    case TMacroMenuChoice::Refill: SetMacroText(OpeningText(FWindow, *m)); break;
    case TMacroMenuChoice::Multiline: ApplyMultiline(); break;
    case TMacroMenuChoice::Nothing: return;
    }
    UpdateControls();
    // Saved for the next press of the arrow, which restores the box's selection before it rebuilds
    // the menu.
    if (!MacroComboBox->IsMultiline())
        MacroComboBox->SaveSelection();
}

void TMacroForm::DropFiles(TStringList& files)
{
    if (files.Count() == 0)
        return;
    // One name a line in the memo; the first name in the one-line box.
    String text = files[0];
    if (MacroComboBox->IsMultiline())
        for (int i = 1; i < files.Count(); ++i)
            text += u"\n" + files[i];
    SetMacroText(MacroComboFit(text));
    UpdateControls();
}

void TMacroForm::Store()
{
    TMacroSettings* m = Settings();
    if (!m)
        return;
    const String text = MacroText();
    // Only the low four bits are replaced: 0x35 with just the repeat box ticked becomes 0x30 | 2 =
    // 0x32, so the higher bits survive.
    m->MacroFlags = (m->MacroFlags & ~0xF) | (MacroDefaultCheckBox->Checked() ? 1 : 0) |
                    (MacroRepeatCheckBox->Checked() ? 2 : 0) | (MacroFindStopCheckBox->Checked() ? 4 : 0) |
                    (MacroNoRedrawCheckBox->Checked() ? 8 : 0);
    m->MacroRepeat = MacroRepeatSpinEdit->Value();
    CloseWhenDone() = MacroCloseCheckBox->Checked();
    m->MacroText = text;
    // The captions for the recording and the clipboard name a source, not a macro text, so they
    // stay out of the history.
    if (!text.empty() && text != SRecordedMacro && text != SClipboardMacro) {
        const int at = m->MacroList.IndexOf(text);
        // The old entry goes before the new one is inserted, so a text used again moves to the
        // top: a, b, c with c run becomes c, a, b.
        if (at >= 0)
            m->MacroList.Delete(at);
        m->MacroList.Insert(0, text);
        // Cut from the end, where the entries used longest ago stand. The loop also shortens a
        // list that was already longer than 32.
        while (m->MacroList.Count() > 32)
            m->MacroList.Delete(m->MacroList.Count() - 1);
    }
}

void TMacroForm::Run()
{
    if (MacroText().empty())
        return;
    // Has to come before the run: RunMacroText is given only the window, so the text and the
    // options must be in the settings by then.
    Store();
    RunMacroText(FWindow);
    if (CloseWhenDone())
        Close();
}

void TMacroForm::CloseDialog() { Close(); }

void ShowMacroForm(TChildForm& window)
{
    TMacroForm* form = MacroFormOf(window);
    if (!form)
        form = window.Make<TMacroForm>(window);
    // Filled on each call, also for a form already open, so text typed there gives way to the
    // opening text. It comes before Show, so that the form appears with its text; the focus is set
    // after Show, when the window can take it.
    form->Fill();
    form->Show();
    form->MacroComboBox->SetFocus();
    form->MacroComboBox->SelectAll();
}

// Forms closed but not yet freed are skipped, so for a short while a window may own an old form
// beside its new one.
TMacroForm* MacroFormOf(const TChildForm& window)
{
    // The window owns it: found among the window's components, so it goes with the window.
    for (int i = 0; i < window.ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TMacroForm*>(window.Components(i)); form && !form->Closed())
            return form;
    return nullptr;
}
