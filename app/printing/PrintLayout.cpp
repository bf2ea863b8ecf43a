// The page layout and the walk over the display lines.
#include "app/printing/PrintLayout.h"

#include "base/Format.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/TextMeasurer.h"
#include "engine/text/WorkArrays.h"

#include <algorithm>

// Turns paper, margins and font metrics into column boxes, then deals the wrapped lines into them.
// LayoutPage gives the page rectangle and bands, FitWrapColumn settles the wrap column together
// with the first column's boxes, and the walk needs both done first, since it copies page.First at
// every page start. TPageWalk holds only references; what changes from line to line is in the
// caller's TWalkState. Without a sink the same steps run and only the totals come out, so counting
// and drawing break pages at the same places.
int32_t MMToDevice(double millimetres, int32_t pixelsPerInch)
{
    return static_cast<int32_t>(Round(millimetres * pixelsPerInch / 25.4));
}

TRect PrintableOffsets(int32_t paperWidth, int32_t paperHeight, int32_t pageWidth, int32_t pageHeight)
{
    TRect r;
    r.Left = std::max(0, (paperWidth - pageWidth) / 2);
    r.Top = std::max(0, (paperHeight - pageHeight) / 2);
    r.Right = std::max(0, paperWidth - pageWidth - r.Left);
    r.Bottom = std::max(0, paperHeight - pageHeight - r.Top);
    return r;
}

// Margins count from the paper's edge but the result from the printable area's, so the offset is
// taken off: 20 mm at 600 dpi is 472 pixels, and with an offset of 100 the left edge is 372.
TPageLayout LayoutPage(const TLayoutInput& in)
{
    TPageLayout page;
    const auto mm = [&](int32_t v) { return MMToDevice(v, in.PixelsPerInch); };
    TRect& pr = page.PageRect;
    pr.Left = std::max(0, mm(in.MarginLeft) - in.Offsets.Left);
    pr.Top = std::max(0, mm(in.MarginTop) - in.Offsets.Top);
    pr.Right = std::min(in.PageWidth, in.PageWidth + in.Offsets.Right - mm(in.MarginRight));
    pr.Bottom = std::min(in.PageHeight, in.PageHeight + in.Offsets.Bottom - mm(in.MarginBottom));
    const int32_t band = in.LineHeight * 3 / 2;
    // A band that is not shown has no height but still lies at its edge of the page, so the text
    // area can run from HeaderBand.Bottom to FooterBand.Top without asking which bands are shown.
    page.HeaderBand = {pr.Left, pr.Top, pr.Right, in.HeaderShown ? pr.Top + band : pr.Top};
    page.FooterBand = {pr.Left, in.FooterShown ? pr.Bottom - band : pr.Bottom, pr.Right, pr.Bottom};
    return page;
}

int32_t DigitsOf(int32_t count) noexcept
{
    int32_t digits = 1;
    for (int32_t n = count; n >= 10; n /= 10)
        ++digits;
    return digits;
}

TColumnBoxes FirstColumn(const TLayoutInput& in, const TPageLayout& page, int32_t displayLines)
{
    const int32_t digits = DigitsOf(displayLines);
    const int32_t w = in.IncludeLineNumbers ? (digits + 2) * in.ColumnWidth : 0;
    const int32_t g = MMToDevice(in.ColumnSpace, in.PixelsPerInch);
    const int32_t c = std::max(1, in.Columns);
    const TRect& pr = page.PageRect;
    const int32_t hb = page.HeaderBand.Bottom, ft = page.FooterBand.Top;
    TColumnBoxes b;
    if (!in.Vertical) {
        b.Strip = {pr.Left, hb, pr.Left + w, ft};
        // Example: 250 lines have 3 digits, so at a column width of 10 the strip is (3 + 2) * 10 =
        // 50. Two columns on a page 1000 wide with a gap of 40 leave (1000 - 50 - 90) / 2 = 430
        // for each text, and an Advance of 520 puts the second text at 570 to 1000.
        b.Text = {b.Strip.Right, hb, b.Strip.Right + (pr.Right - b.Strip.Right - (w + g) * (c - 1)) / c, ft};
        b.Advance = b.Text.Width() + b.Strip.Width() + g;
    } else {
        b.Strip = {pr.Left, hb, pr.Right, hb + w};
        b.Text = {pr.Left, b.Strip.Bottom, pr.Right, b.Strip.Bottom + (ft - b.Strip.Bottom - (w + g) * (c - 1)) / c};
        b.Advance = b.Text.Height() + b.Strip.Height() + g;
    }
    return b;
}

int32_t WrapColumnFor(const TColumnBoxes& first, int32_t ideographicSpaceWidth, int32_t columnWidth, bool vertical)
{
    const int32_t cw = std::max(1, columnWidth);
    return vertical ? (first.Text.Height() - 2 * ideographicSpaceWidth) / cw
                    : (first.Text.Width() - ideographicSpaceWidth) / cw;
}

