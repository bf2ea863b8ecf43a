// TNotePadView: the store's notifications - re-parsing the touched lines, the modified flag, bringing the
// caret into view and repainting what the update touched.
#include "NotePadView.h"

#include "base/ScopeExit.h"
#include "engine/language/NotePadParser.h"
#include "framework/Application.h"
#include "framework/GdiHandle.h"
#include "framework/Timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

int32_t DeferredParseRows = 20000;
int32_t DeferredParseUnits = 1 << 22;
int32_t SettleParseUnits = 1 << 16;
// The undo of Remove line breaks over a 100 MB text replays about 165 M units in 1.5 to 2.5 s under a
// load of 15 to 20 on 8 cores: this bound is a fifth of that.
int64_t LargeHistoryStepUnits = int64_t{1} << 25;
// A character typed over 2.8 M line selections, and its undo, take 11 s under Wine at the same load:
// about 4 us a selection, where the replay above takes some 12 ns a unit.
int64_t SelectionEditUnits = 256;

namespace {

// Rows an edit lays out past itself at once beyond those the screen shows below the caret: the rest
// of a long line whose breaks all moved is laid out while the program idles.
constexpr int32_t LayoutAheadRows = 4;
// Units of text an idle slice of that layout measures: about a millisecond under Wine.
constexpr int32_t LayoutSliceUnits = 1 << 17;
// The idle layout works in ticks at least this far apart (ms): with the timer's 1 ms it would run tick
// after tick, and a message loop that drains its queue (ProcessMessages) would not see it empty until
// the whole line was laid out. Far apart, so that keys typed in a row seldom meet a tick (a 50 MB line's
// rows settle within seconds of idling). The UI thread's ticks of every view share the pace.
constexpr double LayoutTickSpacingMs = 48;
// A tick's share of that layout (ms): a key that comes meanwhile waits no longer.
constexpr double LayoutTickMs = 3;
std::chrono::steady_clock::time_point LastLayoutTick;

int32_t Limit(int32_t rows) { return std::max(0, rows); }

} // namespace

void TNotePadView::BindStore()
{
    // Only the own store: a second pane shows its owner's store, whose events stay with the owner.
    TNotePadStrings& own = *FOwnStrings;
    own.SetLayoutAhead(LayoutAheadRows);
    own.OnBeforeWrap = [this](TNotePadStrings&) { StringsBeforeWrap(); };
    own.OnEndUpdate = [this](TNotePadStrings&) { StringsEndUpdate(); };
    own.OnChanging = [this](TNotePadStrings&) { StringsChanging(); };
    own.OnWrapped = [this](TNotePadStrings&) { StringsWrapped(); };
}

void TNotePadView::BindModified()
{
    FOwnStrings->OnModified = [this](TNotePadStrings&) { StringsModified(); };
}

const TTextPosition& TNotePadView::ViewCaret() const noexcept
{
    return OwnsStrings() ? FStrings->Caret() : FStrings->FSavedCaret;
}

const TTextPosition& TNotePadView::ViewAnchor() const noexcept
{
    return OwnsStrings() ? FStrings->Anchor() : FStrings->FSavedAnchor;
}

void TNotePadView::StringsChanging()
{
    if (SecondView)
        SecondView->StringsChanging();
    if (!OwnsStrings())
        return;
    // An edit lays out the rows it moves on the screen now; the rest of a long line follows while idle.
    const int32_t below = FTopRow + VisibleRows - FStrings->Caret().Y; // more when the caret is above the screen
    FStrings->SetLayoutAhead(std::clamp(below, 0, std::max(VisibleRows, 0)) + LayoutAheadRows);
    // Typewriter scrolling holds the caret on the screen row it had before the edit.
    if (!Initialising && FOptions.TypewriterScroll && FStrings->GetCount() > RoundHalfEven((VisibleRows - 2) / 2.0)) {
        SavedCaretRowOffset = FStrings->Caret().Y - FTopRow;
        KeepCaretRow = true;
    } else {
        SavedCaretRowOffset = -1;
    }
}

void TNotePadView::StringsModified()
{
    if (FModified)
        return;
    FModified = true;
    if (OnModifiedChanged)
        OnModifiedChanged(*this);
}

