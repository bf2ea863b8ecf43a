// The page layout arithmetic and the walk over the display lines, on a store measured with fixed widths.
#include "app/printing/PrintLayout.h"

#include "app/printing/PageIndex.h"

#include "base/Numbers.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/tests/FixedWidthMeasurer.h"

#include <gtest/gtest.h>

namespace {

TLayoutInput A4At(int32_t dpi)
{
    TLayoutInput in;
    in.PixelsPerInch = dpi;
    in.PageWidth = MMToDevice(210, dpi);
    in.PageHeight = MMToDevice(297, dpi);
    in.LineHeight = 20;
    in.ColumnWidth = 10;
    return in;
}

} // namespace

TEST(PrintLayout, MillimetresAndOffsetsRoundHalvesToEven)
{
    // 25.4 mm at any resolution is one inch; 1 mm at 127 dpi is exactly 5; halves go to the even side.
    EXPECT_EQ(MMToDevice(25.4, 600), 600);
    EXPECT_EQ(MMToDevice(1, 127), 5);
    EXPECT_EQ(MMToDevice(0.5, 127), 2);   // 2.5 -> 2
    EXPECT_EQ(MMToDevice(0.7, 127), 4);   // 3.5 -> 4
    EXPECT_EQ(MMToDevice(210, 96), 794);  // 793.7
    EXPECT_EQ(PrintableOffsets(1000, 1400, 951, 1351), (TRect{24, 24, 25, 25})); // odd rest goes right/bottom
    EXPECT_EQ(PrintableOffsets(900, 1400, 951, 1351), (TRect{0, 24, 0, 25}));    // a paper narrower than the page
}

// The page rectangle, bands, first column, advance and wrap column against the formulas, over a table
// of resolutions, margins, offsets, column counts and both directions.
TEST(PrintLayout, GeometryFollowsTheFormulas)
{
    const struct {
        int dpi, margin, offset, columns, gap;
        bool vertical, numbers, header, footer;
    } cases[] = {
        {96, 25, 0, 1, 10, false, false, true, true},   {300, 25, 50, 2, 10, false, true, true, false},
        {600, 10, 100, 3, 5, false, true, false, true}, {600, 0, 100, 1, 0, false, false, false, false},
        {300, 25, 50, 2, 10, true, true, true, true},   {360, 15, 20, 3, 0, true, false, true, false},
    };
    for (const auto& c : cases) {
        TLayoutInput in = A4At(c.dpi);
        in.Offsets = {c.offset, c.offset, c.offset + 1, c.offset + 1};
        in.MarginLeft = in.MarginTop = in.MarginRight = in.MarginBottom = c.margin;
        in.Columns = c.columns;
        in.ColumnSpace = c.gap;
        in.Vertical = c.vertical;
        in.IncludeLineNumbers = c.numbers;
        in.HeaderShown = c.header;
        in.FooterShown = c.footer;
        in.LineHeight = c.dpi / 6;
        in.ColumnWidth = c.dpi / 12;
        const TPageLayout page = LayoutPage(in);
        const int mm = MMToDevice(c.margin, c.dpi), lh = in.LineHeight;
        const TRect pr{std::max(0, mm - c.offset), std::max(0, mm - c.offset),
                       std::min(in.PageWidth, in.PageWidth + c.offset + 1 - mm),
                       std::min(in.PageHeight, in.PageHeight + c.offset + 1 - mm)};
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.columns << " columns, vertical " << c.vertical);
        EXPECT_EQ(page.PageRect, pr);
        EXPECT_EQ(page.HeaderBand, (TRect{pr.Left, pr.Top, pr.Right, pr.Top + (c.header ? lh * 3 / 2 : 0)}));
        EXPECT_EQ(page.FooterBand, (TRect{pr.Left, pr.Bottom - (c.footer ? lh * 3 / 2 : 0), pr.Right, pr.Bottom}));

        const TColumnBoxes b = FirstColumn(in, page, 1234); // 4 digits
        const int w = c.numbers ? 6 * in.ColumnWidth : 0, g = MMToDevice(c.gap, c.dpi);
        const int hb = page.HeaderBand.Bottom, ft = page.FooterBand.Top;
        if (!c.vertical) {
            EXPECT_EQ(b.Strip, (TRect{pr.Left, hb, pr.Left + w, ft}));
            const int tw = (pr.Right - (pr.Left + w) - (w + g) * (c.columns - 1)) / c.columns;
            EXPECT_EQ(b.Text, (TRect{pr.Left + w, hb, pr.Left + w + tw, ft}));
            EXPECT_EQ(b.Advance, tw + w + g);
            EXPECT_EQ(WrapColumnFor(b, 2 * in.ColumnWidth, in.ColumnWidth, false), (tw - 2 * in.ColumnWidth) / in.ColumnWidth);
        } else {
            EXPECT_EQ(b.Strip, (TRect{pr.Left, hb, pr.Right, hb + w}));
            const int th = (ft - (hb + w) - (w + g) * (c.columns - 1)) / c.columns;
            EXPECT_EQ(b.Text, (TRect{pr.Left, hb + w, pr.Right, hb + w + th}));
            EXPECT_EQ(b.Advance, th + w + g);
            EXPECT_EQ(WrapColumnFor(b, 2 * in.ColumnWidth, in.ColumnWidth, true), (th - 4 * in.ColumnWidth) / in.ColumnWidth);
        }
    }
}

