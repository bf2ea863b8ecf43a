// The window object: the root of a run's objects.
#include "WindowObject.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"
#include "app/options/QueryForm.h"
#include "app/scripting/DocumentObject.h"
#include "app/scripting/EditorObject.h"
#include "app/scripting/Script.h"
#include "app/scripting/ServiceObjects.h"
#include "app/scripting/ShellObject.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/UndoList.h"
#include "framework/ActnList.h"
#include "framework/StatusBar.h"
#include "framework/UserHandle.h"

#include <objbase.h>
#include <oleauto.h>

namespace {

// The dictionary behind Tag, shared by every run in every window until the program ends.
TComRef<IDispatch>& ScriptTagDictionary()
{
    // Built on the first call and kept for the life of the program. ReleaseScriptTagDictionary
    // empties it without destroying it, so a later use of Tag would find it null and fill it
    // again.
    static TComRef<IDispatch> dictionary;
    return dictionary;
}

IDispatch* TagDictionary()
{
    TComRef<IDispatch>& dictionary = ScriptTagDictionary();
    // Null on first use, after a release, and after a failed attempt. A failure stores nothing, so
    // the next use of Tag tries again.
    if (!dictionary) {
        CLSID clsid;
        HRESULT hr = ::CLSIDFromProgID(L"Scripting.Dictionary", &clsid);
        // When the class name is not registered, creation is skipped and hr still holds that
        // failure, so both kinds of failure end in the one exception below.
        if (SUCCEEDED(hr))
            hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(dictionary.Put()));
        if (FAILED(hr) || !dictionary)
            throw Exception(u"Scripting.Dictionary cannot be created");
    }
    // The pointer is lent: the static reference keeps the object alive, and the caller must not
    // release it.
    return dictionary.Get();
}

// The program's current editor window, or null.
TChildForm* CurrentWindow() { return ShellMain ? ShellMain->GetCurrentChildForm() : nullptr; }

// The document whose event macros run, for a run in window: null when none is bound, when it is gone,
// or when it belongs to another window (a macro started there by hand while this window's event
// macros run acts on its own window's document).
TEditorForm* EventDocument(TChildForm* window)
{
    TEditorForm* document = EventEditorForm;
    // IndexOf compares addresses only, so a form that has already been destroyed is found out
    // here, before the next test calls into it.
    if (!document || !EditorForms || EditorForms->IndexOf(document) < 0)
        return nullptr;
    // The cast to the services base makes both sides pointers of the same type. With a null window
    // the test is skipped and a live event document of any window is accepted.
    if (window && document->GetChildForm() != static_cast<TChildFormServices*>(window))
        return nullptr;
    return document;
}

} // namespace

// Call this while COM is still initialised, because dropping the last reference runs code of the
// dictionary's own server.
void ReleaseScriptTagDictionary() noexcept { ScriptTagDictionary().Reset(); }

// A free function because the constructor calls it in its initialiser list, before the object's
// base exists.
static std::shared_ptr<TScriptRun> MakeRun(TComponent* owner, TActiveScript* host)
{
    // The window: the runner's own when the runner belongs to one, else the program's current one.
    TChildForm* window = nullptr;
    // Both casts give null for an owner of another type, and for null itself, so a host without a
    // runner or a runner outside an editor window falls through to the current window. That can be
    // null as well; the members then do nothing or return an empty value.
    if (auto* runner = dynamic_cast<TScript*>(owner))
        window = dynamic_cast<TChildForm*>(runner->Owner());
    if (!window)
        window = CurrentWindow();
    return std::make_shared<TScriptRun>(host, window);
}