void TNotePadView::StringsBeforeWrap()
{
    // Regional-indicator widths depend on their offsets, which every re-wrap may have moved.
    FWidths.ClearOffsetWidths();
}

void TNotePadView::StringsWrapped()
{
    TNotePadStrings& s = *FStrings;
    // The rows were measured by the store's owner, which is this view only while it shows its own store.
    if (s.WrappedWhole() && &s == FOwnStrings.get())
        FLaidOutWithMetrics = true;
    s.ClearMatchCache();
    if (s.LayoutPending() || s.RowsWaiting())
        StartParseAhead();
    const int32_t count = s.GetCount();
    int32_t first = std::max(0, s.DirtyFirst());
    int32_t last = std::min(count - 1, std::max(s.DirtyLast(), s.LaidOutLast()));
    // The rows whose parse reads the changed text: of a long wrapped line only those near the edit,
    // since every row keeps the states the next one continues from.
    const auto parser = FMode->CreateParser(s, *FDictionary);
    parser->RowsAnEditReaches(first, last);
    // The rows after the edited ones kept their states and moved by the rows the edit added or
    // removed: the mark of known states moves with them when it lay after the edit.
    const int32_t moved = count - s.StatesRowCount();
    const int32_t known = s.StatesFrom() > last - moved ? s.StatesFrom() + moved : std::min(s.StatesFrom(), first);
    // Rows laid out while idle changed no text, so no row below them parses differently: only they
    // repaint (StringsEndUpdate). A whole repaint at every slice would keep the program painting
    // while the user types.
    const bool idle = s.LayingOutPending();
    const auto repaintBelow = [&] {
        for (TNotePadView* view : {this, SecondView})
            if (view && !idle)
                view->Invalidate();
    };
    const int64_t units = last >= first ? int64_t{s.GetItem(last)->Offset} + s.GetItem(last)->Length - s.GetItem(first)->Offset : 0;
    if (first >= known || last - first + 1 > DeferredParseRows || units > DeferredParseUnits) {
        // Nothing known to continue from, or a long parse: the rows are parsed when they are shown
        // and, in slices, while the program idles, with the same results.
        s.SetStatesFrom(std::clamp(std::min(known, first), 0, count));
        repaintBelow();
        StartParseAhead();
    } else {
        s.SetStatesFrom(std::min(known, count));
        const int32_t markBefore = s.StatesFrom();
        const int32_t reached = parser->UpdateStates(first, last, SettleParseUnits);
        if (reached > last + 1 || s.StatesFrom() < markBefore) {
            // An opened comment or string changed the rows below the edit; where they are many, they
            // are parsed when shown and while the program idles.
            repaintBelow();
        }
        if (s.StatesFrom() < count)
            StartParseAhead();
    }
    if (s.DirtyFirst() == s.DirtyLast() || idle)
        UpdateScrollBarMarkers(first, last, 7, true);
    else
        UpdateScrollBarMarkers(0, count - 1, 7, true);
    if (NotifyEnabled && !idle) {
        FSelectMode = TMoveFlags::None;
        KeepCaretRow = true;
        if (OnChange)
            OnChange(*this);
    }
}

void TNotePadView::StartParseAhead()
{
    if (!FParseAheadTimer) {
        FParseAheadTimer = std::make_unique<TTimer>(nullptr, false);
        FParseAheadTimer->SetInterval(1);
        FParseAheadTimer->OnTimer = [this](TTimer&) { ParseAheadTick(); };
    }
    FParseAheadTimer->SetEnabled(true);
}

bool TNotePadView::StatesFarAbove(int32_t row) const noexcept
{
    const TNotePadStrings& s = *FStrings;
    const int32_t known = s.StatesFrom();
    if (row <= known || row >= s.GetCount())
        return false;
    // Whole lines above the row's own are parsed on several threads, as fast as before; the rows of
    // its logical line only one after the other.
    const int32_t lineStart = std::max(s.LogicalLineFirstRow(row), known);
    return s.GetItem(row)->Offset - s.GetItem(lineStart)->Offset > DeferredParseUnits;
}

