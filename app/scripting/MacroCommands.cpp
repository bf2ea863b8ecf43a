// The Macros commands of an editor window, the runs they start and the Macros menu.
#include "MacroCommands.h"

#include "app/common/TextHelpers.h"
#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"
#include "app/scripting/ActiveScriptSite.h"
#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroFiles.h"
#include "app/scripting/MacroForms.h"
#include "app/scripting/MacroIcons.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroRun.h"
#include "app/scripting/MacroForm.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/QuickMacro.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/ImageLists.h"
#include "app/shell/MainInterface.h"
#include "app/common/FormLists.h"
#include "app/window/ActionBinding.h"
#include "app/window/ActionTable.h"
#include "app/window/ChildForm.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DynamicActions.h"
#include "app/window/ItemActions.h"
#include "app/window/MacroHooks.h"
#include "app/window/WindowPopups.h"
#include "app/window/ToolBarLayout.h"
#include "ui/controls/FileDialogsEx.h"
#include "ui/controls/ToolBarEx.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/Path.h"
#include "editor/input/Clipboard.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/SaveTextFile.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"

#include <set>

namespace {

// Carries out the macro commands of editor windows: recording, running, saving and choosing the
// current macro, event and command-line runs, and edits of the macro list. The current macro lives
// in the shared settings as a file name or a quick macro text, and the file name is looked at
// first. Runs are described by a TMacroRunRequest and handed to RunWindowMacro, usually after a
// test that the window is not busy. Changes of the list pass through shared update code that
// brings all windows in line. Dialogs and the clipboard are reached through MacroCommandUi, and
// TMacroHost offers the whole to the windows.
TMacroSettings* MacroSettings() { return ChildFormHost ? &ChildFormHost->Settings().Macro : nullptr; }

int Ask(TChildForm& window, const String& text, UINT flags) { return MacroCommandUi().MessageBox(window, text, flags); }

void WarnPathNotFound(TChildForm& window, const String& fileName)
{
    Ask(window, Format(SMacroPathNotFound, {fileName}), MB_OK | MB_ICONWARNING);
}

// A run is refused while one runs in the window or while it records.
bool Busy(TChildForm& window) { return RunningMacro(window) || window.Recording(); }

// The missing files of event macros reported in this run of the program. Events come without the user
// asking for them, the idle one after every idle moment: each missing file is reported once, and again
// only after it was found and then went missing anew.
std::set<String>& ReportedMissingEventMacros()
{
    static std::set<String> files;
    return files;
}

// Up while the report of a missing event macro shows: its box serves messages, and the idle moments
// and events met there run no event macros underneath it.
bool EventMacroWarningUp = false;

void RefreshActions(TChildForm& window)
{
    if (TEditorForm* document = window.GetActiveEditor())
        document->UpdateChildActions();
}

// After a run: the active document's main pane paints what is pending, its actions (and for dialog
// and event runs the status bar) are brought up to date.
void RefreshAfterRun(TChildForm& window, bool statusBar)
{
    // Asked for after the run, since the macro may have closed the document or switched to
    // another.
    TEditorForm* document = window.GetActiveEditor();
    if (!document)
        return;
    if (document->NotePad && document->NotePad->HandleAllocated())
        ::UpdateWindow(document->NotePad->Handle());
    document->UpdateChildActions();
    if (statusBar)
        document->UpdateStatusBar();
}

TMacroRunResult RunFile(TChildForm& window, const String& fileName)
{
    TMacroRunRequest request;
    request.IsFile = true;
    request.FileName = fileName;
    request.EditOnError = true;
    return RunWindowMacro(window, request);
}

// The text of the current quick macro: the clipboard's for the clipboard marker.
String QuickMacroText(const TMacroSettings& m)
{
    return m.QuickMacro == SClipboardMacro ? MacroCommandUi().ClipboardText() : m.QuickMacro;
}

// A run with the dialog's flags: repeat while each run succeeds, the find-stop flag and no redraw;
// everything is undone afterwards even when a run raises.
void RunWithFlags(TChildForm& window, const std::function<TMacroRunResult()>& runOnce)
{
    // The settings must exist by now: the reference is taken without a test.
    const TMacroSettings& m = *MacroSettings();
    // Read once, before the first run, so a macro that changes the settings does not alter the
    // runs in progress. With MacroFlags 10 (2 + 8) and MacroRepeat 3 there are up to three runs
    // without redraw; without bit 2 there is one run, whatever MacroRepeat holds.
    const bool repeat = (m.MacroFlags & 2) != 0, noRedraw = (m.MacroFlags & 8) != 0;
    const int times = repeat ? m.MacroRepeat : 1;
    FindStopMacro() = (m.MacroFlags & 4) != 0;
    if (noRedraw)
        window.BeginUpdate();
    // Keeps its own copy of the flag so that EndUpdate is called exactly when BeginUpdate was. The
    // find-stop flag goes back to false, not to an earlier value.
    struct TUndo {
        TChildForm& Window;
        bool NoRedraw;
        ~TUndo()
        {
            if (NoRedraw)
                Window.EndUpdate();
            FindStopMacro() = false;
        }
    } undo{window, noRedraw};
    for (int i = 0; i < times; ++i) {
        // A result with ScriptAbortCode does not end the repeats by its code alone; any other
        // nonzero code does, as does a run that did not start, did not succeed or was stopped.
        const TMacroRunResult result = runOnce();
        if (!result.Started || !result.Succeeded || result.Stopped ||
            (result.ErrorCode != 0 && result.ErrorCode != ScriptAbortCode))
            break;
    }
}

// The Macros menu of the menu bar: the popup whose items hold the customise command.
TMenuItem* MacrosMenu(TChildForm& window, int& customizeIndex)
{
    // The menu is recognised by the action name, not by a caption. customizeIndex is written only
    // on a hit, and RefreshMacrosMenu replaces all items behind that position.
    for (int i = 0; i < window.ComponentCount(); ++i) {
        auto* popup = dynamic_cast<TPopupMenu*>(window.Components(i));
        if (!popup)
            continue;
        TMenuItem& items = *popup->Items();
        for (int k = 0; k < items.Count(); ++k)
            if (const TAction* action = items.Items(k)->Action(); action && action->Name == u"MacrosCustomizeAction") {
                customizeIndex = k;
                return &items;
            }
    }
    return nullptr;
}

TMenuItem* ItemOfAction(TMenuItem& menu, StringView name)
{
    for (int i = 0; i < menu.Count(); ++i)
        if (const TAction* action = menu.Items(i)->Action(); action && action->Name == name)
            return menu.Items(i);
    return nullptr;
}

TSharedImageLists* SharedImages() { return ChildFormHost ? ChildFormHost->ImageLists() : nullptr; }

void UpdateAllWindowsMacroActions()
{
    if (!ChildForms)
        return;
    // The actions follow the list first; then the popup items and tool buttons made earlier are
    // dropped, and the Macros bar is built last from the new state.
    for (int i = 0; i < ChildForms->Count(); ++i) {
        TChildForm* window = ChildForms->Get(i);
        window->ItemActions().UpdateMacroActions();
        window->FreeBuiltPopupItems();
        window->FreeUnusedToolButtons();
        window->BuildMacrosBar();
    }
}

// The list changed: every window's macro actions, bars and menus follow, and the window the change came
// from keeps its Standard bar as it now is (a button of a removed macro is gone from it for good).
void MacroListChanged(TChildForm* window)
{
    // The update must come before the save, or the bar would be stored as it was before the
    // change. With a null window no bar is saved.
    UpdateAllWindowsMacroActions();
    if (TToolBarEx* bar = window ? window->ToolBar(TWindowBar::Standard) : nullptr)
        SaveToolBar(*bar);
}

void MacrosRecord(TChildForm& window)
{
    if (!window.GetActiveEditor() || !MacroSettings())
        return;
    TMacroRecorder& recorder = window.MacroRecorder();
    // One command both starts and stops. Busy is not asked here because it is true while the
    // window records, which would make stopping impossible.
    if (recorder.Recording())
        recorder.Stop(MacroSettings()->QuickMacro, MacroSettings()->MacroFileName);
    else
        recorder.Start();
    RefreshActions(window);
}

void MacrosRun(TChildForm& window)
{
    TMacroSettings* m = MacroSettings();
    if (!m || Busy(window))
        return;
    // The file goes before the quick macro. A missing file is forgotten after the warning, so the
    // next Run does not stumble over it again.
    if (!m->MacroFileName.empty()) {
        if (!FileExistsSafe(m->MacroFileName)) {
            WarnPathNotFound(window, m->MacroFileName);
            m->MacroFileName.clear();
            RefreshActions(window);
            return;
        }
        (void)RunFile(window, m->MacroFileName);
    } else if (!m->QuickMacro.empty()) {
        const String text = QuickMacroText(*m);
        if (text.empty())
            return;
        String rest;
        uint8_t code = ecJScriptChakra;
        ParseQuickMacro(text, rest, code);
        TMacroRunRequest request;
        request.Text = rest;
        request.EngineCode = code;
        (void)RunWindowMacro(window, request);
    } else {
        return;
    }
    RefreshAfterRun(window, false);
}

void MacrosSave(TChildForm& window)
{
    TMacroSettings* m = MacroSettings();
    // Only a quick macro can be saved this way; a current macro that is a file already has its
    // place on disk.
    if (!m || Busy(window) || !m->MacroFileName.empty() || m->QuickMacro.empty() || !window.GetActiveEditor())
        return;
    const String text = QuickMacroText(*m);
    if (text.empty())
        return;
    String rest;
    uint8_t code = ecJScriptChakra;
    ParseQuickMacro(text, rest, code);
    // The index counts from 1 and has to follow the order of the entries in SMacroFileFilter: a
    // Python text preselects entry 4, and codes not listed keep entry 1.
    int filter = 1;
    switch (code) {
    case ecPerlScript: filter = 2; break;
    case ecPHPScript: filter = 3; break;
    case ecPython: filter = 4; break;
    case ecRubyScript: filter = 5; break;
    case ecVBScript: filter = 6; break;
    default: break;
    }
    String fileName;
    if (MacroCommandUi().FileDialog(window, true, fileName, filter, LastMacroDir())) {
        ::SetLastError(ERROR_SUCCESS); // a failure that sets no reason must not show an older one
        // The whole text is written, not rest, so the language prefix that ParseQuickMacro splits
        // off stays in the file.
        if (SaveTextFile(fileName, text, feUTF8BOM)) {
            // The saved file replaces the quick macro as the current macro, so later runs read the
            // file.
            SetMacroFile(window, fileName);
        } else {
            // The system's reason, as it stands right after the failed write (a full disk, a file
            // another program holds, no access), never a guess.
            const String reason = ::GetLastError() != ERROR_SUCCESS ? LastSystemErrorText() : String();
            Ask(window, Format(SMacroUnwritable, {fileName}) + (reason.empty() ? String() : u"\r\n\r\n" + reason),
                MB_OK | MB_ICONWARNING);
        }
    }
    RefreshActions(window);
}

void MacrosEdit(TChildForm& window)
{
    TMacroSettings* m = MacroSettings();
    if (!m || Busy(window) || !window.GetActiveEditor())
        return;
    if (!m->MacroFileName.empty()) {
        if (FileExistsSafe(m->MacroFileName)) {
            if (Main)
                Main->ProcessCommandLineArg(&window, m->MacroFileName, feNone, -1, -1);
        } else {
            WarnPathNotFound(window, m->MacroFileName);
            m->MacroFileName.clear();
        }
        RefreshActions(window);
        return;
    }
    if (m->QuickMacro.empty()) {
        RefreshActions(window);
        return;
    }
    // Remembered before OpenFile, which can make the new document the active one; the actions of
    // this one are updated at the end.
    TEditorForm* original = window.GetActiveEditor();
    const String text = QuickMacroText(*m);
    if (text.empty() || !Main)
        return;
    // The parse serves only to find the syntax mode. The new document receives the full text with
    // its prefix, and rest is not used.
    String rest;
    uint8_t code = ecJScriptChakra;
    ParseQuickMacro(text, rest, code);
    String mode = u"JavaScript";
    switch (code) {
    case ecPerlScript: mode = u"Perl"; break;
    case ecPHPScript: mode = u"PHP"; break;
    case ecPython: mode = u"Python"; break;
    case ecRubyScript: mode = u"Ruby"; break;
    case ecVBScript: mode = u"VBScript"; break;
    default: break;
    }
    if (TEditorForm* document = Main->OpenFile(&window, String(), feNone, -1, -1, false, mode, 0, {}, {}, true);
        document && document->NotePad) {
        // One undo step replaces the new document's text.
        document->NotePad->SelectAll();
        document->NotePad->SetSelText(text);
    }
    if (original)
        original->UpdateChildActions();
}

void MacrosSelect(TChildForm& window)
{
    TMacroSettings* m = MacroSettings();
    if (!m || Busy(window) || !window.GetActiveEditor())
        return;
    String fileName;
    int filter = 1;
    // The dialog opens in the folder of the current macro file, or in the last one used when there
    // is no such file.
    const String folder = m->MacroFileName.empty() ? LastMacroDir() : ExtractFilePath(m->MacroFileName);
    if (MacroCommandUi().FileDialog(window, false, fileName, filter, folder))
        SetMacroFile(window, fileName);
    RefreshActions(window);
}

void MacrosSelectThis(TChildForm& window)
{
    TEditorForm* document = window.GetActiveEditor();
    if (!MacroSettings() || Busy(window) || !document)
        return;
    // Runs go by file name, so a document never saved, or whose file is gone from disk, cannot
    // become the current macro.
    if (!document->FileName().empty() && FileExistsSafe(document->FileName()))
        SetMacroFile(window, document->FileName());
    RefreshActions(window);
}

// The macro the list dialog selects first: the one whose button or item the tool-bar popup menu was
// opened on, when the command came from that menu's customise item; else none.
int MacroToSelect(TChildForm& window)
{
    const TAction* self = window.Action(u"MacrosCustomizeAction");
    const TWindowPopups& popups = window.Popups();
    // The command has other starting points, such as the menu bar, where no macro is meant. Only
    // the item of the tool-bar popup menu leads on to the lookup.
    if (!self || !self->ActionComponent || self->ActionComponent != popups.ItemMenuItems().MacrosCustomizePopupMenuItem)
        return -1;
    const auto* macro = dynamic_cast<const TMacroAction*>(popups.PopupMenu2()->PopupComponent());
    // The action's HelpContext is its command identifier: CMDID_MACROS + 2 selects index 2, the
    // third macro. A popup opened on anything but a macro gives -1.
    return macro ? macro->HelpContext - CMDID_MACROS : -1;
}

void MacrosCustomize(TChildForm& window)
{
    // EditMacroList fills this only when the dialog is accepted, so after a cancel nothing is
    // opened.
    std::vector<String> files;
    EditMacroList(window, files, MacroToSelect(window));
    if (Main)
        for (const String& file : files)
            Main->ProcessCommandLineArg(&window, file, feNone, -1, -1);
}

// The window's dictionary, owned by the window so it goes with it.
class TWindowDictionary final : public TComponent {
public:
    using TComponent::TComponent;
    // Stays empty until GetWindowDictionary creates the object; later calls hand out the same one.
    TDispatch Dictionary;
};

} // namespace

