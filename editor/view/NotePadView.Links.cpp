// TNotePadView: tokens, words and links at a position - selecting words, acting on clicked URLs, file
// references and colour strings, the syntax at a position - and the small text helpers of the control.
#include "NotePadView.h"

#include "base/Exception.h"
#include "base/FileAccess.h"
#include "engine/language/LineParser.h"
#include "engine/language/NotePadParser.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/FileReference.h"
#include "editor/view/LinkOpening.h"
#include "editor/view/ViewTexts.h"
#include "framework/Menus.h"

#include <shellapi.h>

#include <algorithm>

namespace {

// A null verb, as ClickLink passes it, leaves the choice of the action to the shell.
void ShellOpen(HWND owner, const char16_t* verb, const String& target)
{
    (void)owner; // the shell opens the link without a window of ours
    ::ShellExecuteW(nullptr, reinterpret_cast<const wchar_t*>(verb), WStr(target), nullptr, nullptr, SW_SHOW);
}

// OpenLinkQuestion has to contain %s, since the target is put in at the place found.
bool AskBeforeOpening(HWND owner, const String& target)
{
    String text = OpenLinkQuestion;
    const size_t at = text.find(u"%s");
    text.replace(at, 2, target);
    // "No" is the default button, so pressing Enter without reading does not open the target; any
    // answer but Yes counts as a refusal.
    return ::MessageBoxW(owner, WStr(text), L"Vesk", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

} // namespace

// OpenLinkTarget calls the shell and the question through these two pointers, so either can be
// replaced without touching the view. Neither is tested for null before the call.
void (*ShellOpenLink)(HWND owner, const char16_t* verb, const String& target) = ShellOpen;
bool (*ConfirmOpenLink)(HWND owner, const String& target) = AskBeforeOpening;

// Finds the position a command refers to: the point where the popup menu was opened if its Tag is
// 1, otherwise the caret. It returns false, with pos unchanged, when that point lies below the
// last row.
bool ContextTextPoint(TNotePadView& view, TPoint& pos)
{
    TNotePadStrings& s = view.Strings();
    if (view.PopupMenu && view.PopupMenu->Tag == 1 && view.HandleAllocated()) {
        POINT p{view.PopupMenu->PopupPoint.X, view.PopupMenu->PopupPoint.Y};
        ::ScreenToClient(view.Handle(), &p);
        const TPoint text = view.ClientToText(p.x, p.y, false, false);
        if (text.Y >= s.GetCount())
            return false;
        pos = {std::max(0, s.XToCol(text.X, text.Y)), text.Y};
        return true;
    }
    const TTextPosition& caret = view.OwnsStrings() ? s.Caret() : s.FSavedCaret;
    pos = caret.Point();
    return true;
}

// A zero character counts as a delimiter, as do white space and punctuation: ' ' and ',' do, 'a'
// and '7' don't. A single UTF-16 unit is judged, so half of a surrogate pair is looked at alone.
bool IsDelimiterChar(char16_t ch)
{
    if (ch == 0)
        return true;
    WORD type = 0;
    if (!::GetStringTypeExW(::GetThreadLocale(), CT_CTYPE1, reinterpret_cast<const wchar_t*>(&ch), 1, &type))
        throw Exception(LastSystemErrorText());
    return (type & (C1_SPACE | C1_PUNCT)) != 0;
}

// Finds the token at a row's column and returns its place as offsets in the whole text, not as
// columns. A row outside the text gives an empty token at offset 0 with all flags false.
void TNotePadView::TokenAt(int32_t col, int32_t row, int32_t& prevStart, int32_t& start, int32_t& length, bool& isURL,
                       bool& isFileName, bool& isColorString)
{
    prevStart = start = length = 0;
    isURL = isFileName = isColorString = false;
    TNotePadStrings& s = *FStrings;
    const int32_t count = s.GetCount();
    if (row < 0 || row >= count)
        return;
    // The whole logical line of the row.
    const int32_t first = s.LogicalLineFirstRow(row);
    // The parser gets the joined rows, so a link broken by soft wrapping is found whole. If the
    // logical line starts at offset 100 and the row at 140, before is 40 and column 5 becomes
    // position 45.
    const int32_t before = s.GetItem(row)->Offset - s.GetItem(first)->Offset;
    int32_t after = 0;
    for (int32_t r = row; r < count; ++r) {
        after += s.GetItem(r)->Length;
        if (s.GetItem(r)->LineEnd != leSoftWrap)
            break;
    }
    const int32_t base = s.GetItem(first)->Offset;
    const String line = s.TextBuffer().Copy(base, before + after);
    const TLineParser parser(line, col + before, FFileNameLinks, FOptions.ColorPicker);
    // The parser counts from the start of the logical line; adding base turns its results into
    // offsets of the text.
    start = base + parser.TokenStart();
    prevStart = base + parser.PrevStart();
    length = parser.TokenLength();
    isURL = parser.IsURL();
    isFileName = parser.IsFileName();
    isColorString = FOptions.ColorPicker && parser.IsColorString();
    // A token never ends inside a character with its combining marks, sequences or surrogate pair.
    int32_t end = start + length;
    s.SkipCombiningForward(s.TextBase(end), end, false);
    length = end - start;
}

void TNotePadView::WordAt(int32_t col, int32_t row, int32_t& prevStart, int32_t& start, int32_t& length)
{
    bool isURL, isFileName, isColorString;
    TokenAt(col, row, prevStart, start, length, isURL, isFileName, isColorString);
}

// The row has to exist: for any other, WordAt reports offset 0 and length 0, and anchor and caret
// would both go to the start of the text.
void TNotePadView::SelectWord(int32_t col, int32_t row)
{
    int32_t prevStart, start, length;
    WordAt(col, row, prevStart, start, length);
    TNotePadStrings& s = *FStrings;
    s.InUpdate([&] {
        s.SetAnchorOffset(start);
        s.SetCaretOffset(start + length);
        s.InvalidateSelection();
    });
}

// Collapses first and reads the caret afterwards, so the word is looked up from the collapsed
// state. SelectWord opens an update inside this one, so updates have to nest.
void TNotePadView::SelectCurrentWord()
{
    TNotePadStrings& s = *FStrings;
    s.InUpdate([&] {
        s.CollapseToCaret(false);
        SelectWord(s.Caret().X, s.Caret().Y);
        s.InvalidateSelection();
    });
}

// Looks at the anchor and not the caret, so with a selection across several words it returns the
// one where the selection began.
String TNotePadView::GetCurrentWord()
{
    int32_t prevStart, start, length;
    const TTextPosition& anchor = FStrings->Anchor();
    WordAt(anchor.X, anchor.Y, prevStart, start, length);
    return FStrings->TextBuffer().Copy(start, length);
}

void TNotePadView::OpenLinkTarget(const char16_t* verb, const String& target)
{
    // Web addresses go to the shell as they are. Any other scheme or a path could start a program or
    // open a local file that the document's text names, so the user is asked first.
    const HWND owner = HandleAllocated() ? Handle() : nullptr;
    // The question is reached just for targets that are not web links, and a refusal ends the call
    // silently. ClickLink and OpenLink both come through here; a new caller that went straight to
    // ShellOpenLink would skip the question.
    if (IsWebLink(target) || ConfirmOpenLink(owner, target))
        ShellOpenLink(owner, verb, target);
}

// Returns true when the click was used up by a link or colour, and false when it selected the
// token instead.
bool TNotePadView::ClickLink(int32_t col, int32_t row, bool doubleClick)
{
    col = std::max(col, 0);
    int32_t prevStart, start, length;
    bool isURL, isFileName, isColorString;
    TokenAt(col, row, prevStart, start, length, isURL, isFileName, isColorString);
    // 0: a double click acts on the link, 1: a Ctrl+click.
    auto asked = [doubleClick](uint8_t which) { return (which == 0 && doubleClick) || (which == 1 && !doubleClick); };
    TNotePadStrings& s = *FStrings;
    // Links holds the gesture that opens links; a value other than 0 or 1 matches neither, and the
    // click goes on to select.
    if (FOptions.URL && asked(FOptions.Links)) {
        // File references are tested before URLs. The click counts as handled even if no handler
        // is set. The mouse capture is released first, so that a window opened by the handler can
        // receive the mouse.
        if (FFileNameLinks && isFileName) {
            ::ReleaseCapture();
            String fileName;
            int32_t line, column;
            ExtractFileReference(s.TextBuffer().Copy(start, length), fileName, line, column);
            if (OnFileNameDblClick)
                OnFileNameDblClick(*this, fileName, line, column);
            return true;
        }
        if (isURL) {
            ::ReleaseCapture();
            OpenLinkTarget(nullptr, s.TextBuffer().Copy(start, length));
            return true;
        }
    }
    if (FOptions.ColorPicker && asked(FOptions.ColorPickerClick) && isColorString) {
        ::ReleaseCapture();
        TColor color = clNone;
        ParseColorString(s.TextBuffer().Copy(start, length), color);
        if (OnColorStringDblClick)
            OnColorStringDblClick(*this, color, start, length);
        return true;
    }
    // The same selection as in SelectWord, made from the token already found.
    s.InUpdate([&] {
        s.SetAnchorOffset(start);
        s.SetCaretOffset(start + length);
        s.InvalidateSelection();
    });
    return false;
}

// Describes the link at the context position. What was found shows in which outputs are filled:
// fileName for a file reference, color with pos and len for a colour string, text alone for a URL.
// Numbers that don't apply stay -1.
void TNotePadView::LinkAt(String& text, String& fileName, int32_t& line, int32_t& column, TColor& color, int32_t& pos,
                      int32_t& len)
{
    text.clear();
    fileName.clear();
    line = column = pos = len = -1;
    color = clNone;
    TPoint at;
    if (!ContextTextPoint(*this, at))
        return;
    int32_t prevStart, start, length;
    bool isURL, isFileName, isColorString;
    TokenAt(at.X, at.Y, prevStart, start, length, isURL, isFileName, isColorString);
    const String token = FStrings->TextBuffer().Copy(start, length);
    if (isFileName) {
        // A reference to a file that doesn't exist keeps the token as its text, so it can still be copied.
        text = token;
        ExtractFileReference(token, fileName, line, column);
        if (fileName.empty())
            return;
        std::string suffix; // "(line,column):", "(line):" or ":"
        if (line >= 0) {
            suffix.append("(").append(std::to_string(line));
            if (column >= 0)
                suffix.append(",").append(std::to_string(column));
            suffix.append(")");
        }
        suffix.append(":");
        text = fileName + Utf8ToString(suffix);
    } else if (isColorString) {
        text = token;
        ParseColorString(token, color);
        pos = start;
        len = length;
    } else if (isURL) {
        text = token;
    }
}

void TNotePadView::OpenLink()
{
    if (FStrings->GetTextLength() == 0)
        return;
    String text, fileName;
    int32_t line, column, pos, len;
    TColor color;
    LinkAt(text, fileName, line, column, color, pos, len);
    // The order matters because LinkAt fills text for files and colours too. A file reference that
    // yielded no name falls through to the last branch and is treated as a plain target, with the
    // question if it is not a web link.
    if (!fileName.empty()) {
        if (OnFileNameDblClick)
            OnFileNameDblClick(*this, fileName, line, column);
    } else if (color != clNone) {
        if (OnColorStringDblClick)
            OnColorStringDblClick(*this, color, pos, len);
    } else if (!text.empty()) {
        OpenLinkTarget(u"OPEN", text);
    }
}

// The flags choose what is returned: 1 the language, 2 the mode's name, 4 the class bits. Outputs
// not asked for stay empty or zero, as they do when the position is refused.
bool TNotePadView::GetSyntaxAt(int32_t col, int32_t row, int32_t flags, int32_t& classBits, String& language,
                           String& modeName)
{
    classBits = 0;
    language.clear();
    modeName.clear();
    if (col < 0 || col >= static_cast<int32_t>(TokenBuffer.size()) || row < 0 || row >= FStrings->GetCount())
        return false;
    uint8_t block = 0;
    TTokenClass cls;
    {
        const auto parser = FMode->CreateParser(*FStrings, *FDictionary);
        cls = parser->GetStateAt(col, row, block);
    }
    if (flags & 0x01) {
        static const char16_t* const blocks[] = {u"HTML", u"CSS", u"JavaScript", u"VBScript"};
        // Block numbers 2 to 5 select an embedded language, so block 3 takes entry 1, CSS; any
        // other block reports the mode itself.
        language = block >= 2 && block <= 5 ? String(blocks[block - 2]) : FMode->Name();
    }
    if (flags & 0x02)
        modeName = FMode->Name();
    // Groups token classes into at most one bit: class 43 gives 0x10 and class 64 gives 0x80,
    // while a class outside these ranges, such as 55, leaves 0.
    if (flags & 0x04) {
        if (cls == 38)
            classBits = 0x40;
        else if (cls == 40)
            classBits = 0x20;
        else if ((cls >= 42 && cls <= 44) || cls == 46 || cls == 47)
            classBits = 0x10;
        else if ((cls >= 52 && cls <= 54) || (cls >= 63 && cls <= 66))
            classBits = 0x80;
    }
    return true;
}
