// The plug-in messages of documents and files, text, positions, selections and undo; the dispatch of
// every message of the range, with the own-thread rule for those that carry pointers.
#include "app/extensions/PluginMessages.h"
#include "app/extensions/PluginSenders.h"
#include "app/extensions/PluginBars.h"

#include "app/common/FileHelpers.h"
#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"
#include "app/extensions/PluginMessageContext.h"
#include "app/settings/ModeItems.h"
#include "app/settings/Mode.h"
#include "app/window/WindowMessages.h"
#include "base/FileAccess.h"
#include "editor/input/NotePad.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/CharProperties.h"
#include "engine/text/UndoList.h"
#include "framework/Messages.h"

#include <algorithm>

using namespace PluginApi;

// One runner serves the whole program. The run-macro message reads its callbacks and tests each
// before calling it.
TPluginMacroRunner& PluginMacroRunner()
{
    static TPluginMacroRunner runner;
    return runner;
}

// A negative tab means that wParam selects none. This is meaningful just for messages whose wParam
// is a selector, which the TabSelector column of DocumentMessages records.
TEditorForm* TPluginCall::Document() const
{
    const int tab = TabOfSelector(WParam, Window.PageCount());
    return tab >= 0 ? Window.DocumentAt(tab) : Window.GetActiveEditor();
}

String TPluginCall::TextParam(LPARAM value) const
{
    const auto* text = reinterpret_cast<const char16_t*>(value);
    return text ? String(text) : String();
}

