// The Windows test harness works: real windows, GDI drawing into memory bitmaps, DirectWrite measuring.
#include "base/String.h"

#include <windows.h>
#include <dwrite.h>

#include <cwchar>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Leaves all messages to the default handling; the test needs a window merely for its client area
// and its DC.
LRESULT CALLBACK PlainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

TEST(HarnessTest, RealWindowAndGdiTextPixels)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskHarnessWindow";
    // The returned atom is 0 on failure. The class is unregistered at the end of the test, because
    // registering the same name twice in one process fails.
    ASSERT_NE(::RegisterClassExW(&wc), 0);
    HWND wnd = ::CreateWindowExW(0, wc.lpszClassName, L"Vesk", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr) << "no window: is a display (Xvfb) available?";
    RECT rc{};
    ASSERT_TRUE(::GetClientRect(wnd, &rc));
    EXPECT_GT(rc.right, 0);

    HDC wndDC = ::GetDC(wnd);
    HDC mem = ::CreateCompatibleDC(wndDC);
    const int w = 200, h = 40;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    // With 32 bits a row is exactly w * 4 bytes without padding, so the whole picture can be
    // walked as one array of w * h pixels.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // GDI draws into the memory that bits points to. That memory belongs to the bitmap, so it must
    // not be read once the bitmap is deleted.
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    // Kept to be selected again before the clean-up, since GDI does not delete a bitmap that is
    // still selected into a DC.
    HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
    RECT all{0, 0, w, h};
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::FillRect(mem, &all, white);
    ::GdiFlush();
    auto* px = static_cast<const uint32_t*>(bits);
    // Counts pixels that are not white before any text is drawn, so that ink found later must come
    // from TextOutW. The mask drops the fourth byte, which carries no colour in this format.
    int before = 0;
    for (int i = 0; i < w * h; ++i)
        before += (px[i] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(before, 0);

    // The Japanese character set matches the text below, which mixes Latin letters with three
    // Japanese characters.
    HFONT font = ::CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"IPAGothic");
    HGDIOBJ oldFont = ::SelectObject(mem, font);
    ::SetTextColor(mem, RGB(0, 0, 0));
    ::SetBkMode(mem, TRANSPARENT);
    const String text = u"Vesk \u65E5\u672C\u8A9E";
    ASSERT_TRUE(::TextOutW(mem, 4, 4, WStr(text), static_cast<int>(text.size())));
    ::GdiFlush();
    int inked = 0;
    for (int i = 0; i < w * h; ++i)
        inked += (px[i] & 0xFFFFFF) != 0xFFFFFF;
    // The picture has 200 * 40 = 8000 pixels; more than 50 inked ones rule out a few stray dots.
    EXPECT_GT(inked, 50) << "text drew no pixels: are the fonts installed?";

    ::SelectObject(mem, oldFont);
    ::DeleteObject(font);
    ::SelectObject(mem, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, wndDC);
    EXPECT_TRUE(::DestroyWindow(wnd));
    ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// The prefix's user-interface faces (cmake/wine-prefix.reg) show every character of a file name: an