TDispatch GetWindowDictionary(TChildForm& window)
{
    TWindowDictionary* holder = nullptr;
    // The holder is found by its type. One is made only when the search finds none, so the window
    // keeps a single dictionary.
    for (int i = 0; i < window.ComponentCount() && !holder; ++i)
        holder = dynamic_cast<TWindowDictionary*>(window.Components(i));
    if (!holder)
        holder = window.Make<TWindowDictionary>();
    // Tested apart from the holder: if creating the object fails, the empty holder stays with the
    // window and the next call tries again.
    if (!holder->Dictionary)
        holder->Dictionary = CreateOleObject(u"Scripting.Dictionary");
    return holder->Dictionary;
}

TMacroCommandUi& MacroCommandUi()
{
    // Built on the first call and returned by reference, so single functions can be replaced. The
    // commands test ShowRunDialog and CustomizeDialog before use, but MessageBox, ClipboardText
    // and FileDialog are called untested and must stay set.
    static TMacroCommandUi ui = [] {
        TMacroCommandUi u;
        u.MessageBox = [](TChildForm&, const String& text, UINT flags) { return Application().MessageBox(text, {}, flags); };
        u.ClipboardText = [] { return GetClipboardText(); };
        u.ShowRunDialog = [](TChildForm& window) { ShowMacroForm(window); };
        u.CustomizeDialog = [](TChildForm& window, TMacroItems& macros, std::vector<String>& files, int index) {
            return ExecuteMacroCustomizeDialog(&window, macros, files, index);
        };
        u.FileDialog = [](TChildForm& window, bool save, String& fileName, int& filterIndex, const String& folder) {
            if (save) {
                // The item dialog, as the program's other saves show it.
                TFileSaveDialogPlain dialog(nullptr);
                dialog.SetFilter(SMacroFileFilter);
                dialog.FileTypeIndex = filterIndex;
                dialog.DefaultExtension = u"js";
                dialog.DefaultFolder = folder;
                dialog.FileName = fileName;
                // After a cancel the function returns here, before fileName and filterIndex are
                // touched; the caller's values change only on acceptance. The open branch below
                // does the same.
                if (!dialog.Execute(window.HandleAllocated() ? window.Handle() : nullptr))
                    return false;
                fileName = dialog.FileName;
                filterIndex = dialog.FileTypeIndex;
                return true;
            }
            auto dialog = std::make_unique<TOpenDialog>(nullptr);
            dialog->Filter = SMacroFileFilter;
            dialog->FilterIndex = filterIndex;
            dialog->DefaultExt = u"js";
            dialog->InitialDir = folder;
            dialog->Options = OpenOption::ofHideReadOnly | OpenOption::ofNoChangeDir | OpenOption::ofEnableSizing |
                              OpenOption::ofFileMustExist;
            if (!dialog->Execute(window.HandleAllocated() ? window.Handle() : nullptr))
                return false;
            fileName = dialog->FileName;
            filterIndex = dialog->FilterIndex;
            return true;
        };
        return u;
    }();
    return ui;
}

