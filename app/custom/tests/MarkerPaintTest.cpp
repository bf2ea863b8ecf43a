// The marker set in a real editor control under Wine: a marker word painted in its colour, disabled
// and empty words not painted, and a pattern that does not compile left out without breaking the rest.
#include "app/custom/MarkerAssign.h"
#include "app/custom/Markers.h"
#include "editor/input/NotePad.h"
#include "editor/view/NotePadOptions.h"
#include "framework/Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Pixels of the control in marker colour 1 (yellow, set by the test) as it paints now.
int YellowPixels(TNotePad& editor)
{
    HWND wnd = editor.Handle();
    // Let the control finish what it posted to itself (layout, scroll bars) before it paints.
    for (MSG msg; ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    ::GetClientRect(wnd, &client);
    HDC dc = ::GetDC(wnd);
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(client.right) * static_cast<size_t>(client.bottom));
    ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(client.bottom), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, dc);
    int count = 0;
    for (uint32_t p : pixels) // 0x00RRGGBB
        if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60)
            ++count;
    return count;
}

class MarkerPaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<TForm>(nullptr);
        Window->SetBounds(0, 0, 500, 200);
        Editor = Window->Make<TNotePad>();
        Editor->SetParent(Window.get());
        Editor->SetBounds(0, 0, 480, 160);
        Editor->HandleNeeded();
        TNotePadOptions o;
        Editor->GetOptions(o);
        o.Marker1 = {clNone, 0x00FFFF, 0};
        o.Marker2 = {clNone, 0x00FFFF, 0};
        Editor->SetOptions(o);
        Editor->SetText(u"abc TODO def\nnothing here\nTODO again");
        Window->Show();
    }
    void TearDown() override { Window.reset(); }
    void Add(const String& text, int32_t kind, TWordFlags flags)
    {
        Markers.WordList.Add(std::make_unique<TWord>(text, kind, flags));
    }

    std::unique_ptr<TForm> Window;
    TNotePad* Editor = nullptr;
    TMarker Markers;
};

TEST_F(MarkerPaintTest, MarkerWordsPaintInTheirColour)
{
    EXPECT_EQ(YellowPixels(*Editor), 0) << "no marker yet";
    Add(u"TODO", 0, WordFlag::MatchCase | WordFlag::Enabled);
    Add(u"", 1, WordFlag::Enabled);
    Markers.WholeWord = true;
    EXPECT_TRUE(ApplyMarkers(Markers, *Editor).empty());
    const int both = YellowPixels(*Editor);
    EXPECT_GT(both, 100) << "both TODOs on marker colour 1";
    EXPECT_EQ(Editor->Dictionary().RegexWords().Count(), 0);

    // A disabled word reaches the control but is not painted.
    Markers.WordList.Items(0)->SetFlags(WordFlag::MatchCase);
    ApplyMarkers(Markers, *Editor);
    EXPECT_EQ(YellowPixels(*Editor), 0);
}

TEST_F(MarkerPaintTest, APatternThatDoesNotCompileIsLeftOut)
{
    Add(u"(unclosed", 1, WordFlag::RegEx | WordFlag::Enabled);
    Add(u"T[O]DO", 0, WordFlag::RegEx | WordFlag::MatchCase | WordFlag::Enabled);
    const std::vector<String> skipped = ApplyMarkers(Markers, *Editor);
    ASSERT_EQ(skipped, (std::vector<String>{u"(unclosed"}));
    ASSERT_EQ(Editor->Dictionary().RegexWords().Count(), 1);
    EXPECT_GT(YellowPixels(*Editor), 100) << "the good pattern still paints";
}

TEST_F(MarkerPaintTest, APathologicalPatternLeavesPaintingPrompt)
{
    // Without the engine's step limit this pattern backtracks for ages on the long run of "a"s and
    // the paint below never returns (the test then runs into its time-out).
    Editor->SetText(String(48, u'a') + u"!\nTODO here");
    Add(u"(a|a)+$", 1, WordFlag::RegEx | WordFlag::MatchCase | WordFlag::Enabled);
    Add(u"TODO", 0, WordFlag::MatchCase | WordFlag::Enabled);
    ASSERT_TRUE(ApplyMarkers(Markers, *Editor).empty());
    EXPECT_GT(YellowPixels(*Editor), 100) << "the other marker still paints";
}

} // namespace
