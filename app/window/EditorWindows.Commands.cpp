// TEditorWindows: what the main form's program-wide commands ask of the editor windows: the windows
// and documents the save-all and close-all rules walk, arranging the windows, pasting into a new
// document, the tray menu's document entries, the open dialog and the application's activation.
#include "app/window/EditorWindows.h"

#include "app/common/FormLists.h"
#include "app/document/DocumentMessages.h"
#include "app/document/EditorForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/HandOff.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorIdMaps.h"
#include "app/window/WindowMessages.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Screen.h"
#include "ui/controls/PageControlEx.h"

// Answers the close-all and save-all rules and the main form's commands for the editor windows.
// The rules hold ids: Windows, WindowsByActivation and Documents hand them out, and the other id
// methods turn them straight back into form pointers, so an id must belong to a living object
// except in Close, which looks it up first. RememberActiveTab and Hide work as a pair through
// FRememberedTabs, the tab being noted before the questions move it and put back once the window
// is hidden. The remaining methods take forms directly and put up with a null window or document,
// apart from CheckOutsideChanges, which needs a document.
std::vector<TWindowId> TEditorWindows::Windows()
{
    std::vector<TWindowId> windows;
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            windows.push_back(IdOf(window));
    return windows;
}

std::vector<TWindowId> TEditorWindows::WindowsByActivation()
{
    std::vector<TWindowId> windows;
    if (ChildFormsByActivation)
        for (TChildForm* window : *ChildFormsByActivation)
            windows.push_back(IdOf(window));
    return windows;
}

// A window without a handle counts as being on the current desktop, so the rules and Arrange do
// not drop it; the system is asked only when there is a handle to ask about.
bool TEditorWindows::OnCurrentDesktop(TWindowId window)
{
    TChildForm* form = WindowFromId(window);
    return !form->HandleAllocated() || TVirtualDesktop::IsWindowOnCurrentDesktop(form->Handle());
}

bool TEditorWindows::Enabled(TWindowId window) { return WindowEnabled(WindowFromId(window)); }

std::vector<TDocumentId> TEditorWindows::Documents(TWindowId window)
{
    std::vector<TDocumentId> documents;
    TChildForm* form = WindowFromId(window);
    // A page that yields no document is passed over, so the list can be shorter than PageCount and
    // its positions are not tab indexes.
    for (int i = 0; i < form->PageCount(); ++i)
        if (TEditorForm* document = form->DocumentAt(i))
            documents.push_back(IdOf(document));
    return documents;
}

bool TEditorWindows::Modified(TDocumentId document) { return IsModified(DocumentFromId(document)); }

bool TEditorWindows::ReadOnly(TDocumentId document)
{
    TEditorForm* form = DocumentFromId(document);
    return form->NotePad && form->NotePad->ReadOnly();
}

// A file name is enough, even for an empty file; an untitled document counts only once it holds
// text. Untitled with length 0 gives false, untitled with length 1 gives true.
bool TEditorWindows::Worth(TDocumentId document)
{
    TEditorForm* form = DocumentFromId(document);
    return !form->FileName().empty() || (form->NotePad && form->NotePad->GetTextLength() > 0);
}

bool TEditorWindows::Save(TDocumentId document) { return DocumentFromId(document)->Save(false); }

bool TEditorWindows::AskToClose(TDocumentId document)
{
    TEditorForm* form = DocumentFromId(document);
    // The document and its window come forward before CloseQuery, so that a question it puts is
    // seen together with the document it is about. A document without a window is asked all the
    // same.
    if (TChildForm* window = WindowOf(form)) {
        window->ActivateEditor(form);
        ActivateWindow(window);
    }
    return form->CloseQuery();
}

void TEditorWindows::RememberActiveTab(TWindowId window)
{
    // Noted per window id; a second call for the same window overwrites the first, and a window
    // without a tab strip leaves no entry.
    if (TPageControlEx* strip = WindowFromId(window)->PageControlEx())
        FRememberedTabs[window] = strip->ActivePageIndex();
}

void TEditorWindows::Hide(TWindowId window)
{
    TChildForm* form = WindowFromId(window);
    // Hidden first, so that the switch back to the remembered tab is not seen.
    form->Hide();
    const auto remembered = FRememberedTabs.find(window);
    if (remembered != FRememberedTabs.end()) {
        // Pages may have gone since the index was noted: a remembered 3 with three pages left (0
        // to 2) is out of range, and the current tab stays.
        if (TPageControlEx* strip = form->PageControlEx();
            strip && remembered->second >= 0 && remembered->second < form->PageCount())
            strip->SetActivePageIndex(remembered->second);
        // Dropped whether or not it was used. The key is an address, and a later window made at
        // the same address must not find this one's tab.
        FRememberedTabs.erase(remembered);
    }
}

bool TEditorWindows::StoredText(TDocumentId document) { return WorkspaceStoredText(DocumentFromId(document)); }

