// The run dialog: its controls at 96 DPI, filling them from the macro settings and the run and close
// buttons.
#include "MacroRunForm.h"

#include "app/document/EditorForm.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/QuickMacro.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildForm.h"
#include "app/window/ChildFormHost.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Label.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/LineBreaks.h"
#include "ui/controls/SpinEditEx.h"
#include "base/StringList.h"

namespace {

// Builds the run dialog and carries values between its controls and the program-wide macro
// settings. Showing the dialog fills the controls from the settings; running or closing it copies
// them back through Store. RunMacroText is handed only the window and none of the dialog's values,
// so Store has to come before it. Settings gives null while ChildFormHost is null, and its callers
// test for that before they read or write.
TMacroSettings* Settings() { return ChildFormHost ? &ChildFormHost->Settings().Macro : nullptr; }

// The form is both owner, through Make, and parent of the control, so callers keep the returned
// pointer without deleting it.
template <class T> T* Place(TForm& form, int left, int top, int width, int height)
{
    T* control = form.Make<T>();
    control->SetParent(&form);
    control->SetBounds(left, top, width, height);
    return control;
}

// The default width ends at 8 + 260 = 268, left of the buttons at 312. The repeat box passes 190
// and so ends at 198, just before its spin edit at 200.
TCheckBox* PlaceCheck(TForm& form, const char16_t* caption, int top, int width = 260)
{
    TCheckBox* box = Place<TCheckBox>(form, 8, top, width, 17);
    box->SetCaption(caption);
    return box;
}

} // namespace

// One value shared by the dialogs of all windows, false at program start. It is returned by
// reference so that Store can assign to it.
bool& TMacroRunForm::CloseWhenDone()
{
    static bool close = false;
    return close;
}

TMacroRunForm::TMacroRunForm(TComponent* owner, TChildForm& window) : TOwnedDialog(owner), FWindow(window)
{
    PopupParent = &window;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poOwnerFormCenter);
    SetCaption(SMacroFormCaption);
    HandleNeeded();
    // Adding the difference between outer and client size gives a client area of 401 by 161
    // whatever the frame measures. With an outer width of 416 and a client width of 400, the new
    // width is 401 + 416 - 400 = 417.
    SetBounds(0, 0, 401 + Width() - ClientWidth(), 161 + Height() - ClientHeight());
    MacroLabel = Place<TLabel>(*this, 8, 12, 70, 13);
    MacroLabel->SetCaption(SMacroLabel);
    MacroComboBox = Place<TComboBox>(*this, 80, 8, 281, 21);
    // Limits typed text to the length that MacroComboFit applies to dropped texts and history
    // entries.
    MacroComboBox->SetMaxLength(static_cast<int>(MacroComboMaxLength));
    MacroLabel->FocusControl = MacroComboBox;
    MacroButton = Place<TButton>(*this, 368, 7, 25, 23);
    MacroButton->SetCaption(u"...");
    MacroDefaultCheckBox = PlaceCheck(*this, SMacroDefault, 40);
    MacroRepeatCheckBox = PlaceCheck(*this, SMacroRepeat, 64, 190);
    MacroRepeatSpinEdit = Place<TSpinEditEx>(*this, 200, 61, 73, 21);
    MacroRepeatSpinEdit->MinValue = 1;
    MacroRepeatSpinEdit->MaxValue = 1000000;
    MacroFindStopCheckBox = PlaceCheck(*this, SMacroFindStop, 88);
    MacroNoRedrawCheckBox = PlaceCheck(*this, SMacroNoRedraw, 112);
    MacroCloseCheckBox = PlaceCheck(*this, SMacroClose, 136);
    MacroRunButton = Place<TButton>(*this, 312, 96, 81, 25);
    MacroRunButton->SetCaption(SMacroRunButton);
    MacroRunButton->SetDefault(true);
    CloseButton = Place<TButton>(*this, 312, 128, 81, 25);
    CloseButton->SetCaption(SMacroCloseButton);
    CloseButton->SetCancel(true);

    MacroRunButton->OnClick = [this](TButton&) { Run(); };
    CloseButton->OnClick = [this](TButton&) { CloseDialog(); };
    MacroComboBox->OnChange = [this](TComboBox&) { UpdateControls(); };
    MacroRepeatCheckBox->OnClick = [this](TButtonControl&) { UpdateControls(); };
    MacroButton->OnClick = [this](TButton&) {
        TMacroSettings* m = Settings();
        String fileName;
        int filter = 1;
        // The file dialog starts in the folder of the current macro file when there is one, else
        // in the last macro folder.
        String folder = LastMacroDir();
        if (m && !m->MacroFileName.empty())
            folder = ExtractFilePath(m->MacroFileName);
        if (MacroCommandUi().FileDialog(FWindow, false, fileName, filter, folder)) {
            MacroComboBox->SetText(fileName);
            UpdateControls();
        }
    };
    // A dropped file's name or a dropped text (line breaks as LF) goes into the combo box, never a
    // cut-off piece of it.
    try {
        // OLE registers a drop target by window handle, so the combo box gets its handle before it
        // becomes the target.
        MacroComboBox->HandleNeeded();
        auto* target = Make<TDragDropTarget>();
        target->SetTarget(MacroComboBox);
        target->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) {
            // Only the first of several dropped files is taken.
            if (files.Count() > 0) {
                MacroComboBox->SetText(MacroComboFit(files[0]));
                UpdateControls();
            }
        };
        target->OnDragDropText = [this](TWinControl&, int, int, const String& text) {
            // Line breaks are converted before the length is checked, so the limit counts each as
            // one unit: 30100 units with 200 CR LF pairs shrink to 29900 and fit.
            MacroComboBox->SetText(MacroComboFit(CRLFToLF(text)));
            UpdateControls();
        };
        // Assigned last, so the member stays null when a step above throws.
        MacroDragDropTarget = target;
    } catch (const Exception&) {
        // Without OLE drops (the thread has no OLE) the dialog works without them.
    }
    // Hiding instead of freeing keeps the form among the window's components, where MacroRunFormOf
    // finds it for the next opening.
    OnClose = [this](::TForm&, TCloseAction& action) {
        Store();
        action = TCloseAction::caHide;
    };
}

