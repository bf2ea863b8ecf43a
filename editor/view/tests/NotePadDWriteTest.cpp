// The DirectWrite path of the view under Wine: the context's font objects, fallback and measuring, text
// pixels in the back buffer, widths that drive wrapping and hit testing, and the switch.
#include "NotePadFixture.h"

#include "base/SystemHandles_win.h"
#include "editor/view/DWriteContext.h"

#include <dwrite_2.h>
#include <tlhelp32.h>

#include <algorithm>

namespace {

// The family of every glyph run a layout draws, in order: which face DirectWrite picked for which text.
class TRecordingRenderer final : public IDWriteTextRenderer {
public:
    // DrawGlyphRun only appends here and nothing clears the list, so one renderer serves one Draw
    // call; RunFaces makes a new one each time.
    std::vector<std::pair<String, String>> Runs; // (text of the run, family)

    // COM wants the out pointer set to null when the interface is refused. A granted interface
    // needs no AddRef here, because the count is constant and the object's lifetime is that of the
    // stack frame that holds it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDWritePixelSnapping) ||
            riid == __uuidof(IDWriteTextRenderer)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; } // lives on the test's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, WINBOOL* disabled) override
    {
        *disabled = FALSE;
        return S_OK;
    }
    // The identity transform, together with one pixel per DIP below, leaves the layout's
    // coordinates as they are, so the run splitting does not depend on the screen's scaling.
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* m) override
    {
        *m = DWRITE_MATRIX{1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* p) override
    {
        *p = 1;
        return S_OK;
    }
    // The run carries the face that was picked and the description carries the characters it
    // covers. The text is built from pointer and length, since a run is a slice of the layout's
    // text and need not end in a null.
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT, FLOAT, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION* description, IUnknown*) override
    {
        Runs.emplace_back(String(reinterpret_cast<const char16_t*>(description->string), description->stringLength),
                          FamilyOf(run->fontFace));
        return S_OK;
    }
    // Decorations and inline objects are accepted without being recorded: S_OK lets the layout
    // carry on to its next glyph run.
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL,
                                               IUnknown*) override
    {
        return S_OK;
    }

private:
    // Walks from the face to its font in the system collection, then to the family and to the
    // first name listed, whatever its locale. A face that the system collection does not hold,
    // such as one from a private collection, ends as "?".
    static String FamilyOf(IDWriteFontFace* face)
    {
        TComRef<IDWriteFontCollection> system;
        TComRef<IDWriteFont> font;
        TComRef<IDWriteFontFamily> family;
        TComRef<IDWriteLocalizedStrings> names;
        wchar_t name[100] = {};
        // The order matters: each call uses the pointer that the one before it filled, and the ||
        // stops at the first failure, so no empty reference is followed. The 100 characters
        // include the terminating null; a longer name fails and also gives "?".
        if (FAILED(GetDWriteFactory()->GetSystemFontCollection(system.Put(), FALSE)) ||
            FAILED(system->GetFontFromFontFace(face, font.Put())) || FAILED(font->GetFontFamily(family.Put())) ||
            FAILED(family->GetFamilyNames(names.Put())) || FAILED(names->GetString(0, name, 100)))
            return u"?";
        return FromWStr(name);
    }
};

// The faces the context's current format gives the runs of a text.
std::vector<std::pair<String, String>> RunFaces(TDWriteContext& context, const String& text)
{
    // The box is 1000 wide, so the few characters the tests pass stay on one line and a run ends
    // only where the face or the script changes, not at a line break.
    TComRef<IDWriteTextLayout> layout;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(GetDWriteFactory()->CreateTextLayout(WStr(text), static_cast<UINT32>(text.size()),
                                                   context.TextFormat(), 1000, 100, layout.Put()),
              S_OK);
    TRecordingRenderer renderer;
    // If the layout could not be made the list stays empty, and the callers' size checks then stop
    // the test before they index into it.
    if (layout)
        layout->Draw(nullptr, &renderer, 0, 0);
    return renderer.Runs;
}

class NotePadDWriteTest : public NotePadFixture {
protected:
    // Pixels of the back buffer inside r that differ from the background colour.
    int InkIn(const TRect& r, TColor background) const
    {
        // Right and Bottom are exclusive. BackPixel answers clNone outside the buffer, which would
        // count as ink, so r has to lie inside the buffer.
        int ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ink += BackPixel(x, y) != background;
        return ink;
    }
};

