// The shell's control and dialog helpers under the system: silent setters, history lists in combo
// boxes, right-clicks on popup-menu items and the menu-loop flag, the folder dialog, the hand cursors.
#include "app/shell/ControlHelpers.h"
#include "app/shell/FolderDialog.h"
#include "app/shell/PopupListEx.h"
#include "app/shell/tests/DialogPresser.h"

#include "base/StringList.h"
#include "base/TextServices.h"
#include "engine/language/tests/TestFolder.h"
#include "test/TestSupport.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/Screen.h"
#include "framework/TrackBar.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>


namespace {

// Fixture for the control helpers. Root must stay declared above Form: members initialise in
// declaration order, and Form's initialiser passes Root's address on as the owner.
class HelpersTest : public ::testing::Test {
protected:
    TComponent Root{nullptr};
    TForm* Form = CreateForm<TForm>(&Root);
};

TEST_F(HelpersTest, SilentSettersChangeTheValueWithoutTheHandlerAndKeepIt)
{
    auto* box = Form->Make<TCheckBox>();
    box->SetParent(Form);
    auto* radio = Form->Make<TRadioButton>();
    radio->SetParent(Form);
    auto* bar = Form->Make<TTrackBar>();
    bar->SetParent(Form);
    Form->HandleNeeded();
    int boxClicks = 0, radioClicks = 0, barChanges = 0;
    box->OnClick = [&](TButtonControl&) { ++boxClicks; };
    radio->OnClick = [&](TButtonControl&) { ++radioClicks; };
    bar->OnChange = [&](TTrackBar&) { ++barChanges; };

    SetCheckedSilently(*box, true);
    EXPECT_TRUE(box->Checked());
    // Asks the system control itself, so a setter that changed only the object's own state would
    // fail here.
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The box is checked at this point, so going to grayed is a real change that could have fired
    // OnClick.
    SetStateSilently(*box, TCheckBoxState::cbGrayed);
    EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
    SetRadioCheckedSilently(*radio, true);
    EXPECT_TRUE(radio->Checked());
    SetPositionSilently(*bar, 7);
    EXPECT_EQ(bar->Position(), 7);
    // The counters only go up, so a sum of 0 means that each of them is still 0.
    EXPECT_EQ(boxClicks + radioClicks + barChanges, 0) << "no handler ran";

    // The handlers are back: a plain change fires them again.
    box->SetChecked(false);
    // The silent setter left the radio button checked, so it is unchecked first to make the next
    // call a real change. The count of 1 expected below covers both calls: only one of them may
    // fire OnClick.
    radio->SetChecked(false);
    radio->SetChecked(true);
    // The silent setter left the position at 7, so 3 is a change and gives one OnChange.
    bar->SetPosition(3);
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(radioClicks, 1);
    EXPECT_EQ(barChanges, 1);
}

TEST_F(HelpersTest, HistoryListGoesIntoTheComboBoxWithoutEmptyEntries)
{
    auto* combo = Form->Make<TComboBox>();
    combo->SetParent(Form);
    Form->HandleNeeded();
    TStringList history;
    // Empty entries stand first, in the middle and last, so a removal that skips an entry after
    // deleting one, or misses either end, shows up.
    for (const char16_t* entry : {u"", u"abc", u"", u"def", u""})
        history.Add(entry);
    AssignHistoryToComboBox(*combo, history);
    // The helper drops the empty entries from the caller's list as well, not just from what the
    // combo box shows: five go in, two stay.
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history[0], u"abc");
    ASSERT_EQ(combo->Items().Count(), 2);
    EXPECT_EQ(combo->Items()[1], u"def");
    EXPECT_EQ(::SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 2);
}

// Records the items it is told about, in order. The pointers are borrowed from the menu, so they
// are valid only while the menu lives.
class MenuHost final : public TForm, public IMenuItemPopupHost {
public:
    using TForm::TForm;
    std::vector<TMenuItem*> Shown;
    void ShowMenuItemPopup(TMenuItem& item) override { Shown.push_back(&item); }
};

