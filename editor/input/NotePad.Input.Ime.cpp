// TNotePad and the input method: true-inline composition through its text service (the composed
// text written into the document without undo, the result typed as one step), platform composition,
// candidate-window placement, the product rules chosen by the input method's description, the
// caret's look while the input method is open, reconversion and the document feed.
#include "editor/input/NotePad.h"

#include "editor/input/Imm.h"
#include "engine/language/TokenClass.h"
#include "engine/text/WorkArrays.h"

#include <algorithm>
#include <cstring>
#include <cwctype>


namespace {

// Compared with the full language identifier, so Traditional Chinese layouts do not match.
constexpr WORD LangKorean = 0x0412, LangChineseSimplified = 0x0804;
constexpr size_t FeedLimit = 256; // characters of the composition read for a document feed

// Only the description is lowered, so the word must be given in lower case. The description is the
// one stored when the last true-inline composition started.
bool DescriptionHas(const char16_t* word)
{
    String text = ImeDescription;
    for (char16_t& c : text)
        c = static_cast<char16_t>(std::towlower(c));
    return text.find(word) != String::npos;
}

WORD LayoutLanguage() { return LOWORD(reinterpret_cast<UINT_PTR>(Imm().KeyboardLayout())); }

// Windows 8 or later; Vista or 7; as the product rules tell them apart.
struct TSystemKind {
    // The flags overlap: version 6.1 sets VistaOr7 and VistaOrLater, 6.2 sets Win8OrLater and
    // VistaOrLater, and 5.1 sets none.
    bool Win8OrLater = false;
    bool VistaOr7 = false;
    bool VistaOrLater = false;
};

TSystemKind SystemKind()
{
    DWORD major = 0, minor = 0;
    Imm().SystemVersion(major, minor);
    TSystemKind kind;
    kind.Win8OrLater = major > 6 || (major == 6 && minor >= 2);
    kind.VistaOr7 = major == 6 && minor <= 1;
    kind.VistaOrLater = major >= 6;
    return kind;
}

// A composition string of the context (GCS_COMPSTR, GCS_RESULTSTR); empty on an error.
String ReadString(HIMC context, DWORD index, size_t limit = SIZE_MAX)
{
    // A call without a buffer returns the size in bytes. Negative values are errors and zero means
    // no text; both give an empty string.
    const LONG bytes = Imm().GetCompositionString(context, index, nullptr, 0);
    if (bytes <= 0)
        return String();
    String text(static_cast<size_t>(bytes) / 2, u'\0');
    const LONG got = Imm().GetCompositionString(context, index, text.data(), static_cast<DWORD>(text.size() * 2));
    if (got < 0)
        return String();
    // The string can change between the two calls. If 10 bytes were announced and 6 arrive, 3
    // characters remain; a larger answer is capped at what was allocated.
    text.resize(std::min(static_cast<size_t>(got) / 2, text.size()));
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// The composition as the text service reads it, through the manager in use.
class TContextReader final : public IImeCompositionReader {
public:
    explicit TContextReader(HIMC context) : FContext(context) {}
    bool CursorPos(int32_t& pos) override
    {
        // For GCS_CURSORPOS the position is the return value itself, so no buffer is needed.
        const LONG value = Imm().GetCompositionString(FContext, GCS_CURSORPOS, nullptr, 0);
        if (value < 0)
            return false;
        pos = static_cast<int32_t>(value);
        return true;
    }
    bool CompositionString(String& text) override
    {
        // Reports success even after a failed read, which then looks like an empty composition.
        text = ReadString(FContext, GCS_COMPSTR);
        return true;
    }
    bool Attributes(std::vector<uint8_t>& attributes) override { return ReadBlock(GCS_COMPATTR, attributes); }
    bool Clauses(std::vector<uint32_t>& clauses) override { return ReadBlock(GCS_COMPCLAUSE, clauses); }

private:
    // Reads in two steps like ReadString, but keeps errors apart from emptiness: false is an
    // error, true with an empty vector means there is nothing. For clauses, 12 bytes give 3
    // entries.
    template <class T> bool ReadBlock(DWORD index, std::vector<T>& into)
    {
        const LONG bytes = Imm().GetCompositionString(FContext, index, nullptr, 0);
        if (bytes < 0)
            return false;
        into.assign(static_cast<size_t>(bytes) / sizeof(T), T{});
        if (into.empty())
            return true;
        const LONG got = Imm().GetCompositionString(FContext, index, into.data(), static_cast<DWORD>(into.size() * sizeof(T)));
        if (got < 0)
            return false;
        into.resize(std::min(static_cast<size_t>(got) / sizeof(T), into.size()));
        return true;
    }
    // Borrowed: the TImmContext in InlineComposition must outlive the reader.
    HIMC FContext;
};

// Copies a reconversion block into the input method's buffer, whose own size field says how much it
// holds: a block that grew since the size query is not written past the buffer's end.
bool CopyBlock(LPARAM target, const std::vector<uint8_t>& block)
{
    // A null target is the size query. Returning true lets the caller answer with the block's size
    // although nothing was copied.
    if (!target)
        return true;
    DWORD room = 0;
    std::memcpy(&room, reinterpret_cast<const void*>(target), sizeof(room));
    if (room < block.size())
        return false;
    std::memcpy(reinterpret_cast<void*>(target), block.data(), block.size());
    return true;
}

} // namespace

// Read-only and overwrite mode switch true-inline composition off. The message handlers ask again
// each time, so they follow a change of mode.
bool TNotePad::TrueInline() const noexcept { return IsImeTrueInline() && !FReadOnly && !FOverwrite; }

// True means the message is dealt with, including any call of the base handler; false leaves it to
// the caller.
bool TNotePad::ImeWndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_IME_STARTCOMPOSITION:
        WMImeStartComposition(message);
        return true;
    case WM_IME_COMPOSITION:
        WMImeComposition(message);
        return true;
    case WM_IME_ENDCOMPOSITION:
        WMImeEndComposition(message);
        return true;
    case WM_IME_SETCONTEXT:
        if (Focused())
            TakeOverSelections();
        // Must happen before the base handler, which passes the changed flags on to the system.
        if (TrueInline())
            message.LParam &= 0xF; // the candidate windows, not the composition window
        TCustomControl::WndProc(message);
        return true;
    case WM_IME_NOTIFY:
        WMImeNotify(message);
        return true;
    case WM_IME_REQUEST:
        WMImeRequest(message);
        return true;
    default:
        return false;
    }
}

