// Coordinates and hit testing in both writing directions, scrolling with its bar values, and the
// wrap width that re-wraps the store.
#include "NotePadFixture.h"

#include <algorithm>
#include <cmath>

namespace {

using NotePadLayoutTest = NotePadFixture;

// Joins the copies with line breaks between them and none at the end, so the text has exactly
// `count` lines. A trailing break would add an empty last row and shift the row counts the tests
// below compute by hand.
String Lines(int count, const String& line)
{
    String text;
    for (int i = 0; i < count; ++i)
        text += (i ? u"\n" : u"") + line;
    return text;
}

TEST_F(NotePadLayoutTest, ClientPointsAndPositionsRoundTripHorizontally)
{
    Apply();
    // Both rows hold six characters, so column 6 is the end of either row and the loop below can
    // use one range for both. In pixels the first row runs a 0, b 8, the two kana 16 and 32, tab
    // 48 and x 64.
    View->SetText(u"ab\u3042\u3044\tx\nsecond");
    Layout();
    EXPECT_EQ(View->PosToClient(0, 0), (TPoint{View->TextLeft(), View->HeaderHeight()}));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col <= 6; ++col) {
            const TPoint p = View->PosToClient(col, row);
            EXPECT_EQ(View->ClientToPos(p.X, p.Y), (TPoint{col, row})) << col << "," << row;
        }
    // Inside a cell: the left half gives its own column, the right half the next one.
    struct Case {
        const char* Name;
        int Col, Offset, Expected;
    } cases[] = {
        {"left half of a", 0, 2, 0},      {"right half of a", 0, 7, 1},     {"left half of a wide kana", 2, 8, 2},
        {"right half of a wide kana", 2, 12, 3}, {"tab: nearer its start", 4, 6, 4}, {"tab: nearer its stop", 4, 12, 5},
    };
    for (const Case& c : cases) {
        const TPoint p = View->PosToClient(c.Col, 0);
        // The 3 pixels added to Y move the point off the row's top edge and into the row. A point
        // exactly halfway still belongs to its own column: offset 8 in the 16 pixel kana gives 2,
        // offset 12 gives 3.
        EXPECT_EQ(View->ClientToPos(p.X + c.Offset, p.Y + 3).X, c.Expected) << c.Name;
    }
    // The tab runs from pixel 48 to the stop at 64 (4 tab columns of 8 pixels).
    EXPECT_EQ(View->PosToClient(5, 0).X - View->PosToClient(4, 0).X, 16);
}

TEST_F(NotePadLayoutTest, RulerMarginAndTextEdges)
{
    Apply();
    View->SetText(u"abc\ndef");
    Layout();
    const int lnw = View->LineNumberWidth();
    // The points below use the second row, because (0, 0) is also the answer for a point without a
    // position. With a Y in row 1, a clamp to column 0 gives (0, 1) and can be told from that
    // answer.
    const int rowY = View->HeaderHeight() + 2;
    EXPECT_EQ(View->ClientToPos(lnw + 40, 3), (TPoint{0, 0})) << "on the ruler";
    EXPECT_EQ(View->ClientToPos(lnw + 2, rowY + View->LineHeight()), (TPoint{0, 0})) << "margin and its strip";
    EXPECT_EQ(View->ClientToPos(lnw + 3, rowY + View->LineHeight()), (TPoint{0, 1})) << "left of the text";
    // A point past the text is clamped in both directions: to the last row, 1, and to the end of
    // "def", column 3.
    EXPECT_EQ(View->ClientToPos(lnw + 200, 250), (TPoint{3, 1})) << "beyond the last row and its end";
    EXPECT_EQ(View->GetRulerHeight(), 15) << "the classic ruler at 96 DPI";
    Apply([](TNotePadOptions& o) { o.UseClassicRuler = false; });
    EXPECT_EQ(View->GetRulerHeight(), View->LineHeight());
}

TEST_F(NotePadLayoutTest, DraggingAboveTheFirstVisibleRowSnapsToColumns)
{
    Apply();
    View->SetText(Lines(50, u"abcdefgh"));
    Layout();
    View->SetScrollY(10);
    // One row height and one more pixel above the text area. Dividing -(LineHeight + 1) by
    // LineHeight truncates to -1, so with row 10 at the top the result is row 9.
    const int above = View->HeaderHeight() - View->LineHeight() - 1;
    const int x = View->TextLeft() + 1 + 8 * 3 + 5; // 5 pixels into column 3
    // ClientToText gives X in pixels from the start of the text, not as a column. Five pixels into
    // column 3 becomes 24, that column's left edge, when the third argument is false, and 32, the
    // next column's edge, when it is true.
    EXPECT_EQ(View->ClientToText(x, above, false, false), (TPoint{24, 9}));
    EXPECT_EQ(View->ClientToText(x, above, true, false), (TPoint{32, 9}));
    // Up to one row above the first visible row still counts as that row (division toward zero).
    EXPECT_EQ(View->ClientToText(x, View->HeaderHeight() - 2, false, true).Y, 10);
}

