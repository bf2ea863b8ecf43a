// The Markers bar's searches under Wine, in a real window with a real document: the menu's find
// previous, next and all with the marker's own flags, its wrap switch, its replace (the dialog with the
// marker's text and flags), a click on a marker button (Shift: backward) and the menu's changes to a
// button reaching the program's marker set.
#include "app/document/EditorForm.h"
#include "app/document/SearchTexts.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindDialogs.h"
#include "app/window/ItemButtons.h"
#include "app/window/MarkerMenu.h"
#include "app/window/ReplaceForm.h"
#include "app/window/WindowParts.h"
#include "ui/controls/ToolBarEx.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/CheckBox.h"
#include "framework/Menus.h"
#include "framework/StatusBar.h"

#include "FakeWindowServices.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MarkerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        State.Settings.NotePadOptions.MultiSelectEnabled = true;
        Windows = std::make_unique<TEditorWindows>();
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
        Pad->HandleNeeded();
        Pad->SetText(u"Cat cot cat CAT");
        Pad->SetSelStart(0);
        Button = Window->Make<TMarkerToolButton>();
        Button->Text = u"cat";
    }
    void TearDown() override
    {
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        MainState = nullptr;
    }
    // Opens the marker menu on the button and clicks the item of that caption.
    void MenuClick(StringView caption)
    {
        TPopupMenu* menu = Window->MarkerMenu().PopupMenu();
        menu->SetPopupComponent(Button);
        Window->MarkerMenu().ViewMarkersBarPopupMenuPopup();
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == caption) {
                menu->Items()->Items(i)->Click();
                return;
            }
        ADD_FAILURE() << "no item " << StringToUtf8(caption);
    }
    // The selected match as (start, end): the anchor stands at its end, the caret at its start.
    std::pair<int32_t, int32_t> Match() { return {Pad->Strings().GetCaretOffset(), Pad->Strings().GetAnchorOffset()}; }
    String Panel0() { return Window->StatusBar()->Panels()[0].Text(); }

    TMainState State;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePadEx* Pad = nullptr;
    TMarkerToolButton* Button = nullptr;
};

TEST_F(MarkerCommandsTest, MenuFindsWithTheMarkersFlags)
{
    Button->Flags = MarkerFlag::MatchCase;
    MenuClick(u"次を検索(&N)");
    EXPECT_EQ(State.MarkerFindText, u"cat");
    EXPECT_TRUE(State.MarkerFindMatchCase);
    EXPECT_EQ(Match(), std::make_pair(8, 11)) << "the marker's case: Cat at 0 is no match";
    MenuClick(u"次を検索(&N)");
    EXPECT_EQ(Match(), std::make_pair(8, 11)) << "no other one below";
    EXPECT_EQ(Panel0(), u"現在位置より下に cat は見つかりませんでした。");

    // The wrap switch is the program's: the next search goes round.
    EXPECT_FALSE(State.MarkerWrapAround);
    MenuClick(u"折り返しあり(&U)");
    EXPECT_TRUE(State.MarkerWrapAround);
    EXPECT_TRUE(Window->MarkerMenu().Items().MarkerAroundItem->Checked() ||
                (Window->MarkerMenu().ViewMarkersBarPopupMenuPopup(), Window->MarkerMenu().Items().MarkerAroundItem->Checked()));

    Button->Flags = 0;
    Pad->SetSelStart(12);
    MenuClick(u"前を検索(&P)");
    EXPECT_FALSE(State.MarkerFindForward);
    EXPECT_EQ(Match(), std::make_pair(8, 11)) << "backward without case";

    MenuClick(u"すべて検索(&F)");
    EXPECT_EQ(Panel0(), u"3 個、検索されました。");
    EXPECT_TRUE(Pad->HasMultiSelection());

    Button->Text = u"dog";
    MenuClick(u"すべて検索(&F)");
    EXPECT_EQ(Panel0(), u"すべての文章に dog は見つかりませんでした。");
}

