// A user's session through real input: keys, characters, mouse clicks, a drag and the wheel are
// synthesised with SendInput and reach the control through the system's own queue and translation.
// With VESK_SESSION_HOLD_MS set, the window stays up that long afterwards (for a screenshot).
#include "InputFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class UserSessionTest : public InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        Host->SetBounds(0, 0, 820, 520);
        View->SetBounds(10, 10, 800, 500);
    }
    static void Send(std::vector<INPUT> inputs)
    {
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        Pump(60);
    }
    static INPUT KeyInput(WORD vk, bool up)
    {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return in;
    }
    static void Key(WORD vk, std::initializer_list<WORD> modifiers = {})
    {
        std::vector<INPUT> in;
        for (WORD m : modifiers)
            in.push_back(KeyInput(m, false));
        in.push_back(KeyInput(vk, false));
        in.push_back(KeyInput(vk, true));
        for (WORD m : modifiers)
            in.push_back(KeyInput(m, true));
        Send(in);
    }
    static void Type(const String& text)
    {
        for (char16_t c : text) {
            if (c == u'\n') {
                Key(VK_RETURN);
                continue;
            }
            INPUT down{};
            down.type = INPUT_KEYBOARD;
            down.ki.wScan = c;
            down.ki.dwFlags = KEYEVENTF_UNICODE;
            INPUT up = down;
            up.ki.dwFlags |= KEYEVENTF_KEYUP;
            Send({down, up});
        }
    }
    // Mouse input at a client point of the view.
    void Mouse(TPoint p, DWORD flags, int wheel = 0)
    {
        POINT s{p.X, p.Y};
        ::ClientToScreen(View->Handle(), &s);
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = static_cast<LONG>((s.x * 65535 + ::GetSystemMetrics(SM_CXSCREEN) / 2) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        in.mi.dy = static_cast<LONG>((s.y * 65535 + ::GetSystemMetrics(SM_CYSCREEN) / 2) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
        in.mi.mouseData = static_cast<DWORD>(wheel);
        Send({in});
    }
    TPoint At(int32_t col, int32_t row)
    {
        const TPoint p = View->PosToClient(col, row);
        return {p.X + 2, p.Y + View->LineHeight() / 2};
    }
};

TEST_F(UserSessionTest, TypeSelectScrollCopyAndPasteWithRealInput)
{
    TNotePadOptions options;
    options.Font = &TestFont;
    TestFont.SetHeight(-20);
    View->SetOptions(options);
    String text;
    for (int i = 1; i <= 60; ++i)
        text += U("行 ") + Utf8ToString(std::to_string(i)) + u" lorem ipsum dolor\n";
    View->SetText(text);
    ::SetForegroundWindow(Host->Handle());
    ::SetActiveWindow(Host->Handle());
    ::SetFocus(View->Handle());
    Pump(200);
    ASSERT_TRUE(View->Focused());
    TNotePadStrings& s = View->Strings();

    // Typing at the start of the text.
    Key(VK_HOME, {VK_CONTROL});
    Type(u"Hello, Vesk!\nThe quick brown fox\n");
    EXPECT_EQ(View->GetTextLF().substr(0, 33), u"Hello, Vesk!\nThe quick brown fox\n");

    // Keyboard selection and copy, then a paste at the end of the first line.
    Key(VK_UP);
    Key(VK_END, {VK_SHIFT});
    EXPECT_EQ(View->GetSelText(), u"The quick brown fox");
    Key(VK_INSERT, {VK_CONTROL});
    Key(VK_UP);
    Key(VK_END);
    Type(u" ");
    Key(VK_INSERT, {VK_SHIFT});
    EXPECT_EQ(View->GetTextLF().substr(0, 33), u"Hello, Vesk! The quick brown fox\n");

    // A double click selects a word; a drag selects across rows.
    Mouse(At(6, 1), 0);
    Mouse(At(6, 1), MOUSEEVENTF_LEFTDOWN);
    Mouse(At(6, 1), MOUSEEVENTF_LEFTUP);
    Mouse(At(6, 1), MOUSEEVENTF_LEFTDOWN);
    Mouse(At(6, 1), MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(View->GetSelText(), u"quick");
    Pump(::GetDoubleClickTime() + 50);
    Mouse(At(4, 3), MOUSEEVENTF_LEFTDOWN);
    Mouse(At(10, 4), 0);
    Mouse(At(14, 5), 0);
    Mouse(At(14, 5), MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(s.Anchor().Point(), (TPoint{4, 3}));
    EXPECT_EQ(s.Caret().Point(), (TPoint{14, 5}));

    // The wheel scrolls three rows a notch.
    Mouse(At(5, 8), MOUSEEVENTF_WHEEL, -WHEEL_DELTA * 2);
    EXPECT_EQ(View->TopRow(), 6);
    Mouse(At(5, 8), MOUSEEVENTF_WHEEL, WHEEL_DELTA * 2);
    EXPECT_EQ(View->TopRow(), 0);
    EXPECT_EQ(s.Caret().Point(), (TPoint{14, 5})) << "scrolling leaves the selection alone";

    if (const char* hold = std::getenv("VESK_SESSION_HOLD_MS")) {
        View->Invalidate();
        Pump(std::atoi(hold));
    }
}

} // namespace