BOOL TNotePad::SetCandidateWindowPos()
{
    const TImmContext context(HandleAllocated() ? Handle() : nullptr);
    if (!context.Get())
        return FALSE;
    const TPoint p = GetCandidatePos();
    // The position is set twice, first as a point and then with a one-pixel area to keep clear.
    // The return value reports only the first call.
    CANDIDATEFORM form{0, CFS_POINT, POINT{p.X, p.Y}, RECT{}};
    const BOOL result = Imm().SetCandidateWindow(context.Get(), &form);
    form.dwStyle = CFS_EXCLUDE;
    form.rcArea = RECT{p.X, p.Y, p.X + 1, p.Y + 1};
    Imm().SetCandidateWindow(context.Get(), &form);
    return result;
}

void TNotePad::WMImeStartComposition(TMessage& message)
{
    FCaretPosValid = FStrings->IsValidPosition(FStrings->Caret());
    if (TrueInline()) {
        SetCandidateWindowPos();
        FTextService.BeginComposition();
        // Fetched for every true-inline composition, since the user may have changed the layout.
        // It has to precede the DescriptionHas tests below and those in later messages.
        ImeDescription = Imm().Description(Imm().KeyboardLayout());
        const TSystemKind system = SystemKind();
        // On Windows 8 or later the base handler always runs. On Vista and 7 it is skipped for
        // descriptions containing "google" or "ime", and on older systems it is skipped
        // altogether.
        if (system.Win8OrLater || (system.VistaOrLater && !DescriptionHas(u"google") && !DescriptionHas(u"ime")))
            TCustomControl::WndProc(message);
        else
            message.Result = 0;
    } else {
        TCustomControl::WndProc(message);
    }
    FImeFontStale = true;
    FStrings->InUpdate([] {});
}

TTextService& TNotePad::GetTextService() { return FTextService; }

TPoint TNotePad::GetCandidatePos() { return GetCaretPoint(); }

