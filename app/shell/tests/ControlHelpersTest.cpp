// Clipboard text, the top-most band, frame margins, fonts and grey pictures in real windows.
#include "app/shell/ControlHelpers.h"
#include "framework/Bitmap.h"
#include "framework/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs the control helpers against the real clipboard, real windows, fonts and a small bitmap. The
// clipboard test opens and empties the clipboard before placing data through this function, and
// closes it before reading back. The window tests create plain STATIC windows and destroy them at
// the end.
void PutOnClipboard(UINT format, const void* data, size_t bytes)
{
    // The clipboard requires a movable block and owns it once SetClipboardData succeeds, so it is
    // not freed here.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(memory), data, bytes);
    ::GlobalUnlock(memory);
    ::SetClipboardData(format, memory);
}

TEST(ControlHelpersTest, ClipboardTextPrefersUnicode)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The ANSI text goes in first, so taking simply the first format offered would return "ansi".
    // Both byte counts include the terminator: 4 + 1 here, and (2 + 1) * 2 below.
    PutOnClipboard(CF_TEXT, "ansi", 5);
    PutOnClipboard(CF_UNICODETEXT, L"\x65E5\x672C", 6);
    ::CloseClipboard();
    EXPECT_EQ(ReadClipboardText(nullptr), u"日本");

    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_EQ(ReadClipboardText(nullptr), u"");
}

TEST(ControlHelpersTest, VisibleOwnedWindowsAreCounted)
{
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(CountVisibleOwnedWindows(owner), 0);
    HWND dialog = ::CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    ::ShowWindow(dialog, SW_SHOWNA); // never activated: Wine is slow to let go of an active window
    HWND hidden = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    EXPECT_EQ(CountVisibleOwnedWindows(owner), 1) << "neither the hidden popup nor the child counts";
    ::ShowWindow(dialog, SW_HIDE);
    EXPECT_EQ(CountVisibleOwnedWindows(owner), 0);
    // The owner goes last, because destroying it would also destroy its child and owned windows
    // and leave their handles stale.
    for (HWND w : {child, hidden, dialog, owner})
        ::DestroyWindow(w);
}

TEST(ControlHelpersTest, TopMostBandAndFrameMargins)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowTopMost(window);
    EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ClearWindowTopMost(window);
    EXPECT_FALSE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.left, 10); // never moved
    const RECT margins = GetWindowFrameMargins(window);
    // The margins are signed offsets growing outwards from zero: left and top never positive,
    // right and bottom never negative.
    EXPECT_LE(margins.left, 0);
    EXPECT_LE(margins.top, 0);
    EXPECT_GE(margins.right, 0);
    EXPECT_GE(margins.bottom, 0);
    ::DestroyWindow(window);
}

TEST(ControlHelpersTest, SameFontComparesNameHeightAndCharset)
{
    TFont a, b;
    a.SetName(u"IPAGothic");
    b.SetName(u"IPAGothic");
    a.SetHeight(-12);
    b.SetHeight(-12);
    EXPECT_TRUE(SameFont(a, b));
    b.SetStyle(1); // bold does not matter
    EXPECT_TRUE(SameFont(a, b));
    b.SetCharset(128);
    EXPECT_FALSE(SameFont(a, b));
    // Puts the charset back so that only the letter case of the name differs, which shows that
    // names are compared case-sensitively.
    b.SetCharset(a.Charset());
    b.SetName(u"ipagothic");
    EXPECT_FALSE(SameFont(a, b));
}

TEST(ControlHelpersTest, GreyscaleBitmap)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(2, 1);
    auto* pixels = static_cast<uint8_t*>(bitmap.ScanLine(0));
    // Two pixels in blue, green, red, alpha order: opaque red, then blue with alpha 100.
    const uint8_t colours[8] = {0, 0, 255, 255, 255, 0, 0, 100};
    std::memcpy(pixels, colours, sizeof colours);
    MakeGrayscaleBitmap(bitmap);
    // Red becomes 0.299 * 255 = 76 and blue 0.114 * 255 = 29, in all three channels. Alpha drops
    // by 128 and stops at zero: 255 gives 127, 100 gives 0.
    const uint8_t grey[8] = {76, 76, 76, 127, 29, 29, 29, 0};
    // The pointer was taken before the conversion, so the bitmap must be changed in place.
    EXPECT_EQ(std::memcmp(pixels, grey, sizeof grey), 0);
}

} // namespace