TEST_F(NotePadLayoutTest, ClientPointsAndPositionsRoundTripVertically)
{
    Apply();
    View->SetText(u"ab\u3042c\nxy\n\u3044\u3046");
    View->SetVertical(true);
    Layout();
    ASSERT_TRUE(View->Vertical());
    EXPECT_EQ(FromWStr(View->Font().LogFont().lfFaceName), TestFace) << "the option font, not the @ face";
    const int width = View->ClientWidth();
    // The axes trade places: the header height is taken off the right edge to place the first
    // visible row, while the text's left edge and the sideways scroll offset become the distance
    // from the top.
    EXPECT_EQ(View->PosToClient(0, View->TopRow()), (TPoint{width - View->HeaderHeight(), View->TextLeft() - View->ScrollX()}));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col <= 2; ++col) {
            // Columns 0 to 2 exist in all three rows, the shorter two ending at column 2. X has to
            // step one pixel left, since the returned edge itself is not inside the band.
            TPoint p = View->PosToClient(col, row);
            // The point is the row band's right edge; the band lies to its left.
            EXPECT_EQ(View->ClientToPos(p.X - 1, p.Y), (TPoint{col, row})) << col << "," << row;
        }
    // Down a cell: the upper half gives its own column, the lower half the next one.
    const TPoint a = View->PosToClient(0, 0);
    EXPECT_EQ(View->ClientToPos(a.X - 3, a.Y + 4), (TPoint{0, 0}));
    EXPECT_EQ(View->ClientToPos(a.X - 3, a.Y + 6), (TPoint{1, 0}));
    // Column 2 is the kana, 16 pixels tall here, so its halfway point is 8 where that of the
    // narrow letter above is 4.
    const TPoint kana = View->PosToClient(2, 0);
    EXPECT_EQ(View->ClientToPos(kana.X - 3, kana.Y + 8), (TPoint{2, 0}));
    EXPECT_EQ(View->ClientToPos(kana.X - 3, kana.Y + 12), (TPoint{3, 0}));
    // Rows run right to left.
    EXPECT_EQ(View->PosToClient(0, 1).X, View->PosToClient(0, 0).X - View->LineHeight());
    // On the ruler (right edge) and on the line numbers (top edge) there is no position.
    EXPECT_EQ(View->ClientToPos(width - 2, View->LineNumberWidth() + 20), (TPoint{0, 0}));
    EXPECT_EQ(View->ClientToPos(width / 2, View->LineNumberWidth() + 2), (TPoint{0, 0}));
}

TEST_F(NotePadLayoutTest, SwitchingVerticalOutsideADocumentFormOnlyFlipsTheFlag)
{
    // A view created straight on the host window, unlike the fixture's View, which belongs to a
    // document form. Its handle and line height are read before the switch to have something to
    // compare with.
    TNotePadView view(nullptr);
    view.SetParent(Host.get());
    HWND wnd = view.Handle();
    const int lineHeight = view.LineHeight();
    view.SetVertical(true);
    EXPECT_TRUE(view.Vertical());
    EXPECT_EQ(view.Handle(), wnd) << "no window re-creation";
    EXPECT_EQ(view.LineHeight(), lineHeight);

    HWND docWindow = View->Handle();
    View->SetVertical(true);
    // A window handle kept from before SetVertical is stale for such a view, so it has to be read
    // again after the switch.
    EXPECT_NE(View->Handle(), docWindow) << "a document form's view gets a new window";
}