TEST(PrintLayout, NarrowColumnsTruncateTowardZero)
{
    // Three columns with a wide gap on a narrow page: the text width goes negative and the division
    // truncates toward zero (-7 / 3 is -2, not -3).
    TLayoutInput in;
    in.PixelsPerInch = 254; // 10 px per mm
    in.PageWidth = 100;
    in.PageHeight = 1000;
    in.Columns = 3;
    in.ColumnSpace = 5; // 50 px
    in.ColumnWidth = 10;
    in.LineHeight = 20;
    const TPageLayout page = LayoutPage(in);
    const TColumnBoxes b = FirstColumn(in, page, 1);
    EXPECT_EQ(b.Text.Width(), 0); // (100 - 100) / 3
    in.PageWidth = 93;
    EXPECT_EQ(FirstColumn(in, LayoutPage(in), 1).Text.Width(), -2);
}

namespace {

// Records what the drawing pass would do, in the walk's order.
struct RecordingSink : IPageWalkSink {
    std::vector<std::string> Events;
    int CancelAt = -1;
    bool Progress(int32_t index) override { return index != CancelAt; }
    void ParseLine(int32_t) override {}
    void PageBreak() override { Events.push_back("page"); }
    void NumberLine(int32_t number, const TRect& strip, const TRect&) override
    {
        Events.push_back("#" + std::to_string(number) + "@" + std::to_string(strip.Top));
    }
    void DrawLine(int32_t index, const TRect& text) override
    {
        Events.push_back("L" + std::to_string(index) + "@" + std::to_string(text.Left) + "," + std::to_string(text.Top));
    }
};

struct WalkFixture {
    FixedWidthMeasurer Measurer{10, 10, 10};
    TNotePadStrings Strings{&Measurer};
    TLayoutInput In;
    TPageLayout Page;

    // A page of `rows` lines of 20 px, columns of 100 px (wrap column 8 with U+3000 20 wide).
    // Vertical: the same with the page turned, lines from right to left and columns stacked.
    explicit WalkFixture(const String& text, int rows = 3, int columns = 1, bool vertical = false, bool numbers = false)
    {
        Strings.SetText(text);
        In.PixelsPerInch = 254;
        In.PageWidth = 100 * columns + 50 * (columns - 1);
        In.PageHeight = 20 * rows;
        if (vertical)
            std::swap(In.PageWidth, In.PageHeight);
        In.Vertical = vertical;
        In.IncludeLineNumbers = numbers;
        In.Columns = columns;
        In.ColumnSpace = 5;
        In.LineHeight = 20;
        In.ColumnWidth = 10;
        Page = LayoutPage(In);
        FitWrapColumn(Strings, Measurer, In, Page, 4);
    }
    TWalkResult Walk(const TWalkSettings& s, RecordingSink* sink = nullptr)
    {
        return WalkLines(Strings, In, Page, s, sink);
    }
};

} // namespace

TEST(PrintWalk, WrapColumnFitsTheColumnAndCountsTheStrip)
{
    WalkFixture f(u"abcdefghijklmnop\nx");
    EXPECT_EQ(f.Strings.WrapColumn(), 10); // (100 - 20) / 10 = 8, raised to the store's minimum 10
    TLayoutInput wide = f.In;
    wide.PageWidth = 300;
    TPageLayout page = LayoutPage(wide);
    FitWrapColumn(f.Strings, f.Measurer, wide, page, 4);
    EXPECT_EQ(f.Strings.WrapColumn(), 28);
    EXPECT_EQ(f.Strings.TabWidth(), 4);
    // With line numbers the strip takes (digits + 2) columns; the digits follow the wrapped count.
    wide.IncludeLineNumbers = true;
    FitWrapColumn(f.Strings, f.Measurer, wide, page, 4);
    EXPECT_EQ(page.First.Strip.Width(), 30);
    EXPECT_EQ(f.Strings.WrapColumn(), 25);
}