void FitWrapColumn(TNotePadStrings& strings, ITextMeasurer& measurer, const TLayoutInput& in, TPageLayout& page,
                   int32_t tabColumns, bool laidOut)
{
    static const char16_t ideographicSpace[] = {0x3000, 0};
    const int32_t w = measurer.GetCharWidth(ideographicSpace, ideographicSpace, -1);
    if (!in.IncludeLineNumbers) {
        // The fitting column does not depend on the line count here: the widest column first would
        // only cost a re-wrap of the whole text.
        const int32_t wrap = WrapColumnFor(FirstColumn(in, page, 1), w, in.ColumnWidth, in.Vertical);
        if (!laidOut || strings.WrapColumn() != std::clamp(wrap, MinLineLength, MaxLineLength))
            strings.SetWrapColumn(wrap);
    } else if (!laidOut || strings.WrapColumn() != MaxLineLength) {
        // The widest column gives the fewest display lines and so the narrowest strip. From there
        // a narrower wrap can only add lines and digits, which lets the loop below settle instead
        // of swinging between two widths.
        strings.SetWrapColumn(MaxLineLength);
    }
    for (;;) {
        page.First = FirstColumn(in, page, strings.GetCount());
        const int32_t wrap = WrapColumnFor(page.First, w, in.ColumnWidth, in.Vertical);
        if (strings.WrapColumn() == wrap)
            break;
        strings.SetWrapColumn(wrap);
        if (strings.WrapColumn() != wrap)
            break; // clamped by the store: another round gives the same
    }
    // On the clamped exit the last SetWrapColumn may have changed the line count after First was
    // computed, so the boxes and digits are taken from the final count.
    page.First = FirstColumn(in, page, strings.GetCount());
    page.Digits = DigitsOf(strings.GetCount());
    strings.SetTabWidth(tabColumns);
}

namespace {

void Shift(TColumnBoxes& b, int32_t by, bool vertical)
{
    for (TRect* r : {&b.Strip, &b.Text}) {
        if (vertical) {
            r->Top += by;
            r->Bottom += by;
        } else {
            r->Left += by;
            r->Right += by;
        }
    }
}

} // namespace

TWalkState TPageWalk::Start() const
{
    TWalkState s;
    s.First = FPage.First;
    s.Strip = s.First.Strip;
    s.Text = s.First.Text;
    // One below the first number, because Step counts up before it hands a number out.
    s.LastLineNumber = FSettings.FirstLineNumber - 1;
    return s;
}

bool TPageWalk::AtEnd(const TWalkState& state) const noexcept
{
    return state.Line >= FStrings.GetCount();
}

void TPageWalk::BreakPage(TWalkState& s, IPageWalkSink* sink) const
{
    ++s.Page;
    if (sink)
        sink->PageBreak();
    s.First = FPage.First;
    s.Strip = s.First.Strip;
    s.Text = s.First.Text;
    s.Column = 1;
}

bool TPageWalk::Step(TWalkState& state, IPageWalkSink* sink) const
{
    const int32_t i = state.Line;
    if (sink && !sink->Progress(i))
        return false;
    TWalkState& s = state;
    const bool vertical = FInput.Vertical;
    const int32_t step = FInput.LineHeight + FInput.LineSpace;
    ++s.Line;
    if (i > 0) {
        if (FStrings.GetItem(i - 1)->LineEnd == leHardBreak) {
            ++s.Unit;
            ++s.Logical;
        } else if (FSettings.LineColumnView) {
            ++s.Unit;
        }
    }
    if (sink)
        sink->ParseLine(i);
    if (FSettings.SelectionOnly && (s.Logical < FSettings.FirstLine - 1 || s.Logical > FSettings.LastLine - 1))
        return true;
    const TLine& line = *FStrings.GetItem(i);
    const char16_t* text = FStrings.TextPtr(line.Offset);
    if (line.Length > 0 && text[0] == 0x000C)
        BreakPage(s, sink);
    // Vertical lines advance from right to left, horizontal ones downwards. The test is made once:
    // after a fresh column or page the line is placed even if it is higher than the area, so the
    // walk still moves on.
    const bool fits = vertical ? s.Text.Right - step >= FPage.PageRect.Left : s.Text.Top + step <= FPage.FooterBand.Top;
    if (!fits) {
        if (s.Column < std::max(1, FInput.Columns)) {
            Shift(s.First, s.First.Advance, vertical);
            s.Strip = s.First.Strip;
            s.Text = s.First.Text;
            ++s.Column;
        } else {
            BreakPage(s, sink);
        }
    }
    // Only the first display line of a unit differs from Numbered, so the wrapped rest gets no
    // number; an empty text gets none at all.
    if (FSettings.IncludeLineNumbers && s.Unit != s.Numbered && FStrings.GetTextLength() != 0) {
        s.Numbered = s.Unit;
        ++s.LastLineNumber;
        if (sink)
            sink->NumberLine(s.LastLineNumber, s.Strip, s.First.Strip);
    }
    if (vertical)
        s.Text.Top = s.First.Text.Top;
    else
        s.Text.Left = s.First.Text.Left;
    if (sink)
        sink->DrawLine(i, s.Text);
    if (vertical) {
        s.Text.Right -= step;
        s.Strip.Right = s.Text.Right;
    } else {
        s.Text.Top += step;
        s.Strip.Top = s.Text.Top;
    }
    // The length must exceed 1 because a line of a single form feed has already broken the page
    // above.
    if (line.Length > 1 && text[line.Length - 1] == 0x000C)
        BreakPage(s, sink);
    return true;
}

TWalkResult WalkLines(const TNotePadStrings& strings, const TLayoutInput& in, const TPageLayout& page,
                      const TWalkSettings& settings, IPageWalkSink* sink)
{
    const TPageWalk walk(strings, in, page, settings);
    TWalkState state = walk.Start();
    TWalkResult result;
    while (!walk.AtEnd(state))
        if (!walk.Step(state, sink)) {
            result.Cancelled = true;
            break;
        }
    result.Pages = state.Page;
    result.LastLineNumber = state.LastLineNumber;
    return result;
}