TEST_F(NotePadLayoutTest, MaxTopRowAndTheRowBarByOverScroll)
{
    View->SetBounds(0, 0, 400, 300);
    Apply();
    View->SetText(Lines(100, u"x"));
    Layout();
    const int rows = View->VisibleRows;
    ASSERT_EQ(rows, (View->ClientHeight() - View->HeaderHeight()) / View->LineHeight() + 1);
    // The scroll margin: two rows, or fewer when the window is too low to keep two on both sides.
    const int sm = std::min(2, (rows - 2) / 2);
    // With 16 visible rows, the last of them possibly cut off, the margin is 2 and the maxima are
    // 87, 92, 97 and 92. At 87 the last full row is 101, two past the text's last row, 99. At 97
    // row 99 is the third from the top. With 15 rows the typewriter case halves 13 to 6.5, which
    // rounds to 6 and gives 93.
    struct Case {
        uint8_t OverScroll;
        bool Typewriter;
        int Max;
    } cases[] = {
        {0, false, 100 + sm - rows + 1},
        {1, false, 100 + (rows - 2) / 2 - rows + 1},
        {2, false, 100 - sm - 1},
        // The typewriter row in the middle, rounded with halves to even.
        {0, true, 100 - static_cast<int>(std::nearbyint((rows - 2) * 0.5)) - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "OverScroll " << int(c.OverScroll) << " typewriter " << c.Typewriter);
        Apply([&](TNotePadOptions& o) {
            o.OverScroll = c.OverScroll;
            o.TypewriterScroll = c.Typewriter;
        });
        EXPECT_EQ(View->MaxTopRow(), c.Max);
        View->SetScrollY(1000);
        EXPECT_EQ(View->TopRow(), c.Max);
        View->UpdateScrollBars();
        const SCROLLINFO bar = Bar(SB_VERT);
        EXPECT_EQ(bar.nMin, 0);
        // A Windows scroll bar stops at nMax - nPage + 1, so this is the furthest row the thumb
        // can reach. It must equal MaxTopRow, or dragging and SetScrollY would end at different
        // rows.
        EXPECT_EQ(bar.nMax - static_cast<int>(bar.nPage) + 1, c.Max);
        EXPECT_EQ(bar.nPage, static_cast<UINT>(rows));
        EXPECT_EQ(bar.nPos, c.Max);
        View->SetScrollY(-5);
        EXPECT_EQ(View->TopRow(), 0);
    }
}

TEST_F(NotePadLayoutTest, SmallDocumentsAndSmallWindowsDoNotScroll)
{
    // A 30-row window with one empty row: MaxTopRow = 1 + 2 - 30 + 1 = -26.
    Apply();
    // 29 full rows and a part of the 30th. The remainder has to stay below one line height, or the
    // count asserted below would be 31.
    View->SetBounds(0, 0, 400, 4 + View->HeaderHeight() + 29 * View->LineHeight() + 20);
    View->UpdateScrollBars();
    ASSERT_EQ(View->VisibleRows, 30);
    // MaxTopRow is not limited to zero and goes negative when the text is shorter than the window.
    // SetScrollY does the limiting, so code that uses the value directly must expect negatives.
    EXPECT_EQ(View->MaxTopRow(), -26);
    View->SetScrollY(5);
    EXPECT_EQ(View->TopRow(), 0);
    const SCROLLINFO bar = Bar(SB_VERT);
    // Maximum plus page minus one would be -26 + 30 - 1 = 3, less than a page, so the range is
    // raised to 29.
    EXPECT_EQ(bar.nMax, 29) << "the bar still covers one page";

    // A window lower than one row: one visible row and no scroll margin.
    View->SetBounds(0, 0, 400, 30);
    View->UpdateScrollBars();
    EXPECT_EQ(View->VisibleRows, 1);
    // The margin formula from the over-scroll test gives min(2, (1 - 2) / 2), where the division
    // truncates to 0.
    EXPECT_EQ(View->GetScrollMargin(), 0);
}

TEST_F(NotePadLayoutTest, HorizontalScrollingByWholeColumns)
{
    Apply();
    View->SetText(String(200, u'a'));
    Layout();
    View->SetScrollX(101);
    // ScrollX is kept in pixels but the bar counts columns: 101 is cut to 96, and the bar then
    // shows 12.
    EXPECT_EQ(View->ScrollX(), 96) << "12 whole columns of 8 pixels";
    View->UpdateScrollBars();
    SCROLLINFO bar = Bar(SB_HORZ);
    EXPECT_EQ(bar.nPos, 12);
    EXPECT_EQ(bar.nPage, static_cast<UINT>(View->VisibleColumns));
    EXPECT_EQ(bar.nMax, 200 + 3 - 1) << "the widest row plus the right margin";
    View->SetScrollX(100000);
    EXPECT_EQ(View->ScrollX(), (200 + 3 - View->VisibleColumns) * 8);
    View->SetScrollX(-50);
    EXPECT_EQ(View->ScrollX(), 0);

    // Without AutoScroll the range is the wrap column: 8000 without wrapping.
    Apply([](TNotePadOptions& o) { o.AutoScroll = false; });
    View->SetScrollX(100000);
    // The longest row is still 200 columns, yet the view can now scroll far past it, because the
    // text's real width no longer counts.
    EXPECT_EQ(View->ScrollX(), (8000 + 3 - View->VisibleColumns) * 8);

    // Wrapping at the window width never scrolls sideways.
    View->SetWrapMode(TWrapMode::Window);
    Layout();
    View->SetScrollX(80);
    EXPECT_EQ(View->ScrollX(), 0);
    EXPECT_EQ(Bar(SB_HORZ).nMax, 0);
}