// The availability probe reads export tables: the same answers as loading the library and asking it,
// without loading it (Direct2D would bring Direct3D along at every start).
TEST(LibraryExportsTest, AnswersAsGetProcAddressWithoutLoadingTheLibrary)
{
    // There is no expected value in the table: the loop gets it from the loader itself, so the
    // test holds whether or not a library is installed.
    struct Case {
        const wchar_t* Library;
        const char* Function;
    };
    // The invented names sit close to real ones: D2D1CreateFactoryX is one letter longer than an
    // export and Direct3DCreate is a prefix of Direct3DCreate9. A name search that compared only
    // the shorter length would answer true for them. The last entry covers a file that cannot be
    // opened at all.
    const Case cases[] = {{L"d2d1.dll", "D2D1CreateFactory"}, {L"d2d1.dll", "D2D1CreateFactoryX"},
                          {L"kernel32.dll", "GetProcAddress"},  {L"d3d9.dll", "Direct3DCreate9"},
                          {L"d3d9.dll", "Direct3DCreate"},      {L"vesk-no-such-library.dll", "Anything"}};
    // These checks come before the loop because the loop loads d3d9.dll itself; afterwards a null
    // module handle would no longer tell anything about the probe.
    ASSERT_EQ(::GetModuleHandleW(L"d3d9.dll"), nullptr) << "the probe must find it unloaded";
    EXPECT_TRUE(LibraryExportsFunction(L"d3d9.dll", "Direct3DCreate9"));
    EXPECT_EQ(::GetModuleHandleW(L"d3d9.dll"), nullptr) << "read, not loaded";
    for (const Case& c : cases) {
        HMODULE module = ::LoadLibraryW(c.Library);
        // A library that fails to load expects false, and the && keeps GetProcAddress from being
        // asked about a null module.
        const bool expected = module && ::GetProcAddress(module, c.Function);
        if (module)
            ::FreeLibrary(module);
        EXPECT_EQ(LibraryExportsFunction(c.Library, c.Function), expected) << c.Function;
    }
    EXPECT_TRUE(IsDWriteAvailable());
}

TEST_F(NotePadDWriteTest, TheContextMakesFontObjectsOncePerFont)
{
    // An assertion, because the next lines dereference the shared context, and GetDWriteContext
    // can return null.
    ASSERT_TRUE(IsDWriteAvailable());
    ASSERT_TRUE(IsFontFallbackSupported()) << "the test program runs as Windows 10 (cmake/wine-prefix.reg)";
    TDWriteContext& context = *GetDWriteContext();
    TFont font;
    font.SetName(TestFace);
    // A negative height means the em height and not the cell height in GDI, which is why -16 comes
    // back as a FontSize of exactly 16 below.
    font.SetHeight(-16);
    // The context is shared by the tests and its counter keeps running, so only differences from
    // this starting value are meaningful.
    const int made = context.FontObjectsMade();
    context.SetFont(font.Handle());
    context.SetFont(font.Handle());
    EXPECT_EQ(context.FontObjectsMade(), made + 1) << "the same handle twice makes the objects once";
    // ResetFont makes the objects again although the handle is unchanged: one from the first
    // SetFont and one from here give made + 2.
    context.ResetFont();
    EXPECT_EQ(context.FontObjectsMade(), made + 2);
    ASSERT_NE(context.TextFormat(), nullptr);
    EXPECT_FLOAT_EQ(context.FontSize(), 16.0f);
    EXPECT_GT(context.Ascent, 0);
    EXPECT_GE(context.TextHeight, context.Ascent);
}