String& LastMacroDir()
{
    // Empty at each start of the program; SetMacroFile sets it to the folder of the file chosen
    // last.
    static String folder;
    return folder;
}

bool& FindStopMacro()
{
    // Raised by RunWithFlags only while its own runs last, so macros started in other ways
    // normally find it false.
    static bool stop = false;
    return stop;
}

void SetMacroFile(TChildForm& window, const String& fileName)
{
    TMacroSettings* m = MacroSettings();
    if (!m)
        return;
    m->MacroFileName = fileName;
    LastMacroDir() = ExtractFilePath(fileName);
    // Keeps a single current macro: a quick macro left here would come back as soon as the file
    // name is cleared.
    m->QuickMacro.clear();
    // A file already in the list only becomes current; without this test each choice would add it
    // once more and rebuild all windows for nothing.
    if (MacroItems().Find(fileName))
        return;
    TMacro& macro = MacroItems().Add();
    macro.SetFileName(fileName);
    if (TSharedImageLists* images = SharedImages())
        LoadMacroIcon(macro, *images, images->DarkIcons);
    MacroListChanged(&window);
}

void MacroActionExecute(TChildForm& window, TAction& sender)
{
    auto* action = dynamic_cast<TMacroAction*>(&sender);
    TMacroSettings* m = MacroSettings();
    if (!action || !m || Busy(window))
        return;
    // A macro started from its button or menu item becomes the current one, so the Run command
    // repeats it. A quick macro may stay in the settings, since MacrosRun looks at the file name
    // first.
    m->MacroFileName = action->FileName;
    if (!FileExistsSafe(action->FileName)) {
        WarnPathNotFound(window, action->FileName);
        m->MacroFileName.clear();
        return;
    }
    (void)RunFile(window, action->FileName);
    RefreshAfterRun(window, false);
}