// Picks the document, then builds the child objects in order of need: the editor object takes the
// document object, and the editors object takes both. Moving one of these lines up would hand over
// a null pointer.
TWindowObject::TWindowObject(TComponent* owner, TActiveScript* host)
    : TScriptObjectOf(TScriptObjectKind::Window, MakeRun(owner, host)), FOwner(owner)
{
    const std::shared_ptr<TScriptRun>& run = Run();
    TChildForm* window = run->Window();
    FClipboardData = TComRef<IDispatch>::Attach(new TClipboardDataObject(run));
    // The first hit wins: the document whose event macros run, the active editor of the run's
    // window, the focused editor, the current editor. If all are null the document object is still
    // made, around a null form, and GetDocument replaces it on the first read.
    TEditorForm* document = EventDocument(window);
    if (!document && window)
        document = window->GetActiveEditor();
    if (!document && ShellMain)
        document = ShellMain->GetFocusedEditor();
    if (!document && ShellMain)
        document = ShellMain->GetCurrentEditor();
    FDocument = TComRef<IDispatch>::Attach(new TDocumentObject(run, document));
    FEditor = TComRef<IDispatch>::Attach(new TEditorObject(run, owner, window, FDocument.Get()));
    FEditors = TComRef<IDispatch>::Attach(new TEditorsObject(run, owner, FEditor.Get(), FDocument.Get()));
    FOutputBar = TComRef<IDispatch>::Attach(new TOutputBarObject(run));
    FShell = TComRef<IDispatch>::Attach(new TShellObject(run));
    // Script mode is switched on in the open editors of every window, not just the run's own.
    // RunEnded walks the list afresh, so a form closed during the run is not touched again.
    if (EditorForms)
        for (TEditorForm* form : *EditorForms)
            if (form && form->NotePad)
                form->NotePad->SetScriptRunning(true);
}

// Covers an object that is let go without the host having ended the run; otherwise FEnded is
// already set and nothing happens.
TWindowObject::~TWindowObject() { RunEnded(); }

void TWindowObject::RunEnded()
{
    if (FEnded)
        return;
    // Set before any work is done, so a second call, even one set off by the releases below,
    // returns at once.
    FEnded = true;
    if (EditorForms)
        for (TEditorForm* form : *EditorForms)
            if (form && form->NotePad) {
                form->NotePad->SetKeepScrollPos(false);
                form->NotePad->SetScriptRunning(false);
            }
    // FRedraw is false only after a script switched redrawing off in a run that has a window,
    // since SetRedraw leaves the flag alone when there is none.
    if (!FRedraw)
        SetRedraw(true);
    // Released in the reverse order of their making. Only this object's references go: a script
    // variable may still hold one of the objects, which is why the run itself is ended as the last
    // step.
    FShell.Reset();
    FOutputBar.Reset();
    FEditors.Reset();
    FEditor.Reset();
    FDocument.Reset();
    FClipboardData.Reset();
    for (TComRef<IDispatch>& menu : FPopupMenus)
        if (TComRef<IPopupMenuInterface> popup = menu.As<IPopupMenuInterface>()) {
            // Submenus attached with AddPopup went with their parent already: each is destroyed once.
            TMenuHandle owned(popup->GetMenu());
            // The object forgets its handle, so a script reference that outlives the run cannot
            // reach a destroyed menu. For example, with menu A made first and B attached to it,
            // destroying A takes B along; IsMenu then fails for B and its handle is given up
            // without a second destroy.
            popup->SetMenu(nullptr);
            if (!::IsMenu(owned.Get()))
                owned.Release();
        }
    FPopupMenus.clear();
    // Comes after the steps above because they still use the run: SetRedraw asks it for its
    // window.
    Run()->End();
}

std::span<const TMemberRow<TWindowObject>> TWindowObject::Members()
{
    using W = TWindowObject;
    // Static, because the returned span only points at the rows. Each GetPut row names one handler
    // for both directions, which tells them apart by call.Put. Argument limits given here must
    // match what the handler reads: Prompt allows two or three and checks the count before it
    // reads the third.
    static const TMemberRow<W> rows[] = {
        {{u"ClipboardData", TMemberKind::Get}, &W::GetClipboardData},
        {{u"Document", TMemberKind::Get}, &W::GetDocument},
        {{u"Editor", TMemberKind::Get}, &W::GetEditor},
        {{u"Editors", TMemberKind::Get}, &W::GetEditors},
        {{u"OutputBar", TMemberKind::Get}, &W::GetOutputBar},
        {{u"Redraw", TMemberKind::GetPut}, &W::DoRedraw},
        {{u"ScriptFullName", TMemberKind::Get}, &W::GetScriptFullName},
        {{u"ScriptName", TMemberKind::Get}, &W::GetScriptName},
        {{u"ScrollX", TMemberKind::GetPut}, &W::DoScrollX},
        {{u"ScrollY", TMemberKind::GetPut}, &W::DoScrollY},
        {{u"Shell", TMemberKind::Get}, &W::GetShell},
        {{u"Status", TMemberKind::GetPut}, &W::DoStatus},
        {{u"Tag", TMemberKind::GetPut, 0, 1, 2}, &W::DoTag},
        {{u"AddUndo", TMemberKind::Method}, &W::AddUndo},
        {{u"Alert", TMemberKind::Method, 1, 1}, &W::Alert},
        {{u"BeginUndoGroup", TMemberKind::Method}, &W::BeginUndoGroup},
        {{u"Close", TMemberKind::Method}, &W::Close},
        {{u"Confirm", TMemberKind::Method, 1, 1}, &W::Confirm},
        {{u"CreatePopupMenu", TMemberKind::Method}, &W::CreatePopupMenu},
        {{u"EndUndoGroup", TMemberKind::Method}, &W::EndUndoGroup},
        {{u"Print", TMemberKind::Method}, &W::Print},
        {{u"Prompt", TMemberKind::Method, 2, 3}, &W::Prompt},
        {{u"Quit", TMemberKind::Method}, &W::Quit},
        {{u"Sleep", TMemberKind::Method, 1, 1, 1, true}, &W::Sleep},
    };
    return rows;
}

