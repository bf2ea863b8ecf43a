// TNotePad: typing - WM_CHAR at every selection (Backspace, Tab, Enter with auto-indent and
// overwrite, printable characters with automatic surrounding), WM_IME_CHAR typed one by one, and the
// pop-up menu's closing message.
#include "editor/input/NotePad.h"

#include "editor/input/SelectionEdits.h"
#include "framework/KeyState.h"
#include "framework/Menus.h"

#include <algorithm>
#include <utility>

namespace {

// Marks the handling of a typed character (TNotePad::Typing) for as long as it lasts.
class TTypingScope {
public:
    explicit TTypingScope(bool& flag) : FFlag(flag), FWas(std::exchange(flag, true)) {}
    ~TTypingScope() { FFlag = FWas; }
    TTypingScope(const TTypingScope&) = delete;
    TTypingScope& operator=(const TTypingScope&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

// The indentation Enter carries to the new line: the leading blanks of the selection start's line,
// up to the start.
String IndentationAtStart(const TNotePadStrings& s)
{
    const TTextPosition& start = s.GetAnchorOffset() < s.GetCaretOffset() ? s.Anchor() : s.Caret();
    return s.GetLeadingSpaces(start.X, start.Y);
}

} // namespace

bool TNotePad::EditingWndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CHAR:
        WMChar(message);
        return true;
    case WM_IME_CHAR:
        WMImeChar(message);
        return true;
    case NPM_POPUPCLOSED:
        // Posted once the menu returned: link commands now use the caret again, not the pointer.
        if (PopupMenu)
            PopupMenu->Tag = 0;
        return true;
    default:
        return false;
    }
}

void TNotePad::WMChar(TMessage& message)
{
    const TTypingScope typing(FTyping);
    if (OnChar)
        OnChar(*this, message);
    char16_t ch = static_cast<char16_t>(message.WParam & 0xFFFF);
    // A sender that can pass only $FF puts the character in the next word.
    if (ch == 0xFF && ((message.WParam >> 16) & 0xFFFF) != 0)
        ch = static_cast<char16_t>((message.WParam >> 16) & 0xFFFF);
    if (FReadOnly || ch == 0)
        return;
    TNotePadStrings& s = *FStrings;
    switch (ch) {
    case 8:
        ResetKeepX();
        s.DeleteLeft();
        return;
    case 9: {
        ResetKeepX();
        const bool shift = KeyIsDown(VK_SHIFT);
        const bool overwrite = FOverwrite;
        s.ForEachSelection([&] { TypeTab(s, shift, overwrite); });
        return;
    }
    case 13:
        if (FOverwrite) {
            DoSelectionCommand([this] { OverwriteEnter(); }, false, TMergeMode::Newest, false);
            return;
        }
        ResetKeepX();
        InsertText(u"\n" + (FOptions.AutoIndent ? IndentationAtStart(s) : String()));
        return;
    default:
        break;
    }
    if (ch < 32)
        return;
    if (CanAutoSurround()) {
        const size_t i = FOpenPairs.find(ch);
        if (i != String::npos) {
            SurroundChar(FOpenPairs[i], FClosePairs[i]);
            return;
        }
    }
    InsertChar(ch);
}

void TNotePad::OverwriteEnter()
{
    TNotePadStrings& s = *FStrings;
    const TTextPosition caret = s.Caret();
    const int32_t rows = s.GetCount();
    if (caret.Y >= rows - 1) {
        // The last row: a real line break.
        FKeepX = -1;
        s.SetSelText(u"\n" + (FOptions.AutoIndent ? IndentationAtStart(s) : String()));
        return;
    }
    // Any other row: the caret moves down one row and no text changes.
    int32_t target = caret.Y + 1;
    if (caret.Y < FTopRow)
        target = std::min(FTopRow + 2, rows - 1);
    const int32_t x = s.ColToX(caret.X, caret.Y);
    const TLine& row = *s.GetItem(caret.Y);
    const int32_t wrapIndent = FOptions.WrapIndent && row.Indent != NoIndent ? row.Indent : 0;
    if (FKeepX + wrapIndent < x)
        FKeepX = x;
    const TLine& targetRow = *s.GetItem(target);
    int32_t index = std::clamp(s.XToCol(FKeepX, target), 0, targetRow.Length);
    s.SkipCombiningForward(s.TextPtr(targetRow.Offset), index, false);
    const int32_t col = std::clamp(index, 0, targetRow.Length);
    s.InUpdate([&] {
        s.InvalidateSelection();
        s.SetCaretPoint({col, target});
        s.SetAnchorPoint({col, target});
        s.InvalidateSelection();
    });
}

void TNotePad::WMImeChar(TMessage& message)
{
    const TTypingScope typing(FTyping);
    if (!FOptions.UndoCharByChar) {
        TCustomControl::WndProc(message); // the default handling turns it into WM_CHAR
        return;
    }
    if (FReadOnly)
        return;
    if (OnImeChar)
        OnImeChar(*this, message);
    InsertChar(static_cast<char16_t>(message.WParam & 0xFFFF));
    message.WParam &= ~static_cast<WPARAM>(0xFFFF);
    ::UpdateWindow(Handle());
    TCustomControl::WndProc(message); // with the character cleared it types nothing
}
