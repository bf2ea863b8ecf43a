// Fonts and metrics of the view: the eight handles, line and column metrics, the line-number margin,
// and widths measured through the real test font.
#include "NotePadFixture.h"

#include <cmath>

namespace {

using NotePadMetricsTest = NotePadFixture;

// Checks the view's font handles, line and column metrics, line-number margin and character widths
// against figures taken from GDI. The tests set TestFont or the options, call Apply, and only then
// read the view's getters, so expected values come from the handles in use after the change. One
// helper returns the metrics of the font GDI realised, the other the attributes a handle was
// created with, which lets a test compare the two.
TEXTMETRICW MetricsOf(HFONT font)
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return tm;
}

// Reads back what the handle was created with, such as weight, slant, escapement and face name;
// the realised figures come from MetricsOf.
LOGFONTW LogFontOf(HFONT font)
{
    LOGFONTW lf{};
    ::GetObjectW(font, sizeof(lf), &lf);
    return lf;
}

TEST_F(NotePadMetricsTest, LineAndColumnMetricsFollowTheFont)
{
    struct Case {
        int LineSpace;
        int CharacterSpace;
    } cases[] = {{2, 0}, {0, 0}, {-2, 0}, {30, 0}, {2, 5}, {2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LineSpace " << c.LineSpace << ", CharacterSpace " << c.CharacterSpace);
        Apply([&](TNotePadOptions& o) {
            o.LineSpace = c.LineSpace;
            o.CharacterSpace = c.CharacterSpace;
        });
        const TEXTMETRICW tm = MetricsOf(View->GetFont(0, false));
        // LineSpace counts tenths of the text height plus leading plus one. With a height of 16
        // and no leading, 2 gives Round(3.4) = 3 and -2 gives -3.
        const int gap = static_cast<int>(std::nearbyint((tm.tmHeight + tm.tmExternalLeading + 1) / 10.0 * c.LineSpace));
        EXPECT_EQ(View->LineGap(), gap);
        // The extra pixel is there even with no gap: a height of 16, no leading and a gap of 3
        // make 20.
        EXPECT_EQ(View->LineHeight(), tm.tmHeight + tm.tmExternalLeading + gap + 1);
        EXPECT_EQ(View->TextHeight(), tm.tmHeight);
        EXPECT_EQ(View->Ascent(), tm.tmAscent);
        EXPECT_EQ(View->ZeroWidth(), 8) << "IPAGothic at 16 pixels: half-width characters are 8 wide";
        // CharacterSpace counts tenths of the zero's width: 5 gives 4 and a column of 12, -2 gives
        // Round(-1.6) = -2 and a column of 6.
        const int spacing = static_cast<int>(std::nearbyint(8 / 10.0 * c.CharacterSpace));
        EXPECT_EQ(View->CharSpacing(), spacing);
        EXPECT_EQ(View->ColumnWidth(), 8 + spacing);
        EXPECT_EQ(View->MarkOffsetX(), 3);
        EXPECT_EQ(View->MarkOffsetY(), (tm.tmAscent - tm.tmInternalLeading / 2) / 2);
    }
    EXPECT_EQ(View->FontKind(), 0) << "a TrueType font";
    EXPECT_FALSE(View->VariablePitch());
    EXPECT_GE(View->UnderlineSize(), 1);
    EXPECT_FALSE(View->IsDWriteActive()) << "every path takes GDI";
}

TEST_F(NotePadMetricsTest, LineSpaceMinusTwoOnFifteenPixelText)
{
    // A 15-pixel text height: Round(16 / 10 x -2) = Round(-3.2) = -3.
    for (int height = -10; height >= -20; --height) {
        // The text height a font size yields depends on the font, so sizes are tried until one
        // gives 15. If none does, the assertion after the loop fails.
        TestFont.SetHeight(height);
        Apply([](TNotePadOptions& o) { o.LineSpace = -2; });
        if (MetricsOf(View->GetFont(0, false)).tmHeight == 15)
            break;
    }
    const TEXTMETRICW tm = MetricsOf(View->GetFont(0, false));
    ASSERT_EQ(tm.tmHeight, 15) << "the case needs a 15-pixel text height";
    ASSERT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(View->LineGap(), -3);
    EXPECT_EQ(View->LineHeight(), 15 - 3 + 1);
}

TEST_F(NotePadMetricsTest, EightFontsFromTheRealisedWeight)
{
    TestFont.SetStyle(FontStyle::Bold);
    Apply();
    const LONG realised = MetricsOf(View->GetFont(0, false)).tmWeight;
    EXPECT_GE(realised, FW_SEMIBOLD) << "a bold view font makes the regular handle bold";
    EXPECT_EQ(LogFontOf(View->GetFont(0, false)).lfWeight, realised);
    // Bold adds 300 to the realised weight, capped at 1000: 700 gives 1000, and 800 would give
    // 1000 too.
    EXPECT_EQ(LogFontOf(View->GetFont(FontStyle::Bold, false)).lfWeight, std::min<LONG>(realised + 300, 1000));
    EXPECT_EQ(View->FontWeight(), std::min<LONG>(realised, 1000));
    EXPECT_EQ(LogFontOf(View->GetFont(FontStyle::Italic | FontStyle::Underline, false)).lfItalic, 1)
        << "underline is no part of the choice";

    const LOGFONTW vertical = LogFontOf(View->GetFont(FontStyle::Bold | FontStyle::Italic, true));
    EXPECT_EQ(FromWStr(vertical.lfFaceName), u"@IPAGothic");
    // Escapement is in tenths of a degree, so this is a turn of 270 degrees.
    EXPECT_EQ(vertical.lfEscapement, 2700);
    EXPECT_EQ(vertical.lfItalic, 1);

    TestFont.SetName(u"@IPAGothic");
    Apply();
    EXPECT_EQ(FromWStr(LogFontOf(View->GetFont(0, true)).lfFaceName), u"@IPAGothic") << "no second @";
}

TEST_F(NotePadMetricsTest, LineNumberMarginHoldsTheDigitsOfTheLastLine)
{
    Apply();
    const int cw = View->ColumnWidth();
    // Builds n lines from n - 1 breaks, the last line being empty.
    auto lines = [](int n) {
        String text;
        for (int i = 1; i < n; ++i)
            text += u"\n";
        return text;
    };
    View->SetText(lines(9999));
    View->UpdateLineNumberWidth();
    // Four digits, one column of gap and half a column: 44 pixels when a column is 8. The fifth
    // digit of 10000 makes it 52.
    EXPECT_EQ(View->LineNumberWidth(), 5 * cw + cw / 2);
    View->SetText(lines(10000));
    View->UpdateLineNumberWidth();
    EXPECT_EQ(View->LineNumberWidth(), 6 * cw + cw / 2);
    View->SetText(u"one line");
    View->UpdateLineNumberWidth();
    EXPECT_EQ(View->LineNumberWidth(), 5 * cw + cw / 2) << "at least four digits and a gap";

    Apply([](TNotePadOptions& o) { o.ShowLineNumbers = false; });
    EXPECT_EQ(View->LineNumberWidth(), cw / 2);
}

TEST_F(NotePadMetricsTest, TheStoreMeasuresThroughTheViewsWidthCache)
{
    Apply();
    // Indices count UTF-16 units: the accent is 3, the surrogate pair 4 and 5, ESC 6. The second
    // unit of a cluster or pair has width 0, so sums over units stay right.
    View->SetText(u"a\u3042e\u0301\U00020B9F\x1B");
    const char16_t* text = View->Strings().TextPtr();
    auto width = [&](int i) { return View->GetCharWidth(text, text + i, i); };
    // Runs measured straight through GDI with the view's regular font.
    auto measured = [&](const String& run) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, View->GetFont(0, false));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, WStr(run), static_cast<int>(run.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        return static_cast<int>(size.cx);
    };
    EXPECT_EQ(width(0), 8);
    EXPECT_EQ(width(1), 16);
    EXPECT_EQ(width(2), measured(u"e\u0301")) << "e with its accent, measured as one cluster";
    EXPECT_EQ(width(3), 0);
    EXPECT_EQ(width(4), measured(u"\U00020B9F")) << "a pair: its width at the high surrogate";
    EXPECT_EQ(width(5), 0);
    EXPECT_EQ(width(6), 5 * 8) << "ESC is shown as its bracketed name";
    EXPECT_EQ(View->GetColumnWidth(), 8);
    EXPECT_EQ(View->GetSpaceWidth(), 8);
    // Column positions add the same widths.
    EXPECT_EQ(View->Strings().ColToX(2, 0), 24);

    // A CharacterSpace of 10 adds a full 8 pixels, making the column 16. The text is not edited
    // here, so the pointer taken above is used again.
    Apply([](TNotePadOptions& o) { o.UseLegacyTabWidth = true; o.CharacterSpace = 10; });
    EXPECT_EQ(View->GetSpaceWidth(), View->ColumnWidth());
    EXPECT_EQ(View->GetCharWidth(text, text, 0), 16) << "8 plus the spacing of 8";
}

} // namespace