bool TNotePadView::GapFarFromCaret(bool moving) const noexcept
{
    // Less than this the key itself moves in about a millisecond. A move under way goes on to the
    // caret: ticks shorter than the move would otherwise leave it stopped just short of this.
    const int32_t nearUnits = moving ? 0 : 1 << 20;
    // Only while the caret is shown: the user is there, about to type. The paint of rows far from it
    // reads from their start, which takes the gap down there; moved back while they are shown, each
    // scroll would carry it across the text again.
    // Nor while a command holds the gap (see TGapHold).
    const TTextPosition& caret = ViewCaret();
    const TStringBuffer& buffer = FStrings->TextBuffer();
    return caret.Y >= FTopRow && caret.Y < FTopRow + std::max(VisibleRows, 1) && Application().ModalLevel() == 0 &&
           !buffer.GapHeld() && std::abs(buffer.GapStart() - caret.Offset) > nearUnits;
}

void TNotePadView::ParseAheadTick()
{
    // A tick works for about this long, so that input arriving meanwhile waits no longer: a key
    // pressed while the gap travels back to the caret after Ctrl+End meets a tick more often than not.
    constexpr double TickMs = 2;
    // Each piece of work below is small against the tick, so that the last one started ends near it.
    constexpr int32_t RowsAtATime = 1024;
    // Units of text a slice of the gap's move carries: about a quarter of a millisecond of copying.
    constexpr int32_t GapSliceUnits = 1 << 18;
    // Units of the gap's fresh room a slice writes: 16 pages, each of which may cost tens of
    // microseconds to take from the system.
    constexpr int32_t FreshRoomSliceUnits = 1 << 15;
    // Units of text a step of the parse reads at most, however long the rows are (a long line's rows
    // hold thousands of units each), as long as it parses a few rows.
    constexpr int32_t ParseSliceUnits = 1 << 17;
    TNotePadStrings& s = *FStrings; // with FMode, the store shown and its mode
    // A long command reporting its progress holds the text while its window serves messages: this is
    // not idle time. Run there, the 1 ms ticks kept the report's message loop busy until the whole text
    // was parsed (a minute for a line of 50 MB), before the command went on or saw a cancel.
    if (s.TextBuffer().GapHeld())
        return;
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    // The store's gap stands where the last edit or the open left it; the next key comes at the caret.
    // Moved there first, a slice at a time, the key finds it there.
    bool gapMoved = !GapFarFromCaret(FGapMoving);
    while (!gapMoved && spent() < TickMs)
        gapMoved = s.TextBuffer().MoveGapTowards(ViewCaret().Offset, GapSliceUnits);
    FGapMoving = !gapMoved;
    // The records of an opened text's rows, all of which a re-wrap of the whole text needs.
    while (spent() < TickMs && s.MakeWaitingRows(RowsAtATime * 4)) {
    }
    // The room an open laid in front of the text, written once, so that the first long move of the
    // gap (the first key after a jump) finds its pages taken.
    while (spent() < TickMs && s.TextBuffer().WriteFreshRoom(FreshRoomSliceUnits)) {
    }
    // The rows of a long line that the last edit left for later (no change the user made: the view
    // keeps its text on the screen, see StringsEndUpdate).
    if (s.LayoutPending() && spent() < TickMs &&
        std::chrono::duration<double, std::milli>(start - LastLayoutTick).count() >= LayoutTickSpacingMs) {
        const int32_t rows = std::max(LayoutSliceUnits / std::max(s.WrapColumn(), 1), 1);
        const double until = spent() + LayoutTickMs;
        while (s.LayOutPending(rows) && spent() < std::min(until, TickMs)) {
        }
        LastLayoutTick = std::chrono::steady_clock::now();
    }
    if (s.StatesFrom() < s.GetCount() && spent() < TickMs) {
        const auto parser = FMode->CreateParser(s, *FDictionary);
        const int64_t rowUnits = std::max<int64_t>(s.GetTextLength() / std::max(s.GetCount(), 1), 1);
        const auto rows = static_cast<int32_t>(std::clamp<int64_t>(ParseSliceUnits / rowUnits, 16, RowsAtATime));
        do
            parser->ParseStatesBefore(std::min(s.StatesFrom(), s.GetCount() - rows) + rows);
        while (s.StatesFrom() < s.GetCount() && spent() < TickMs);
    }
    // Rows painted before their states were known are painted again once the parse has come near them.
    if (FPaintedAhead && !StatesFarAbove(FTopRow)) {
        FPaintedAhead = false;
        Invalidate();
    }
    // A held gap is moved once the hold ends: the timer goes on until then.
    if (gapMoved && !s.TextBuffer().GapHeld() && s.StatesFrom() >= s.GetCount() && !s.LayoutPending() &&
        !s.RowsWaiting() && !s.TextBuffer().HasFreshRoom())
        FParseAheadTimer->SetEnabled(false);
}