HRESULT TWindowObject::NameFound(int32_t number)
{
    // With the Chakra and browser engines a script that names Quit ends there.
    constexpr int32_t QuitNumber = 104;
    TActiveScript* host = Run()->Host();
    // With the other engines, or without a host, the lookup succeeds and Quit does its work when
    // it is called.
    if (number == QuitNumber && host && (host->UseChakra || host->UseV8))
        return ScriptAbortCode;
    return S_OK;
}

TChildForm* TWindowObject::Window() const noexcept { return Run()->Window(); }

// Asked anew on each use, so the members built on it follow a change of the active editor during
// the run, while FDocument stays with its form for as long as that form is open.
TEditorForm* TWindowObject::ActiveDocument() const
{
    TChildForm* window = Window();
    return window ? window->GetActiveEditor() : nullptr;
}

void TWindowObject::SetRedraw(bool on)
{
    TChildForm* window = Window();
    // Without a window the flag keeps its value, so Redraw goes on reading True.
    if (!window)
        return;
    FRedraw = on;
    if (on)
        window->EndUpdate();
    else
        window->BeginUpdate();
}

void TWindowObject::GetClipboardData(TMemberCall& call) { call.ReturnObject(FClipboardData.Get()); }

void TWindowObject::GetDocument(TMemberCall& call)
{
    TComRef<IDocumentInterface> document = FDocument.As<IDocumentInterface>();
    TEditorForm* form = document ? document->GetForm() : nullptr;
    // Replaces the document object when its form is null or has been closed. The form's address is
    // only looked up in the list, not followed. A script variable that holds the earlier object
    // keeps that one.
    if (!form || !EditorForms || EditorForms->IndexOf(form) < 0)
        FDocument = TComRef<IDispatch>::Attach(
            new TDocumentObject(Run(), ShellMain ? ShellMain->GetFocusedEditor() : nullptr));
    call.ReturnObject(FDocument.Get());
}

void TWindowObject::GetEditor(TMemberCall& call) { call.ReturnObject(FEditor.Get()); }

void TWindowObject::GetEditors(TMemberCall& call)
{
    // Refreshed on each read of Editors; a script that stores the collection gets no refresh from
    // here until it reads the property again.
    dynamic_cast<TEditorsObject*>(FEditors.Get())->Refresh();
    call.ReturnObject(FEditors.Get());
}

void TWindowObject::GetOutputBar(TMemberCall& call) { call.ReturnObject(FOutputBar.Get()); }

void TWindowObject::DoRedraw(TMemberCall& call)
{
    if (!call.Put)
        call.ReturnBool(FRedraw);
    else if (const bool on = call.Args.Bool(0); Window())
        SetRedraw(on);
}

void TWindowObject::GetScriptFullName(TMemberCall& call)
{
    auto* runner = dynamic_cast<TScript*>(FOwner);
    call.ReturnString(runner ? runner->FileName : String());
}