TEST_F(NotePadLayoutTest, VerticalWritingSwapsTheBars)
{
    Apply();
    View->SetText(Lines(60, u"x"));
    View->SetVertical(true);
    Layout();
    const int rows = View->VisibleRows;
    ASSERT_EQ(rows, (View->ClientWidth() - View->HeaderHeight()) / View->LineHeight() + 1);
    View->SetScrollY(3);
    View->UpdateScrollBars();
    const SCROLLINFO rowBar = Bar(SB_HORZ);
    EXPECT_EQ(rowBar.nPage, static_cast<UINT>(rows));
    // The position is mirrored, because the first row is at the right. With nMax 61 and 40 visible
    // rows the furthest position is 22, and top row 3 sits at 22 - 3 = 19.
    EXPECT_EQ(rowBar.nPos, rowBar.nMax - rows - 3 + 1) << "the bar's left end is the end of the text";
    EXPECT_EQ(View->VisibleColumns,
              std::max(0, (View->ClientHeight() - View->LineNumberWidth() - 8) / View->ColumnWidth() + 1));
    EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>(View->VisibleColumns));
}

TEST_F(NotePadLayoutTest, InvalidatingBandsOfRows)
{
    Apply();
    View->SetText(Lines(100, u"x"));
    Layout();
    HWND wnd = View->Handle();
    ::ValidateRect(wnd, nullptr);
    // The update region was just emptied, so whatever GetUpdateRect reports from here on comes
    // from InvalidateLines alone.
    View->InvalidateLines(500, -1);
    EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE)) << "rows outside the window invalidate nothing";
    View->InvalidateLines(3, 1);
    RECT r{};
    ASSERT_TRUE(::GetUpdateRect(wnd, &r, FALSE));
    // The call above covers rows 1, 2 and 3: the band starts one row below the header and is three
    // rows high, across the whole client width.
    const int top = View->HeaderHeight() + View->LineHeight();
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.bottom, top + 3 * View->LineHeight());
    EXPECT_EQ(r.right - r.left, View->ClientWidth());
}

TEST_F(NotePadLayoutTest, WrapByColumnReWrapsTheStore)
{
    Apply();
    View->SetText(String(100, u'a') + u"\nshort");
    Layout();
    EXPECT_EQ(View->Strings().GetCount(), 2) << "no wrapping";
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(20);
    EXPECT_EQ(View->Strings().GetCount(), 2) << "setters only record the width";
    Layout();
    EXPECT_EQ(View->Strings().WrapColumn(), 20);
    // The 100 letters fill five rows of 20, and "short" is the sixth.
    ASSERT_EQ(View->Strings().GetCount(), 6);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(View->Strings().GetItem(row)->Length, 20) << row;

    View->SetMaxLineLength(5);
    // The width is limited to 10 to 8000 columns when it is read, without waiting for a layout.
    EXPECT_EQ(View->FixedWrapWidth(), 10);
    View->SetMaxLineLength(20000);
    EXPECT_EQ(View->FixedWrapWidth(), 8000);
}

TEST_F(NotePadLayoutTest, WrapByWindowFollowsTheWidth)
{
    Apply();
    View->SetText(String(300, u'a'));
    View->SetWrapMode(TWrapMode::Window);
    Layout();
    // A lambda, because the client width changes during the test and the formula must be worked
    // out anew each time.
    auto expected = [&] {
        return (View->ClientWidth() - View->LineNumberWidth() - 8) / View->ColumnWidth() - 3;
    };
    EXPECT_EQ(View->Strings().WrapColumn(), expected());

    // Less than one column narrower: nothing to do; a column narrower: one re-wrap.
    View->SetBounds(0, 0, View->Width() - 2, View->Height());
    EXPECT_EQ(View->UpdateWordWrap(), expected() != View->Strings().WrapColumn());
    View->SetBounds(0, 0, View->Width() - 8, View->Height());
    // Eight pixels are one column, so this resize always lowers the wrap column. The second call
    // finds the width already in use and reports that nothing was done.
    EXPECT_TRUE(View->UpdateWordWrap());
    EXPECT_FALSE(View->UpdateWordWrap());
    EXPECT_EQ(View->Strings().WrapColumn(), expected());

    // A very narrow window wraps at 10 columns.
    View->SetBounds(0, 0, View->LineNumberWidth() + 60, View->Height());
    Layout();
    // The formula would give at most (60 - 8) / 8 - 3 = 3 columns, so the minimum applies.
    EXPECT_EQ(View->Strings().WrapColumn(), 10);
}