TEST(PrintWalk, PagesColumnsAndFormFeeds)
{
    const struct {
        const char16_t* name;
        const char16_t* text;
        int rows, columns, pages;
    } cases[] = {
        {u"empty document", u"", 3, 1, 1},
        {u"exactly one page", u"a\nb\nc", 3, 1, 1},
        {u"one line over", u"a\nb\nc\nd", 3, 1, 2},
        {u"second column first", u"a\nb\nc\nd", 3, 2, 1},
        {u"form feed first", u"\fa", 3, 1, 2},
        {u"a line of only a form feed breaks once", u"a\n\f\nb", 3, 1, 2},
        {u"form feed inside a line", u"a\fb\nc", 3, 1, 1},
        {u"form feed ending a line", u"a\f\nb", 3, 1, 2},
        {u"a line taller than a column", u"a\nb", 0, 1, 3},
    };
    for (const auto& c : cases) {
        WalkFixture f(c.text, c.rows, c.columns);
        RecordingSink sink;
        const TWalkResult counted = f.Walk({});
        const TWalkResult drawn = f.Walk({}, &sink);
        EXPECT_EQ(counted.Pages, c.pages) << StringToUtf8(c.name);
        EXPECT_EQ(drawn.Pages, c.pages) << StringToUtf8(c.name);
        EXPECT_EQ(std::count(sink.Events.begin(), sink.Events.end(), "page"), c.pages - 1) << StringToUtf8(c.name);
    }
    // The second column starts at the column advance: 100 + 0 + 50.
    WalkFixture f(u"a\nb\nc\nd", 3, 2);
    RecordingSink sink;
    f.Walk({}, &sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"L0@0,0", "L1@0,20", "L2@0,40", "L3@150,0"}));
}

TEST(PrintWalk, NumberingModesAndSelections)
{
    // "abcdefghijklmno" wraps after 10 columns into two display lines.
    const char16_t* text = u"abcdefghijklmno\nb\nc\nd";
    WalkFixture f(text, 100);
    RecordingSink sink;
    TWalkSettings s;
    s.IncludeLineNumbers = true;
    f.Walk(s, &sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"#1@0", "L0@0,0", "L1@0,20", "#2@40", "L2@0,40", "#3@60",
                                                      "L3@0,60", "#4@80", "L4@0,80"}));
    // With LineColumnView every display line gets a number.
    s.LineColumnView = true;
    EXPECT_EQ(f.Walk(s).LastLineNumber, 5);
    // A selection: lines 2 and 3 only, numbered from the first line number; the others take no room.
    s.LineColumnView = false;
    s.SelectionOnly = true;
    s.FirstLine = 2;
    s.LastLine = 3;
    s.FirstLineNumber = 2;
    sink.Events.clear();
    f.Walk(s, &sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"#2@0", "L2@0,0", "#3@20", "L3@0,20"}));
    // A selection skips form feeds outside it.
    WalkFixture g(u"a\f\nb\nc\f\nd", 100);
    TWalkSettings sel;
    sel.SelectionOnly = true;
    sel.FirstLine = 2;
    sel.LastLine = 2;
    EXPECT_EQ(g.Walk(sel).Pages, 1);
    // An empty document gets no number.
    WalkFixture empty(u"", 3);
    TWalkSettings numbers;
    numbers.IncludeLineNumbers = true;
    RecordingSink emptySink;
    EXPECT_EQ(empty.Walk(numbers, &emptySink).LastLineNumber, 0);
    EXPECT_EQ(emptySink.Events, (std::vector<std::string>{"L0@0,0"}));
}

TEST(PrintWalk, CancelStopsAtOnce)
{
    WalkFixture f(u"a\nb\nc\nd", 3);
    RecordingSink sink;
    sink.CancelAt = 2;
    const TWalkResult r = f.Walk({}, &sink);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"L0@0,0", "L1@0,20"}));
}

namespace {

// The whole walk's events cut at its page breaks: what each page holds.
std::vector<std::vector<std::string>> PagesOf(const std::vector<std::string>& events)
{
    std::vector<std::vector<std::string>> pages(1);
    for (const std::string& e : events)
        if (e == "page")
            pages.emplace_back();
        else
            pages.back().push_back(e);
    return pages;
}

String Lines(int count, const String& body)
{
    String text;
    for (int i = 0; i < count; ++i)
        text += body + IntToStr(i) + (i + 1 < count ? u"\n" : u"");
    return text;
}

} // namespace