void TWindowObject::GetScriptName(TMemberCall& call)
{
    auto* runner = dynamic_cast<TScript*>(FOwner);
    const String full = runner ? runner->FileName : String();
    // Cuts after the last backslash or colon: "C:\Macros\Sort.js" and "C:Sort.js" both give
    // "Sort.js". A name with neither is returned whole, and so is the empty name of an owner that
    // is no runner.
    const size_t cut = full.find_last_of(u"\\:");
    call.ReturnString(cut == String::npos ? full : full.substr(cut + 1));
}

void TWindowObject::DoScrollX(TMemberCall& call)
{
    TEditorForm* document = ActiveDocument();
    TNotePadEx* pad = document ? document->GetActiveNotePad() : nullptr;
    if (!call.Put) {
        // Scripts count from 1 and the control from 0, which leaves 0 free to mean that there is
        // no editor.
        call.ReturnInt(pad ? pad->ScrollX() + 1 : 0);
        return;
    }
    const int32_t value = call.Args.Int(0);
    if (!pad)
        return;
    // A script's 5 becomes 4 in the control and reads back as 5; 1, 0 and negative values all go
    // to the left edge.
    pad->SetScrollX(value >= 2 ? value - 1 : 0);
    pad->UpdateScrollBars();
    pad->Invalidate();
}

void TWindowObject::DoScrollY(TMemberCall& call)
{
    TEditorForm* document = ActiveDocument();
    TNotePadEx* pad = document ? document->GetActiveNotePad() : nullptr;
    if (!call.Put) {
        call.ReturnInt(pad ? pad->TopRow() + 1 : 0);
        return;
    }
    const int32_t value = call.Args.Int(0);
    if (!pad)
        return;
    // The outer max keeps the upper bound at 0 for a text without lines, since clamp needs a range
    // that is not reversed. With 100 lines last is 99, so a script's 250 ends at 99 and its 0 at
    // 0.
    const int32_t last = std::max(0, pad->Strings().GetCount() - 1);
    pad->SetScrollY(std::clamp(value - 1, 0, last));
    pad->UpdateScrollBars();
    pad->Invalidate();
}

void TWindowObject::GetShell(TMemberCall& call) { call.ReturnObject(FShell.Get()); }

void TWindowObject::DoStatus(TMemberCall& call)
{
    TChildForm* window = Window();
    TStatusBar* bar = window ? window->StatusBar() : nullptr;
    if (!call.Put) {
        // Only the first panel is used. Without a status bar or panels, reading gives an empty
        // string and writing is ignored.
        call.ReturnString(bar && bar->Panels().Count() > 0 ? bar->Panels()[0].Text() : String());
        return;
    }
    const String text = call.Args.Str(0);
    if (bar && bar->Panels().Count() > 0)
        bar->Panels()[0].SetText(text);
}

// The dictionary is created at the first use of Tag, so where that fails, macros that never touch
// Tag are not affected.
void TWindowObject::DoTag(TMemberCall& call) { DictionaryMember(call, TagDictionary()); }

void TWindowObject::AddUndo(TMemberCall&)
{
    TEditorForm* document = ActiveDocument();
    if (!document || !document->NotePad)
        return;
    TNotePadStrings& strings = document->NotePad->Strings();
    // A step that changes no text: undoing or redoing it gives the selection back.
    TUndoData record;
    // The smaller of the two, because a selection may run backwards: anchor 40 and caret 25 give
    // offset 25.
    record.Offset = std::min(strings.GetAnchorOffset(), strings.GetCaretOffset());
    record.OldAnchor = strings.Anchor();
    record.OldCaret = strings.Caret();
    record.NewAnchorOffset = strings.GetAnchorOffset();
    record.NewCaretOffset = strings.GetAnchorOffset();
    // Old and new bookmarks are the same, as are the line endings below, so neither changes when
    // the step is undone or redone.
    record.OldBookmarks = strings.GetMarkedLines();
    record.NewBookmarks = record.OldBookmarks;
    record.OldLineEnding = static_cast<uint8_t>(strings.LineEnding());
    record.NewLineEnding = record.OldLineEnding;
    record.BoxMode = strings.FBoxMode ? 1 : 0;
    record.Selections = strings.Selections().ToArray();
    record.Kind = 2;
    strings.UndoList().Push(std::move(record));
}

void TWindowObject::Alert(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    if (Window())
        ScriptMessageBox(text, MB_OK | MB_ICONWARNING);
}