int32_t RowOfOffset(const TNotePadStrings& strings, int32_t offset)
{
    offset = std::clamp(offset, 0, strings.GetTextLength());
    int32_t low = 0, high = strings.GetCount() - 1;
    while (low < high) {
        // The middle is rounded up. Rounded down, low = 1 and high = 2 would give 1 again and the
        // loop would not end.
        const int32_t middle = (low + high + 1) / 2;
        if (strings.GetItem(middle)->Offset <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The line is fixed before the column, because the column's limit is the length of the line
// finally chosen. The strings must hold at least one line, or the upper limit would lie below
// zero.
TPoint ClampView(const TNotePadStrings& strings, TPoint p)
{
    p.Y = std::clamp(p.Y, 0, strings.GetCount() - 1);
    p.X = std::clamp(p.X, 0, strings.GetItem(p.Y)->Length);
    return p;
}

TPoint ViewToLogical(const TNotePadStrings& strings, TPoint view)
{
    view = ClampView(strings, view);
    return strings.ToLogicalPoint(view.X, view.Y);
}

// Just a negative column is corrected here. The result is not clamped, so callers test its line or
// pass it through ClampView.
TPoint LogicalToView(const TNotePadStrings& strings, TPoint logical)
{
    return strings.FromLogicalPoint(std::max(0, logical.X), logical.Y);
}

// "a", CR, LF, "b", CR, "c" becomes "a", LF, "b", LF, "c". The result cannot be longer than the
// input, so one reservation is enough.
String ToLF(StringView text)
{
    String result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            result += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The answer decides whether HandlePluginMessage checks the sender. An unlisted message counts as
// carrying an address, so forgetting a new one makes it stricter, not looser: it is then refused
// for senders in other processes.
bool PluginMessageCarriesPointer(UINT message, WPARAM wParam) noexcept
{
    switch (message) {
    case HM_NEWFILE:
    case HM_GETLINES:
    case HM_LINEFROMCHAR:
    case HM_LINEINDEX:
    case HM_EXECCOMMAND:
    case HM_GETMODIFIED:
    case HM_SETMODIFIED:
    case HM_SETSELLENGTH:
    case HM_EMPTYUNDOBUFFER:
    case HM_CONVERT:
    case HM_GETMAXLINEWIDTH:
    case HM_GETVERSION:
    case HM_SETREDRAW:
    case HM_GETSELTYPE:
    case HM_GETCHARWIDTH:
    case HM_CLOSECUSTOMBAR:
    case HM_REMOVEBAND:
    case HM_SHOWBAND:
    case HM_PROCESSMESSAGES:
    case HM_ADDUNDO:
    case HM_BEGINUNDOGROUP:
    case HM_ENDUNDOGROUP:
        return false;
    case HM_GETSELTEXT:
    case HM_GETSTATUS:
    case HM_GETMODES:
    case HM_GETOUTPUT:
    case HM_GETTEXT:
    case HM_GETDROPTEXT:
        return BufferSize(wParam) != 0; // the size query names no address
    case HM_PROPERTY: {
        // The low word of wParam is the property code. Three codes return text through an address;
        // the other properties pass the sender check.
        const auto code = static_cast<uint16_t>(wParam);
        return code == HMP_GETFILENAME || code == HMP_GETVERSIONSTRING || code == HMP_GETFONTNAME;
    }
    default:
        return true;
    }
}

namespace {

TNotePad* Editor(TEditorForm* document) { return document ? document->NotePad : nullptr; }

// The caller's point record (nothing is written through a null address).
void WritePoint(LPARAM address, TPoint p)
{
    if (auto* out = reinterpret_cast<Point*>(address))
        *out = {p.X, p.Y};
}

// False for a null address, with p left as it was, so a handler can return before it changes
// something.
bool ReadPoint(LPARAM address, TPoint& p)
{
    const auto* in = reinterpret_cast<const Point*>(address);
    if (!in)
        return false;
    p = {in->x, in->y};
    return true;
}

// The text of a display line, and for a logical line the text of all its display lines; with the
// line-end kind of the last piece.
String LineText(const TNotePadStrings& strings, int32_t row, bool logical, bool& hardEnd)
{
    // For a logical line wrapped into three display lines the loop appends three pieces and takes
    // hardEnd from the third. The start must be the first piece, which the caller finds with
    // GetLogicalLineStart. The test against count stops the walk at the last line of the text.
    String text;
    const int32_t count = strings.GetCount();
    for (;;) {
        const TLine& line = *strings.GetItem(row);
        text.append(strings.TextPtr(line.Offset), static_cast<size_t>(line.Length));
        hardEnd = line.LineEnd == leHardBreak;
        if (!logical || line.LineEnd != leSoftWrap || row + 1 >= count)
            break;
        ++row;
    }
    return text;
}

// The current selection state as an undo record that changes no text (HM_ADDUNDO).
TUndoData SelectionStateRecord(TNotePadStrings& strings)
{
    // Old and new state are both filled from the present one, so the record describes a step from
    // this state to itself. The anchor and caret are kept twice, as old positions and as new
    // offsets.
    TUndoData record;
    record.Offset = std::min(strings.GetAnchorOffset(), strings.GetCaretOffset());
    record.OldAnchor = strings.Anchor();
    record.OldCaret = strings.Caret();
    record.NewAnchorOffset = strings.GetAnchorOffset();
    record.NewCaretOffset = strings.GetCaretOffset();
    record.OldBookmarks = strings.GetMarkedLines();
    record.NewBookmarks = record.OldBookmarks;
    record.OldLineEnding = record.NewLineEnding = strings.LineEnding();
    record.BoxMode = strings.FBoxMode ? 1 : 0;
    record.Selections = strings.Selections().ToArray();
    record.Kind = 2;
    return record;
}

// What a handler of a document message gets: the call, its target document and that document's editor
// (both null without a document, for the messages that need none).
struct TDocumentCall {
    // This refers to the call record of HandlePluginMessage, which lives as long as the message is
    // being answered. A handler must not keep a TDocumentCall beyond its return.
    const TPluginCall& Call;
    TEditorForm* Document;
    TNotePad* Editor;
    WPARAM WParam;
    LPARAM LParam;
};

LRESULT AnswerNewFile(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    if (!Main)
        return 0;
    // The document is opened with an empty path. The answer is the handle of the window that
    // really holds it, which need not be the one that got the message, or 0 when a link in that
    // chain is missing.
    TEditorForm* created = Main->OpenFile(&call.Window, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    if (!created || !created->GetChildForm())
        return 0;
    TForm* form = created->GetChildForm()->WindowForm();
    return form && form->HandleAllocated() ? reinterpret_cast<LRESULT>(form->Handle()) : 0;
}

LRESULT AnswerOpenFile(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    const String path = call.TextParam(l);
    if (path.empty() || !FileExistsSafe(path))
        return 0;
    TEditorForm* active = call.ActiveDocument();
    // A document counts as in use when it has a file name, has been changed or carries file name
    // links. An untouched new document is not in use.
    const bool inUse = active && (!active->FileName().empty() || active->NotePad->Modified() ||
                                  active->NotePad->FileNameLinks());
    // A non-zero low byte of wParam asks to spare the document in use; the path then goes through
    // Main like a command line argument, as it does without an active document. In the remaining
    // cases the file is loaded into the active document and replaces what it shows.
    if ((static_cast<uint8_t>(w) != 0 && inUse) || !active) {
        if (Main)
            Main->ProcessCommandLineArg(&call.Window, path, feNone, -1, -1);
    } else {
        active->OpenFile(path, feNone, {}, 0, {}, {});
    }
    return 1;
}

LRESULT AnswerGetModes(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    const WPARAM w = dc.WParam;
    std::vector<String> names;
    TModeItems& modes = ModeItems();
    for (int i = 0; i < modes.Count(); ++i)
        names.push_back(modes.GetItem(i)->Mode().Caption());
    return AnswerModeList(names, BufferSize(w), call.Buffer());
}

LRESULT AnswerGetCharWidth(const TDocumentCall& dc)
{
    const WPARAM w = dc.WParam;
    // The low word is a single UTF-16 unit, so half of a surrogate pair is measured by itself. The
    // answer is limited to 1 or 2: a width of 0 answers 1.
    return GetDisplayWidth(String(1, static_cast<char16_t>(w & 0xFFFF)), true) >= 2 ? 2 : 1;
}

LRESULT AnswerBeginUndoGroup(const TDocumentCall&)
{
    BeginUndoGroup();
    return 0;
}

LRESULT AnswerEndUndoGroup(const TDocumentCall&)
{
    EndUndoGroup();
    return 0;
}

LRESULT AnswerGetLines(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    const WPARAM w = dc.WParam;
    // The test is made here and not by the table, because this message answers -1 without a
    // document, where the table's rule would give 0.
    if (!editor)
        return -1;
    TNotePadStrings& s = editor->Strings();
    const auto kind = static_cast<uint16_t>(w);
    if (kind == 0)
        return s.GetCount();
    // Logical lines are numbered from 0, so the number of the last display line's logical line
    // plus 1 is their count. Four display lines that form two logical lines end with number 1 and
    // answer 2.
    if (kind == 1)
        return s.GetItem(s.GetCount() - 1)->LogicalLine + 1;
    return -1;
}

LRESULT AnswerSaveFile(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TEditorForm* document = dc.Document;
    const LPARAM l = dc.LParam;
    // Saved as the user's Save saves; where it would ask, the plug-in's save fails and writes nothing.
    const String path = call.TextParam(l);
    return !path.empty() && document->SaveUnasked(path) ? 1 : 0;
}

LRESULT AnswerGetModified(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    return editor->Modified() ? 1 : 0;
}

LRESULT AnswerSetModified(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    const WPARAM w = dc.WParam;
    TEditorForm* active = call.ActiveDocument();
    // wParam carries the new state and cannot name a tab, so the active document is meant. The
    // actions are updated afterwards because their state can depend on the mark.
    active->NotePad->SetModified(static_cast<uint8_t>(w) != 0);
    active->UpdateChildActions();
    return 0;
}

LRESULT AnswerGetMode(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TEditorForm* document = dc.Document;
    // The message has no parameter for a size, so the plug-in's buffer must have room for
    // FixedBufferChars characters.
    CopyCut(document->GetModeName(), call.Buffer(), FixedBufferChars);
    return 0;
}

LRESULT AnswerSetMode(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TEditorForm* document = dc.Document;
    const LPARAM l = dc.LParam;
    const String name = call.TextParam(l);
    // An unknown mode name is ignored and the document keeps its mode; the result is 0 either way.
    if (!name.empty() && ModeItems().Find(name))
        document->SetModeName(name);
    return 0;
}

// The size includes the terminating zero: a text of 10 characters answers 11. An empty text
// answers 0, without room for a zero.
LRESULT AnswerGetText(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    // The size query is answered from the length: the preview asks it after every change to learn
    // whether the document is too long to fetch, and a copy of a large document each time stalled typing.
    // With LF breaks the text's length is the buffer's.
    if (BufferSize(w) == 0)
        return s.GetTextLength() == 0 ? 0 : static_cast<LRESULT>(s.GetTextLength()) + 1;
    const String text = s.GetTextLF();
    return text.empty() ? 0 : AnswerText(text, BufferSize(w), call.Buffer());
}

LRESULT AnswerGetSelText(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    if (s.GetTextLength() == 0)
        return 0;
    // The caret may stand before the anchor, so the two are sorted first. The text is the stretch
    // between these two offsets.
    const int32_t from = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    const int32_t to = std::max(s.GetAnchorOffset(), s.GetCaretOffset());
    return AnswerText(StringView(s.TextPtr(from), static_cast<size_t>(to - from)), BufferSize(w), call.Buffer());
}

LRESULT AnswerGetLine(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    const WPARAM w = dc.WParam;
    // wParam is the address of the record, so the tab selector travels in the record's flags and
    // the target is resolved here instead of by the table.
    auto* info = call.Pointer<TGetLineInfo>(static_cast<LPARAM>(w));
    if (!info)
        return 0;
    TEditorForm* target = nullptr;
    const int tab = TabOfSelector(info->flags, call.Window.PageCount());
    target = tab >= 0 ? call.Window.DocumentAt(tab) : call.ActiveDocument();
    if (!target)
        return 0;
    TNotePadStrings& ts = target->NotePad->Strings();
    const bool logical = (info->flags & 1) != 0;
    // Bit 0 of the flags makes yLine a logical line, which is turned into its first display line.
    // The range test below covers both kinds before a line is read.
    const int32_t row = logical ? ts.GetLogicalLineStart(info->yLine) : info->yLine;
    if (row < 0 || row >= ts.GetCount())
        return 0;
    bool hardEnd = false;
    const String text = LineText(ts, row, logical, hardEnd);
    return AnswerLine(text, hardEnd, target->LineEnding(), *info, call.Buffer());
}

LRESULT AnswerGetMaxLineWidth(const TDocumentCall& dc)
{
    TNotePadStrings& s = dc.Editor->Strings();
    return s.MaxLineWidth();
}

LRESULT AnswerGetPageSize(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    const LPARAM l = dc.LParam;
    WritePoint(l, {editor->VisibleColumns, editor->VisibleRows});
    return 0;
}

LRESULT AnswerGetCaretPos(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    const TPoint caret = s.GetCaretPoint();
    if (w == 0)
        WritePoint(l, caret);
    else if (w == 1)
        WritePoint(l, ViewToLogical(s, caret));
    else if (w == 2) {
        // The editor's caret point is in client pixels, unlike the point of the strings above,
        // which is a line and a column. Without a window handle there is nothing to convert with,
        // and the client point is returned as it is.
        TPoint client = editor->GetCaretPoint();
        POINT screen{client.X, client.Y};
        if (editor->HandleAllocated())
            ::ClientToScreen(editor->Handle(), &screen);
        WritePoint(l, {screen.x, screen.y});
    }
    return 0;
}

LRESULT AnswerGetAnchorOrActivePos(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    // Two messages share this handler and differ just in the point they ask for. A wParam other
    // than 0 or 1 writes nothing.
    const TPoint p = call.Msg == HM_GETANCHORPOS ? s.GetAnchorPoint() : s.GetCaretPoint();
    if (w == 0)
        WritePoint(l, p);
    else if (w == 1)
        WritePoint(l, ViewToLogical(s, p));
    return 0;
}

LRESULT AnswerGetScrollPos(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    const LPARAM l = dc.LParam;
    WritePoint(l, {editor->ScrollX(), editor->TopRow()});
    return 0;
}

LRESULT AnswerSetScrollPos(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TEditorForm* document = dc.Document;
    TNotePadStrings& s = dc.Editor->Strings();
    const LPARAM l = dc.LParam;
    auto* in = call.Pointer<Point>(l);
    if (!in)
        return 0;
    // Negative values are corrected in the plug-in's own record, so it finds the 0 there
    // afterwards.
    in->x = std::max(in->x, 0);
    in->y = std::max(in->y, 0);
    // The pane that is active gets scrolled, which need not be the editor in dc.Editor. The first
    // line shown is limited to the last line of the text.
    TNotePad* pane = document->GetActiveNotePad();
    pane->SetScrollX(in->x);
    pane->SetScrollY(std::min(in->y, s.GetCount() - 1));
    pane->UpdateScrollBars();
    pane->Invalidate();
    return 0;
}

LRESULT AnswerLineFromChar(const TDocumentCall& dc)
{
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    const auto offset = static_cast<int32_t>(l);
    // A negative offset stands for the caret. The search gives the display line; with wParam 1
    // that line's logical number is answered instead.
    const int32_t row = RowOfOffset(s, offset < 0 ? s.GetCaretOffset() : offset);
    if (w == 0)
        return row;
    if (w == 1)
        return s.GetItem(row)->LogicalLine;
    return 0;
}

LRESULT AnswerPosFromChar(const TDocumentCall& dc)
{
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    // The step through intptr_t keeps the sign, so a plug-in can pass -1 for the caret.
    const auto requested = static_cast<int32_t>(static_cast<intptr_t>(w));
    const int32_t offset = std::clamp(requested < 0 ? s.GetCaretOffset() : requested, 0, s.GetTextLength());
    const int32_t row = RowOfOffset(s, offset);
    // The column is the distance from the start of the display line: offset 12 in a line starting
    // at 10 is column 2. The point is then made logical, so a wrapped line counts as one.
    WritePoint(l, ViewToLogical(s, {offset - s.GetItem(row)->Offset, row}));
    return 0;
}

LRESULT AnswerLineIndex(const TDocumentCall& dc)
{
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    auto line = static_cast<int32_t>(l);
    int32_t row = -1;
    // A non-zero wParam counts logical lines, zero counts display lines. A negative number means
    // the caret's line in both countings, so it is replaced before the lookup.
    if (w != 0) {
        if (line < 0)
            line = s.GetItem(s.Caret().Y)->LogicalLine;
        row = s.GetLogicalLineStart(line);
    } else {
        row = line < 0 ? s.Caret().Y : line;
    }
    // A line out of range answers 0, which is also the offset of the first line. A plug-in that
    // must tell them apart has to check the line count itself.
    return row >= 0 && row < s.GetCount() ? s.GetItem(row)->Offset : 0;
}

LRESULT AnswerCharFromPoint(const TDocumentCall& dc)
{
    TNotePadStrings& s = dc.Editor->Strings();
    const LPARAM l = dc.LParam;
    TPoint logical;
    // The logical line is tested before the conversion and the display line after it, since
    // LogicalToView does not limit the line.
    if (!ReadPoint(l, logical) || logical.Y < 0 || logical.Y > s.GetItem(s.GetCount() - 1)->LogicalLine)
        return 0;
    const TPoint view = LogicalToView(s, logical);
    if (view.Y < 0 || view.Y >= s.GetCount())
        return 0;
    return s.GetItem(view.Y)->Offset + view.X;
}

LRESULT AnswerLogicalViewPoint(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    TPoint in;
    // The input is copied before the result is written, so wParam and lParam may name the same
    // record.
    if (!ReadPoint(static_cast<LPARAM>(w), in))
        return 0;
    WritePoint(l, call.Msg == HM_LOGICALTOVIEW ? LogicalToView(s, in) : ViewToLogical(s, in));
    return 0;
}

LRESULT AnswerClientViewPoint(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    TPoint in;
    if (!ReadPoint(static_cast<LPARAM>(w), in))
        return 0;
    // The clamp sits on the view side in both directions: a pixel outside the text gives the
    // nearest position, and a position outside the text is corrected before its pixel is computed.
    if (call.Msg == HM_CLIENTTOVIEW)
        WritePoint(l, ClampView(s, editor->ClientToPos(in.X, in.Y)));
    else {
        const TPoint view = ClampView(s, in);
        WritePoint(l, editor->PosToClient(view.X, view.Y));
    }
    return 0;
}

LRESULT AnswerSetCaretPos(const TDocumentCall& dc)
{
    TEditorForm* document = dc.Document;
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    TPoint p;
    if (!ReadPoint(l, p))
        return 0;
    TNotePad* pane = document->GetActiveNotePad();
    TNotePadStrings& ps = pane->Strings();
    // Several cursors are given up first, so that the new position applies to a single caret.
    if (pane->IsMultiCursor())
        pane->SetMultiSelect(false);
    // wParam packs the options: bit 0 makes the point logical, the bits 0x10, 0x20 and 0x40 become
    // the scroll flags 2, 4 and 8, and a non-zero third byte extends the selection. For 0x10021
    // the point is logical, the anchor stays, and the scroll flags are 1 + 4 = 5.
    const TPoint view = ClampView(ps, (w & 1) ? LogicalToView(ps, p) : p);
    const bool extend = ((w >> 16) & 0xFF) != 0;
    ps.InUpdate([&] {
        ps.SetCaretPoint(view);
        // Without extending, the anchor follows the caret and the selection is empty. When
        // extending it stays, and the selection runs from it to the new caret.
        if (!extend)
            ps.SetAnchorPoint(view);
        ps.InvalidateSelection();
    });
    uint8_t flags = 1;
    if (w & 0x10)
        flags |= 2;
    if (w & 0x20)
        flags |= 4;
    if (w & 0x40)
        flags |= 8;
    pane->ScrollCaret(flags);
    pane->Invalidate();
    return 0;
}

LRESULT AnswerSetSel(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    TPoint anchor, caret;
    // Both points are read before something changes, so one null address leaves the selection as
    // it was. The points are display positions, and the caret may lie before the anchor.
    if (!ReadPoint(static_cast<LPARAM>(w), anchor) || !ReadPoint(l, caret))
        return 0;
    editor->ClearSelections();
    s.InUpdate([&] {
        s.SetAnchorPoint(ClampView(s, anchor));
        s.SetCaretPoint(ClampView(s, caret));
        s.InvalidateSelection();
    });
    editor->ScrollCaret(1 | 2);
    editor->Invalidate();
    return 0;
}

LRESULT AnswerSetSelLength(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    editor->ClearSelections();
    // The sign is dropped, so -5 selects 5 characters. The value is widened to 64 bits first,
    // because the most negative 32-bit number has no positive counterpart. The limit to the text
    // length makes the cast back fit.
    const int64_t length = std::abs(static_cast<int64_t>(static_cast<intptr_t>(w)));
    editor->SetSelLength(static_cast<int32_t>(std::min<int64_t>(length, s.GetTextLength())));
    return 0;
}

LRESULT AnswerSetSelText(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    BeginUndoGroup();
    if (editor->ReadOnly())
        return 0;
    if (editor->IsMultiCursor())
        editor->SetMultiSelect(false);
    // The text is kept with LF breaks, so the plug-in's CR+LF is converted before it goes in;
    // otherwise the CRs would become characters of the text and offsets would shift.
    const String text = ToLF(call.TextParam(l));
    // With wParam 1 or 2 the selections are replaced, and 2 sets the second argument. Other values
    // take the editor's normal insertion.
    if (w == 1 || w == 2)
        s.InUpdate([&] { s.ReplaceSelections(text, w == 2); });
    else
        editor->InsertText(text);
    return 0;
}

LRESULT AnswerConvert(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    const WPARAM w = dc.WParam;
    BeginUndoGroup();
    // The whole text is selected first when bit 0x100 is set, then the low byte picks the
    // conversion: 0x101 turns the whole document into upper case. A low byte without a case
    // converts nothing.
    if (w & 0x100)
        editor->SelectAll();
    switch (w & 0xFF) {
    case 0: editor->LowerCase(); break;
    case 1: editor->UpperCase(); break;
    case 2: editor->FullWidth(); break;
    case 3: editor->HalfWidth(); break;
    default: break;
    }
    return 1;
}

LRESULT AnswerGetSelType(const TDocumentCall& dc)
{
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    // The main selection decides first: when it is empty the answer is 0, even with several
    // cursors. A box is tested before several cursors and wins when both hold.
    if (s.GetAnchorOffset() == s.GetCaretOffset())
        return 0;
    if (editor->GetBoxSelection())
        return 2;
    return editor->IsMultiCursor() ? 3 : 1;
}

LRESULT AnswerGetSelRange(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    // Just the low 32 bits count, so 0xFFFFFFFF is -1 for 32-bit and 64-bit plug-ins alike. A
    // negative index asks for the number of selections, and lParam is not used then.
    const auto index = static_cast<int32_t>(static_cast<uint32_t>(w));
    const int32_t count = s.Selections().Count();
    if (index < 0)
        return count;
    auto* info = call.Pointer<TSelRangeInfo>(l);
    if (index >= count || !info)
        return 0;
    const TSelection& entry = s.Selections()[index];
    const TPoint anchor = ViewToLogical(s, entry.Anchor.Point());
    const TPoint caret = ViewToLogical(s, entry.Caret.Point());
    info->ptAnchor = {anchor.X, anchor.Y};
    info->ptCaret = {caret.X, caret.Y};
    return 1;
}

LRESULT AnswerSetSelRange(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const WPARAM w = dc.WParam;
    const LPARAM l = dc.LParam;
    const auto* info = call.Pointer<const TSelRangeInfo>(l);
    if (!info)
        return 0;
    const auto index = static_cast<int32_t>(static_cast<uint32_t>(w));
    const TPoint anchor = LogicalToView(s, {info->ptAnchor.x, info->ptAnchor.y});
    const TPoint caret = LogicalToView(s, {info->ptCaret.x, info->ptCaret.y});
    LRESULT result = 0;
    // A negative index adds a selection. The switch to several selections comes first when the
    // present one is not empty and none are listed yet, because the update below overwrites its
    // anchor and caret.
    if (index < 0) {
        if (s.GetAnchorOffset() != s.GetCaretOffset() && !s.HasSelections())
            editor->SetMultiSelect(true);
        s.InUpdate([&] {
            s.SetAnchorPoint(ClampView(s, anchor));
            s.SetCaretPoint(ClampView(s, caret));
        });
        editor->SetMultiSelect(true);
        result = 1;
    } else if (index < s.Selections().Count() && anchor.Y >= 0 && anchor.Y < s.GetCount() && caret.Y >= 0 &&
               caret.Y < s.GetCount()) {
        // A stored position holds its line, column and offset, and the three must agree. Column 3
        // in a line starting at 40 needs offset 43, so the offset is computed from the clamped
        // point.
        const TPoint a = ClampView(s, anchor), c = ClampView(s, caret);
        s.Selections().SetRange(index, TTextPosition::Create(a.X, a.Y, s.GetItem(a.Y)->Offset + a.X),
                                TTextPosition::Create(c.X, c.Y, s.GetItem(c.Y)->Offset + c.X));
        result = 1;
    }
    // The repaint is posted, so it waits until this message has been answered and does not hold up
    // a plug-in that sets several ranges in a row.
    if (result && call.Window.HandleAllocated())
        ::PostMessageW(call.Window.Handle(), VM_REPAINTEDITOR, 0, 0);
    return result;
}

LRESULT AnswerEmptyUndoBuffer(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    // The active document is used without a test, because the table's row demands a document and
    // selects none by tab, so the dispatch has already looked at this same one.
    call.ActiveDocument()->NotePad->ClearUndo();
    return 0;
}

LRESULT AnswerAddUndo(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePadStrings& as = call.ActiveDocument()->NotePad->Strings();
    as.UndoList().Push(SelectionStateRecord(as));
    return 0;
}

LRESULT AnswerGetSyntaxInfo(const TDocumentCall& dc)
{
    const TPluginCall& call = dc.Call;
    TNotePad* editor = dc.Editor;
    TNotePadStrings& s = dc.Editor->Strings();
    const LPARAM l = dc.LParam;
    auto* info = call.Pointer<TSyntaxInfo>(l);
    if (!info)
        return 0;
    int32_t row = s.GetLogicalLineStart(info->y);
    if (row < 0 || row >= s.GetCount())
        return 0;
    int32_t x = std::max(info->x, 0);
    // The column counts along the logical line, so the wrapped pieces before it are taken off.
    // With pieces of 80, 80 and 20 characters, column 100 becomes column 20 of the second piece.
    // Column 80 stays on the first.
    while (x > s.GetItem(row)->Length && s.GetItem(row)->LineEnd == leSoftWrap && row + 1 < s.GetCount()) {
        x -= s.GetItem(row)->Length;
        ++row;
    }
    // The column is moved back onto a character: 80 in a piece of 80 becomes 79. On an empty line
    // the limit would be -1, which the outer max lifts to 0.
    x = std::max(0, std::min(x, s.GetItem(row)->Length - 1));
    // The class is cleared before the query, so a failed query leaves 0 and not the plug-in's old
    // value. The flag bits 1, 2 and 4 name the fields that may be written.
    if (info->flags & 4)
        info->nClass = 0;
    int32_t classBits = 0;
    String language, modeName;
    if (!editor->GetSyntaxAt(x, row, static_cast<int32_t>(info->flags), classBits, language, modeName))
        return 0;
    if (info->flags & 1)
        CopyCut(language, info->szLanguage, FixedBufferChars);
    if (info->flags & 2)
        CopyCut(modeName, info->szMode, FixedBufferChars);
    if (info->flags & 4)
        info->nClass = classBits;
    return 1;
}

// The document messages with their parameter rules: whether wParam selects the document by its tab
// (else the message acts on the active one), and whether it needs a document (without one the answer
// is 0).
struct TDocumentMessage {
    UINT Msg;
    bool TabSelector;
    bool NeedsDocument;
    LRESULT (*Answer)(const TDocumentCall& call);
};

// The two columns are promises to the handlers. Most of them use dc.Editor untested, so
// NeedsDocument must be true for those. TabSelector must be false where wParam carries something
// else, such as an address, an offset or a flag.
constexpr TDocumentMessage DocumentMessages[] = {
    {HM_NEWFILE, false, false, &AnswerNewFile},
    {HM_OPENFILE, false, false, &AnswerOpenFile},
    {HM_GETMODES, false, false, &AnswerGetModes},
    {HM_GETCHARWIDTH, false, false, &AnswerGetCharWidth},
    {HM_BEGINUNDOGROUP, false, false, &AnswerBeginUndoGroup},
    {HM_ENDUNDOGROUP, false, false, &AnswerEndUndoGroup},
    {HM_GETLINES, true, false, &AnswerGetLines},
    {HM_SAVEFILE, true, true, &AnswerSaveFile},
    {HM_GETMODIFIED, true, true, &AnswerGetModified},
    {HM_SETMODIFIED, false, true, &AnswerSetModified},
    {HM_GETMODE, true, true, &AnswerGetMode},
    {HM_SETMODE, true, true, &AnswerSetMode},
    {HM_GETTEXT, false, true, &AnswerGetText},
    {HM_GETSELTEXT, false, true, &AnswerGetSelText},
    {HM_GETLINE, false, true, &AnswerGetLine},
    {HM_GETMAXLINEWIDTH, false, true, &AnswerGetMaxLineWidth},
    {HM_GETPAGESIZE, false, true, &AnswerGetPageSize},
    {HM_GETCARETPOS, false, true, &AnswerGetCaretPos},
    {HM_GETANCHORPOS, false, true, &AnswerGetAnchorOrActivePos},
    {HM_GETACTIVEPOS, false, true, &AnswerGetAnchorOrActivePos},
    {HM_GETSCROLLPOS, false, true, &AnswerGetScrollPos},
    {HM_SETSCROLLPOS, false, true, &AnswerSetScrollPos},
    {HM_LINEFROMCHAR, false, true, &AnswerLineFromChar},
    {HM_POSFROMCHAR, false, true, &AnswerPosFromChar},
    {HM_LINEINDEX, false, true, &AnswerLineIndex},
    {HM_CHARFROMPOINT, false, true, &AnswerCharFromPoint},
    {HM_LOGICALTOVIEW, false, true, &AnswerLogicalViewPoint},
    {HM_VIEWTOLOGICAL, false, true, &AnswerLogicalViewPoint},
    {HM_CLIENTTOVIEW, false, true, &AnswerClientViewPoint},
    {HM_VIEWTOCLIENT, false, true, &AnswerClientViewPoint},
    {HM_SETCARETPOS, false, true, &AnswerSetCaretPos},
    {HM_SETSEL, false, true, &AnswerSetSel},
    {HM_SETSELLENGTH, false, true, &AnswerSetSelLength},
    {HM_SETSELTEXT, false, true, &AnswerSetSelText},
    {HM_CONVERT, false, true, &AnswerConvert},
    {HM_GETSELTYPE, false, true, &AnswerGetSelType},
    {HM_GETSELRANGE, false, true, &AnswerGetSelRange},
    {HM_SETSELRANGE, false, true, &AnswerSetSelRange},
    {HM_EMPTYUNDOBUFFER, false, true, &AnswerEmptyUndoBuffer},
    {HM_ADDUNDO, false, true, &AnswerAddUndo},
    {HM_GETSYNTAXINFO, false, true, &AnswerGetSyntaxInfo},
};

const TDocumentMessage* FindDocumentMessage(UINT msg)
{
    for (const TDocumentMessage& row : DocumentMessages)
        if (row.Msg == msg)
            return &row;
    return nullptr;
}

LRESULT AnswerDocumentMessage(const TPluginCall& call, bool& handled)
{
    const TDocumentMessage* row = FindDocumentMessage(call.Msg);
    // An unlisted message also looks up the active document, because the line below needs to know
    // whether there is one.
    TEditorForm* document = row && row->TabSelector ? call.Document() : call.ActiveDocument();
    TNotePad* editor = Editor(document);
    // Any other message of the range counts as answered (with 0) while there is no document.
    handled = row != nullptr || editor == nullptr;
    if (!row || (row->NeedsDocument && !editor))
        return 0;
    // The handler gets both the call and the resolved target, so it need not interpret the tab
    // selector again.
    return row->Answer({call, document, editor, call.WParam, call.LParam});
}

} // namespace

namespace {

// The side bars and bands of the window (PluginBars.cpp); false for any other message.
bool AnswerBarMessage(const TPluginCall& call, LRESULT& result)
{
    const auto id = static_cast<int32_t>(static_cast<uint32_t>(call.WParam));
    switch (call.Msg) {
    case HM_OPENCUSTOMBAR:
        // A null record is answered with 0 here, since the reference passed on must not be made
        // from a null address.
        result = call.LParam ? PluginBarsOf(call.Window).OpenCustomBar(*call.Pointer<TCustomBarInfo>(call.LParam)) : 0;
        return true;
    case HM_CLOSECUSTOMBAR:
        PluginBarsOf(call.Window).CloseCustomBar(id);
        result = 0;
        return true;
    case HM_ADDBAND:
        result = call.LParam ? PluginBarsOf(call.Window).AddBand(*call.Pointer<PluginApi::TToolBarInfo>(call.LParam)) : 0;
        return true;
    case HM_REMOVEBAND:
        PluginBarsOf(call.Window).RemoveBand(id);
        result = 0;
        return true;
    case HM_SHOWBAND:
        // Just the low byte of lParam decides between showing and hiding.
        PluginBarsOf(call.Window).ShowBand(id, (call.LParam & 0xFF) != 0);
        result = 0;
        return true;
    case HM_GETDROPTEXT:
        result = PluginBarsOf(call.Window).GetDropText(call.WParam, call.Buffer());
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// The messages that change a document (its text, selections, history or saved mark) or run a command
// or a macro.
bool PluginMessageChanges(UINT msg) noexcept
{
    // This list is what HandlePluginMessage refuses while a text is held. A new message that
    // changes a document must be added, or it would run in the middle of a long operation.
    switch (msg) {
    case HM_SETSELTEXT:
    case HM_CONVERT:
    case HM_EMPTYUNDOBUFFER:
    case HM_ADDUNDO:
    case HM_SETCARETPOS:
    case HM_SETSEL:
    case HM_SETSELLENGTH:
    case HM_SETSELRANGE:
    case HM_FIND:
    case HM_REPLACE:
    case HM_SETMODIFIED:
    case HM_EXECCOMMAND:
    case HM_RUNMACRO:
        return true;
    default:
        return false;
    }
}

} // namespace

// True means that message.Result holds the answer; false leaves the message to the caller. The
// checks for a held text and for the sender come before the first handler, so a refused message
// has no effect and none of its addresses is touched.
bool HandlePluginMessage(TChildForm& window, TMessage& message)
{
    const UINT msg = message.Msg;
    // A long run's progress reports serve the window's messages, so a plug-in's timer or event handler
    // runs in the middle of the run: what it changed would land on a half-changed text, under the
    // run's own positions. It is refused, as on a read-only document.
    if (PluginMessageChanges(msg) && AnyTextHeld()) {
        // A macro run reports success as 0, so its refusal needs the error value; the other
        // messages answer 0.
        message.Result = msg == HM_RUNMACRO ? static_cast<LRESULT>(static_cast<int32_t>(0x80004005)) : 0;
        return true;
    }
    // An address is read or written for the window's own thread, and for a plug-in's thread of this
    // process while it waits on the send; never for another process (or a sender that does not wait).
    if (PluginMessageCarriesPointer(msg, message.WParam)) {
        const DWORD how = ::InSendMessageEx(nullptr);
        // A sender that uses a notify or callback send goes on without waiting, and its buffers
        // may be gone by now. Just a plain send keeps it blocked until the answer.
        const bool waitingSender = (how & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) == ISMEX_SEND;
        // ISMEX_NOSEND means that the message was not sent by another thread. For another thread,
        // waiting is not enough: this very send, with the same window, message and parameters,
        // must also be pending in this process.
        if (how != ISMEX_NOSEND &&
            !(waitingSender && InProcessSendPending(window.Handle(), msg, message.WParam, message.LParam))) {
            message.Result = 0;
            return true;
        }
    }
    const TPluginCall call{window, msg, message.WParam, message.LParam};
    try {
        // The groups are asked one after the other, and the document messages must come last.
        // Without a document they claim every message that reaches them, so the commands, which
        // partly work without one, would otherwise not be reached.
        if (AnswerBarMessage(call, message.Result))
            return true;
        if (msg == HM_PROPERTY) {
            message.Result = AnswerProperty(call);
            return true;
        }
        LRESULT result = 0;
        if (AnswerCommandMessage(call, result)) {
            message.Result = result;
            return true;
        }
        bool handled = false;
        message.Result = AnswerDocumentMessage(call, handled);
        return handled;
    } catch (...) {
        // No exception goes back into a plug-in.
        message.Result = msg == HM_RUNMACRO ? static_cast<LRESULT>(static_cast<int32_t>(0x80004005)) : 0;
        return true;
    }
}