void TNotePadView::InvalidateClient(const RECT& rect)
{
    if (!HandleAllocated())
        return;
    const RECT client{0, 0, ClientWidth(), ClientHeight()};
    RECT visible{};
    if (::IntersectRect(&visible, &rect, &client))
        AddInvalid(visible);
}

void TNotePadView::Invalidate()
{
    if (!HandleAllocated())
        return;
    if (FInvalidBatch && !Initialising) {
        ::SetRectRgn(FInvalidBatch, 0, 0, ClientWidth(), ClientHeight());
        return;
    }
    ::InvalidateRect(Handle(), nullptr, Initialising ? TRUE : FALSE);
}

void TNotePadView::AddInvalid(const RECT& rect)
{
    if (!FInvalidBatch) {
        ::InvalidateRect(Handle(), &rect, FALSE);
        return;
    }
    const TRegionHandle band(::CreateRectRgnIndirect(&rect));
    if (!band || ::CombineRgn(FInvalidBatch, FInvalidBatch, band.Get(), RGN_OR) == ERROR)
        ::InvalidateRect(Handle(), &rect, FALSE); // the region could not take it: at once, as without a batch
}

void TNotePadView::FlushInvalidBatch()
{
    RECT box{};
    if (!FInvalidBatch || ::GetRgnBox(FInvalidBatch, &box) == NULLREGION)
        return;
    if (HandleAllocated())
        ::InvalidateRgn(Handle(), FInvalidBatch, FALSE);
    ::SetRectRgn(FInvalidBatch, 0, 0, 0, 0);
}

void TNotePadView::InvalidateMargin()
{
    const int32_t strip = FLineNumberWidth + 3;
    InvalidateClient(FVertical ? RECT{0, 0, ClientWidth(), strip} : RECT{0, 0, strip, ClientHeight()});
}

void TNotePadView::InvalidateGutter()
{
    const int32_t strip = TextLeft();
    InvalidateClient(FVertical ? RECT{0, 0, ClientWidth(), strip} : RECT{0, 0, strip, ClientHeight()});
}

int32_t TNotePadView::RowsReadingLayout(int32_t first, int32_t last) const
{
    const TNotePadStrings& s = *FStrings;
    if (RegExMode != 0 || FSpellCheck || !s.Rewrapped() || s.WrappedWhole() || s.LayoutsInUpdate() != 1 ||
        s.LaidOutLast() < 0 || s.LaidOutLast() >= s.GetCount())
        return -1;
    int32_t from = first, to = std::max(last, s.LaidOutLast());
    FMode->CreateParser(*FStrings, *FDictionary)->RowsAnEditReaches(from, to);
    return to;
}

int32_t TNotePadView::FirstRowReadingChange(int32_t first) const
{
    const TNotePadStrings& s = *FStrings;
    if (first <= 0 || first >= s.GetCount() || s.GetItem(first - 1)->LineEnd != leSoftWrap)
        return first;
    int32_t from = first, to = first;
    FMode->CreateParser(*FStrings, *FDictionary)->RowsAnEditReaches(from, to);
    return std::min(from, first);
}

bool TNotePadView::LineNumbersFollowCaret() const noexcept
{
    const TColorItem& selected = FOptions.SelectedLineNumbers;
    return FOptions.LineNumbersType != 0 || selected.ForeColor != clNone || selected.BackColor != clNone ||
           selected.Style != 0;
}

void TNotePadView::CaretMoved()
{
    FireChanged();
    if (NotifyEnabled && OnCaretMoved)
        OnCaretMoved(*this);
    LastAnchorPoint = ViewAnchor().Point();
    LastCaretPoint = ViewCaret().Point();
}