TEST_F(NotePadDWriteTest, PrimitivesDrawIntoTheBoundBufferAndKeepTheRest)
{
    TDWriteContext& context = *GetDWriteContext();
    TBitmap buffer;
    // The primitives below are drawn at places that do not overlap, so each sampled pixel depends
    // on a single call.
    buffer.SetSize(60, 40);
    TCanvas& canvas = buffer.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect({0, 0, 60, 40});
    // GDI batches its drawing, so it is flushed before the bitmap's memory is read directly. A
    // pixel is three bytes in the order blue, green, red, and they are put together as $00BBGGRR:
    // the bytes 0, 0, 255 give 0x0000FF, which is red.
    auto pixel = [&](int x, int y) {
        ::GdiFlush();
        auto* p = static_cast<const uint8_t*>(buffer.ScanLine(y)) + 3 * x;
        return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
    };
    // Red in rows 0 to 19 and green in rows 20 to 39, so that a sample shows which row of the
    // picture landed there.
    TBitmap picture;
    picture.SetSize(60, 40);
    picture.Canvas().Brush().SetColor(0x0000FF);
    picture.Canvas().FillRect({0, 0, 60, 40});
    picture.Canvas().Brush().SetColor(0x00FF00);
    picture.Canvas().FillRect({0, 20, 60, 40});

    // Drawing has to stay between BindDC and EndDraw. Direct2D may hold its commands back until
    // EndDraw, so pixels are read only after it.
    context.BindDC(canvas.Handle(), RECT{0, 0, 60, 40});
    context.SetBackgroundBitmap(picture, 1);
    // The rectangle spans rows 10 to 29 and so crosses the picture's colour change at row 20. If
    // the picture started at the rectangle's corner, buffer row 25 would show picture row 15,
    // which is still red; green there proves that picture and buffer share their origin.
    context.DrawBackground(RECT{10, 10, 20, 30}, 1);
    context.FillRect(0xFF0000, RECT{30, 0, 40, 10}, 255);
    TBrush clear;
    clear.SetStyle(TBrushStyle::bsClear);
    context.FillRect(clear, RECT{30, 10, 40, 20}, 255);
    // Black at alpha 128 over white leaves about 127 in each channel. The checks only rule out
    // both ends, so rounding does not matter.
    context.FillRect(0x000000, RECT{30, 20, 40, 30}, 128);
    TPen pen;
    pen.SetColor(0x000000);
    context.DrawLine(pen, 50, 0, 50, 10); // vertical: moved one pixel right
    context.EndDraw();

    EXPECT_EQ(pixel(12, 12), 0x0000FF) << "the picture's own rectangle";
    EXPECT_EQ(pixel(12, 25), 0x00FF00);
    EXPECT_EQ(pixel(9, 12), clWhite) << "nothing of the picture outside the rectangle";
    EXPECT_EQ(pixel(35, 5), 0xFF0000);
    EXPECT_EQ(pixel(35, 15), clWhite) << "a clear brush fills nothing";
    const TColor half = pixel(35, 25);
    EXPECT_NE(half, clWhite);
    EXPECT_NE(half, 0x000000) << "alpha 128 is half-way";
    EXPECT_EQ(pixel(55, 35), clWhite) << "what the target did not draw keeps the buffer's pixels";
    // Looks two pixels to either side of the requested x and keeps the rightmost black column.
    // With no line at all it stays -1 and fails the check; a line left at 49 by an anti-aliased or
    // shifted stroke fails too.
    int column = -1;
    for (int x = 48; x <= 52; ++x)
        if (pixel(x, 5) == 0x000000)
            column = x;
    EXPECT_GE(column, 50);
}

TEST_F(NotePadDWriteTest, TheFontComesThroughGdiInteropNotByFamilyName)
{
    // The test prefix replaces Tahoma with IPAPGothic for GDI, and DirectWrite knows no Tahoma: a text
    // format made by that family name would draw nothing. The font taken from the LOGFONT through GDI
    // interop is the face GDI uses, and its own family names the format.
    TDWriteContext& context = *GetDWriteContext();
    TFont font;
    font.SetName(u"Tahoma");
    font.SetHeight(-16);
    context.SetFont(font.Handle());
    ASSERT_NE(context.TextFormat(), nullptr);
    SIZE size{};
    context.MeasureText(u"\u3042", 1, size, false);
    // The width GDI gives the character in that font (a face without Japanese glyphs would give
    // another, or none).
    SIZE gdi{};
    // The same character is measured with plain GDI as the reference. The DC's own font is
    // selected back before the DC is released, as GDI requires.
    const HDC screen = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(screen, font.Handle());
    ::GetTextExtentPoint32W(screen, L"\u3042", 1, &gdi);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // A floor under the comparison that follows: two widths of zero, or of a narrow substitute
    // glyph, would also be equal. A full-width character in a 16 pixel em is about 16 wide, a
    // half-width one about 8.
    EXPECT_GE(gdi.cx, 14) << "a full-width character";
    EXPECT_EQ(size.cx, gdi.cx) << "the replacing face's width";
    // The context outlives this test's local font, so the font is taken out of it before the scope
    // ends.
    context.SetFont(nullptr);
}