TEST_F(NotePadLayoutTest, AFontChangeAtTheSameColumnReWrapsOnce)
{
    Apply();
    View->SetText(String(300, u'a'));
    View->SetWrapMode(TWrapMode::Columns);
    Layout();
    int wraps = 0;
    auto previous = View->Strings().OnBeforeWrap;
    View->Strings().OnBeforeWrap = [&](TNotePadStrings& s) {
        ++wraps;
        // The counter only wraps the handler that was there before, which still has to run for the
        // layout to work as usual.
        previous(s);
    };
    EXPECT_FALSE(View->UpdateWordWrap());
    Apply([](TNotePadOptions& o) { o.LineSpace = 5; }); // new metrics, the same 80 columns
    EXPECT_EQ(View->Strings().WrapColumn(), 80);
    EXPECT_EQ(wraps, 1);
}

TEST_F(NotePadLayoutTest, ATextLoadedAfterNewMetricsIsLaidOutOnce)
{
    // Options applied, their re-wrap still owed to the first paint, when a text comes in: the text is
    // laid out with those metrics, so the first paint neither lays it out nor parses it again. A
    // different width still re-wraps (100 columns at 80: two rows a line) and re-parses every row.
    struct Case {
        TWrapMode mode;
        int expectedWraps, expectedParsed;
    };
    for (const Case c : {Case{TWrapMode::None, 0, 0}, Case{TWrapMode::Columns, 1, 400}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TNotePadOptions options;
        options.Font = &TestFont;
        // SetOptions is called directly and no Layout follows, so the re-wrap stays pending when
        // the text arrives.
        View->SetOptions(options);
        View->SetWrapMode(c.mode);
        int wraps = 0, parsed = 0;
        auto beforeWrap = View->Strings().OnBeforeWrap;
        View->Strings().OnBeforeWrap = [&](TNotePadStrings& s) {
            ++wraps;
            beforeWrap(s);
        };
        auto wrapped = View->Strings().OnWrapped;
        View->Strings().OnWrapped = [&](TNotePadStrings& s) {
            // Both ends of the dirty range are included, hence the 1. It is read before the
            // earlier handler gets control.
            parsed += s.DirtyLast() - s.DirtyFirst() + 1; // the rows the view's parser goes over
            wrapped(s);
        };
        View->SetText(Lines(200, String(100, u'a')));
        EXPECT_EQ(wraps, 1) << "the text laid out as it came in";
        EXPECT_EQ(parsed, 200);
        // Counting restarts here, so the numbers below belong to the paint alone. In the column
        // case it cuts each line of 100 into rows of 80 and 20, making 400 rows.
        wraps = parsed = 0;
        ::InvalidateRect(View->Handle(), nullptr, FALSE);
        PaintNow(*View);
        EXPECT_EQ(wraps, c.expectedWraps);
        EXPECT_EQ(parsed, c.expectedParsed);
        EXPECT_EQ(View->Strings().GetCount(), c.mode == TWrapMode::None ? 200 : 400);
        // The counting handlers refer to locals of this loop pass, so the original ones go back
        // before those locals end and before the next case installs its own.
        View->Strings().OnBeforeWrap = beforeWrap;
        View->Strings().OnWrapped = wrapped;
    }
}

TEST_F(NotePadLayoutTest, ThePaintMessageReWrapsLazily)
{
    Apply();
    View->SetText(String(300, u'a'));
    View->SetWrapMode(TWrapMode::Columns);
    EXPECT_EQ(View->Strings().WrapColumn(), 8000);
    ::InvalidateRect(View->Handle(), nullptr, FALSE);
    // UpdateWindow sends a paint message only while something is invalid. The first message may
    // re-wrap and leave the painting to a later one, so five tries are an upper limit and spare
    // ones do nothing.
    for (int i = 0; i < 5; ++i)
        ::UpdateWindow(View->Handle());
    EXPECT_EQ(View->Strings().WrapColumn(), 80);
    EXPECT_FALSE(::GetUpdateRect(View->Handle(), nullptr, FALSE)) << "a later paint message painted";
}

} // namespace