void RunQuickMacro(TChildForm& window, const String& text, uint8_t engineCode)
{
    // Expects text already freed of its prefix, with the code found for it. Busy is not tested
    // here, so callers do that first, as RunMacroText does.
    if (text.empty())
        return;
    // Capturing text by reference is enough because RunWithFlags makes all its calls before it
    // returns.
    RunWithFlags(window, [&window, &text, engineCode] {
        TMacroRunRequest request;
        request.Text = text;
        request.EngineCode = engineCode;
        request.EditOnError = false; // no file to open
        return RunWindowMacro(window, request);
    });
    RefreshAfterRun(window, true);
}

void RunMacroText(TChildForm& window)
{
    TMacroSettings* m = MacroSettings();
    if (!m || Busy(window))
        return;
    const bool setDefault = (m->MacroFlags & 1) != 0;
    const String& text = m->MacroText;
    // The recorded entry means the current quick macro, run unparsed with the default engine. If
    // that quick macro is itself the clipboard marker, nothing runs. With no quick macro at all,
    // the text goes on to the tests below.
    if (text == SRecordedMacro && !m->QuickMacro.empty()) {
        if (m->QuickMacro != SClipboardMacro)
            RunQuickMacro(window, m->QuickMacro, ecJScriptChakra);
        return;
    }
    if (text == SClipboardMacro) {
        if (setDefault) {
            // The marker is stored, not the clipboard's text, so each later Run reads the
            // clipboard as it is then. This happens even if the clipboard is empty now.
            m->QuickMacro = text;
            m->MacroFileName.clear();
        }
        const String clip = MacroCommandUi().ClipboardText();
        if (clip.empty())
            return;
        String rest;
        uint8_t code = ecJScriptChakra;
        ParseQuickMacro(clip, rest, code);
        RunQuickMacro(window, rest, code);
        return;
    }
    String rest;
    uint8_t code = ecJScriptChakra;
    // The result tells the two remaining cases apart: true means the text is a macro in itself,
    // false that it names a file.
    if (ParseQuickMacro(text, rest, code)) {
        if (setDefault) {
            m->QuickMacro = text;
            m->MacroFileName.clear();
        }
        RunQuickMacro(window, rest, code);
        return;
    }
    // A file; a relative name is taken from the program's folder without changing the current one.
    const String fileName = ExpandFileNameFrom(ExtractFilePath(MacroPlace().ProgramFileName), text);
    if (!FileExistsSafe(fileName)) {
        WarnPathNotFound(window, fileName);
        return;
    }
    // Done only once the file is known to exist, so a mistyped name does not replace the current
    // macro. Unlike SetMacroFile, this leaves the macro list as it is.
    if (setDefault) {
        m->QuickMacro.clear();
        m->MacroFileName = fileName;
    }
    RunWithFlags(window, [&window, &fileName] { return RunFile(window, fileName); });
    RefreshAfterRun(window, true);
}