TEST_F(NotePadDWriteTest, RenderingParametersKeepTheSystemsPixelGeometry)
{
    // The system's own parameters are the reference, so the test does not assume a particular
    // geometry for the machine it runs on.
    TComRef<IDWriteRenderingParams> system;
    ASSERT_EQ(GetDWriteFactory()->CreateRenderingParams(system.Put()), S_OK);
    TDWriteContext& context = *GetDWriteContext();
    context.SetRenderingParams(nullptr);
    TDWriteParams params;
    // Picks a value that is sure to differ from the system's: 2 becomes 1, and anything else
    // becomes 2. The equality below can therefore hold only if SetRenderingParams wrote into the
    // record.
    params.PixelGeometry = system->GetPixelGeometry() == 2 ? 1 : 2;
    params.RenderingMode = 1; // aliased
    context.SetRenderingParams(&params);
    EXPECT_EQ(params.PixelGeometry, static_cast<int32_t>(system->GetPixelGeometry()))
        << "the record the caller passed now holds the system's geometry";
    // Takes the local record out of the shared context, so that aliased rendering does not carry
    // over to the tests that follow.
    context.SetRenderingParams(nullptr);
}

TEST_F(NotePadDWriteTest, MeasuringRuns)
{
    // With the test font at -16 a half-width character is 8 pixels wide and a full-width one 16,
    // and the expected widths below are sums of these.
    TDWriteContext& context = *GetDWriteContext();
    TFont font;
    font.SetName(TestFace);
    font.SetHeight(-16);
    context.SetFont(font.Handle());
    // "[ESC]" is five half-width characters, 5 * 8 = 40. The two space cases both give 16 for
    // different reasons: two spaces alone count in full, 2 * 8, while "ab" followed by two spaces
    // counts only its letters, also 2 * 8. A width of -1 means that no exact value is expected.
    struct Case {
        const char* Name;
        const char16_t* Text;
        int Width;
    } cases[] = {
        {"a half-width letter, from glyph metrics", u"A", 8},
        {"a full-width letter", u"\u3042", 16},
        {"a control character's name, by the glyph path", u"[ESC]", 40},
        {"two spaces: their width including trailing whitespace", u"  ", 16},
        {"trailing spaces after text are not counted", u"ab  ", 16},
        {"a surrogate pair the face lacks, through the layout", u"\U0001F600", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SIZE size{};
        const String text(c.Text);
        // The length is in UTF-16 units, so the emoji is passed as 2 and both halves of the pair
        // reach the context together.
        context.MeasureText(text.c_str(), static_cast<int32_t>(text.size()), size, false);
        if (c.Width >= 0)
            EXPECT_EQ(size.cx, c.Width);
        else
            EXPECT_GE(size.cx, 0) << "measured, whatever width the fallback gives";
        EXPECT_GT(size.cy, 0);
    }
    // Starts at 1 so that the zero has to be written by the call and cannot be left over from the
    // initialisation.
    SIZE none{1, 1};
    context.MeasureText(u"", 0, none, false);
    EXPECT_EQ(none.cx, 0);

    // Shaped through the analyser: printable ASCII with the half-width feature, and any run when the
    // feature list holds more than the ligature features. The face's widths stay what they are.
    context.HalfWidth = true;
    // One SIZE serves both shaped measurements. The exact height of 16 tells this path from the
    // earlier cases, where the height only had to be positive.
    SIZE shaped{};
    context.MeasureText(u"A", 1, shaped, false);
    EXPECT_EQ(shaped.cx, 8);
    EXPECT_EQ(shaped.cy, 16) << "the em size";
    // Switched off again so that the next measurement is shaped because of the feature list alone.
    context.HalfWidth = false;
    // "ss01" is a stylistic set and not a ligature feature, so it is enough to send a Japanese
    // character through the analyser.
    const std::vector<String> features{u"ss01"};
    context.SetFontFeatures(true, &features);
    context.MeasureText(u"\u3042", 1, shaped, false);
    EXPECT_EQ(shaped.cx, 16);
    // The list was passed by pointer and is local to this test, so the shared context is set back
    // to no list before it goes.
    context.SetFontFeatures(true, nullptr);
}

TEST_F(NotePadDWriteTest, AFallbackRangeSwitchesTheFaceForItsCodePoints)
{
    TDWriteContext& context = *GetDWriteContext();
    TFont font;
    font.SetName(u"DejaVu Sans"); // no Japanese glyphs, and Wine has no system fallback for them
    font.SetHeight(-16);
    // The entries of earlier tests are dropped first, then the new one is added, and only then are
    // the font objects made. The same order is kept in the loop below: a changed entry shows in
    // the layout after ResetFont.
    context.ClearFallbackFonts();
    // An entry is a family name, a bar and a range of code points. U+3042 lies within 3040-309F,
    // while U+30A2 lies above its end.
    context.AddFallbackFont(u"IPAMincho|U+3040-309F");
    context.ResetFont();
    context.SetFont(font.Handle());
    ASSERT_NE(context.TextFormat(), nullptr);
    // One character for each case: a letter the base font has, a hiragana the entry covers and a
    // katakana that neither of them provides.
    auto runs = RunFaces(context, u"a\u3042\u30A2");
    // A lower bound only, because how the uncovered katakana is split into runs is left open. It
    // must be an assertion, since runs[1] is read next.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(String(u"a"), String(u"DejaVu Sans")));
    EXPECT_EQ(runs[1].first.substr(0, 1), u"\u3042");
    EXPECT_EQ(runs[1].second, u"IPAMincho") << "hiragana is in the entry's range";
    // Searches for the run with the katakana instead of using a fixed index, as it may share a run
    // with other text.
    for (const auto& run : runs) {
        if (run.first.find(u'\u30A2') != String::npos) {
            EXPECT_NE(run.second, u"IPAMincho") << "katakana is outside it";
        }
    }

    // A family alone maps every code point; a bad range text does the same.
    for (const char16_t* entry : {u"IPAGothic", u"IPAGothic|U+ZZZZ"}) {
        SCOPED_TRACE(StringToUtf8(entry));
        context.ClearFallbackFonts();
        context.AddFallbackFont(entry);
        // The font handle is still the one set above, so SetFont would make nothing new; ResetFont
        // is what brings the changed entry into the text format.
        context.ResetFont();
        runs = RunFaces(context, u"a\u30A2");
        // Exactly two runs, the second holding the katakana alone: the letter has a run of its own
        // even though this entry maps its code point as well.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1], std::make_pair(String(u"\u30A2"), String(u"IPAGothic")));
    }
    context.ClearFallbackFonts();
    context.SetFont(nullptr);
}

TEST_F(NotePadDWriteTest, ColourGlyphsFromAFallbackFontOfTheFontsFolder)
{
    // VeskColorTest.ttf (scripts/gen_colr_test_font.py) lies only in the folder "Fonts" beside the
    // program: its U+E000 is a red square with a blue one inside, in two COLR layers.
    ASSERT_TRUE(IsColorFontSupported());
    TDWriteContext& context = *GetDWriteContext();
    ASSERT_NE(context.PrivateFonts(), nullptr);
    // The list has to be sorted. binary_search may miss a name in an unsorted list, and
    // adjacent_find notices a duplicate only where equal names are neighbours, so the three checks
    // hold the order as well as the content.
    const std::vector<String>& families = context.GetFontFamilies();
    EXPECT_TRUE(std::binary_search(families.begin(), families.end(), String(u"Vesk Color Test")));
    EXPECT_TRUE(std::binary_search(families.begin(), families.end(), String(u"DejaVu Sans")));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end())
        << "IPAGothic, in both collections, is listed once";

    TFont font;
    font.SetName(TestFace);
    font.SetHeight(-32);
    font.SetColor(clBlack);
    context.ClearFallbackFonts();
    // Only U+E000 goes to the colour font, so the letters drawn later in this test still come from
    // the test font.
    context.AddFallbackFont(u"Vesk Color Test|U+E000");
    context.SetFont(font.Handle());
    context.ResetFont();
    context.Baseline = 0;
    struct Counts {
        int Red = 0, Blue = 0, Black = 0;
    };
    // Each call draws the glyph into a fresh white buffer, so nothing from the colour pass is left
    // when the plain pass is counted.
    auto draw = [&](bool colorGlyphs) {
        TBitmap buffer;
        buffer.SetSize(64, 48);
        buffer.Canvas().Brush().SetColor(clWhite);
        buffer.Canvas().FillRect({0, 0, 64, 48});
        context.BindDC(buffer.Canvas().Handle(), RECT{0, 0, 64, 48});
        context.TextOut(font, u"\uE000", 1, 0, 0, 64, 48, nullptr, colorGlyphs, false);
        context.EndDraw();
        ::GdiFlush();
        Counts n;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const auto* p = static_cast<const uint8_t*>(buffer.ScanLine(y)) + 3 * x; // blue, green, red
                // The thresholds count nearly pure colours only. An edge pixel half-way between
                // red and white, about (255, 128, 128), has too much green and blue and is left
                // out.
                n.Red += p[2] > 200 && p[1] < 60 && p[0] < 60;
                n.Blue += p[0] > 200 && p[1] < 60 && p[2] < 60;
                n.Black += p[0] < 60 && p[1] < 60 && p[2] < 60;
            }
        return n;
    };
    const Counts colour = draw(true);
    EXPECT_GT(colour.Red, 50) << "the outer layer";
    EXPECT_GT(colour.Blue, 20) << "the inner layer";
    const Counts plain = draw(false);
    EXPECT_EQ(plain.Red + plain.Blue, 0) << "without colour glyphs the run takes the text colour";
    EXPECT_GT(plain.Black, 50);

    // Runs without colour glyphs around a colour one are drawn too, before and after it.
    TBitmap line;
    line.SetSize(96, 48);
    line.Canvas().Brush().SetColor(clWhite);
    line.Canvas().FillRect({0, 0, 96, 48});
    context.BindDC(line.Canvas().Handle(), RECT{0, 0, 96, 48});
    context.TextOut(font, u"A\uE000A", 3, 0, 0, 96, 48, nullptr, true, false);
    context.EndDraw();
    ::GdiFlush();
    // Counts only dark pixels, so red or blue that reached into a letter's range would not pass
    // for the letter.
    auto inkIn = [&line](int x0, int x1) {
        int ink = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto* p = static_cast<const uint8_t*>(line.ScanLine(y)) + 3 * x;
                ink += p[0] < 60 && p[1] < 60 && p[2] < 60;
            }
        return ink;
    };
    EXPECT_GT(inkIn(0, 16), 10) << "the A before";
    EXPECT_GT(inkIn(48, 64), 10) << "the A after the colour glyph";
    // Both steps are needed to leave the shared context as other tests expect it: the entry is
    // removed, and the font objects that were made with it are replaced.
    context.ClearFallbackFonts();
    context.ResetFont();
}