void TNotePadView::ScrollCaret(uint8_t flags)
{
    TNotePadView* target = this;
    if (OwnerView || SecondView)
        if (auto* focused = dynamic_cast<TNotePadView*>(FStrings->FFocusedView))
            target = focused;
    target->ScrollFlags = flags;
    // An empty update, so that its end-of-update notification runs.
    const StoreUpdate update(*FStrings);
}

bool TNotePadView::FollowsCaretNow() const
{
    return !FKeepScrollPos && CaretFollow && (Focused() || FKeepFocusedLook) && !RulerDragging;
}

void TNotePadView::StringsEndUpdate()
{
    if (SecondView)
        SecondView->StringsEndUpdate();
    TNotePadStrings& s = *FStrings;
    const int32_t count = s.GetCount();
    const int32_t width = ClientWidth(), height = ClientHeight();
    // Once the caret's row is scrolled into view (every way out below).
    const ScopeExit moveGapWhenIdle([this] {
        if (HandleAllocated() && GapFarFromCaret())
            StartParseAhead();
    });
    // The rows, margin, ruler and brackets this update repaints reach the window as one region, on
    // every way out below; a nested update adds to the outer one's batch.
    TRegionHandle batch;
    if (!FInvalidBatch && HandleAllocated()) {
        batch.Reset(::CreateRectRgn(0, 0, 0, 0));
        FInvalidBatch = batch.Get();
    }
    const ScopeExit flushInvalid([this, own = batch.Get()] {
        if (!own)
            return;
        FlushInvalidBatch();
        FInvalidBatch = nullptr;
    });

    if (s.LayingOutPending()) {
        // Rows of a long line laid out while idle, usually off the screen: the text on the screen
        // stays where it is, and what changed on it repaints.
        const int32_t moved = count - s.StartLineCount();
        if (moved != 0 && FTopRow > s.LaidOutLast() - moved) // the rows from the top on moved as a block
            FTopRow = std::clamp(FTopRow + moved, 0, std::max(count - 1, 0));
        if (moved != 0) {
            UpdateLineNumberWidth();
            UpdateScrollBars();
        }
        const int32_t first = std::max(s.DirtyFirst(), FTopRow), last = std::min(s.LaidOutLast(), FTopRow + VisibleRows);
        if (first <= last)
            InvalidateLines(first, last);
        const TPoint anchor = ViewAnchor().Point(), caret = ViewCaret().Point();
        if (anchor != LastAnchorPoint || caret != LastCaretPoint) {
            LastAnchorPoint = anchor;
            LastCaretPoint = caret;
            UpdateCaretPos();
            if (NotifyEnabled && OnCaretMoved)
                OnCaretMoved(*this);
        }
        return;
    }
    if (FOptions.HighlightMatchingBrackets && !IsMultiCursor()) {
        if (BracketShown) {
            InvalidateLines(BracketRow1, -1);
            InvalidateLines(BracketRow2, -1);
        }
        const TTextPosition& caret = ViewCaret();
        BracketShown = FindMatchingBracket(caret.X, caret.Y);
    } else {
        BracketShown = false;
    }

    // The ruler marks the caret column.
    if (FRulerShown) {
        const int32_t ruler = GetRulerHeight();
        InvalidateClient(FVertical ? RECT{width - ruler, 0, width, height} : RECT{0, 0, width, ruler});
    }

    // The last row's line number as its record holds it: its offset may still owe the shift of an
    // edit far above it, which reading the row through GetItem would pay to every row in between.
    const bool layoutChanged =
        count != s.StartLineCount() ||
        (!FOptions.LineColumnView && count > 0 && s.RowLogicalLine(count - 1) != s.StartLastLogical());
    if (layoutChanged)
        UpdateLineNumberWidth();
    UpdateScrollBars();

    const bool typewriter = FOptions.TypewriterScroll && (FOptions.TypewriterScrollFixed || KeepCaretRow);
    KeepCaretRow = false;

    // The focus and the mouse capture come from one question to the window system, asked once and
    // only when needed: each alone is a round trip to the window server under Wine.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    int threadKnown = -1; // not asked yet
    const auto askThread = [&] {
        if (threadKnown < 0)
            threadKnown = HandleAllocated() && ::GetGUIThreadInfo(::GetCurrentThreadId(), &thread) ? 1 : 0;
        return threadKnown == 1;
    };
    const auto focused = [&] { return askThread() ? thread.hwndFocus == Handle() : Focused(); };
    const auto captured = [&] {
        return HandleAllocated() && (askThread() ? thread.hwndCapture == Handle() : ::GetCapture() == Handle());
    };
    const bool mayScroll = !FKeepScrollPos && (ScrollFlags != 0 || (CaretFollow && (focused() || FKeepFocusedLook) &&
                                                                   !RulerDragging));
    const int32_t W = FColumnWidth > 0 ? FColumnWidth : 1;
    const int32_t V = VisibleColumns;
    const int32_t WC = s.WrapColumn();
    const int32_t rows = VisibleRows;
    if (mayScroll) {
        const uint8_t F = ScrollFlags;
        ScrollFlags = 0;
        int32_t newTop = FTopRow;
        int32_t newX = FScrollX;
        const TTextPosition& caret = ViewCaret();
        const int32_t C = caret.Y;
        const int32_t X = s.ColToX(caret.X, C);
        int32_t A, M;
        if (captured()) {
            A = M = 0; // a drag selection runs to the window edge
        } else if (typewriter) {
            A = TypewriterRow;
            M = rows - TypewriterRow - 2;
        } else {
            A = GetScrollMargin();
            M = FOptions.ScrollMargin > (rows - 2) / 2 ? rows - A - 2 : A;
        }
        const int32_t H = RoundHalfEven((rows - 2) * 0.5);
        const int32_t bottomLimit = Limit(count + M - rows + 1);

        if (F & ScrollFlag::Always) {
            const int32_t target = (F & ScrollFlag::Centre) ? std::max(0, C - H) : std::max(0, C);
            const int32_t limit = FOptions.OverScroll == 1   ? Limit(count + (rows - 2) / 2 - rows + 1)
                                  : FOptions.OverScroll == 2 ? Limit(count - M - 1)
                                                             : bottomLimit;
            newTop = std::min(target, limit);
        } else if (C < FTopRow + A + 1 && FTopRow > 0) {
            if (F != 0 && !typewriter)
                newTop = (F & ScrollFlag::Centre) ? std::max(0, C - H)
                         : (F & ScrollFlag::Top)  ? std::max(0, C)
                                                  : std::max(0, C - A);
            else
                newTop = std::max(0, C - A);
        } else if (C > FTopRow + rows - M - 2 && FTopRow < count - rows + M + 1) {
            if (F != 0 && !typewriter)
                newTop = (F & ScrollFlag::Centre) ? std::min(std::max(0, C - H), bottomLimit)
                         : (F & ScrollFlag::Top)  ? std::min(std::max(0, C), bottomLimit)
                                                  : std::max(0, C + M - rows + 2);
            else
                newTop = std::max(0, C + M - rows + 2);
        }
        newTop = std::min(newTop, count - 1);

        // Ten columns of room on the left, eleven on the right.
        if (X < FScrollX + 3 * W && FScrollX > 0)
            newX = std::max(0, (X / W - 10) * W);
        else if (X > FScrollX + (V - 4) * W && FScrollX / W < WC - V + 3)
            newX = std::max(0, (X / W - V + 11) * W);
        newX = std::min(newX, (WC - 1) * W);

        if (newTop != FTopRow || newX != FScrollX) {
            const int32_t DY = FTopRow - newTop;
            const int32_t DX = FScrollX - newX;
            FTopRow = newTop;
            FScrollX = newX;
            UpdateScrollBars();
            if (F == 0 && !s.Rewrapped() && !FOptions.Graphic && std::abs(DY) < rows - GetScrollMargin() - 1 &&
                DX == 0 && HandleAllocated()) {
                // A short caret move: the pixels move, and only what they expose repaints.
                InvalidateLines(FirstRowReadingChange(s.DirtyFirst()), std::min(s.DirtyLast(), count - 1));
                // The touched rows move with the pixels: the window holds them before the scroll.
                FlushInvalidBatch();
                const int32_t header = HeaderHeight();
                RECT area = FVertical ? RECT{0, 0, width - header, height} : RECT{0, header, width, height};
                if (FVertical)
                    ScrollClientArea(area, -DY * FLineHeight, 0);
                else
                    ScrollClientArea(area, 0, DY * FLineHeight);
                if (FLineNumbersShown && LineNumbersFollowCaret())
                    InvalidateMargin();
                if (BracketShown) {
                    InvalidateLines(BracketRow1, -1);
                    InvalidateLines(BracketRow2, -1);
                }
                FlushInvalidBatch();
                ::UpdateWindow(Handle());
            } else {
                Invalidate();
            }
            CaretMoved();
            return;
        }
    } else {
        // Without caret scrolling the first visible row is at most the third from the end, and a
        // dragged wrap column stays in sight near the right edge.
        const int32_t newTop = std::min(FTopRow, std::max(0, count - 3));
        int32_t newX = FScrollX;
        if (RulerDragging)
            newX = std::max(std::min(newX, WC * W), (WC - V + 3) * W);
        if (newTop != FTopRow || newX != FScrollX) {
            FTopRow = newTop;
            FScrollX = newX;
            UpdateScrollBars();
            Invalidate();
            CaretMoved();
            return;
        }
    }

    // Nothing scrolled: repaint the touched rows, from the row above them (or, in a wrapped line of
    // short rows, from the first whose keyword can run into them).
    int32_t first = std::max(0, std::min(s.DirtyFirst() - 1, FirstRowReadingChange(s.DirtyFirst())));
    const int32_t last = std::min(s.DirtyLast(), count - 1);
    if (layoutChanged) {
        UpdateScrollBars();
        CaretMoved();
        // Rows the layout of one long line added or took away (its breaks came back to the old ones a
        // row later or earlier): the rows above the touched ones stay as they were, those below moved.
        // A wider line-number strip has repainted everything already.
        if (!FOptions.ShowIndentGuides && RowsReadingLayout(first, last) >= 0) {
            InvalidateLines(first, std::max(first, FTopRow + rows));
            InvalidateGutter();
        } else {
            Invalidate();
        }
        return;
    }
    int32_t extra = 1;
    if (s.Rewrapped()) {
        if (RegExMode != 0)
            first = s.LogicalLineFirstRow(first);
        // To the end of the last touched logical line, as far as the screen shows it: the rows of a
        // long line below the screen are many and repaint nothing.
        int32_t shownEnd = std::max(FTopRow + rows + 1, last);
        // Or to the last row whose colours can read the changed rows, where one layout stopped once
        // the breaks came back to the old ones (a key in a long line of words): the rows after it
        // hold the text they held, and the parse left their states as they were (or the update
        // repainted the whole view). A row's colours read a keyword's or a parse's reach past
        // either end of it; regular-expression words with wider windows and spell checking keep
        // the whole band. The gutter, whose marks follow the changed line, repaints whole.
        const int32_t changedEnd = RowsReadingLayout(first, last);
        if (changedEnd >= 0) {
            shownEnd = std::min(shownEnd, changedEnd);
            InvalidateGutter();
        }
        for (int32_t i = last; i >= 0 && i < count && i < shownEnd && s.GetItem(i)->LineEnd == leSoftWrap; ++i)
            ++extra;
    }
    InvalidateLines(first, last + extra);
    if (FLineNumbersShown)
        InvalidateMargin();
    if (BracketShown) {
        InvalidateLines(BracketRow1, -1);
        InvalidateLines(BracketRow2, -1);
    }
    if (FOptions.ShowIndentGuides)
        for (int32_t i = FTopRow; i < FTopRow + rows && i < count; ++i)
            if (s.GetItem(i)->Indent == NoIndent)
                InvalidateLines(i, -1);
    FireChanged();
    const TPoint anchor = ViewAnchor().Point(), caret = ViewCaret().Point();
    if (anchor != LastAnchorPoint || caret != LastCaretPoint) {
        if (NotifyEnabled && OnCaretMoved)
            OnCaretMoved(*this);
        LastAnchorPoint = anchor;
        LastCaretPoint = caret;
    }
}