TEST(PopupListExTest, RightClickNamesTheItemUnderTheMouseAndTheMenuLoopIsTracked)
{
    TPopupListEx::Install();
    TComponent root(nullptr);
    auto* host = CreateForm<MenuHost>(&root);
    auto* menu = host->Make<TPopupMenu>();
    // The hidden item comes first on purpose: it makes an item's index in Items differ from its
    // position in the system menu. "first" has index 1 but position 0.
    TMenuItem* hidden = menu->Items()->NewSubItem(u"hidden");
    hidden->SetVisible(false);
    TMenuItem* first = menu->Items()->NewSubItem(u"first");
    menu->Items()->NewSubItem(u"-");
    TMenuItem* sub = menu->Items()->NewSubItem(u"sub");
    TMenuItem* inner = sub->NewSubItem(u"inner");
    menu->Items()->RebuildHandle();
    sub->RebuildHandle();
    HMENU handle = menu->Items()->Handle();
    ASSERT_NE(handle, nullptr);
    // The three are "first", the separator and "sub"; the positions used below count these only.
    ASSERT_EQ(::GetMenuItemCount(handle), 3) << "the hidden item is not in the system's menu";

    HWND list = PopupListWindow();
    struct Case {
        HMENU Menu;
        int Position;
        TMenuItem* Expected;
    };
    const Case cases[] = {
        {handle, 0, first}, // not the hidden one before it
        {handle, 2, sub},
        {sub->Handle(), 0, inner},
    };
    for (const Case& c : cases) {
        host->Shown.clear();
        // WM_MENURBUTTONUP carries the item's position in wParam and the menu's handle in lParam,
        // so it can be sent directly with no menu open.
        EXPECT_EQ(::SendMessageW(list, WM_MENURBUTTONUP, static_cast<WPARAM>(c.Position), reinterpret_cast<LPARAM>(c.Menu)), 0);
        ASSERT_EQ(host->Shown.size(), 1u) << c.Position;
        EXPECT_EQ(host->Shown[0], c.Expected) << StringToUtf8(c.Expected->Caption());
    }
    host->Shown.clear();
    // Valid positions are 0 to 2, so 3 is one past the end; -1 becomes a huge WPARAM through the
    // cast.
    for (int position : {-1, 3}) // outside the menu
        ::SendMessageW(list, WM_MENURBUTTONUP, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(handle));
    EXPECT_TRUE(host->Shown.empty());

    ::SendMessageW(list, WM_ENTERMENULOOP, TRUE, 0);
    EXPECT_TRUE(MenuLoopActive);
    ::SendMessageW(list, WM_EXITMENULOOP, TRUE, 0);
    EXPECT_FALSE(MenuLoopActive);

    // A menu command ends a mouse capture first.
    ::SetCapture(host->Handle());
    // Without a capture to begin with, the null check after the command would pass without proving
    // anything.
    ASSERT_EQ(::GetCapture(), host->Handle());
    ::SendMessageW(list, WM_COMMAND, 0xFFF0, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// Wine's folder browser does not reliably select a start folder here, so the test keeps to what the
// program decides: where the dialog stands, and that a folder that does not exist is not offered.
TEST(FolderDialogTest, RunsSystemAwareOnlyOnTheBuildsThatNeedIt)
{
    struct Case {
        uint32_t major, build;
        bool systemAware;
    };
    // The range is builds 14393 to 15062 of major version 10, tested on both sides of each end.
    // The last case has a build inside the range but major version 6, so the build alone does not
    // decide.
    const Case cases[] = {{10, 10586, false}, {10, 14392, false}, {10, 14393, true}, {10, 15062, true},
                          {10, 15063, false}, {10, 22631, false}, {6, 14393, false}};
    for (const Case& c : cases)
        EXPECT_EQ(FolderDialogRunsSystemAware(c.major, c.build), c.systemAware) << c.major << "." << c.build;
}

TEST(FolderDialogTest, ShowsOnItsOwnersMonitorAndDropsAMissingStartFolder)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.Path() / "start");
    String start = (folder.Path() / "start").u16string();
    RECT rect{};
    {
        // The dialog call blocks until the dialog closes, so the presser that cancels it has to
        // exist beforehand.
        DialogPresser presser(L"#32770", WM_COMMAND, IDCANCEL);
        EXPECT_FALSE(SelectFolderDialog(u"フォルダーの選択", {}, start, FolderDialogOption::EditBox, nullptr));
        ASSERT_TRUE(presser.Found);
        // Copied out because the presser ends with this block.
        rect = presser.Rect;
    }
    EXPECT_EQ(start, (folder.Path() / "start").u16string()) << "a cancelled dialog leaves the folder";
    // SPI_GETWORKAREA gives the primary monitor's area without the taskbar, which is where a
    // dialog with no owner is expected.
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_GE(rect.left, area.left);
    EXPECT_GE(rect.top, area.top);
    EXPECT_LE(rect.right, area.right);
    EXPECT_LE(rect.bottom, area.bottom);
    // Centred: as far from the left as from the right of the work area (within rounding).
    EXPECT_LE(std::abs((rect.left - area.left) - (area.right - rect.right)), 2);

    String missing = (folder.Path() / "missing").u16string();
    {
        DialogPresser presser(L"#32770", WM_COMMAND, IDCANCEL);
        EXPECT_FALSE(SelectFolderDialog(u"x", {}, missing, 0, nullptr));
    }
    // This dialog was cancelled like the first one, which kept its folder, so the emptied string
    // comes from the missing folder and not from the cancel.
    EXPECT_TRUE(missing.empty()) << "a folder that does not exist is not offered";
}

} // namespace
