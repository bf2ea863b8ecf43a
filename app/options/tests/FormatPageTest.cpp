// The options dialog's format tree under Wine: state images toggled by a click on the image (not on
// the text) and by Space, radio groups, no collapsing, the in-place value editor's limits and
// defaults, the SQL group only with the formatter, and OK storing the tree.
#include "OptionsDialogFixture.h"

#include "app/options/OptionsForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/settings/SettingsFileAccess.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ImageList.h"
#include "framework/TreeView.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// The cases open the format page, work its tree with real mouse and key input or direct calls, and
// compare the nodes' state images and the stored HTML options afterwards. Nodes are addressed by
// their absolute index in the tree, so a node inserted before them shifts every number used here.
// The state images read 1 and 2 for an unchecked and a checked box, 3 and 4 for an unselected and
// a selected radio button. SetUp points the global MainState at the fixture's own State, and it
// has to do so before Run opens the form.
struct FormatPageTest : OptionsDialogFixture {
    TMainState State;

    void SetUp() override
    {
        OptionsDialogFixture::SetUp();
        OptionsPageName = u"FormatTabSheet";
        BringToFront = true;
        State.SqlFmtAvailable = true;
        MainState = &State;
    }
    void TearDown() override
    {
        // State ends with the fixture, so the global pointer is cleared before it can dangle.
        MainState = nullptr;
        OptionsDialogFixture::TearDown();
    }
};

TTreeNode* Node(TOptionsForm& form, int index) { return Controls(form).FormatTreeView()->Items().Item(index); }

// The middle of a node's state image: left of its text by half an image.
POINT ImagePoint(TOptionsForm& form, int index)
{
    TTreeNode* node = Node(form, index);
    // Scrolling comes first, since the rectangle taken next is the node's place in the current
    // view.
    node->MakeVisible();
    const TRect text = node->DisplayRect(true);
    int w = 0, h = 0;
    ImageList_GetIconSize(Controls(form).FormatTreeView()->StateImages()->Handle(), &w, &h);
    // With the text starting at 100 and an image 16 wide, x is 100 - 8 - 1 = 91, inside the image.
    return {text.Left - w / 2 - 1, (text.Top + text.Bottom) / 2};
}

POINT TextPoint(TOptionsForm& form, int index)
{
    TTreeNode* node = Node(form, index);
    node->MakeVisible();
    const TRect text = node->DisplayRect(true);
    return {text.Left + 6, (text.Top + text.Bottom) / 2};
}

// Both first and last are included.
std::vector<int> States(TOptionsForm& form, int first, int last)
{
    std::vector<int> states;
    for (int i = first; i <= last; ++i)
        states.push_back(Node(form, i)->StateIndex());
    return states;
}

TEST_F(FormatPageTest, ImageClicksToggleAndTextClicksDoNot)
{
    Program.HTMLOptions.IndentBlockLevelTags = -1; // "はい"
    Program.HTMLOptions.DiscardEmptyParaTags = true;
    std::vector<int> radiosAfterSameClick, radiosAfterOtherClick, radiosAfterText;
    int checkAfterText = 0, checkAfterImage = 0;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        HWND tree = Controls(form).FormatTreeView()->Handle();
        // The option value -1 selects node 12 of the group; a wrong start would make the clicks
        // below meaningless, so the lambda ends here.
        ASSERT_EQ(States(form, 11, 13), (std::vector<int>{3, 4, 3}));
        ClickClient(tree, ImagePoint(form, 12));
        radiosAfterSameClick = States(form, 11, 13);
        ClickClient(tree, ImagePoint(form, 13));
        radiosAfterOtherClick = States(form, 11, 13);
        ClickClient(tree, TextPoint(form, 11));
        radiosAfterText = States(form, 11, 13);
        // Node 2 starts checked through DiscardEmptyParaTags: the text click must leave it at 2,
        // the image click takes it to 1.
        ClickClient(tree, TextPoint(form, 2));
        checkAfterText = Node(form, 2)->StateIndex();
        ClickClient(tree, ImagePoint(form, 2));
        checkAfterImage = Node(form, 2)->StateIndex();
        form.SetModalResult(mrOk);
    }));
    EXPECT_EQ(radiosAfterSameClick, (std::vector<int>{3, 4, 3})) << "the selected radio button stays selected";
    EXPECT_EQ(radiosAfterOtherClick, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(radiosAfterText, (std::vector<int>{3, 3, 4})) << "a click on the text toggles nothing";
    EXPECT_EQ(checkAfterText, 2);
    EXPECT_EQ(checkAfterImage, 1);
    EXPECT_EQ(Program.HTMLOptions.IndentBlockLevelTags, 0) << "いいえ";
    EXPECT_FALSE(Program.HTMLOptions.DiscardEmptyParaTags);
}