// underscore that a face drew below its cell read "sjis_as_utf8.txt" as "sjis as utf8.txt" in title bars
// and tab labels. Checked for the system's own UI fonts and the Windows faces programs name, at the
// sizes a UI uses, plain and bold.
TEST(HarnessTest, TheUserInterfaceFacesDrawTheUnderscoreOfAFileName)
{
    NONCLIENTMETRICSW metrics{};
    // The size has to be filled in before the call, which uses it to tell the structure's version
    // and fails on a wrong one.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    LOGFONTW icon{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0));
    // Starts with the five fonts the system reports. The loops add 6 faces * 12 heights * 2
    // weights = 144 more, so 149 fonts are checked.
    std::vector<LOGFONTW> fonts = {metrics.lfCaptionFont, metrics.lfMenuFont, metrics.lfMessageFont, metrics.lfStatusFont, icon};
    for (const wchar_t* face : {L"MS Shell Dlg", L"MS Shell Dlg 2", L"MS UI Gothic", L"Tahoma", L"Segoe UI", L"Meiryo UI"})
        for (int height = -9; height >= -20; --height)
            for (int weight : {FW_NORMAL, FW_BOLD}) {
                LOGFONTW f{};
                f.lfHeight = height;
                f.lfWeight = weight;
                f.lfCharSet = DEFAULT_CHARSET;
                // Copies at most 31 characters; the zeroed structure supplies the terminator,
                // which wcsncpy leaves out when a name fills the limit.
                wcsncpy(f.lfFaceName, face, LF_FACESIZE - 1);
                fonts.push_back(f);
            }
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    for (const LOGFONTW& f : fonts) {
        HFONT font = ::CreateFontIndirectW(&f);
        HGDIOBJ oldFont = ::SelectObject(mem, font);
        TEXTMETRICW tm{};
        ::GetTextMetricsW(mem, &tm);
        // The two widths bracket the underscore. If "a" is 8 pixels wide and "a_" 16, the
        // underscore's cell covers columns 8 to 15, and those are the columns searched below.
        SIZE a{}, withUnderscore{};
        ::GetTextExtentPoint32W(mem, L"a", 1, &a);
        ::GetTextExtentPoint32W(mem, L"a_", 2, &withUnderscore);
        // One text cell high: what a label or a caption shows of the line.
        const int w = withUnderscore.cx + 8, h = tm.tmHeight;
        BITMAPINFO bi{};
        // The negative height puts the top row first, so pixel (x, y) is found at y * w + x.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        RECT all{0, 0, w, h};
        ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetTextColor(mem, RGB(0, 0, 0));
        ::SetBkMode(mem, TRANSPARENT);
        ::TextOutW(mem, 0, 0, L"a_b", 3);
        ::GdiFlush();
        const auto* px = static_cast<const uint32_t*>(bits);
        int inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = a.cx; x < withUnderscore.cx; ++x)
                inked += (px[y * w + x] & 0xFFFFFF) != 0xFFFFFF;
        // An EXPECT lets the loop go on to the next font and still reach the clean-up below, so
        // one run names all failing combinations of face, height and weight.
        EXPECT_GT(inked, 0) << StringToUtf8(FromWStr(f.lfFaceName)) << " at " << f.lfHeight << " pixels, weight " << f.lfWeight
                            << ": the underscore is not drawn";
        ::SelectObject(mem, oldBmp);
        ::DeleteObject(bmp);
        ::SelectObject(mem, oldFont);
        ::DeleteObject(font);
    }
    ::DeleteDC(mem);
}

// Deleter that lets std::unique_ptr hold a COM pointer: it gives up one reference instead of
// calling delete. The references are thus also given up when a failed ASSERT leaves the test
// early.
template <typename T> struct ComRelease {
    void operator()(T* p) const { if (p) p->Release(); }
};

TEST(HarnessTest, DirectWriteMeasuresText)
{
    IDWriteFactory* rawFactory = nullptr;
    ASSERT_EQ(::DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                    reinterpret_cast<IUnknown**>(&rawFactory)), S_OK);
    // Takes over the reference right after the success check. Being declared first, the factory is
    // released after the formats and layouts made from it.
    std::unique_ptr<IDWriteFactory, ComRelease<IDWriteFactory>> factory(rawFactory);

    // Wine's DirectWrite sees the system (fontconfig) fonts, not the faces of fonts-wine that GDI uses.
    for (const wchar_t* face : {L"IPAGothic", L"IPAMincho"}) {
        IDWriteTextFormat* rawFormat = nullptr;
        ASSERT_EQ(factory->CreateTextFormat(face, nullptr, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                            DWRITE_FONT_STRETCH_NORMAL, 16.0f, L"ja-jp", &rawFormat), S_OK);
        std::unique_ptr<IDWriteTextFormat, ComRelease<IDWriteTextFormat>> format(rawFormat);
        const String text = u"Vesk \u65E5\u672C\u8A9E";
        IDWriteTextLayout* rawLayout = nullptr;
        // The box is 1000 wide, ample for eight characters at size 16, so the text stays on one
        // line and the measured width is that of the whole text.
        ASSERT_EQ(factory->CreateTextLayout(WStr(text), static_cast<UINT32>(text.size()), format.get(), 1000.0f,
                                            100.0f, &rawLayout), S_OK);
        std::unique_ptr<IDWriteTextLayout, ComRelease<IDWriteTextLayout>> layout(rawLayout);
        DWRITE_TEXT_METRICS m{};
        ASSERT_EQ(layout->GetMetrics(&m), S_OK);
        // The three Japanese characters alone should take about 16 each, or 48 together, so 20 is
        // a low bound that holds without knowing the exact widths.
        EXPECT_GT(m.widthIncludingTrailingWhitespace, 20.0f) << "font " << StringToUtf8(FromWStr(face));
    }
}

// A case stuck in a modal box nobody closes: run only by the watchdog's own ctest entry
// (CaseWatchdogTest), which expects the program to end it and say what it showed.
TEST(HarnessTest, DISABLED_ACaseStuckInAMessageBox)
{
    ::MessageBoxW(nullptr, L"nobody answers this box", L"HarnessTest", MB_OK);
    // MessageBoxW returns once the box is gone, so getting here is itself the failure. GoogleTest
    // skips a case with the DISABLED_ prefix unless asked to run disabled tests too.
    ADD_FAILURE() << "the box was closed";
}

} // namespace
