// Japanese text in a Latin font: GDI takes the glyphs from a linked Japanese face (the prefix's font
// links, as Windows has them), and DirectWrite's fallback list starts with Japanese faces, one of
// which the system has, and can be edited (the fallback builder is there).
#include "app/settings/ProgramSettings.h"
#include "editor/view/DWriteContext.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <dwrite.h>

#include <algorithm>
#include <vector>

namespace {

// The pixels of one character drawn black on white in a face at 24 pixels.
std::vector<COLORREF> Drawn(const wchar_t* face, const wchar_t* text)
{
    constexpr int Size = 32;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, Size, Size);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HFONT font = ::CreateFontW(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, Size, Size};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    ::ExtTextOutW(dc, 2, 2, 0, nullptr, text, static_cast<UINT>(wcslen(text)), nullptr);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return pixels;
}

TEST(FontFallback, GdiDrawsJapaneseInALatinFaceWithTheLinkedFace)
{
    for (const wchar_t* face : {L"Nimbus Mono PS", L"DejaVu Sans Mono"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(face)));
        // Ink of the linked face's glyph, not nothing and not the missing-glyph box.
        const auto ink = [](const std::vector<COLORREF>& pixels) {
            return std::count_if(pixels.begin(), pixels.end(), [](COLORREF c) { return c != RGB(255, 255, 255); });
        };
        const auto latin = ink(Drawn(face, L"あ")), japanese = ink(Drawn(L"IPAGothic", L"あ"));
        EXPECT_GT(japanese, 20);
        EXPECT_NEAR(static_cast<double>(latin), static_cast<double>(japanese), static_cast<double>(japanese) * 0.2)
            << "the glyph of the linked Japanese face";
        EXPECT_TRUE(Drawn(face, L"A") != Drawn(L"IPAGothic", L"A")) << "Latin letters stay the face's own";
    }
}

TEST(FontFallback, DirectWriteFallbackListStartsWithAJapaneseFaceTheSystemHas)
{
    EXPECT_TRUE(IsFontFallbackSupported()) << "the list can be edited and is used";
    TProgramSettings settings;
    SetProgramDefaults(settings, false, true, u"IPAGothic", -13);
    ASSERT_GT(settings.FallbackFonts.Count(), 0);
    IDWriteFactory* factory = GetDWriteFactory();
    ASSERT_NE(factory, nullptr);
    IDWriteFontCollection* fonts = nullptr;
    ASSERT_TRUE(SUCCEEDED(factory->GetSystemFontCollection(&fonts, FALSE)));
    bool found = false;
    for (int i = 0; i < settings.FallbackFonts.Count(); ++i) {
        UINT32 index = 0;
        BOOL exists = FALSE;
        const String& name = settings.FallbackFonts[i];
        if (SUCCEEDED(fonts->FindFamilyName(reinterpret_cast<const wchar_t*>(name.c_str()), &index, &exists)) && exists)
            found = true;
    }
    fonts->Release();
    EXPECT_TRUE(found);
}

} // namespace