TEST_F(NotePadDWriteTest, JapaneseAndAsciiRowsDrawTextPixels)
{
    View->SetDWriteEnabled(true);
    // The line-end and end-of-text marks are switched off because the empty row is expected to
    // hold no ink at all.
    auto plain = [](TNotePadOptions& o) {
        o.General.BackColor = clWhite;
        o.ShowCRLF = o.ShowEOF = false;
    };
    Apply(plain);
    ASSERT_TRUE(View->IsDWriteActive());
    View->SetText(u"ASCII text row\n\u65E5\u672C\u8A9E\u306E\u884C\n\nlast");
    PaintNow();
    // The rows are counted from below the header, and TextLeft skips the gutter, so line numbers
    // and ruler do not add to the ink.
    const int left = View->TextLeft(), top = View->HeaderHeight(), h = View->LineHeight();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row == 0 ? "ASCII" : "Japanese");
        // Five full-width characters are 5 * 16 = 80 pixels, which is the whole Japanese row and
        // the first ten letters of the ASCII one.
        EXPECT_GT(InkIn({left, top + row * h, left + 5 * 16, top + (row + 1) * h}, clWhite), 20);
    }
    EXPECT_EQ(InkIn({left, top + 2 * h, left + 80, top + 3 * h}, clWhite), 0) << "the empty row";
    EXPECT_EQ(BackPixel(View->ClientWidth() - 5, View->ClientHeight() - 5), clWhite)
        << "the GDI background survives the Direct2D drawing";
    // The row painted through GDI has text at the same places: the runs keep the editor's advances.
    const int dwInk = InkIn({left, top, left + 14 * 8, top + h}, clWhite);
    View->SetDWriteEnabled(false);
    Apply(plain);
    // PaintNow stops at once when nothing is marked for painting, so the view is invalidated to
    // make sure the GDI path really fills the buffer again.
    View->Invalidate();
    PaintNow();
    const int gdiInk = InkIn({left, top, left + 14 * 8, top + h}, clWhite);
    EXPECT_GT(gdiInk, 0);
    // The two rasterisers smooth edges differently, so the counts need only agree within a factor
    // of three. "ASCII text row" has 14 characters, hence the 14 * 8 pixels measured in both.
    EXPECT_GT(dwInk, gdiInk / 3);
    EXPECT_LT(dwInk, gdiInk * 3);
}