void TEditorWindows::Close(TWindowId window)
{
    TChildForm* form = WindowFromId(window);
    // The pointer is only compared with the list until it is found there, so a window that has
    // gone in the meantime is ignored and not touched.
    if (ChildForms && ChildForms->IndexOf(form) >= 0)
        form->CloseByProgram();
}

// The windows of the current desktop, least recently activated first, cascaded or tiled over the work
// area of the focused window's monitor; bringing each forward leaves the activation order as it was.
void TEditorWindows::Arrange(TArrangement arrangement)
{
    if (!ChildFormsByActivation)
        return;
    // A copy, because activating windows reorders the list itself; the same copy is the order put
    // back at the end.
    const std::vector<TChildForm*> order(ChildFormsByActivation->begin(), ChildFormsByActivation->end());
    std::vector<TChildForm*> windows;
    for (TChildForm* window : order)
        if (OnCurrentDesktop(IdOf(window)))
            windows.push_back(window);
    // A single window is left as it stands, with its size and state.
    if (windows.size() < 2)
        return;
    TChildForm* focused = FocusedWindow();
    // With no editor window focused the screen's default work area and resolution are used.
    const TRect area = focused && focused->HandleAllocated()
                           ? Screen().MonitorFromWindow(focused->Handle()).WorkareaRect
                           : Screen().WorkAreaRect();
    const int dpi = focused ? focused->PixelsPerInch() : Screen().PixelsPerInch();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        TChildForm* window = windows[static_cast<size_t>(i)];
        // Out of the maximized or minimized state first, so that the bounds set below apply to a
        // normal window.
        window->SetWindowState(TWindowState::wsNormal);
        // The margins differ from window to window, so they are read for each; without a handle
        // they are all zero and the bounds are used as computed.
        const RECT m = window->HandleAllocated() ? GetWindowFrameMargins(window->Handle()) : RECT{};
        const TRect r = WidenByFrame(ArrangedBounds(arrangement, i, count, area, dpi),
                                     {static_cast<int>(m.left), static_cast<int>(m.top), static_cast<int>(m.right),
                                      static_cast<int>(m.bottom)});
        window->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        if (window->HandleAllocated())
            ::SetForegroundWindow(window->Handle());
    }
    // The activations above moved the windows in the order: it is put back.
    for (TChildForm* window : order)
        if (ChildFormsByActivation->IndexOf(window) >= 0)
            ChildFormsByActivation->MoveToEnd(window);
}

void TEditorWindows::Paste(TEditorForm* document, bool quotes)
{
    if (!document || !document->NotePad)
        return;
    if (quotes)
        document->NotePad->PasteQuotes();
    else
        document->NotePad->PasteFromClipboard();
}

std::vector<IMainFormWindows::TDocumentEntry> TEditorWindows::DocumentEntries()
{
    std::vector<TDocumentEntry> entries;
    // Entries follow the window list and, inside a window, the tab order. The id in each is the
    // one DocumentOfId looks up again when an entry is chosen.
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            for (int i = 0; i < window->PageCount(); ++i)
                if (TEditorForm* document = window->DocumentAt(i))
                    entries.push_back({document->EditorId(), document->FileName().empty() ? document->GetUntitledName()
                                                                                         : document->FileName()});
    return entries;
}

void TEditorWindows::ApplyOpenedReadOnly(TEditorForm* document, bool readOnly)
{
    if (!document || !document->NotePad)
        return;
    // Read-only can be added here but not taken away: a document already read-only stays so when
    // readOnly is false.
    document->NotePad->SetReadOnly(document->NotePad->ReadOnly() || readOnly);
    document->UpdateChildActions();
}

// Posted, not sent: the check runs when the document's message queue gets to it, after the caller
// has returned. Post drops it for a document without a handle.
void TEditorWindows::CheckOutsideChanges(TEditorForm* document) { Post(document, VM_FILECHANGED); }

void TEditorWindows::ApplicationActivation(TChildForm* window, bool activated)
{
    if (!window || !window->HandleAllocated())
        return;
    // Plug-ins are told by a sent message and have finished when the next line runs; event macros
    // are posted and start after this activation has been dealt with.
    const uint32_t event = activated ? WindowEvent::HE_SETFOCUS : WindowEvent::HE_KILLFOCUS;
    ::SendMessageW(window->Handle(), VM_NOTIFYPLUGINS, event, 0);
    // The posting depends on the events the settings select; without MainState the plug-ins are
    // still told but no macro is started.
    if (MainState && EventMacrosWanted(static_cast<uint32_t>(MainState->Settings.Macro.MacroEvents), event))
        ::PostMessageW(window->Handle(), VM_RUNEVENTMACROS, event, 0);
}

void TEditorWindows::CancelChord(TChildForm* window)
{
    if (window && window->Actions())
        window->Actions()->CancelChord();
}