void RunMacroFile(TChildForm& window, const String& fileName)
{
    if (Busy(window))
        return;
    // Tested before the question below, so the user is not asked to confirm a file that is not
    // there.
    if (!FileExistsSafe(fileName)) {
        WarnPathNotFound(window, fileName);
        return;
    }
    // A macro named by whoever started the program may come from anywhere: Enter declines.
    if (!MacroItems().Find(fileName) &&
        Ask(window, Format(SConfirmCommandLineMacro, {fileName}), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    // The accepted file joins the macro list here, so the next start with the same name finds it
    // there and asks no question.
    SetMacroFile(window, fileName);
    (void)RunFile(window, fileName);
    RefreshAfterRun(window, false);
}

void RunEventMacros(TChildForm& window, int32_t events)
{
    if (Busy(window) || EventMacroWarningUp)
        return;
    // The list may change while a macro runs: each step looks at the list as it is then.
    for (int i = 0; i < MacroItems().Count(); ++i) {
        const TMacro& macro = MacroItems().Item(i);
        // A macro needs the enabled flag and at least one of the events asked for. The flag is
        // masked out of the second test; otherwise a caller passing it along would match every
        // enabled macro.
        if (!(macro.Events & MacroEventsEnabled) || !(macro.Events & events & ~MacroEventsEnabled))
            continue;
        // A copy, because the run may change the list and leave the reference to the macro
        // pointing at nothing.
        const String fileName = macro.FileName();
        if (!FileExistsSafe(fileName)) {
            if (ReportedMissingEventMacros().insert(fileName).second) {
                struct WarningUp {
                    WarningUp() { EventMacroWarningUp = true; }
                    ~WarningUp() { EventMacroWarningUp = false; }
                } up;
                WarnPathNotFound(window, fileName);
            }
            continue;
        }
        ReportedMissingEventMacros().erase(fileName);
        // Some events can come while no document is open. Only a macro that took the window from a
        // document to none ends the loop.
        const bool hadDocument = window.GetActiveEditor() != nullptr;
        (void)RunFile(window, fileName);
        if (hadDocument && !window.GetActiveEditor())
            return; // the macro closed the last document
        RefreshAfterRun(window, true);
    }
}

void EditMacroList(TChildForm& window, std::vector<String>& files, int index)
{
    if (!MacroCommandUi().CustomizeDialog)
        return;
    // The dialog works on copies, so a cancel leaves both the list and the caller's files
    // untouched.
    TMacroItems copy(MacroItems());
    std::vector<String> chosen = files;
    if (!MacroCommandUi().CustomizeDialog(window, copy, chosen, index))
        return;
    files = std::move(chosen);
    // The old pictures go before the new list takes their place; the new list's are loaded afresh.
    TSharedImageLists* images = SharedImages();
    if (images)
        FreeMacroIcons(MacroItems(), *images);
    MacroItems().Assign(copy);
    if (images)
        LoadMacroIcons(MacroItems(), *images, images->DarkIcons);
    // The sum of the events is kept beside the list and has to be worked out again after each
    // change of it.
    if (TMacroSettings* m = MacroSettings())
        m->MacroEvents = MacroEventsOf(MacroItems());
    MacroListChanged(&window);
    // Comes last, when the list, the events and the tool bars all have their new state.
    if (ShellMain)
        ShellMain->WriteSettings(3);
}

void ReloadMacroIcons(TSharedImageLists& images)
{
    // Freeing has to come before loading, which gives the macros new pictures. The windows follow
    // because their actions carry the image index of each macro.
    FreeMacroIcons(MacroItems(), images);
    LoadMacroIcons(MacroItems(), images, images.DarkIcons);
    UpdateAllWindowsMacroActions();
}

// A macro file dropped on the Macros bar joins the list in front of the macro of the file before
// (empty: at the end), as one edit of the list, like an OK of the list dialog.
bool InsertDroppedMacro(const String& fileName, const String& before, TChildForm* window)
{
    TMacroItems& items = MacroItems();
    // A file can stand in the list once; a second drop changes nothing and reports false.
    if (items.Find(fileName))
        return false;
    int index = items.Count();
    // A name that is not in the list refuses the drop instead of falling back to the end.
    if (!before.empty()) {
        const TMacro* target = items.Find(before);
        if (!target)
            return false;
        // With macros A, B, C and before naming B the index is 1, giving A, new, B, C. An empty
        // before keeps index 3, the end.
        index = items.IndexOf(target);
    }
    TMacro& macro = items.Insert(index);
    macro.SetFileName(fileName);
    if (TSharedImageLists* images = SharedImages())
        LoadMacroIcon(macro, *images, images->DarkIcons);
    if (TMacroSettings* m = MacroSettings())
        m->MacroEvents = MacroEventsOf(items);
    MacroListChanged(window);
    if (ShellMain)
        ShellMain->WriteSettings(3);
    return true;
}

void RefreshMacrosMenu(TChildForm& window)
{
    // Serving waiting messages can close or switch documents, so the active document is asked for
    // only afterwards.
    Application().ProcessMessages();
    TEditorForm* document = window.GetActiveEditor();
    TMacroSettings* m = MacroSettings();
    if (!document || !m)
        return;
    document->UpdateChildActions();
    const bool running = RunningMacro(window) != nullptr;
    if (TAction* stop = window.Action(u"MacrosStopAction"))
        stop->SetVisible(running);
    String name;
    if (!m->MacroFileName.empty())
        name = EscapeMenuCaption(ExtractFileName(m->MacroFileName));
    else if (!m->QuickMacro.empty())
        name = GetMacroTextCaption(m->QuickMacro, m->QuickMacro);

    int customize = -1;
    TMenuItem* menu = MacrosMenu(window, customize);
    if (!menu)
        return;
    // The caption starts from the action's, not from the item's own, or the name would be added
    // again at each refresh. An action caption "Run" with test.js gives "Run test.js" every time,
    // and plain "Run" when no macro is current.
    for (const char16_t* actionName : {u"MacrosRunAction", u"MacrosEditAction"})
        if (TMenuItem* item = ItemOfAction(*menu, actionName)) {
            const String caption = item->Action()->Caption();
            item->SetCaption(name.empty() ? caption : caption + u" " + name);
        }
    // Clears what the last refresh added. It goes backwards because each deletion moves the later
    // items up: with the customise item at 5 and nine items, 8, 7 and 6 go. Each item is taken out
    // of the menu before the window, its owner, frees it.
    for (int i = menu->Count() - 1; i > customize; --i) {
        TMenuItem* item = menu->Items(i);
        menu->Delete(i);
        window.FreeComponent(item);
    }
    const auto separator = [&window, menu] {
        TMenuItem* item = window.Make<TMenuItem>();
        item->SetCaption(u"-");
        item->SetHint(u" ");
        menu->Add(item);
    };
    if (MacroItems().Count() > 0)
        separator();
    int n = 0;
    for (int i = 0; i < window.Actions()->ActionCount(); ++i) {
        auto* action = dynamic_cast<TMacroAction*>(window.Actions()->Actions(i));
        // The index addresses the macro list directly, so an action out of step with the list is
        // passed over here.
        if (!action || action->Index < 0 || action->Index >= MacroItems().Count())
            continue;
        const TMacro& macro = MacroItems().Item(action->Index);
        if (!macro.Visible)
            continue;
        if (macro.BeginGroup == 1 || macro.BeginGroup == 2)
            separator();
        TMenuItem* item = window.Make<TMenuItem>();
        item->SetAction(action);
        const String caption = action->Caption().empty() ? ExtractFileName(macro.FileName()) : action->Caption();
        // Only visible macros raise n, so the numbers run from 1 without gaps even when hidden
        // macros lie between.
        item->SetCaption(GetMenuNumberPrefix(++n) + EscapeMenuCaption(caption));
        // While a macro runs, MacroActionExecute would refuse the click anyway; the grey item
        // shows it.
        item->SetEnabled(!running);
        menu->Add(item);
    }
}

std::vector<TMacroActionItem> TMacroHost::Items()
{
    std::vector<TMacroActionItem> items;
    for (int i = 0; i < MacroItems().Count(); ++i) {
        // Hidden macros are passed on too, with their flag, so that positions here agree with
        // those of the macro list, which RefreshMacrosMenu reads by the action's index.
        const TMacro& macro = MacroItems().Item(i);
        const String shortHint = macro.Caption.empty() ? ExtractFileName(macro.FileName()) : macro.Caption;
        // The hint holds a short and a long part with a bar between: caption "Sort" and
        // C:\M\sort.js give "Sort|C:\M\sort.js", and without a caption the short part is
        // "sort.js".
        items.push_back({macro.RelativePath, macro.FileName(), macro.Caption, shortHint + u"|" + macro.FileName(),
                         macro.ImageIndex, macro.Visible, macro.BeginGroup});
    }
    return items;
}

void TMacroHost::ExecuteMacroAction(TChildForm& window, TAction& action) { MacroActionExecute(window, action); }

// The leading :: reaches the free function; without it the method would call itself without end.
void TMacroHost::RunEventMacros(TChildForm& window, int32_t events) { ::RunEventMacros(window, events); }

void TMacroHost::RunMacroText(TChildForm& window, const String& text, bool handedOver)
{
    if (Busy(window))
        return;
    // Unlike the free RunMacroText, this uses neither the dialog's flags nor the settings: the
    // text runs once and the current macro stays as it was.
    TMacroRunRequest request;
    ParseQuickMacro(text, request.Text, request.EngineCode); // without a prefix: all of it, as JScript
    if (request.Text.empty())
        return;
    request.EditOnError = false; // no file to open
    // Tells the runner whether the text came from another process or from this program's own
    // command line.
    request.Origin = handedOver ? TMacroOrigin::HandOff : TMacroOrigin::StartCommandLine;
    (void)RunWindowMacro(window, request);
    RefreshAfterRun(window, false);
}

void TMacroHost::StopMacro(TChildForm& window) { StopWindowMacro(window); }

void TMacroHost::RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver)
{
    ::RunCommandLineMacro(window, fileName, handedOver);
}

bool TMacroHost::InsertDroppedMacro(TChildForm& window, const String& fileName, const String& before)
{
    return ::InsertDroppedMacro(fileName, before, &window);
}

void TMacroHost::BindCommands(TChildForm& window)
{
    const TActionList& list = *window.Actions();
    // The handlers keep this plain pointer, so the window has to live as long as its actions can
    // fire.
    TChildForm* w = &window;
    BindAction(list, u"MacrosAction", [w] { RefreshMacrosMenu(*w); });
    BindAction(list, u"MacrosRecordAction", [w] { MacrosRecord(*w); });
    BindAction(list, u"MacrosRunAction", [w] { MacrosRun(*w); });
    BindAction(list, u"MacrosRunOptionsAction", [w] {
        // The dialog is kept shut while a macro runs or is recorded, since RunMacroText would
        // refuse its run.
        if (!Busy(*w) && w->GetActiveEditor() && MacroCommandUi().ShowRunDialog)
            MacroCommandUi().ShowRunDialog(*w);
    });
    BindAction(list, u"MacrosStopAction", [w] { UserStopsWindowMacro(*w); });
    BindAction(list, u"MacrosSaveAction", [w] { MacrosSave(*w); });
    BindAction(list, u"MacrosEditAction", [w] { MacrosEdit(*w); });
    BindAction(list, u"MacrosSelectAction", [w] { MacrosSelect(*w); });
    BindAction(list, u"MacrosSelectThisAction", [w] { MacrosSelectThis(*w); });
    BindAction(list, u"MacrosCustomizeAction", [w] { MacrosCustomize(*w); });
}

void RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver)
{
    // The program's own command line takes the path with the existence test and the confirmation,
    // which also makes the file the current macro.
    if (!handedOver) {
        RunMacroFile(window, fileName);
        return;
    }
    // Handed over by another process: the runner asks its own question first.
    TMacroRunRequest request;
    // This path leaves the current macro and the list alone; Origin is what makes the runner ask.
    request.IsFile = true;
    request.FileName = fileName;
    request.EditOnError = true;
    request.Origin = TMacroOrigin::HandOff;
    (void)RunWindowMacro(window, request);
}