// The leading :: picks the free function; without it the name would find this member first.
void TWindowObject::BeginUndoGroup(TMemberCall&) { ::BeginUndoGroup(); }

void TWindowObject::EndUndoGroup(TMemberCall&) { ::EndUndoGroup(); }

void TWindowObject::Close(TMemberCall&)
{
    // The form's own close asks about unsaved documents; while the run lasts it stops the run and
    // closes once the run has ended, so nothing the run uses goes away under it.
    if (TChildForm* window = Window())
        window->Close();
}

void TWindowObject::Confirm(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    // Without a window no box is shown and the answer is False, the same as for any button but OK.
    const bool ok = Window() && ScriptMessageBox(text, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
    call.ReturnBool(ok);
}

void TWindowObject::CreatePopupMenu(TMemberCall& call)
{
    // A menu nobody receives could never be filled or shown, so none is made.
    if (!call.WantsResult())
        return;
    HMENU menu = ::CreatePopupMenu();
    auto popup = TComRef<IDispatch>::Attach(new TPopupMenuObject(Run(), menu));
    // This reference keeps the menu object reachable until RunEnded, which destroys the menu even
    // if the script has dropped its own reference long before.
    FPopupMenus.push_back(popup);
    call.ReturnObject(popup.Get());
}

void TWindowObject::Print(TMemberCall&)
{
    if (TChildForm* window = Window())
        if (TAction* action = window->Action(u"FilePrintAction"))
            action->Execute();
}

void TWindowObject::Prompt(TMemberCall& call)
{
    const String prompt = call.Args.Str(0);
    String text = call.Args.Str(1);
    const int32_t flags = call.Args.Count() > 2 ? call.Args.Int(2) : 0;
    constexpr int32_t vePromptMultiline = 1;
    TChildForm* window = Window();
    // The prompt opens where it was last closed (kept in the settings file), relative to its window.
    TDialogPlacements* placements = MainState ? &MainState->Settings.Placements : nullptr;
    // The text goes in as the default and comes back as the answer. Only the lowest bit of the
    // flags counts, so 3 asks for several lines and 2 does not. Cancelling returns null, which a
    // script can tell from an empty answer.
    if (window && ExecuteQueryDialog(window, prompt, text, (flags & vePromptMultiline) != 0, false,
                                     placements ? &placements->QueryFormPos : nullptr,
                                     placements ? &placements->QueryFormExtended : nullptr))
        call.ReturnString(text);
    else
        call.ReturnNull();
}

void TWindowObject::Quit(TMemberCall&)
{
    if (TActiveScript* host = Run()->Host()) {
        // Marked first: where the engine cannot be interrupted the next call into the objects ends it.
        host->MarkStopped();
        host->Interrupt();
    }
}

void TWindowObject::Sleep(TMemberCall& call)
{
    // Negative values are raised to 0 first; cast directly, -1 would become a wait of 4294967295
    // milliseconds.
    const auto total = static_cast<DWORD>(std::max(0, call.Args.Int(0)));
    if (total == 0) {
        ::Sleep(0);
        return;
    }
    // In short steps: a stop of the run ends the wait too.
    const DWORD start = ::GetTickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFFF0 and
        // a reading of 0x10 give 32. The last step is cut to what is left, so 40 of 50
        // milliseconds elapsed leaves a step of 10.
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= total || Run()->Ended())
            return;
        if (TActiveScript* host = Run()->Host(); host && host->IsAborted())
            return;
        ::Sleep(std::min<DWORD>(total - elapsed, 20));
    }
}

IDispatch* MakeWindowObject(TScript& runner, TActiveScript& host)
{
    auto* window = new TWindowObject(&runner, &host);
    // Both callbacks hold a plain pointer without a reference, so the host must not call them once
    // it has let the object go.
    host.OnRunEnded = [window] { window->RunEnded(); };
    // A stop reaches a nested run of the script first.
    host.OnStopNested = [window] {
        // After RunEnded the editor reference is empty, the cast gives null and the stop has
        // nothing to pass on.
        if (auto* editor = dynamic_cast<TEditorObject*>(window->Editor()))
            editor->StopNestedMacro();
    };
    return window;
}

// Has to run before the first macro starts, since runs get their window object through this hook.
void ConnectScriptObjects() { CreateWindowObject = MakeWindowObject; }
