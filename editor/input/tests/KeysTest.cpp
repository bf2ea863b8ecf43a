// The control's own keys and the context menu through real messages to a real control: Insert and
// Delete with their modifiers, read-only, the caret keys, Escape, vertical writing, the menu's tag.
#include "InputFixture.h"

#include "framework/Menus.h"

namespace {

using KeysTest = MouseKeysFixture;

TEST_F(KeysTest, InsertAndDeleteKeysAndReadOnly)
{
    Apply();
    View->SetText(u"abc def");
    // Each step builds on the text and clipboard left by the one before, so the order of the steps
    // matters.
    Select(0, 3);
    KeysDown({VK_CONTROL});
    Key(VK_INSERT);
    EXPECT_EQ(RawClipboardText(), u"abc") << "Ctrl+Insert copies";
    Select(7, 7);
    KeysDown({VK_SHIFT});
    Key(VK_INSERT);
    EXPECT_EQ(View->GetTextLF(), u"abc defabc") << "Shift+Insert pastes";
    // The clipboard still holds "abc", so a stray paste would show in the text.
    KeysDown({VK_SHIFT, VK_CONTROL});
    Key(VK_INSERT);
    EXPECT_EQ(View->GetTextLF(), u"abc defabc") << "Ctrl+Shift+Insert does nothing";
    // In "abc defabc" the offsets 4 to 7 cover "def"; the pasted "abc" behind it closes up and
    // gives "abc abc".
    Select(4, 7);
    KeysDown({VK_SHIFT});
    Key(VK_DELETE);
    EXPECT_EQ(View->GetTextLF(), u"abc abc") << "Shift+Delete cuts";
    EXPECT_EQ(RawClipboardText(), u"def");
    KeysDown({VK_CONTROL});
    Select(0, 0);
    // Deleting a whole word here would leave " abc", so "bc abc" tells the two apart.
    Key(VK_DELETE);
    EXPECT_EQ(View->GetTextLF(), u"bc abc") << "Ctrl+Delete deletes one character";
    KeysDown({});

    // The clipboard holds "def" from the cut and there is text after the caret, so an unchanged
    // text shows that both the deletion and the paste were refused.
    View->SetReadOnly(true);
    Select(0, 0);
    Key(VK_DELETE);
    KeysDown({VK_SHIFT});
    Key(VK_INSERT);
    KeysDown({});
    EXPECT_EQ(View->GetTextLF(), u"bc abc") << "read-only: nothing";
    Key(VK_RIGHT);
    EXPECT_EQ(Caret(), 1) << "while the arrows still move";
}

TEST_F(KeysTest, CaretKeysEscapeAndVerticalWriting)
{
    Apply();
    View->SetText(u"abcd\nefgh\nijkl");
    // The rows start at offsets 0, 5 and 10, so 6 is row 1, column 1. Right gives 7, and
    // Shift+Down keeps column 2 on row 2: 10 + 2 = 12.
    Select(6, 6);
    Key(VK_RIGHT);
    EXPECT_EQ(Caret(), 7);
    KeysDown({VK_SHIFT});
    Key(VK_DOWN);
    KeysDown({});
    EXPECT_EQ(Anchor(), 7);
    EXPECT_EQ(Caret(), 12);
    Key(VK_ESCAPE);
    EXPECT_EQ(View->GetSelLength(), 0);
    Key(VK_HOME);
    EXPECT_EQ(Caret(), 10);
    Key(VK_END);
    EXPECT_EQ(Caret(), 14);

    // Vertical writing: the arrows turn with the text.
    View->SetVertical(true);
    Layout();
    // Back to column 1 of row 1, which has a row on either side, so a turned arrow can go both
    // ways.
    Select(6, 6);
    Key(VK_RIGHT);
    EXPECT_EQ(View->Strings().Caret().Point(), (TPoint{1, 0})) << "Right goes to the row before";
    Key(VK_DOWN);
    EXPECT_EQ(View->Strings().Caret().Point(), (TPoint{2, 0})) << "Down goes forward along the line";
    Key(VK_LEFT);
    EXPECT_EQ(View->Strings().Caret().Point(), (TPoint{2, 1})) << "Left goes to the next row";
}

TEST_F(KeysTest, TheContextMenuTagSaysWhetherTheMouseAskedAndTheKeyboardMenuOpensBelowTheCaret)
{
    Apply();
    View->SetText(u"one\ntwo");
    TPopupMenu menu(nullptr);
    menu.Items()->NewSubItem(u"item");
    // Neither expected answer is -1, so a popup handler that did not run cannot pass for one.
    int tag = -1;
    menu.OnPopup = [&](TPopupMenu& sender) {
        tag = sender.Tag;
        // Nobody clicks in a test: the menu is closed as soon as its loop runs.
        ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::EndMenu();
        });
    };
    // The menu is a local of this test, so the pointer is cleared again at the end, before the
    // menu is destroyed.
    View->PopupMenu = &menu;
    ::SendMessageW(View->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(View->Handle()), MAKELPARAM(120, 80));
    EXPECT_EQ(tag, 1) << "asked for by the mouse";
    EXPECT_EQ(menu.PopupPoint, (TPoint{120, 80}));

    Select(5, 5);
    ::SendMessageW(View->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(View->Handle()), MAKELPARAM(-1, -1));
    EXPECT_EQ(tag, 0) << "asked for from the keyboard";
    // The caret point is in client coordinates while the popup point is in screen coordinates,
    // hence the conversion before they are compared.
    const TPoint caret = View->GetCaretPoint();
    POINT below{caret.X, caret.Y};
    ::ClientToScreen(View->Handle(), &below);
    EXPECT_EQ(menu.PopupPoint, (TPoint{below.x, below.y})) << "just below the caret";
    View->PopupMenu = nullptr;
}

TEST_F(KeysTest, CtrlRefreshesThePointerOnlyInCtrlClickMode)
{
    Apply();
    View->SetText(u"see https://example.com here");
    // Takes every waiting WM_MOUSEMOVE out of the queue and tells whether there was one, so the
    // next call sees only moves posted since.
    auto movePosted = [&] {
        MSG msg;
        bool found = false;
        while (::PeekMessageW(&msg, View->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
            found = true;
        return found;
    };
    // Throws away moves left over from the set-up, which would otherwise count as an answer to the
    // key.
    movePosted();
    Key(VK_CONTROL);
    EXPECT_FALSE(View->Gesture().CtrlHover) << "links open by double click: Ctrl changes nothing";
    EXPECT_FALSE(movePosted());

    Apply([](TNotePadOptions& o) { o.Links = 1; });
    ::SendMessageW(View->Handle(), WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_TRUE(View->Gesture().CtrlHover);
    EXPECT_TRUE(movePosted()) << "a pointer move is posted so that the hand shows at once";
    ::SendMessageW(View->Handle(), WM_KEYDOWN, VK_CONTROL, 0x40000000); // auto-repeat
    // Bit 30 of the key data marks a key that was already down, which is how a repeat is told from
    // a new press.
    EXPECT_FALSE(movePosted()) << "once per press";
    ::SendMessageW(View->Handle(), WM_KEYUP, VK_CONTROL, 0);
    EXPECT_FALSE(View->Gesture().CtrlHover);
    EXPECT_TRUE(movePosted());
}

} // namespace
