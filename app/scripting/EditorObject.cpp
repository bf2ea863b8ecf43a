// The editor object and the editors collection.
#include "EditorObject.h"

#include "app/common/EncodingValues.h"
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/scripting/DocumentObject.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroFiles.h"
#include "app/scripting/MacroRun.h"
#include "app/scripting/ServiceObjects.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/FileCommands.h"
#include "app/window/WindowCommands.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "framework/ActnList.h"
#include "framework/ComObj.h"
#include "base/SystemHandles_win.h"
#include "framework/StatusBar.h"
#include "framework/Thread.h"

#include <algorithm>

#undef FindText
#undef ReplaceText

namespace {

// Gives scripts an editor window: its documents and commands, opening and searching files, the
// settings file, and the running of further macros. Handlers reach the window through Window(),
// which answers null once it has closed, so they ask for it anew in each call. Searches and nested
// macros work through shared program state: the search settings are changed in place, and a nested
// run carries a level that limits recursion. The editors collection at the end keeps one such
// object for each open window and refreshes itself from ChildForms.
constexpr char16_t SRecursion[] = u"処理中に再帰が発生しました。";
constexpr char16_t SPathNotFound[] = u"指定されたパスが見つかりません。\r\n\r\n%s";
constexpr int MaxNestLevel = 256;

void RunMainForm(StringView action)
{
    (void)RunMainFormAction(action);
}

// Compares addresses only and never looks into the window, so a pointer to one that has been
// destroyed may be passed.
bool WindowOpen(const TChildForm* window) { return window && ChildForms && ChildForms->IndexOf(window) >= 0; }

} // namespace

TEditorObject::TEditorObject(std::shared_ptr<TScriptRun> run, TComponent* owner, TChildForm* window, IDispatch* own)
    : TScriptObjectOf(TScriptObjectKind::Editor, std::move(run)), FOwner(owner), FWindow(window)
{
    // Run() is used because the run parameter has already been moved into the base class. The
    // collection gets own so that it can list the script's own document object instead of making
    // another.
    FDocuments = TComRef<IDispatch>::Attach(new TDocumentsObject(Run(), window, own));
    FFuzzyOptions = TComRef<IDispatch>::Attach(new TFuzzyOptionsObject(Run()));
}

// The result holds only for the moment: code that lets the user or a macro act in between has to
// ask again.
TChildForm* TEditorObject::Window() const { return WindowOpen(FWindow) ? FWindow : nullptr; }

void TEditorObject::StopNestedMacro()
{
    if (FNested)
        FNested->Stop();
}

std::span<const TMemberRow<TEditorObject>> TEditorObject::Members()
{
    using E = TEditorObject;
    using K = TMemberKind;
    static const TMemberRow<E> rows[] = {
        {{u"ActiveDocument", K::Get}, &E::GetActiveDocument},
        {{u"CloseAll", K::Method}, &E::CloseAll},
        {{u"Documents", K::Get}, &E::GetDocuments},
        {{u"EnableTab", K::Get}, &E::GetEnableTab},
        {{u"ExecuteCommandByID", K::Method, 1, 1}, &E::ExecuteCommandByID},
        {{u"ExecuteMacro", K::Method, 1, 2}, &E::ExecuteMacro},
        {{u"FindInFiles", K::Method, 3, 3}, &E::FindInFiles},
        {{u"FullName", K::Get}, &E::GetFullName},
        {{u"FuzzyOptions", K::Get}, &E::GetFuzzyOptions},
        {{u"NewFile", K::Method}, &E::NewFile},
        {{u"OpenFile", K::Method, 1, 3}, &E::OpenFile},
        {{u"QueryStatusByID", K::Method, 1, 1}, &E::QueryStatusByID},
        {{u"ReadSettingInteger", K::Method, 3, 3}, &E::ReadSettingInteger},
        {{u"ReadSettings", K::Method, 0, 1}, &E::ReadSettings},
        {{u"ReadSettingString", K::Method, 3, 3}, &E::ReadSettingString},
        {{u"ReplaceInFiles", K::Method, 4, 4}, &E::ReplaceInFiles},
        {{u"SaveAll", K::Method}, &E::SaveAll},
        {{u"SaveCloseAll", K::Method}, &E::SaveCloseAll},
        {{u"Tag", K::GetPut, 0, 1, 2}, &E::DoTag},
        {{u"Version", K::Get}, &E::GetVersion},
        {{u"WriteSettingInteger", K::Method, 3, 3}, &E::WriteSettingInteger},
        {{u"WriteSettings", K::Method}, &E::WriteSettings},
        {{u"WriteSettingString", K::Method, 3, 3}, &E::WriteSettingString},
    };
    return rows;
}