TEST_F(NotePadDWriteTest, TheClassicRulerIsGdisUnderDirectWriteToo)
{
    // The classic ruler ends the DirectWrite drawing and draws its ticks and digit strips with GDI: the
    // band is the same in both paths, digits included.
    auto band = [this](bool directWrite) {
        View->SetDWriteEnabled(directWrite);
        Apply([](TNotePadOptions& o) { o.General.BackColor = clWhite; });
        EXPECT_TRUE(View->IsClassicRuler());
        // Without this check a view that stayed in one path would compare that path with itself
        // and pass.
        EXPECT_EQ(View->IsDWriteActive(), directWrite);
        View->SetText(u"abc");
        View->Invalidate();
        PaintNow();
        std::vector<TColor> pixels;
        // The ruler's pixels are gathered row by row over the full client width, so comparing the
        // vectors compares each pixel at its own place.
        for (int y = 0; y < View->GetRulerHeight(); ++y)
            for (int x = 0; x < View->ClientWidth(); ++x)
                pixels.push_back(BackPixel(x, y));
        return pixels;
    };
    // The GDI band is taken first and serves as the reference for the DirectWrite one.
    const std::vector<TColor> gdi = band(false);
    EXPECT_EQ(band(true), gdi);
    // Two blank or solid bands would be equal too. The band must therefore hold some paper and
    // more than one pixel in fifty of another colour.
    EXPECT_GT(std::count(gdi.begin(), gdi.end(), clWhite), 0);
    EXPECT_GT(static_cast<size_t>(std::count_if(gdi.begin(), gdi.end(), [](TColor c) { return c != clWhite; })),
              gdi.size() / 50)
        << "ticks and digits";
}

