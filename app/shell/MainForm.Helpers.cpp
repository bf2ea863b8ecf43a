// TVeskForm: the owner of message boxes, the clipboard switch, the spell checker, private fonts and
// plug-in discovery, and the main form's side of the command-line rules.
#include "MainForm.h"
#include "DictionaryRead.h"
#include "ShellMessages.h"

#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "MainState.h"
#include "app/shell/MainInFiles.h"
#include "app/shell/PluginDiscovery.h"
#include "ShellGlobals.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/Path.h"
#include "editor/input/ClipbrdNotifier.h"
#include "engine/language/HunSpell.h"
#include "editor/view/FontUtils.h"
#include "editor/view/SharedEngines.h"
#include "framework/Application.h"
#include "framework/Timer.h"
#include "framework/TrayIcon.h"

namespace {

// Puts the questions of file preparation to the user as message boxes. It holds no state, so
// PrepareFileToOpen makes one on the stack for each call.
class TMessageBoxPrepareUi final : public IPrepareFileUi {
public:
    void Warn(const String& text) override { Application().MessageBox(text, {}, MB_OK | MB_ICONWARNING); }
    bool AskYesNo(const String& text) override
    {
        // Only an explicit Yes counts: No, and a box that could not be shown, both give false.
        return Application().MessageBox(text, {}, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
};

} // namespace

// Picks the owner for a message box in steps. With no child form at all the proposed handle goes
// back unchanged, and this is the only case that uses it. Otherwise the thread's active window is
// taken, then the last active popup of the application window.
HWND TVeskForm::GetActiveFormHandle(HWND proposed)
{
    TChildForm* current = GetCurrentChildForm();
    if (!current)
        return proposed;
    HWND owner = ::GetActiveWindow();
    if (!owner)
        owner = ::GetLastActivePopup(Application().Handle());
    // GetLastActivePopup returns the handle it was given when there is no popup, so this test
    // catches that case as well as an active application window. The current child form then
    // becomes the owner.
    if (owner == Application().Handle())
        owner = reinterpret_cast<HWND>(WindowHandle(current));
    return owner;
}

// Nothing is read here: each change only sets up the timer again, and the work is left to the tick
// that CreateParts connects. The lower bound of 1 also protects the cast, since a negative delay
// would turn into a huge unsigned interval.
void TVeskForm::ClipboardChanged()
{
    // The retries belong to one clipboard change, so a new change starts counting from zero.
    FClipbrdRetries = 0;
    // A delay of 0 is "at once": a timer of no interval would never tick and the copy never be taken.
    ClipbrdTimer->SetInterval(static_cast<unsigned>(std::max(FState->Settings.Options.ClipbrdDelay, 1)));
    ClipbrdTimer->SetEnabled(true);
}

bool TVeskForm::GetClipbrdEnabled() const { return ClipbrdNotifier && ClipbrdNotifier->Active(); }

// ReleaseParts calls this even after a creation that failed early, when the notifier may not exist
// yet.
void TVeskForm::SetClipbrdEnabled(bool enabled)
{
    if (ClipbrdNotifier)
        ClipbrdNotifier->SetActive(enabled);
}

void TVeskForm::CreateSpellChecker()
{
    // The assignment below frees any earlier checker, so the global is cleared first and never
    // points at a freed one.
    SpellChecker = nullptr;
    FSpellChecker = std::make_unique<THunSpell>();
    SpellChecker = FSpellChecker.get();
    // CreateParts calls this before it reads the settings, so this is still the start value there;
    // ReadSettings sets the flag on the checker again.
    SpellChecker->IgnoreUpperCase = FState->Settings.IgnoreUpperCase;
    // The user's words sit beside the settings file: Vesk.ini gives Vesk.dic. Without a settings
    // path the checker keeps no such file name.
    if (!SettingsFilePath().empty())
        SpellChecker->UserWordFile = ChangeFileExt(SettingsFilePath(), u".dic");
}

// Called on every idle, so it must cost nothing when there is nothing to do. It starts a read only
// with a name due, no other read running, a checker to read for and a window that can receive
// VM_DICTIONARYREAD, which WndProc passes on to DictionaryRead.
void TVeskForm::StartDictionaryRead()
{
    if (FDictionaryDue.empty() || FDictionaryRead || !FSpellChecker || !HandleAllocated())
        return;
    // The exchange empties the due name while handing it over, so later idles do not start the
    // same read again.
    FDictionaryRead = std::make_unique<TDictionaryRead>(std::exchange(FDictionaryDue, String()), *FSpellChecker,
                                                        Handle(), VM_DICTIONARYREAD);
}

void TVeskForm::DictionaryRead()
{
    if (!FDictionaryRead)
        return;
    // The result is taken out and the reader dropped before any check, so a result that is refused
    // below does not block the next read.
    std::unique_ptr<THunSpell> read = FDictionaryRead->Take();
    FDictionaryRead.reset();
    // A dictionary opened meanwhile (spelling switched on, another one chosen) is the user's and stays.
    if (!read || !read->Opened() || !FSpellChecker || FSpellChecker->Opened() || SpellChecker != FSpellChecker.get())
        return;
    // The new checker was made apart from the current one, whose settings may have changed during
    // the read, so they are carried over now.
    read->IgnoreUpperCase = FSpellChecker->IgnoreUpperCase;
    read->UserWordFile = FSpellChecker->UserWordFile;
    // The global moves to the new checker first, because the assignment after it frees the old
    // one. It also has to come before the move, which leaves the local pointer null.
    SpellChecker = read.get();
    FSpellChecker = std::move(read);
    RepaintEditors();
}

void TVeskForm::LoadPrivateFonts(const String& folder)
{
    // The old fonts go before the new set is built; a plain assignment would build the new set
    // while the old one still existed.
    FPrivateFonts.reset();
    FPrivateFonts = std::make_unique<TPrivateFonts>(folder);
    FState->PrivateFontFiles = FPrivateFonts->Paths();
}

void TVeskForm::LoadPlugins(const String& folder)
{
    // The list is the plug-in host's or the program's own, as CreateParts chose, and is null once
    // ReleaseParts has run.
    if (IPluginList* plugins = FState->Settings.Plugins)
        LoadPluginsFrom(*plugins, folder);
}

// The command-line rules' questions.

const IShellPaths& TVeskForm::Paths() const { return SystemShellPaths(); }

void TVeskForm::ShowTrayIcon()
{
    // The option changes together with the icon, so the settings record agrees with what is on the
    // screen.
    FState->Settings.Options.TrayIcon = true;
    TrayIcon->SetVisible(true);
}

// The main form's find-in-files dialogs live with the editor windows (MainInFiles.h).
void TVeskForm::ShowFindInFilesDialog(bool replace)
{
    if (FStart.InFiles)
        FStart.InFiles->ShowDialog(replace);
}

void TVeskForm::SetFindInFilesDialogPath(bool replace, const String& mask, const String& folder)
{
    if (FStart.InFiles)
        FStart.InFiles->SetDialogPath(replace, mask, folder);
}

TFileEncoding TVeskForm::CodePageToFileEncoding(int codePage) const { return FileEncodingOfCodePage(codePage); }

bool TVeskForm::PrepareFileToOpen(String& path, TFileEncoding encoding)
{
    TMessageBoxPrepareUi ui;
    // The leading :: is needed: inside the class the bare name finds this member, not the free
    // function. The path is passed by reference, so the caller sees any change made to it.
    return ::PrepareFileToOpen(path, encoding, static_cast<TFileEncoding>(FState->Settings.Options.DefaultEncoding), ui,
                               SystemShellPaths());
}

String TVeskForm::GetExactPathName(const String& path) const
{
    // An empty result means no exact name was found; the caller then gets its own path back, never
    // an empty one for a path that had text.
    const String exact = ::GetExactPathName(path);
    return exact.empty() ? path : exact;
}

TEditorForm* TVeskForm::OpenFile(const TOpenFileArgs& request)
{
    if (!FWindows)
        return nullptr;
    // A macro text another process handed over asks before it runs, as its macro file does.
    TOpenFileArgs handed = request;
    handed.HandedOver = FReceiver.Processor().DrainingHandOff();
    return FWindows->OpenFile(handed);
}

bool TVeskForm::ClosingAll() const { return End().ClosingAll; }

// The state of the program's end is shared with the editor windows when they offer one, otherwise
// it is the form's own. Callers always get a valid object, and both overloads must choose alike,
// or ClosingAll and FormDestroy could read different states.
TProgramEnd& TVeskForm::End()
{
    TProgramEnd* shared = FWindows ? FWindows->ProgramEnd() : nullptr;
    return shared ? *shared : FOwnEnd;
}

const TProgramEnd& TVeskForm::End() const
{
    const TProgramEnd* shared = FWindows ? FWindows->ProgramEnd() : nullptr;
    return shared ? *shared : FOwnEnd;
}

void TVeskForm::BringMainWindowToFront() { ::SetForegroundWindow(Handle()); }

bool TVeskForm::WorkspaceEnabled() const { return FState->Settings.Options.WorkspaceEnabled; }

int TVeskForm::WindowCount() const { return ChildForms ? ChildForms->Count() : 0; }

void TVeskForm::RestoreWorkspace()
{
    // A question of the restore lets a second start's hand-off in: its files open after the restore,
    // never in a second restore nested in this one.
    if (FWindows)
        FReceiver.Processor().RunHeld([this] { FWindows->RestoreWorkspace(); });
}

TChildForm* TVeskForm::WindowOnCurrentDesktop() const
{
    bool noneFound = true;
    HWND window = FindWindowOnCurrentDesktop(noneFound);
    // The flag decides, not the handle: with nothing found no lookup is made.
    return noneFound ? nullptr : FindWindowByHandle(reinterpret_cast<uintptr_t>(window));
}
uintptr_t TVeskForm::WindowHandle(TChildForm* window) const { return FWindows ? FWindows->WindowHandle(window) : 0; }
TChildForm* TVeskForm::FindWindowByHandle(uintptr_t handle) const
{
    return FWindows ? FWindows->FindWindowByHandle(handle) : nullptr;
}
TChildForm* TVeskForm::LastActivatedWindow() const { return ChildFormsByActivation ? ChildFormsByActivation->Last() : nullptr; }
// Indexes follow the activation order. With three windows 0 to 2 are valid, 2 being the one
// LastActivatedWindow returns, and 3 or -1 gives 0.
uintptr_t TVeskForm::WindowHandleByActivation(int index) const
{
    if (!ChildFormsByActivation || index < 0 || index >= ChildFormsByActivation->Count())
        return 0;
    return WindowHandle(ChildFormsByActivation->Get(index));
}
TChildForm* TVeskForm::WindowOfDocument(TEditorForm* document) const
{
    return FWindows ? FWindows->WindowOfDocument(document) : nullptr;
}

int TVeskForm::OpenIn() const { return FState->Settings.Options.OpenIn; }

void TVeskForm::ActivateWindow(TChildForm* window)
{
    if (FWindows)
        FWindows->ActivateWindow(window);
}

void TVeskForm::RunMacroFile(TChildForm* window, const String& fileName)
{
    // The processor's state is read at the time of the call, so the window side learns whether
    // this macro came from another process's hand-off.
    if (FWindows && window)
        FWindows->RunMacroFile(window, fileName, FReceiver.Processor().DrainingHandOff());
}

void TVeskForm::FindInFilesFromCommandLine(const TFindInFilesOptions& options)
{
    if (FStart.InFiles)
        FStart.InFiles->RunFromCommandLine(options, CommandLine().HandingOver);
}

void TVeskForm::ReplaceInFilesFromCommandLine(const TFindInFilesOptions& options)
{
    if (FStart.InFiles)
        FStart.InFiles->RunFromCommandLine(options, CommandLine().HandingOver);
}

void TVeskForm::ShowWarning(const String& text) { Application().MessageBox(text, {}, MB_OK | MB_ICONWARNING); }