void TEditorObject::GetActiveDocument(TMemberCall& call)
{
    // FDocuments is set in the constructor to a TDocumentsObject and to nothing else here, so the
    // cast result is used without a null test.
    auto* documents = dynamic_cast<TDocumentsObject*>(static_cast<IDispatch*>(FDocuments.Get()));
    // Has to come before EntryFor, or a document opened since the last refresh would have no entry
    // and the script would get a null object.
    documents->Refresh();
    TChildForm* window = Window();
    TEditorForm* active = window ? window->GetActiveEditor() : nullptr;
    IDispatch* entry = active ? documents->EntryFor(active) : nullptr;
    call.ReturnObject(entry);
}

void TEditorObject::GetDocuments(TMemberCall& call)
{
    // Refreshed before it is handed out, so the script starts with the pages open now.
    dynamic_cast<TDocumentsObject*>(static_cast<IDispatch*>(FDocuments.Get()))->Refresh();
    call.ReturnObject(FDocuments.Get());
}

void TEditorObject::CloseAll(TMemberCall&) { RunMainForm(u"FileCloseAllAction"); }
void TEditorObject::SaveAll(TMemberCall&) { RunMainForm(u"FileSaveAllAction"); }
void TEditorObject::SaveCloseAll(TMemberCall&) { RunMainForm(u"FileSaveCloseAllAction"); }

void TEditorObject::GetEnableTab(TMemberCall& call) { call.ReturnBool(MainState && MainState->Settings.TabsEnabled); }

namespace {

TAction* ActionWithId(TChildForm& window, int32_t id)
{
    if (!window.Actions())
        return nullptr;
    // An action's command number is kept in its HelpContext. The first action with a matching
    // number wins.
    for (int i = 0; i < window.Actions()->ActionCount(); ++i)
        if (TAction* action = window.Actions()->Actions(i); action->HelpContext == id)
            return action;
    return nullptr;
}

} // namespace

void TEditorObject::ExecuteCommandByID(TMemberCall& call)
{
    const int32_t id = call.Args.Int(0);
    TChildForm* window = Window();
    if (!window)
        return;
    // Three ranges of 256 numbers each stand for entries of recent lists, and the offset in the
    // range is the index: 2280 and 2536 both give 5. The full number goes along so the ranges can
    // be told apart. They are tested before the actions, so an action numbered inside a range
    // cannot be reached from here, and an unknown number does nothing.
    if (id >= 2275 && id <= 2530)
        window->FileCommands().OpenRecentFile(id - 2275, id);
    else if (id >= 2531 && id <= 2786)
        window->FileCommands().OpenRecentFile(id - 2531, id);
    else if (id >= 2849 && id <= 3104)
        window->FileCommands().OpenRecentFile(id - 2849, id);
    else if (TAction* action = ActionWithId(*window, id))
        action->Execute();
}

void TEditorObject::QueryStatusByID(TMemberCall& call)
{
    const int32_t id = call.Args.Int(0);
    TChildForm* window = Window();
    TAction* action = window ? ActionWithId(*window, id) : nullptr;
    // Bit 1 means enabled and bit 2 checked: an enabled, checked action gives 3. An unknown number
    // or a closed window gives 0, the same as a disabled, unchecked action.
    call.ReturnInt(action ? (action->Enabled() ? 1 : 0) | (action->Checked() ? 2 : 0) : 0);
}

void TEditorObject::GetFullName(TMemberCall& call) { call.ReturnString(ProgramFilePath()); }

void TEditorObject::GetFuzzyOptions(TMemberCall& call) { call.ReturnObject(FFuzzyOptions.Get()); }

void TEditorObject::NewFile(TMemberCall&)
{
    if (TChildForm* window = Window())
        if (TAction* action = window->Action(u"FileNewAction"))
            action->Execute();
}

