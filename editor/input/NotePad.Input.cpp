// TNotePad: construction and the window-procedure routing of the input side - input dropped while a
// script runs, the standard edit-control messages, and the scroll, wheel, focus, key and mouse
// handlers; the rest goes to the view.
#include "editor/input/NotePad.h"

#include "editor/input/FocusedNotePad.h"
#include "editor/input/SelectionDrag.h"

#include <richedit.h>

TNotePad* DragSourceView = nullptr;
bool DragIsBox = false;
std::function<void(TNotePad& source, const String& text)> DoSelectionDrag = OleSelectionDrag;

namespace {

// Keyboard, double-click, other-button and non-client right and middle button messages, and IME
// characters: a running script owns the control, so the user's input goes nowhere.
bool ScriptBlocks(UINT msg) noexcept
{
    return (msg >= WM_NCRBUTTONDOWN && msg <= WM_NCMBUTTONDBLCLK) || (msg >= WM_KEYFIRST && msg <= WM_UNICHAR) ||
           (msg >= WM_LBUTTONDBLCLK && msg <= WM_MBUTTONDBLCLK) || (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK) ||
           msg == WM_IME_CHAR || msg == WM_IME_STARTCOMPOSITION || msg == WM_IME_ENDCOMPOSITION ||
           msg == WM_IME_COMPOSITION;
}

} // namespace

TNotePad::TNotePad(TComponent* owner) : TNotePadView(owner) {}

TNotePad::~TNotePad()
{
    if (LastFocusedNotePad == this)
        LastFocusedNotePad = nullptr;
    if (FocusedNotePad == this)
        FocusedNotePad = nullptr;
    // The window goes while the input side still exists: its last messages (focus loss) reach it.
    DestroyView();
    RevokeDropTarget(); // also forgets a registration still deferred
}

void TNotePad::WndProc(TMessage& message)
{
    // The input side first: it drops input while a script runs and serves the edit, scroll, focus,
    // key and mouse messages.
    if (InputWndProc(message))
        return;
    if (ImeWndProc(message))
        return;
    // Typing and the closing pop-up menu.
    if (EditingWndProc(message))
        return;
    TNotePadView::WndProc(message);
}

bool TNotePad::InputWndProc(TMessage& message)
{
    if (FScriptRunning && ScriptBlocks(message.Msg))
        return true;
    switch (message.Msg) {
    case WM_CREATE:
        TNotePadView::WndProc(message);
        if (!RegisterDropTarget()) {
            // The window is made all the same: a control OLE refuses edits as usual, without drops.
        }
        return true;
    case WM_DESTROY:
        RevokeDropTarget();
        return false;
    case WM_INPUTLANGCHANGE:
        // A true-inline composition keeps its input language until it ends.
        if (IsImeTrueInline() && !FReadOnly && !FOverwrite)
            return true;
        return false;
    case EM_SETSEL:
        TCustomControl::WndProc(message);
        if (static_cast<intptr_t>(message.LParam) < 0)
            SelectAll();
        else
            Select(static_cast<int32_t>(message.WParam),
                   static_cast<int32_t>(message.LParam) - static_cast<int32_t>(message.WParam));
        return true;
    case EM_CANUNDO:
        message.Result = FStrings->CanUndo() ? 1 : 0;
        return true;
    case EM_UNDO:
        if (FStrings->CanUndo()) {
            Undo();
            message.Result = -1;
        } else {
            message.Result = 0;
        }
        return true;
    case EM_EMPTYUNDOBUFFER:
        TCustomControl::WndProc(message);
        ClearUndo();
        return true;
    case EM_GETFIRSTVISIBLELINE:
        message.Result = FTopRow;
        return true;
    case WM_CUT:
        TCustomControl::WndProc(message);
        if (!FReadOnly)
            CutToClipboard();
        return true;
    case WM_COPY:
        TCustomControl::WndProc(message);
        CopyToClipboard();
        return true;
    case WM_PASTE:
        TCustomControl::WndProc(message);
        if (!FReadOnly)
            PasteFromClipboard();
        return true;
    case WM_CLEAR:
        TCustomControl::WndProc(message);
        if (!FReadOnly && (FStrings->GetSelLength() != 0 || HasMultiSelection()))
            InsertText(String());
        return true;
    case EM_CANPASTE:
        message.Result = CanPaste() ? 1 : 0;
        return true;
    case EM_REDO:
        if (FStrings->CanRedo()) {
            Redo();
            message.Result = -1;
        } else {
            message.Result = 0;
        }
        return true;
    case EM_CANREDO:
        message.Result = FStrings->CanRedo() ? 1 : 0;
        return true;
    case WM_GETDLGCODE:
        TCustomControl::WndProc(message);
        message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return true;
    case WM_VSCROLL:
        WMScroll(message, true);
        return true;
    case WM_HSCROLL:
        WMScroll(message, false);
        return true;
    case WM_MOUSEWHEEL:
        WMMouseWheel(message, false);
        return true;
    case WM_MOUSEHWHEEL:
        WMMouseWheel(message, true);
        return true;
    case WM_MBUTTONDOWN:
        WMMButtonDown(message);
        return true;
    case WM_SETFOCUS:
        WMSetFocus(message);
        return true;
    case WM_KILLFOCUS:
        WMKillFocus(message);
        return true;
    case WM_KEYDOWN:
        WMKeyDown(message);
        return true;
    case WM_KEYUP:
        WMKeyUp(message);
        return true;
    case WM_LBUTTONDOWN:
        WMLButtonDown(message);
        return true;
    case WM_LBUTTONDBLCLK:
        WMLButtonDblClk(message);
        return true;
    case WM_LBUTTONUP:
        WMLButtonUp(message);
        return true;
    case WM_MOUSEMOVE:
        WMMouseMove(message);
        return true;
    case WM_MOUSEHOVER:
        WMMouseHover(message);
        return true;
    case WM_CONTEXTMENU:
        WMContextMenu(message);
        return true;
    case WM_GETOBJECT:
        WMGetObject(message);
        return true;
    default:
        return false;
    }
}