void TNotePad::StartComposition()
{
    // The deletion of the selection is no change the document form hears of.
    NotifyEnabled = false;
    // Notification is switched on again on both ways out; otherwise a failed deletion would leave
    // it off for good.
    try {
        // Asked while the selection still exists. InlineComposition reads the answer when the
        // result arrives, long after the deletion below.
        ImeSurround = CanAutoSurround();
        if (FStrings->GetSelLength() != 0)
            SetSelText(String());
    } catch (...) {
        NotifyEnabled = true;
        throw;
    }
    NotifyEnabled = true;
    // Comes after the deletion, so that the composition starts where the selection was.
    StartCompositionAtCaret(*FStrings, FTextService);
    FComposing = true;
}

void TNotePad::EndComposition() { FComposing = false; }

void TNotePad::UpdateComposition()
{
    FComposing = FTextService.IsComposing();
    RewriteCompositionLine(*FStrings, FTextService);
}

// Takes one of three ways: true-inline composition, a result typed as one edit when UndoCharByChar
// is off, or the platform's own handling.
void TNotePad::WMImeComposition(TMessage& message)
{
    const auto flags = static_cast<uint32_t>(message.LParam);
    if (TrueInline()) {
        if (!DescriptionHas(u"google"))
            SetCandidateWindowPos();
        InlineComposition(message);
        return;
    }
    if (!FOptions.UndoCharByChar && (flags & GCS_RESULTSTR)) {
        TypeResult(message);
        return;
    }
    TCustomControl::WndProc(message);
}

void TNotePad::FireImeChars(const String& text)
{
    if (FReadOnly || !OnImeChar)
        return;
    // The handler is called once per UTF-16 unit, so a character outside the basic plane arrives
    // as two calls. Changes it makes to the record are discarded.
    for (char16_t c : text) {
        TMessage record{};
        record.WParam = c;
        OnImeChar(*this, record);
    }
}