void TEditorObject::OpenFile(TMemberCall& call)
{
    const String name = call.Args.Str(0);
    const int32_t value = call.Args.Count() > 1 ? call.Args.Int(1) : 0;
    const int32_t flags = call.Args.Count() > 2 ? call.Args.Int(2) : 0;
    TChildForm* window = Window();
    TEditorForm* document = window ? window->GetActiveEditor() : nullptr;
    // A missing file or a window without a document ends the call quietly, with no error for the
    // script.
    if (!document || !FileExistsSafe(name))
        return;
    const TFileEncoding encoding = CodePageToFileEncoding(value);
    // The value is compared as a whole, not as a bit. With 1 the file opens beside the present
    // document, unless that one is blank: no file name, no changes and no search results. A blank
    // document falls through and takes the file itself.
    if (flags == 1) {
        if (!document->FileName().empty() || document->NotePad->Modified() || document->GrepResult()) {
            if (ShellMain)
                ShellMain->ProcessCommandLineArg(window, name, encoding, -1, -1);
            return;
        }
    } else if (document->NotePad->Modified() &&
               ::CompareStringOrdinal(WStr(name), -1, WStr(document->FileName()), -1, TRUE) != CSTR_EQUAL) {
        const String shown = document->FileName().empty() ? document->GetUntitledName()
                                                          : ExtractFileName(document->FileName());
        switch (ScriptMessageBox(Format(u"%s への変更を保存しますか?", {shown}), MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDCANCEL: return;
        case IDYES:
            // A save that fails or is given up must stop the opening, or the unsaved text would be
            // replaced. The answer No goes on without saving.
            if (!document->Save(false))
                return;
            break;
        default: break;
        }
    }
    document->OpenFile(name, encoding, u"", 0, u"", u"");
}

void TEditorObject::FindInFiles(TMemberCall& call) { InFiles(call, false); }

void TEditorObject::ReplaceInFiles(TMemberCall& call) { InFiles(call, true); }

void TEditorObject::InFiles(TMemberCall& call, bool replace)
{
    const TDispatchArgs& a = call.Args;
    const String findText = a.Str(0);
    const String replaceText = replace ? a.Str(1) : String();
    // Replacing has the new text as an extra second argument, which moves the path and the flags
    // one place on.
    const String path = a.Str(replace ? 2 : 1);
    const int32_t flags = a.Int(replace ? 3 : 2);
    TChildForm* window = Window();
    TEditorForm* document = window ? window->GetActiveEditor() : nullptr;
    if (!document || !MainState)
        return;
    // A reference to the program's own search settings: the search reads its options from there,
    // so the flags have to be stored before it starts.
    TSearchSettings& o = MainState->Settings.Search;
    const TSearchSettings saved = o;
    String mask = ExtractFileName(path);
    if (mask.empty())
        mask = u"*.*";
    o.FindText = findText;
    o.FindMaskText = mask;
    o.FindDirText = ExtractFilePath(path);
    // Each option is set or cleared by its own bit, so none keeps its earlier value: 130 is 2 +
    // 128, which means match case and recursive, with the others off.
    o.FindMatchCase = (flags & 2) != 0;
    o.FindWholeWord = (flags & 4) != 0;
    o.FindRegEx = (flags & 16) != 0;
    o.FindMigemo = (flags & 1024) != 0 && MainState->MigemoAvailable;
    o.FindFuzzy = (flags & 32768) != 0;
    o.FindRecursive = (flags & 128) != 0;
    TEditorForm* target = document;
    if (replace) {
        o.ReplaceText = replaceText;
        o.ReplaceBackup = (flags & 512) != 0;
    } else {
        o.FindFileNamesOnly = (flags & 256) != 0;
        // Results never take the place of unsaved text: they go to a new document then.
        if (document->NotePad->Modified() && ShellMain) {
            if (TEditorForm* fresh = ShellMain->OpenFile(window, u"", feNone, -1, -1, false, u"", 0, u"", u"", true))
                target = fresh;
        }
    }
    // The search goes on in workers after this call; the handle signals their end and is closed
    // when done leaves scope.
    const TKernelHandle done(replace ? target->ReplaceInFiles() : target->FindInFiles());
    if (done) {
        // The workers hand their results and their end to this thread: their calls are served here too,
        // whether or not a window of the program forwards them.
        HANDLE ended = done.Get();
        while (WaitWithMessages(1, &ended, 20) == WAIT_TIMEOUT)
            CheckSynchronize();
        // Serves calls that were queued between the last timeout and the end of the workers, which
        // the loop did not get to.
        CheckSynchronize();
    }
    // Only flag 16384 brings the earlier settings back; without it the macro's search stays as the
    // program's current one. It must wait until the search has ended, since the options are
    // shared.
    if (flags & 16384)
        o = saved;
}

void TEditorObject::ReadSettingInteger(TMemberCall& call)
{
    const String section = call.Args.Str(0), key = call.Args.Str(1);
    const int32_t fallback = call.Args.Int(2);
    std::unique_ptr<TMemIniFile> ini = OpenSettingsFile();
    // The script's own default is returned both for a missing key and when the settings file
    // cannot be opened.
    call.ReturnInt(ini ? ini->ReadInteger(section, key, fallback) : fallback);
}

void TEditorObject::ReadSettingString(TMemberCall& call)
{
    const String section = call.Args.Str(0), key = call.Args.Str(1), fallback = call.Args.Str(2);
    std::unique_ptr<TMemIniFile> ini = OpenSettingsFile();
    call.ReturnString(ini ? ini->ReadString(section, key, fallback) : fallback);
}

namespace {

// Writes through the settings file's own writer (a new file replaces the old one); a failed write is
// the script's error, and the old file stays whole.
void WriteSetting(const std::function<void(TMemIniFile&)>& change)
{
    // With no settings file in use there is nowhere to write, and the call does nothing without an
    // error.
    if (SettingsFilePath().empty())
        return;
    ChangeSettingsFile(change);
    // The outcome comes through this shared flag and not as a return value, so it has to be read
    // right after the change, before another write can alter it.
    if (IniWriteFailed)
        throw Exception(u"The settings file could not be written: " + SettingsFilePath());
}

} // namespace

void TEditorObject::WriteSettingInteger(TMemberCall& call)
{
    const String section = call.Args.Str(0), key = call.Args.Str(1);
    const int32_t value = call.Args.Int(2);
    WriteSetting([&](TMemIniFile& ini) { ini.WriteInteger(section, key, value); });
}

void TEditorObject::WriteSettingString(TMemberCall& call)
{
    const String section = call.Args.Str(0), key = call.Args.Str(1), value = call.Args.Str(2);
    WriteSetting([&](TMemIniFile& ini) { ini.WriteString(section, key, value); });
}

void TEditorObject::WriteSettings(TMemberCall&)
{
    if (ShellMain)
        ShellMain->WriteSettings(6);
}

void TEditorObject::ReadSettings(TMemberCall& call)
{
    String name = call.Args.Count() > 0 ? call.Args.Str(0) : String();
    // Must be taken before the settings are read, since reading overwrites them; ExecuteOptions
    // gets the old values through it.
    const TOptionsSnapshot before = MainState ? TakeOptionsSnapshot(MainState->Settings.Options, MainState->Settings.Search.FindOnig)
                                              : TOptionsSnapshot{};
    // A relative name counts from the program's folder, not from the current one. An empty name is
    // passed on as it is.
    if (!name.empty())
        name = ExpandFileNameFrom(ProgramFolder(), name);
    if (ShellMain)
        ShellMain->ReadSettings(6, name);
    if (TChildForm* window = Window())
        (void)window->ExecuteOptions({}, &before);
}

void TEditorObject::DoTag(TMemberCall& call)
{
    TChildForm* window = Window();
    if (!window) {
        // Without a window, reading Tag itself gives an empty value, but reading an entry by key
        // or writing one is an error.
        if (!call.Put && call.Args.Count() == 0)
            return; // an empty value
        throw Exception(u"no window");
    }
    DictionaryMember(call, GetWindowDictionary(*window).Get());
}

void TEditorObject::GetVersion(TMemberCall& call) { call.ReturnString(GetProgramVersion()); }

// Runs another macro in this window, either from text (flag 1) or from a file. Each kind is first
// checked for something to run, then for the nesting depth, so a file that cannot be found is
// reported before too deep a recursion.
void TEditorObject::ExecuteMacro(TMemberCall& call)
{
    const String subject = call.Args.Str(0);
    const int32_t flags = call.Args.Count() > 1 ? call.Args.Int(1) : 0;
    TChildForm* window = Window();
    if (!window || !window->GetActiveEditor())
        return;
    // The owner need not be a script. Then the nesting starts from level 0, and only macro text
    // can be run, because a file is searched from the caller's folder.
    auto* caller = dynamic_cast<TScript*>(FOwner);
    const int level = caller ? caller->NestLevel : 0;
    auto tooDeep = [&] {
        // The caller's own level is tested: a macro at level 256 may still start one at 257, and
        // that one is refused.
        if (level > MaxNestLevel) {
            ScriptMessageBox(SRecursion, MB_OK | MB_ICONWARNING);
            throw EObjectExpected();
        }
    };
    TMacroRunRequest request;
    request.NestLevel = level + 1;
    request.EditOnError = false;
    if (flags & 1) {
        if (subject.empty())
            return;
        tooDeep();
        request.Text = subject;
        // The engine bits are compared as one value: 33 is 1 + 32 and picks VBScript, while 1
        // alone or two engine bits together, such as 49, end in the default branch.
        switch (flags & 240) {
        case 16: request.EngineCode = ecJScript; break;
        case 32: request.EngineCode = ecVBScript; break;
        case 64: request.EngineCode = ecBrowser; break;
        default: request.EngineCode = ecJScriptChakra; break;
        }
        // Only macro text can ask for this; a file run leaves Async at the request's own default.
        request.Async = (flags & 512) != 0;
    } else {
        // The three folders in turn, each searched explicitly: the current folder never changes.
        if (!caller)
            throw EObjectExpected();
        // The window's running macro can be another one than the caller when macros are nested, so
        // its folder is searched as well, as the last of the three.
        TScript* own = RunningMacro(*window);
        if (!own)
            throw EObjectExpected();
        // Kept for the message: if the file is found nowhere, the user sees the path in the
        // caller's folder, the first place searched.
        const String first = ExpandFileNameFrom(ExtractFilePath(caller->FileName), subject);
        String found;
        for (const String& folder : {ExtractFilePath(caller->FileName), GetMacrosFolder(), ExtractFilePath(own->FileName)}) {
            const String candidate = ExpandFileNameFrom(folder, subject);
            if (FileExistsSafe(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.empty()) {
            ScriptMessageBox(Format(SPathNotFound, {first}), MB_OK | MB_ICONWARNING);
            throw EObjectExpected();
        }
        tooDeep();
        request.IsFile = true;
        request.FileName = found;
    }
    TMacroRunResult result = RunWindowMacro(*window, request);
    // A stop of the nested run stops this one too.
    if (result.Stopped)
        if (TActiveScript* host = Run()->Host())
            host->Stop();
    // The active editor is asked for again, because the nested macro may have switched to another
    // document or closed the last one.
    if (TEditorForm* active = window->GetActiveEditor()) {
        active->NotePad->Invalidate();
        active->UpdateChildActions();
    }
}

// Editors ---------------------------------------------------------------------------------------------

TEditorsObject::TEditorsObject(std::shared_ptr<TScriptRun> run, TComponent* owner, IDispatch* ownEditor,
                               IDispatch* ownDocument)
    : TScriptCollection(TScriptObjectKind::Editors, std::move(run)), FOwner(owner), FOwnEditor(ownEditor),
      FOwnDocument(ownDocument)
{
}

std::span<const TMemberRow<TEditorsObject>> TEditorsObject::Members()
{
    static const TMemberRow<TEditorsObject> rows[] = {
        {{u"Count", TMemberKind::Get}, &TEditorsObject::DoCount},
        {{u"Item", TMemberKind::Method, 1, 1}, &TEditorsObject::DoItem},
    };
    return rows;
}

namespace {

// Gives null for an object of another kind and for a null pointer, so callers can pass either.
TEditorObject* AsEditor(IDispatch* object) { return dynamic_cast<TEditorObject*>(object); }

} // namespace

void TEditorsObject::Refresh()
{
    // Closed windows go first. The search below relies on this: it calls Window() on each entry
    // without testing the cast.
    std::erase_if(FItems, [](const TComRef<IDispatch>& item) {
        TEditorObject* editor = AsEditor(item.Get());
        return !editor || !editor->Window();
    });
    if (!ChildForms)
        return;
    for (TChildForm* window : *ChildForms) {
        const bool listed = std::any_of(FItems.begin(), FItems.end(), [window](const TComRef<IDispatch>& item) {
            return AsEditor(item.Get())->Window() == window;
        });
        if (listed)
            continue;
        // The script's own editor object is listed for its window, so comparing it with an entry
        // of the collection finds the same object.
        if (TEditorObject* own = AsEditor(FOwnEditor.Get()); own && own->Window() == window)
            FItems.push_back(FOwnEditor);
        else
            FItems.push_back(
                TComRef<IDispatch>::Attach(new TEditorObject(Run(), FOwner, window, FOwnDocument.Get())));
    }
}