// A page walked alone from where the index says it begins holds what the same page holds in the walk
// over the whole text, for every page, asked in any order and before the count is complete; the index
// counts what the whole walk counts, however it is sliced.
TEST(PrintWalk, OnePageWalkedAloneEqualsItsPageInTheWholeWalk)
{
    struct Case {
        const char* Name;
        String Text;
        int Rows, Columns;
        bool Vertical = false, Numbers = false;
        TWalkSettings Settings = {};
    };
    TWalkSettings numbered;
    numbered.IncludeLineNumbers = true;
    numbered.FirstLineNumber = 7;
    TWalkSettings everyRow = numbered;
    everyRow.LineColumnView = true;
    TWalkSettings selection = numbered;
    selection.SelectionOnly = true;
    selection.FirstLine = 9;
    selection.LastLine = 23;
    const Case cases[] = {
        {"short lines in two columns", Lines(50, u"line"), 3, 2},
        {"long lines wrapped, numbered", Lines(20, u"abcdefghijklmnopqrstuvwxyz0123456789 "), 4, 1, false, true, numbered},
        {"every display line numbered", Lines(20, u"abcdefghijklmnopqrstuvwxyz "), 4, 1, false, true, everyRow},
        {"tabs", Lines(30, u"a\tbb\tccc\t"), 5, 1},
        {"form feeds everywhere", u"\fa\nb\f\n\f\nc\n\f\n\f\nd\fe\nf\ng\nh\ni\f", 3, 1},
        {"form feeds in three columns", u"a\nb\f\nc\nd\ne\n\fx\ny\nz", 2, 3},
        {"lines taller than a column", Lines(5, u"x"), 0, 2},
        {"a selection in the middle", Lines(40, u"selected line "), 3, 2, false, true, selection},
        {"vertical in two columns, numbered", Lines(25, u"縦書きの行です"), 3, 2, true, true, numbered},
        {"empty document", u"", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WalkFixture f(c.Text, c.Rows, c.Columns, c.Vertical, c.Numbers);
        RecordingSink whole;
        const TWalkResult all = f.Walk(c.Settings, &whole);
        const std::vector<std::vector<std::string>> expected = PagesOf(whole.Events);
        ASSERT_EQ(static_cast<int>(expected.size()), all.Pages);

        const TPageWalk walk(f.Strings, f.In, f.Page, c.Settings);
        for (int slice : {1, 7, 100000}) {
            TPageIndex index(walk);
            while (!index.CountAhead(slice)) {
            }
            EXPECT_EQ(index.Known(), all.Pages) << "slices of " << slice;
            EXPECT_EQ(index.Line(), f.Strings.GetCount());
        }
        // Last, first, then the rest from the back.
        TPageIndex index(walk);
        std::vector<int> order{all.Pages, 1};
        for (int p = all.Pages - 1; p > 1; --p)
            order.push_back(p);
        for (int page : order) {
            ASSERT_TRUE(index.Reach(page)) << page;
            RecordingSink one;
            ASSERT_TRUE(index.WalkPage(page, one));
            EXPECT_EQ(one.Events, expected[static_cast<size_t>(page - 1)]) << "page " << page;
        }
        EXPECT_FALSE(index.Reach(all.Pages + 1));
        EXPECT_TRUE(index.Complete());
        // Each page as soon as it begins, while the count is behind it.
        TPageIndex early(walk);
        for (int page = 1; page <= all.Pages; ++page) {
            ASSERT_TRUE(early.Reach(page));
            RecordingSink one;
            ASSERT_TRUE(early.WalkPage(page, one));
            EXPECT_EQ(one.Events, expected[static_cast<size_t>(page - 1)]) << "page " << page << " found early";
        }
    }
}

TEST(PrintWalk, OnePageWalkStopsWhenTheSinkCancels)
{
    WalkFixture f(Lines(12, u"x"), 3);
    const TWalkSettings settings;
    const TPageWalk walk(f.Strings, f.In, f.Page, settings);
    TPageIndex index(walk);
    ASSERT_TRUE(index.Reach(3));
    RecordingSink sink;
    sink.CancelAt = 7;
    EXPECT_FALSE(index.WalkPage(3, sink));
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"L6@0,0"}));
}