TEST_F(MarkerCommandsTest, ReplaceOpensTheDialogWithTheMarker)
{
    State.Settings.Search.FindMigemo = true;
    State.Settings.Search.FindFuzzy = true;
    Button->Flags = MarkerFlag::RegEx | MarkerFlag::WholeWord;
    MenuClick(u"置換(&R)...");
    TReplaceForm* dialog = Window->FindDialogs().ReplaceForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->FindBoxText(), u"cat");
    EXPECT_TRUE(dialog->FindRegExCheckBox->Checked());
    EXPECT_TRUE(dialog->FindWholeWordCheckBox->Checked());
    EXPECT_FALSE(dialog->FindMatchCaseCheckBox->Checked());
    EXPECT_FALSE(dialog->FindMigemoCheckBox->Checked());
    EXPECT_FALSE(dialog->FindFuzzyCheckBox->Checked());
}

TEST_F(MarkerCommandsTest, ButtonClickFindsForwardOrWithShiftBackward)
{
    Pad->SetSelStart(5);
    Window->FindDialogs().MarkerButtonClick(Button, false);
    EXPECT_EQ(Match(), std::make_pair(8, 11));
    Window->FindDialogs().MarkerButtonClick(Button, true);
    EXPECT_EQ(Match(), std::make_pair(0, 3)) << "Shift searches backward";
    TMarkerMenuItem* entry = Window->Make<TMarkerMenuItem>();
    entry->SetButton(Button);
    Window->FindDialogs().MarkerButtonClick(entry, false);
    EXPECT_EQ(Match(), std::make_pair(8, 11)) << "a menu entry stands for its button";
}

// Every change the menu makes to a button rebuilds the program's marker set from this window's bar;
// the searches change nothing.
TEST_F(MarkerCommandsTest, MenuChangesReachTheMarkerSet)
{
    std::vector<TChildForm*> applied;
    TFakeMarkers markerSet;
    markerSet.OnApplyMarkers = [&applied](TChildForm& from) { applied.push_back(&from); };
    Windows->SetServices({nullptr, nullptr, &markerSet});
    Button->Flags = MarkerFlag::Enabled;
    Button->SetToolBar(Window->ToolBar(TWindowBar::Markers));
    MenuClick(u"有効(&E)");
    EXPECT_EQ(Button->Flags, 0);
    MenuClick(u"正規表現(&X)");
    EXPECT_EQ(Button->Flags, MarkerFlag::RegEx);
    EXPECT_EQ(applied, (std::vector<TChildForm*>{Window, Window}));
    MenuClick(u"次を検索(&N)");
    EXPECT_EQ(applied.size(), 2u);
    MenuClick(u"削除(&L)");
    Button = nullptr;
    EXPECT_EQ(Window->ToolBar(TWindowBar::Markers)->ButtonCount(), 0);
    EXPECT_EQ(applied, (std::vector<TChildForm*>{Window, Window, Window}));
    Windows->SetServices({});
}

// The customise entry of a marker button's menu opens the dialog on that marker: its position in the
// marker list, also after a marker before it was deleted.
TEST_F(MarkerCommandsTest, CustomiseFromAButtonsMenuSelectsThatMarker)
{
    std::vector<int> selected;
    TFakeMarkers markerSet;
    markerSet.OnCustomizeDialog = [&selected](int index) { return selected.push_back(index), false; };
    Windows->SetServices({nullptr, nullptr, &markerSet});
    Window->MarkerCommands().SetMarkers({{u"alpha", 0, MarkerFlag::Enabled, {}},
                                         {u"beta", 1, MarkerFlag::Enabled, {}},
                                         {u"gamma", 2, MarkerFlag::Enabled, {}}});
    const auto customiseOn = [&](const char16_t* text) {
        Button = Window->MarkerCommands().FindMarker(text);
        ASSERT_NE(Button, nullptr) << StringToUtf8(text);
        MenuClick(u"マーカーの設定(&C)...");
        const size_t before = selected.size();
        ASSERT_TRUE(PumpUntil([&] { return selected.size() > before; })) << "the dialog was not opened";
    };
    customiseOn(u"gamma");
    customiseOn(u"beta");
    Button = Window->MarkerCommands().FindMarker(u"alpha");
    MenuClick(u"削除(&L)");
    customiseOn(u"gamma");
    Window->Action(u"ViewMarkerCustomizeAction")->Execute();
    EXPECT_EQ(selected, (std::vector<int>{2, 1, 1, -1})) << "from the View menu: none selected";
    Button = nullptr;
    Windows->SetServices({});
}

} // namespace