void TMacroRunForm::Fill()
{
    const TMacroSettings* m = Settings();
    if (!m)
        return;
    MacroComboBox->Items().Clear();
    // An entry too long for the box is left out of the drop-down list but stays in the settings.
    for (int i = 0; i < m->MacroList.Count(); ++i)
        if (const String entry = MacroComboFit(m->MacroList[i]); !entry.empty())
            MacroComboBox->Items().Add(entry);
    bool hasSelection = false;
    String selection;
    // Without an active editor or its NotePad this counts as no selection, and
    // InitialMacroComboText falls back accordingly.
    if (TEditorForm* document = FWindow.GetActiveEditor(); document && document->NotePad) {
        hasSelection = document->NotePad->GetSelLength() != 0;
        if (hasSelection)
            selection = document->NotePad->GetSelText();
    }
    MacroComboBox->SetText(InitialMacroComboText(*m, hasSelection, selection));
    // Set with their click handlers away: filling fires nothing.
    const auto repeatClick = std::move(MacroRepeatCheckBox->OnClick);
    // Each of the low four bits of MacroFlags belongs to one check box, as in Store: a value of 10
    // (8 + 2) checks repeat and no-redraw. The close box is not among them and takes its state
    // from CloseWhenDone.
    MacroDefaultCheckBox->SetChecked((m->MacroFlags & 1) != 0);
    MacroRepeatCheckBox->SetChecked((m->MacroFlags & 2) != 0);
    MacroFindStopCheckBox->SetChecked((m->MacroFlags & 4) != 0);
    MacroNoRedrawCheckBox->SetChecked((m->MacroFlags & 8) != 0);
    MacroCloseCheckBox->SetChecked(CloseWhenDone());
    MacroRepeatCheckBox->OnClick = repeatClick;
    MacroRepeatSpinEdit->SetValue(m->MacroRepeat);
    // The repeat box's click handler was away during filling, so the enabled states are brought up
    // to date here.
    UpdateControls();
}

void TMacroRunForm::UpdateControls()
{
    const String& text = MacroComboBox->Text();
    // File names, quick-macro text and the clipboard marker all enable the box. Only the enabled
    // state changes here: the check mark stays, and Store reads it either way.
    MacroDefaultCheckBox->SetEnabled(!text.empty() && text != SRecordedMacro);
    MacroRepeatSpinEdit->SetEnabled(MacroRepeatCheckBox->Checked());
}

void TMacroRunForm::Store()
{
    TMacroSettings* m = Settings();
    if (!m)
        return;
    const String text = MacroComboBox->Text();
    // Replaces the low four bits and keeps the higher ones: 0x13 with only the repeat box checked
    // becomes 0x10 | 2 = 0x12.
    m->MacroFlags = (m->MacroFlags & ~0xF) | (MacroDefaultCheckBox->Checked() ? 1 : 0) |
                    (MacroRepeatCheckBox->Checked() ? 2 : 0) | (MacroFindStopCheckBox->Checked() ? 4 : 0) |
                    (MacroNoRedrawCheckBox->Checked() ? 8 : 0);
    m->MacroRepeat = MacroRepeatSpinEdit->Value();
    CloseWhenDone() = MacroCloseCheckBox->Checked();
    m->MacroText = text;
    // The history takes only real texts and file names; the two markers stand for content kept
    // elsewhere.
    if (!text.empty() && text != SRecordedMacro && text != SClipboardMacro) {
        // An earlier copy is removed before the insertion, so a reused text moves to the front
        // instead of appearing twice: storing C into A, B, C gives C, A, B.
        const int at = m->MacroList.IndexOf(text);
        if (at >= 0)
            m->MacroList.Delete(at);
        m->MacroList.Insert(0, text);
        // The list is ordered by last use, so trimming from the end to 32 entries drops the ones
        // unused for longest.
        while (m->MacroList.Count() > 32)
            m->MacroList.Delete(m->MacroList.Count() - 1);
    }
}

void TMacroRunForm::Run()
{
    // An empty box neither runs nor stores anything, so the last used text survives.
    if (MacroComboBox->Text().empty())
        return;
    Store();
    RunMacroText(FWindow);
    if (CloseWhenDone())
        Hide();
}

void TMacroRunForm::CloseDialog()
{
    Store();
    Hide();
}

void ShowMacroRunForm(TChildForm& window)
{
    TMacroRunForm* form = MacroRunFormOf(window);
    if (!form)
        form = window.Make<TMacroRunForm>(window);
    // Runs at every call, even when the dialog is already showing, so the box then starts over
    // from the settings.
    form->Fill();
    form->Show();
    // A hidden window cannot take the focus, so this follows Show. With everything selected,
    // typing replaces the offered text.
    form->MacroComboBox->SetFocus();
    form->MacroComboBox->SelectAll();
}

// Recognizes the dialog by its type, so no separate pointer has to be kept in step with its
// lifetime. ShowMacroRunForm makes one only when none is found, so the first match is enough.
TMacroRunForm* MacroRunFormOf(const TChildForm& window)
{
    // The window owns it: found among the window's components, so it goes with the window.
    for (int i = 0; i < window.ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TMacroRunForm*>(window.Components(i)))
            return form;
    return nullptr;
}
