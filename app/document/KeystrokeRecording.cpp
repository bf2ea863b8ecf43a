// The recorded statements of keystrokes.
#include "app/document/KeystrokeRecording.h"

#include "app/common/TextHelpers.h"

namespace {

// Turns keystrokes into what a macro records: a script statement, the name of an action, or
// nothing. Char deals with control characters and passes the rest to Text, where ImeChar goes
// directly. Text joins surrogate halves through FPendingHigh, the one thing remembered between
// calls, so the units of a text must reach the same recorder in order. KeyDown is static and
// depends on its arguments alone: it first turns the arrows for vertical writing, then picks the
// record by key and modifiers. Moves that extend a box selection are recorded as actions.
constexpr uint16_t VK_PRIOR_ = 0x21, VK_NEXT_ = 0x22, VK_END_ = 0x23, VK_HOME_ = 0x24, VK_LEFT_ = 0x25,
                   VK_UP_ = 0x26, VK_RIGHT_ = 0x27, VK_DOWN_ = 0x28, VK_INSERT_ = 0x2D, VK_DELETE_ = 0x2E;

// Rec fills the statement and Cmd the action name, so a record made by either has just one of the
// two set.
TRecordedKey Rec(const char16_t* statement) { return {statement, {}}; }
TRecordedKey Cmd(const char16_t* action) { return {{}, action}; }

bool IsHigh(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// Tab indents (or unindents) a selection of whole rows or of several rows; otherwise it is typed.
bool TabIndents(const TTabSelection& s)
{
    // Without a selection, or with a box selection, the Tab is recorded as typed text.
    if (s.BoxMode || s.CaretOffset == s.AnchorOffset)
        return false;
    if (s.AnchorRow != s.CaretRow)
        return true;
    // Within one row the selection must run from column 0 to the row's length, in either
    // direction. In a row of 12, columns 0 to 12 indent, while 0 to 11 are replaced by a typed
    // tab.
    if (s.AnchorColumn == 0)
        return s.CaretColumn == s.CaretRowLength;
    if (s.CaretColumn == 0)
        return s.AnchorColumn == s.AnchorRowLength;
    return false;
}

// Left/right by character or word (step -1 left, 1 right).
TRecordedKey Horizontal(bool right, bool shift, bool alt, bool ctrl)
{
    // Ctrl changes the step from character to word. Alt counts only together with Shift, so
    // Alt+Left records the same as Left.
    if (!ctrl) {
        if (!shift)
            return Rec(right ? u"document.selection.CharRight(false, 1);" : u"document.selection.CharLeft(false, 1);");
        if (!alt)
            return Rec(right ? u"document.selection.CharRight(true, 1);" : u"document.selection.CharLeft(true, 1);");
        return Cmd(right ? u"EditCharRightExtendBoxAction" : u"EditCharLeftExtendBoxAction");
    }
    if (!shift)
        return Rec(right ? u"document.selection.WordRight(false, 1);" : u"document.selection.WordLeft(false, 1);");
    if (!alt)
        return Rec(right ? u"document.selection.WordRight(true, 1);" : u"document.selection.WordLeft(true, 1);");
    return Cmd(right ? u"EditWordRightExtendBoxAction" : u"EditWordLeftExtendBoxAction");
}

TRecordedKey LineMove(bool down, bool shift, bool alt, bool ctrl, bool multiSelectEnabled, bool boxSelection)
{
    // This test must come before the one for Ctrl alone, which would otherwise take the
    // combination. With multiple selection off or a box selection present, Ctrl+Alt falls through
    // to scrolling.
    if (alt && ctrl && multiSelectEnabled && !boxSelection)
        return Cmd(down ? u"EditAddCursorToNextLineAction" : u"EditAddCursorToPrevLineAction");
    // Shift is not looked at here, so Ctrl+Shift+Down is recorded as a scroll as well.
    if (ctrl)
        return Cmd(down ? u"WindowScrollLineDownAction" : u"WindowScrollLineUpAction");
    if (shift && alt)
        return Cmd(down ? u"EditLineDownExtendBoxAction" : u"EditLineUpExtendBoxAction");
    if (shift)
        return Rec(down ? u"document.selection.LineDown(true, 1);" : u"document.selection.LineUp(true, 1);");
    return Rec(down ? u"document.selection.LineDown(false, 1);" : u"document.selection.LineUp(false, 1);");
}

// One of three by the shift state: no Shift, Shift without Alt, Shift with Alt (an action).
TRecordedKey ByShift(bool shift, bool alt, const char16_t* plain, const char16_t* extend, const char16_t* box)
{
    // Alt without Shift makes no difference and records the plain move.
    if (!shift)
        return Rec(plain);
    return alt ? Cmd(box) : Rec(extend);
}

} // namespace

String InsertStatement(const String& text, bool overwrite)
{
    // The text ends up between double quotes in the statement, so it is escaped before it is put
    // there.
    const String escaped = EscapeScriptString(text);
    return overwrite ? u"document.selection.DestructiveInsert(\"" + escaped + u"\");"
                     : u"document.selection.Text = \"" + escaped + u"\";";
}

TRecordedKey TKeystrokeRecorder::Text(char16_t c, bool overwrite)
{
    // For U+1F600 the unit D83D is held and records nothing; DE00 then yields one statement with
    // both units. A second high half in a row replaces the first.
    if (IsHigh(c)) {
        FPendingHigh = c;
        return {};
    }
    String text;
    // A low half with nothing held is recorded by itself.
    if (IsLow(c) && FPendingHigh)
        text.push_back(FPendingHigh);
    // Cleared for ordinary characters too, so that a held half cannot join a low half that arrives
    // later.
    FPendingHigh = 0;
    text.push_back(c);
    return {InsertStatement(text, overwrite), {}};
}

TRecordedKey TKeystrokeRecorder::Char(char16_t c, bool overwrite, const TTabSelection& selection, bool shift)
{
    // These control characters record nothing, and a held high half is dropped with them.
    if (c != 8 && c != 9 && c != 13 && c < 32) {
        FPendingHigh = 0;
        return {};
    }
    // Backspace and Enter return without going through Text, so the held half has to be cleared
    // here.
    if (c < 32)
        FPendingHigh = 0;
    switch (c) {
    case 8: return Rec(u"document.selection.DeleteLeft(1);");
    case 13: return Rec(u"document.selection.NewLine(1);");
    case 9:
        // Shift matters only when the selection is one that indents; otherwise Shift+Tab is
        // recorded as a typed tab too.
        if (TabIndents(selection))
            return Rec(shift ? u"document.selection.Unindent(1);" : u"document.selection.Indent(1);");
        return Text(9, overwrite);
    default: return Text(c, overwrite);
    }
}

// Control characters are not sorted out here: a 13 from the input method becomes inserted text,
// not a NewLine statement. The held half is shared with Char.
TRecordedKey TKeystrokeRecorder::ImeChar(char16_t c, bool overwrite) { return Text(c, overwrite); }

TRecordedKey TKeystrokeRecorder::KeyDown(uint16_t key, bool shift, bool alt, bool ctrl, bool vertical,
                                         bool multiSelectEnabled, bool boxSelection)
{
    // Vertical writing turns the arrows by a quarter: Up moves left, Down right, Right up, Left down.
    if (vertical) {
        // Done before the key is looked at, so the modifiers act on the turned arrow: in vertical
        // writing Ctrl+Up is recorded as WordLeft.
        switch (key) {
        case VK_UP_: key = VK_LEFT_; break;
        case VK_DOWN_: key = VK_RIGHT_; break;
        case VK_RIGHT_: key = VK_UP_; break;
        case VK_LEFT_: key = VK_DOWN_; break;
        default: break;
        }
    }
    switch (key) {
    // Ctrl is not considered for the page keys, unlike End and Home, where it widens the move from
    // the line to the document.
    case VK_PRIOR_:
        return ByShift(shift, alt, u"document.selection.PageUp(false, 1);", u"document.selection.PageUp(true, 1);",
                       u"EditPageUpExtendBoxAction");
    case VK_NEXT_:
        return ByShift(shift, alt, u"document.selection.PageDown(false, 1);",
                       u"document.selection.PageDown(true, 1);", u"EditPageDownExtendBoxAction");
    case VK_END_:
        if (ctrl)
            return ByShift(shift, alt, u"document.selection.EndOfDocument(false);",
                           u"document.selection.EndOfDocument(true);", u"EditDocumentEndExtendBoxAction");
        return ByShift(shift, alt, u"document.selection.EndOfLine(false);", u"document.selection.EndOfLine(true);",
                       u"EditLineEndExtendBoxAction");
    case VK_HOME_:
        if (ctrl)
            return ByShift(shift, alt, u"document.selection.StartOfDocument(false);",
                           u"document.selection.StartOfDocument(true);", u"EditDocumentStartExtendBoxAction");
        return ByShift(shift, alt, u"document.selection.StartOfLine(false);",
                       u"document.selection.StartOfLine(true);", u"EditLineStartExtendBoxAction");
    case VK_DELETE_:
        return Rec(shift && !alt && !ctrl ? u"document.selection.Cut();" : u"document.selection.Delete(1);");
    case VK_INSERT_:
        // Paste and Copy each need their one modifier alone; Insert with no modifier or with any
        // other combination records nothing.
        if (shift && !alt && !ctrl)
            return Rec(u"document.selection.Paste();");
        if (ctrl && !alt && !shift)
            return Rec(u"document.selection.Copy();");
        return {};
    case VK_LEFT_: return Horizontal(false, shift, alt, ctrl);
    case VK_RIGHT_: return Horizontal(true, shift, alt, ctrl);
    case VK_UP_: return LineMove(false, shift, alt, ctrl, multiSelectEnabled, boxSelection);
    case VK_DOWN_: return LineMove(true, shift, alt, ctrl, multiSelectEnabled, boxSelection);
    // Other keys leave no record here; the characters they type arrive through Char.
    default: return {};
    }
}
