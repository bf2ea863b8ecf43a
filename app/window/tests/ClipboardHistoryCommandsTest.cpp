// The clipboard-history submenu under Wine, in a real window with a real document: the slots' states
// and texts, pasting an entry by its kind (a box entry as a box), Ctrl-click removal, and a read-only
// document that gets nothing.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "editor/input/NotePadEx.h"
#include "base/Numbers.h"
#include "framework/ActnList.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ClipboardHistoryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        Windows = std::make_unique<TEditorWindows>();
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
        Pad->HandleNeeded();
        // Newest first: a plain text, a box of two rows, a plain line.
        State.ClipbrdList.AddObject(u"plain", 0);
        State.ClipbrdList.AddObject(u"ab\r\ncd", 2);
        State.ClipbrdList.AddObject(u"third & last", 0);
        Window->UpdateActions(Doc); // the submenu is enabled with a history
    }
    void TearDown() override
    {
        SetCtrl(false);
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        MainState = nullptr;
    }
    TAction* Slot(int n) { return Window->Action(u"ToolsClipbrd" + IntToStr(n) + u"Action"); }
    // The Ctrl key as the slot's handler reads it at the click.
    static void SetCtrl(bool down)
    {
        BYTE keys[256]{};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    std::vector<String> History()
    {
        std::vector<String> texts;
        for (int i = 0; i < State.ClipbrdList.Count(); ++i)
            texts.push_back(State.ClipbrdList[i]);
        return texts;
    }

    TMainState State;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePadEx* Pad = nullptr;
};

TEST_F(ClipboardHistoryCommandsTest, SlotsShowTheHistory)
{
    Window->Action(u"ToolsClipbrdAction")->Execute();
    EXPECT_TRUE(Slot(1)->Visible());
    EXPECT_EQ(Slot(1)->Caption(), u"&1 plain");
    EXPECT_EQ(Slot(2)->Caption(), u"&2 ab\\r\\ncd") << "one menu line";
    EXPECT_EQ(Slot(3)->Caption(), u"&3 third && last");
    EXPECT_EQ(Slot(3)->Hint(), u"third && last");
    EXPECT_TRUE(Slot(3)->Enabled());
    for (int n = 4; n <= 16; ++n)
        EXPECT_FALSE(Slot(n)->Visible()) << "slot " << n << " has no entry";
}

TEST_F(ClipboardHistoryCommandsTest, PasteByKindAndCtrlClickRemoves)
{
    Pad->SetText(u"12345\r\n12345\r\n");
    Pad->Select(1, 0);
    Slot(2)->Execute();
    EXPECT_EQ(Pad->GetTextWithLineEnding(), u"1ab2345\r\n1cd2345\r\n") << "a box entry pastes as a box";
    EXPECT_EQ(History().size(), 3u);

    Pad->SetText(u"");
    SetCtrl(true);
    Slot(1)->Execute();
    SetCtrl(false);
    EXPECT_EQ(Pad->GetText(), u"plain");
    EXPECT_EQ(History(), (std::vector<String>{u"ab\r\ncd", u"third & last"})) << "the later entries move up";
    Window->Action(u"ToolsClipbrdAction")->Execute();
    EXPECT_EQ(Slot(1)->Caption(), u"&1 ab\\r\\ncd");
    EXPECT_FALSE(Slot(3)->Visible());

    Pad->SetText(u"");
    Slot(16)->Execute();
    EXPECT_EQ(Pad->GetText(), u"third & last") << "a slot past the history pastes the last entry";
}

TEST_F(ClipboardHistoryCommandsTest, ReadOnlyDocumentGetsNothing)
{
    Pad->SetText(u"kept");
    Pad->SetReadOnly(true);
    Window->Action(u"ToolsClipbrdAction")->Execute();
    EXPECT_FALSE(Slot(1)->Enabled());
    // Its handler run anyway, as a script's command identifier runs it, even with Ctrl down.
    SetCtrl(true);
    ASSERT_TRUE(Slot(1)->OnExecute);
    Slot(1)->OnExecute(*Slot(1));
    SetCtrl(false);
    EXPECT_EQ(Pad->GetText(), u"kept");
    EXPECT_EQ(History().size(), 3u) << "the history is unchanged";
}

} // namespace