TEST_F(NotePadDWriteTest, WidthsDriveWrappingAndHitTesting)
{
    View->SetDWriteEnabled(true);
    Apply();
    ASSERT_TRUE(View->IsDWriteActive());
    // Six half-width and four full-width characters in turn, 6 * 8 + 4 * 16 = 112 pixels, so a
    // mistake in one width moves the positions after it.
    const String line = u"abc\u3042\u3044 x\u65E5\u672C!";
    View->SetText(line);
    Layout();
    // Every position maps to a point and back.
    const int32_t row = 0;
    int32_t expectedX = View->PosToClient(0, row).X;
    // The loop includes the position after the last character: ten characters have eleven caret
    // positions. That last one has no width to add, which is why the sum is guarded below.
    for (int32_t col = 0; col <= static_cast<int32_t>(line.size()); ++col) {
        SCOPED_TRACE(col);
        const TPoint p = View->PosToClient(col, row);
        EXPECT_EQ(p.X, expectedX);
        // One pixel in from the corner is still well inside the left half of even an 8 pixel
        // character, so the hit must give the same column back.
        EXPECT_EQ(View->ClientToPos(p.X + 1, p.Y + 1), (TPoint{col, row}));
        if (col < static_cast<int32_t>(line.size()))
            expectedX += View->GetCharWidth(line.c_str(), line.c_str() + col, col);
    }
    // These calls pass no line and the column -1, so the width has to come from the character
    // alone.
    EXPECT_EQ(View->GetCharWidth(nullptr, u"\u3042", -1), 16);
    EXPECT_EQ(View->GetCharWidth(nullptr, u"a", -1), 8);

    // Wrapping at 10 columns: full-width characters take two each.
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(10);
    // Seven full-width characters need 14 columns. The first row takes five of them, 5 * 2 = 10,
    // and the other two go to the next row.
    View->SetText(u"\u3042\u3044\u3046\u3048\u304A\u304B\u304D");
    Layout();
    // An assertion, so that an unwrapped text stops here. Length counts characters and not
    // columns, hence 5 and not 10 below.
    ASSERT_GE(View->Strings().GetCount(), 2);
    EXPECT_EQ(View->Strings().GetItem(0)->Length, 5);
}

