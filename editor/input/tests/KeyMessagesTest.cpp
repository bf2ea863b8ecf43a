// The caret commands reached through real WM_KEYDOWN messages: word moves across scripts with Ctrl,
// rows with each cursor's remembered x, Shift selections, and Ctrl+Alt+Down adding a cursor.
#include "CommandsFixture.h"

#include <windows.h>

#include <vector>

namespace {

using Offsets = std::vector<int32_t>;

class KeyMessagesTest : public CommandsFixture {
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        Apply();
    }
    void TearDown() override
    {
        Modifiers(false, false);
        CommandsFixture::TearDown();
    }
    // The thread's key state as GetKeyState reports it to the handler.
    static void Modifiers(bool ctrl, bool shift)
    {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    // One key press as the window receives it; alt sets the context bit of the key data (with Ctrl
    // held the system still sends WM_KEYDOWN).
    void Key(WPARAM key, bool ctrl = false, bool shift = false, bool alt = false)
    {
        Modifiers(ctrl, shift);
        ::SendMessageW(View->Handle(), WM_KEYDOWN, key, 1 | (alt ? 1 << 29 : 0));
        Modifiers(false, false);
    }
};

TEST_F(KeyMessagesTest, CtrlArrowsMoveByWordAcrossScripts)
{
    View->SetText(u"abc漢字かなカタカナ def。ｶﾅ");
    Caret(0);
    Offsets visited;
    for (int i = 0; i < 8; ++i) {
        Key(VK_RIGHT, true);
        visited.push_back(CaretOffsets()[0]);
    }
    EXPECT_EQ(visited, (Offsets{3, 5, 7, 11, 12, 15, 16, 18}));
    Key(VK_LEFT, true, true);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{18, 16}})) << "Ctrl+Shift+Left selects";
}

TEST_F(KeyMessagesTest, ArrowsKeepEachCursorsColumnAcrossShortRows)
{
    View->SetText(u"aaaaaaaaaa\nb\ncccccccccc\nd\neeeeeeeeee");
    Cursors({3, 19});
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(CaretPoints(), (std::vector<TPoint>{{3, 2}, {6, 4}}));
    Caret(8);
    Key(VK_DOWN, false, true);
    Key(VK_DOWN, false, true);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{8, 21}})) << "Shift+Down selects at the kept x";
}

TEST_F(KeyMessagesTest, DoKeyDownActsAsTheMessageWould)
{
    View->SetText(u"one two");
    Caret(0);
    TMessage message{WM_KEYDOWN, VK_RIGHT, 1, 0};
    Modifiers(true, false);
    View->DoKeyDown(message);
    Modifiers(false, false);
    EXPECT_EQ(CaretOffsets(), (Offsets{3}));
    EXPECT_EQ(message.WParam, static_cast<WPARAM>(VK_RIGHT)) << "the caller's record is left as it was";
}

TEST_F(KeyMessagesTest, FedKeysReachTheHandlersWhileAScriptRuns)
{
    // A running script drops the user's own keys, but the keys it feeds in must still act.
    View->SetText(u"one two");
    Caret(0);
    View->SetScriptRunning(true);
    TMessage typed{WM_KEYDOWN, VK_RIGHT, 1, 0};
    ::SendMessageW(View->Handle(), typed.Msg, typed.WParam, typed.LParam);
    EXPECT_EQ(CaretOffsets(), (Offsets{0})) << "a real key press is dropped";
    View->DoKeyDown(typed);
    EXPECT_EQ(CaretOffsets(), (Offsets{1}));
    View->DoChar(TMessage{WM_CHAR, u'X', 1, 0});
    View->SetScriptRunning(false);
    EXPECT_EQ(View->GetText(), u"oXne two");
}

TEST_F(KeyMessagesTest, CtrlAltDownAddsACursorOnTheNextLine)
{
    View->SetText(u"abc\ndef\nghi");
    Caret(1);
    Key(VK_DOWN, true, false, true);
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5}));
    Key(VK_RIGHT);
    EXPECT_EQ(CaretOffsets(), (Offsets{2, 6})) << "both cursors move";
    Key(VK_ESCAPE);
    EXPECT_FALSE(View->IsMultiCursor());
}

} // namespace