TEST_F(FormatPageTest, SpaceTogglesChecksAndRadiosButNotGroupsAndNothingCollapses)
{
    Program.HTMLOptions.MarkupDocType = 2;
    std::vector<int> doctypeBefore, doctypeAfter, doctypeAfterRadio;
    int checkAfterSpace = 0;
    bool expandedAfterDoubleClick = false;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        HWND tree = controls.FormatTreeView()->Handle();
        // Key strokes go through the system's input queue to the focused window, so the tree needs
        // the focus first.
        controls.FormatTreeView()->SetFocus();
        // MarkupDocType 2 selects the third of nodes 49 to 53; choosing node 53 later stores 4.
        doctypeBefore = States(form, 49, 53);
        controls.FormatTreeView()->SetSelected(Node(form, 48));
        PressKeyStrokes({{VK_SPACE, true}, {VK_SPACE, false}});
        doctypeAfter = States(form, 49, 53);
        controls.FormatTreeView()->SetSelected(Node(form, 53));
        PressKeyStrokes({{VK_SPACE, true}, {VK_SPACE, false}});
        doctypeAfterRadio = States(form, 49, 53);
        controls.FormatTreeView()->SetSelected(Node(form, 1));
        PressKeyStrokes({{VK_SPACE, true}, {VK_SPACE, false}});
        checkAfterSpace = Node(form, 1)->StateIndex();
        POINT p = TextPoint(form, 63);
        ::ClientToScreen(tree, &p);
        SendMouseInput(p);
        // Both clicks are sent without pumping between them, so they arrive close enough together
        // to count as a double click.
        for (int i = 0; i < 2; ++i) {
            SendMouseInput(p, MOUSEEVENTF_LEFTDOWN);
            SendMouseInput(p, MOUSEEVENTF_LEFTUP);
        }
        PumpMessages();
        // A click on the text may have opened the label editor; TRUE ends it and discards the
        // text.
        if (controls.FormatTreeView()->IsEditing())
            ::SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
        // A double click on a group's text would collapse it.
        const UINT state = static_cast<UINT>(
            ::SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Node(form, 63)->ItemId()), TVIS_EXPANDED));
        expandedAfterDoubleClick = (state & TVIS_EXPANDED) != 0;
        form.SetModalResult(mrOk);
    }));
    EXPECT_EQ(doctypeBefore, (std::vector<int>{3, 3, 4, 3, 3}));
    EXPECT_EQ(doctypeAfter, doctypeBefore) << "Space on a group node changes nothing";
    EXPECT_EQ(doctypeAfterRadio, (std::vector<int>{3, 3, 3, 3, 4}));
    EXPECT_EQ(checkAfterSpace, 2);
    EXPECT_TRUE(expandedAfterDoubleClick);
    EXPECT_EQ(Program.HTMLOptions.MarkupDocType, 4);
    EXPECT_TRUE(Program.HTMLOptions.ReplaceTagsByStyles);
}

TEST_F(FormatPageTest, ValueEditorTakesDigitsUpToItsLimitAndFallsBackToTheDefault)
{
    Program.HTMLOptions.LayoutTabSize = 8;
    Program.HTMLOptions.NewBlockLevelTags = u"";
    String typed, afterEmptying, listText;
    bool textNodeEditable = true;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        HWND tree = controls.FormatTreeView()->Handle();
        controls.FormatTreeView()->SetFocus();
        // Passes as false if the edit is refused or if no editor opens.
        textNodeEditable = Node(form, 27)->EditText() && controls.FormatTreeView()->IsEditing();
        if (controls.FormatTreeView()->IsEditing())
            ::SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
        // Typing: a letter is refused, a third digit does not fit.
        controls.FormatTreeView()->SetSelected(Node(form, 28));
        ASSERT_TRUE(Node(form, 28)->EditText());
        HWND edit = reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
        ASSERT_NE(edit, nullptr);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        // The whole old value is selected, so the 1 replaces the 8; A is refused, 2 is taken and 3
        // is over the limit, which leaves "12".
        PressKeyStrokes({{'1', true}, {'1', false}, {'A', true}, {'A', false}, {'2', true}, {'2', false}, {'3', true},
                         {'3', false}});
        wchar_t buffer[64]{};
        ::GetWindowTextW(edit, buffer, 64);
        typed = FromWStr(buffer);
        PressKeyStrokes({{VK_RETURN, true}, {VK_RETURN, false}});
        // Emptying the value of タブ サイズ restores 4.
        ASSERT_TRUE(Node(form, 28)->EditText());
        // The handle is asked for again because each edit gets a new edit control.
        edit = reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
        ::SetWindowTextW(edit, L"  ");
        ::SendMessageW(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        // FALSE ended the edit by accepting its text; the queue is worked off before the node is
        // read.
        PumpMessages();
        afterEmptying = Node(form, 28)->Text();
        listText = Node(form, 69)->Text();
        ASSERT_TRUE(Node(form, 69)->EditText());
        edit = reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
        ::SetWindowTextW(edit, L"main section");
        ::SendMessageW(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        PumpMessages();
        form.SetModalResult(mrOk);
    }));
    EXPECT_FALSE(textNodeEditable) << "only the value child is edited";
    EXPECT_EQ(typed, u"12");
    EXPECT_EQ(afterEmptying, u"4");
    EXPECT_EQ(listText, u"未定義");
    // The default put back by the emptied editor is what gets stored, neither the 12 typed before
    // nor the 8 from the start.
    EXPECT_EQ(Program.HTMLOptions.LayoutTabSize, 4);
    EXPECT_EQ(Program.HTMLOptions.NewBlockLevelTags, u"main section");
}

TEST_F(FormatPageTest, SqlGroupOnlyWithTheFormatterAndCancelKeepsTheRecords)
{
    for (const bool sql : {true, false}) {
        State.SqlFmtAvailable = sql;
        Program.SQLOptions.LineBreakColumn = 21;
        int count = 0;
        String last;
        EXPECT_FALSE(Run([&](TOptionsForm& form) {
            count = Controls(form).FormatTreeView()->Items().Count();
            last = Node(form, count - 1)->Text();
            // Changes an option in the dialog, so that the check after Run shows that Cancel
            // leaves the record as it was.
            form.ToggleFormatNode(Node(form, 1));
            form.SetModalResult(mrCancel);
        }));
        // The SQL group adds 12 nodes at the end of the tree, so the indexes before it hold with
        // and without the formatter.
        EXPECT_EQ(count, sql ? 88 : 76);
        EXPECT_EQ(last, sql ? u"80" : u"未定義") << "the last value node, or the last list node";
        EXPECT_FALSE(Program.HTMLOptions.ReplaceTagsByStyles);
    }
}

} // namespace