TEST_F(NotePadDWriteTest, SwitchingDirectWriteOffAndOnMeasuresOnce)
{
    TDWriteContext& context = *GetDWriteContext();
    View->SetDWriteEnabled(true);
    Apply();
    View->SetText(u"abc\n\u3042");
    // The first paint in DirectWrite gets the font objects made before the counting begins.
    PaintNow();
    View->SetDWriteEnabled(false);
    // Read after the switch, so that only what Apply and the paint do is counted.
    int made = context.FontObjectsMade();
    Apply();
    PaintNow();
    EXPECT_FALSE(View->IsDWriteActive());
    EXPECT_EQ(context.FontObjectsMade(), made) << "GDI measures and draws without the context";

    View->SetDWriteEnabled(true);
    // Read again after switching back on: the one set of objects allowed below must come from
    // Apply or the paint.
    made = context.FontObjectsMade();
    Apply();
    // Forces a real paint; without it the check that painting reuses the objects might run with
    // nothing painted.
    View->Invalidate();
    PaintNow();
    EXPECT_TRUE(View->IsDWriteActive());
    EXPECT_EQ(context.FontObjectsMade(), made + 1) << "one re-measure, then the paint reuses the font objects";
    EXPECT_EQ(View->ZeroWidth(), 8);
}

TEST_F(NotePadDWriteTest, GdiCompatibleFixedPitchMeasuresThroughGdi)
{
    View->SetDWriteEnabled(true);
    // Set before Apply, so that the measuring done there already follows the GDI-compatible
    // setting.
    View->SetGdiCompatible(true);
    Apply();
    // The case needs a fixed-pitch font, so the test stops if the test face is not taken as one.
    ASSERT_FALSE(View->VariablePitch());
    EXPECT_TRUE(View->IsDWriteActive()) << "drawing still goes through DirectWrite";
    TDWriteContext& context = *GetDWriteContext();
    // An unchanged counter around the call shows that asking for a width did not make the
    // context's font objects anew.
    const int made = context.FontObjectsMade();
    EXPECT_EQ(View->GetCharWidth(nullptr, u"\u4E00", -1), 16);
    EXPECT_EQ(context.FontObjectsMade(), made);
}

// Direct2D keeps a Direct3D device, with a thread of its own, for as long as its factory lives: the
// shared objects are released before the process ends, and made anew by the next use.
TEST(SharedDWriteTest, ReleasingTheSharedObjectsEndsDirect3DsThreadAndTheNextUseMakesThemAgain)
{
    // A thread snapshot covers the whole system, whatever process id is passed, so the entries are
    // filtered by their owner. dwSize has to be set beforehand, or Thread32First fails and the
    // count stays 0.
    auto threads = [] {
        int count = 0;
        const TKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more; more = ::Thread32Next(snapshot.Get(), &entry))
            count += entry.th32OwnerProcessID == ::GetCurrentProcessId();
        return count;
    };
    // Draws through the shared context and reads back a pixel from the middle of the 8 by 8
    // buffer. It returns false both when there is no context and when the red did not arrive.
    auto drawRed = [] {
        TBitmap buffer;
        buffer.SetSize(8, 8);
        buffer.Canvas().Brush().SetColor(clWhite);
        buffer.Canvas().FillRect({0, 0, 8, 8});
        TDWriteContext* context = GetDWriteContext();
        if (!context)
            return false;
        context->BindDC(buffer.Canvas().Handle(), RECT{0, 0, 8, 8});
        context->FillRect(0x0000FF, RECT{0, 0, 8, 8}, 255);
        context->EndDraw();
        ::GdiFlush();
        const auto* p = static_cast<const uint8_t*>(buffer.ScanLine(4)) + 3 * 4;
        return (p[2] | (p[1] << 8) | (p[0] << 16)) == 0x0000FF;
    };
    ASSERT_TRUE(drawRed());
    // Counted after a draw, when the context and its device certainly exist.
    const int withDevice = threads();
    ReleaseSharedDWrite();
    int after = threads();
    // A thread may end a little after the release has returned, so the count is polled for up to
    // 100 * 50 ms, five seconds, and the loop stops as soon as it falls.
    for (int i = 0; i < 100 && after >= withDevice; ++i) {
        ::Sleep(50);
        after = threads();
    }
    // Only a drop is required and not an exact number, because the process may have other threads
    // of its own.
    EXPECT_LT(after, withDevice) << "the Direct3D device and its thread outlived the release";
    EXPECT_TRUE(drawRed()) << "the next use makes the context and the factories again";
}

} // namespace