void TNotePad::InlineComposition(TMessage& message)
{
    const auto flags = static_cast<uint32_t>(message.LParam);
    message.Result = 0;
    // A message with neither a result nor composed text, as sent on a cancel, withdraws the
    // standing composition, except under Simplified Chinese.
    if (!(flags & (GCS_RESULTSTR | GCS_COMPSTR))) {
        if (LayoutLanguage() != LangChineseSimplified && FTextService.Composing)
            FTextService.CancelComposition();
        TCustomControl::WndProc(message);
        return;
    }
    const TImmContext context(Handle());
    if (!context.Get())
        return;
    if (flags & GCS_RESULTSTR) {
        if (!FTextService.Composing)
            return;
        // The composed text stands in the document without an undo record, so it is taken out
        // before the result goes in as an ordinary edit.
        FTextService.CancelComposition();
        const String result = ReadString(context.Get(), GCS_RESULTSTR);
        FireImeChars(result);
        if (!FReadOnly) {
            // Only a single character can open a pair. Both strings share their index: if '(' is
            // at 2 in FOpenPairs, FClosePairs[2] closes it.
            const size_t i = result.size() == 1 ? FOpenPairs.find(result[0]) : String::npos;
            if (ImeSurround && i != String::npos) {
                // The composition's start deleted the selection: undo brings it back to surround.
                Undo();
                SurroundChar(FOpenPairs[i], FClosePairs[i]);
            } else {
                InsertText(result);
            }
            ::UpdateWindow(Handle());
        }
        // Korean input goes on with the next syllable at once. The message is sent, not posted, so
        // the new composition has been started before the composed text below is handled.
        if (LayoutLanguage() == LangKorean)
            ::SendMessageW(Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
    }
    // One message can carry a result and new composed text. The result comes first, so that the
    // new composition begins behind it.
    if (flags & GCS_COMPSTR) {
        TContextReader reader(context.Get());
        FTextService.Update(reader, flags, LayoutLanguage() == LangKorean, ImeCandidatePos);
    }
}

void TNotePad::TypeResult(TMessage& message)
{
    message.Result = 0;
    const TImmContext context(Handle());
    if (!context.Get())
        return;
    const String result = ReadString(context.Get(), GCS_RESULTSTR);
    FireImeChars(result);
    if (FReadOnly)
        return;
    const size_t i = result.size() == 1 ? FOpenPairs.find(result[0]) : String::npos;
    // In this path the selection has not been deleted, so CanAutoSurround can be asked now and no
    // undo is needed before surrounding.
    if (i != String::npos && CanAutoSurround()) {
        SurroundChar(FOpenPairs[i], FClosePairs[i]);
    } else {
        ResetKeepX();
        // The whole result replaces all selections in one edit, not one edit per character.
        SelectionsEdit([&] { FStrings->ReplaceSelections(result, FOverwrite); }, static_cast<int64_t>(result.size()));
    }
    ::UpdateWindow(Handle());
}

void TNotePad::WMImeEndComposition(TMessage& message)
{
    if (!TrueInline()) {
        TCustomControl::WndProc(message);
        return;
    }
    SetCandidateWindowPos();
    const WORD language = LayoutLanguage();
    // Under Korean, an end without a standing composition opens the next one straight away; every
    // other case finishes the text service's composition.
    if (language != LangKorean || FTextService.Composing) {
        // Composed text still standing means no result came (an input method that ends a cancelled
        // composition without emptying it first): the line gets its text back rather than keep text
        // the user never committed, outside the undo history.
        if ((language == LangChineseSimplified && FTextService.Composing) || FTextService.IsComposing())
            FTextService.CancelComposition();
        FTextService.FinishComposition();
    } else {
        ::SendMessageW(Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
    }
    message.Result = 0;
}

void TNotePad::WMImeNotify(TMessage& message)
{
    if (TrueInline() && message.WParam == IMN_OPENCANDIDATE) {
        const BOOL placed = SetCandidateWindowPos();
        const TSystemKind system = SystemKind();
        // On Windows 7 a description with "google" goes to the base handler; on Windows 10 it does
        // so only if it also contains "atok" or "ime". Otherwise the result tells whether the
        // window was placed.
        if ((system.VistaOr7 && DescriptionHas(u"google")) ||
            (system.VistaOrLater && (DescriptionHas(u"atok") || DescriptionHas(u"ime"))))
            TCustomControl::WndProc(message);
        else
            message.Result = placed;
    } else {
        TCustomControl::WndProc(message);
    }
    if (!IsDefaultCaret() && (message.WParam == IMN_SETOPENSTATUS || message.WParam == IMN_OPENSTATUSWINDOW)) {
        HideCaret();
        UpdateImeCaret();
        UpdateCaretPos();
    }
    // Runs after the base handler. ImeOpen keeps its old value if the window has no input context,
    // but DoChanged is called either way.
    if (message.WParam == IMN_SETOPENSTATUS) {
        const TImmContext context(Handle());
        if (context.Get())
            ImeOpen = Imm().GetOpenStatus(context.Get()) != FALSE;
        DoChanged();
    }
}

// Puts the caret at the start of the selection: anchor 3 and caret 8 become anchor 8 and caret 3.
// An empty or already reversed selection stays as it is.
void TNotePad::ReverseSelection()
{
    TNotePadStrings& s = *FStrings;
    if (s.GetCaretOffset() <= s.GetAnchorOffset())
        return;
    // Both offsets are read before either is set, so the swap does not depend on what the setters
    // change.
    const int32_t anchor = s.GetAnchorOffset(), caret = s.GetCaretOffset();
    s.InUpdate([&] {
        s.SetAnchorOffset(caret);
        s.SetCaretOffset(anchor);
        s.InvalidateSelection();
    });
}

void TNotePad::Reconvert()
{
    if (!SelectionWithinLine())
        return;
    // An input method that does not announce this capability is left alone, and the selection is
    // not reversed.
    if (!(Imm().GetProperty(Imm().KeyboardLayout(), IGP_SETCOMPSTR) & SCS_CAP_SETRECONVERTSTRING))
        return;
    ReverseSelection();
    const String text = FStrings->GetSelText();
    const auto length = static_cast<int32_t>(text.size());
    // The whole selection is the text, the composition and the target.
    const std::vector<uint8_t> block = MakeReconvertBlock(text, 0, length);
    const TImmContext context(Handle());
    if (context.Get())
        Imm().SetCompositionString(context.Get(), SCS_SETRECONVERTSTRING, block.data(), static_cast<DWORD>(block.size()));
}

void TNotePad::WMImeRequest(TMessage& message)
{
    // The base handler goes first, so the answers below overwrite its result; where a case returns
    // early, the base result stands.
    TCustomControl::WndProc(message);
    TNotePadStrings& s = *FStrings;
    switch (message.WParam) {
    case IMR_RECONVERTSTRING: {
        // An empty selection is accepted and gives a composition of length 0; one that spans lines
        // is not.
        if (s.GetSelLength() != 0 && !SelectionWithinLine())
            return;
        // With the caret at the front, the column returned below is the start of the selection.
        // For "cd" selected in "abcdef" the block gets column 2 and length 2.
        ReverseSelection();
        int32_t column = 0;
        const String line = s.GetLogicalLineText(s.Caret().X, s.Caret().Y, column);
        if (line.empty())
            return;
        // The length is taken as an absolute value because the reversed selection has its caret
        // before its anchor.
        const std::vector<uint8_t> block = MakeReconvertBlock(line, column, std::abs(s.GetSelLength()));
        message.Result = CopyBlock(message.LParam, block) ? static_cast<LRESULT>(block.size()) : 0;
        return;
    }
    case IMR_CONFIRMRECONVERTSTRING: {
        if (!message.LParam)
            return;
        RECONVERTSTRING block{};
        // Only the fixed header is copied; the text behind it is not needed to set the selection.
        std::memcpy(&block, reinterpret_cast<const void*>(message.LParam), sizeof(block));
        int32_t column = 0;
        (void)s.GetLogicalLineText(s.Caret().X, s.Caret().Y, column);
        // The offset is in bytes but the length in characters, so only the offset is halved. With
        // the caret at 105 and column 5 the line starts at 100, and an offset of 6 bytes selects
        // from 103.
        Select(s.GetCaretOffset() + static_cast<int32_t>(block.dwCompStrOffset / 2) - column,
               static_cast<int32_t>(block.dwCompStrLen));
        ReverseSelection();
        message.Result = 1;
        return;
    }
    case IMR_DOCUMENTFEED: {
        // Read only when nothing is kept from a preceding size query; otherwise the size reported
        // and the block written could differ.
        if (FFeedText.empty()) {
            const TImmContext context(Handle());
            if (context.Get())
                FFeedText = ReadString(context.Get(), GCS_COMPSTR, FeedLimit);
        }
        const auto compLength = static_cast<int32_t>(FFeedText.size());
        int32_t column = 0;
        (void)s.GetLogicalLineText(s.Caret().X, s.Caret().Y, column);
        const int32_t caret = s.GetCaretOffset();
        // In true-inline mode the composed text already stands in the document, so its length is
        // passed along; otherwise 0 says that the document does not contain it.
        const TDocumentFeed feed =
            MakeDocumentFeed(s, caret, caret - column, FFeedText, TrueInline() ? compLength : 0);
        if (!feed.Text.empty()) {
            const std::vector<uint8_t> block = MakeReconvertBlock(feed.Text, feed.CompositionStart, compLength);
            message.Result = CopyBlock(message.LParam, block) ? static_cast<LRESULT>(block.size()) : 0;
        }
        // The size query and the fill that follows see the same composition.
        if (message.LParam)
            FFeedText.clear();
        return;
    }
    default:
        return;
    }
}

// Changes only the token and mark buffers of the row being painted, not the text.
void TNotePad::PaintComposition(int32_t row)
{
    if (!FComposing)
        return;
    const TColorItem& selection = FOptions.Selection;
    const bool selectionLook = selection.ForeColor != clNone || selection.Style != 0;
    for (const TCompositionCell& cell : CompositionCells(*FStrings, FTextService, row)) {
        // A negative column turns into a huge index here, so the bounds tests below skip it just
        // like one past the row's end.
        const auto at = static_cast<size_t>(cell.Column);
        if (at < TokenBuffer.size())
            TokenBuffer[at] = static_cast<char16_t>(tcComposition0 + cell.Attribute);
        // The mark is set only if the selection has a text colour or style of its own.
        if (cell.Attribute == 3 && selectionLook && at < MarkBuffer.size())
            MarkBuffer[at] |= 0x20; // shown as selected text
    }
}
