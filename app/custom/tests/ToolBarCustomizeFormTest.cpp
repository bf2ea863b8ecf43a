// The tool-bar customise dialog in a real window: the lists follow its model, the buttons work on the
// lists' selections, OK rebuilds the bar with the stored layout's button styles, and Cancel leaves
// the bar as it was even after a reset.
#include "app/custom/ToolBarCustomizeForm.h"

#include "framework/ActnList.h"
#include "framework/Form.h"
#include "framework/ImageList.h"
#include "base/Numbers.h"
#include "framework/ListView.h"
#include "ui/controls/ListView.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/ToolBarEx.h"
#include "app/window/ToolBarLayout.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a shown window with seven actions and a tool bar holding FileOpenAction and a
// separator, so six actions are left for the dialog to offer.
class ToolBarCustomizeFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<TForm>(nullptr);
        Window->SetBounds(0, 0, 600, 300);
        Actions = Window->Make<TActionList>();
        // Category and picture number decide the order of the available list: EditMove comes
        // first, then File, Edit, Search, View and _Plugins. The order of this table does not
        // matter there, but the index of FileOpenAction does, as the bar's first button is taken
        // by it.
        const struct {
            const char16_t* Name;
            const char16_t* Category;
            int Image;
        } actions[] = {
            {u"FileNewAction", u"File", 0},           {u"FileOpenAction", u"File", 1},
            {u"EditCutAction", u"Edit", 12},          {u"SearchGoogleAction", u"Search", 26},
            {u"ViewFontAction", u"View", 36},         {u"Plugins00112233445566778899aabbccddeeff", u"_Plugins", 56},
            {u"EditMoveTopAction", u"EditMove", 22},
        };
        for (const auto& a : actions) {
            TAction* action = Actions->NewAction(a.Name, a.Name);
            action->Category = a.Category;
            action->SetImageIndex(a.Image);
            // The dialog shows the part of the hint before the bar, so each row's caption equals
            // the action's name and the tests can look for it.
            action->SetHint(String(a.Name) + u"|");
        }
        Bar = Window->Make<TToolBarEx>();
        Bar->SetParent(Window.get());
        AddToolBarActionButton(*Bar, *Actions->Actions(1));
        AddToolBarSeparator(*Bar);
        Window->Show();
    }
    void TearDown() override { Window.reset(); }
    // Writes a button without an action as "-", the form the model's layout uses for separators,
    // so that the two lists can be compared directly.
    std::vector<String> BarNames() const
    {
        std::vector<String> names;
        for (int i = 0; i < Bar->ButtonCount(); ++i)
            names.push_back(Bar->Buttons(i)->Action() ? Bar->Buttons(i)->Action()->Name : String(u"-"));
        return names;
    }

    std::unique_ptr<TForm> Window;
    // This and the bar are made through the window and are not freed here; neither may be used
    // once Window is reset.
    TActionList* Actions = nullptr;
    TToolBarEx* Bar = nullptr;
};

TEST_F(ToolBarCustomizeFormTest, ButtonsWorkOnTheListsAndOkRebuildsTheBar)
{
    TToolBarCustomizeForm form(Window.get(), *Actions, *Bar);
    form.Show();
    TListView& available = *form.AvailableListView;
    TListView& current = *form.CurrentListView;
    // Stops the test if the rows are not there, as the next check reads row 1.
    ASSERT_EQ(current.Items().Count(), 2);
    EXPECT_EQ(current.Items().Item(1)->Caption(), u"区切り");
    // The EditMove action (rank -1) heads the available list; the bar's own action is not offered.
    ASSERT_EQ(available.Items().Count(), 6);
    EXPECT_EQ(available.Items().Item(0)->Caption(), u"EditMoveTopAction");
    EXPECT_EQ(available.ItemIndex(), 0);

    // The plug-in action and the font action added after the bar's first row.
    current.SetItemIndex(0);
    // Row 5 is the last of the six offered, the plug-in's action.
    available.SetItemIndex(5);
    form.AddButton->Click();
    // The added row becomes the selection, so the next Add puts its action after the plug-in and
    // not after the first row again.
    EXPECT_EQ(current.ItemIndex(), 1);
    EXPECT_EQ(current.Items().Item(1)->Caption(), u"Plugins00112233445566778899aabbccddeeff");
    // With the plug-in's row gone five are left, and the font action is the last of them.
    available.SetItemIndex(4);
    EXPECT_EQ(available.Items().Item(4)->Caption(), u"ViewFontAction");
    form.AddButton->Click();
    // The separator moved up to the top, then the first row removed.
    current.SetItemIndex(3);
    // The rows are now open, plug-in, font and separator. The selection follows the moved row, so
    // three clicks take the separator from row 3 to row 0.
    form.MoveUpButton->Click();
    form.MoveUpButton->Click();
    form.MoveUpButton->Click();
    EXPECT_EQ(current.ItemIndex(), 0);
    EXPECT_FALSE(form.MoveUpButton->Enabled());
    // Takes away the separator, which is still the selected row.
    form.RemoveButton->Click();
    EXPECT_EQ(form.Model().Layout(),
              (std::vector<String>{u"FileOpenAction", u"Plugins00112233445566778899aabbccddeeff", u"ViewFontAction"}));

    form.OKButton->Click();
    // The bar itself is compared only after OK; up to here the checks looked at the dialog's lists
    // and model.
    EXPECT_EQ(BarNames(), form.Model().Layout());
    EXPECT_EQ(Bar->Buttons(1)->Style(), TToolButtonStyle::tbsButton) << "a plug-in's action: a plain button";
    EXPECT_EQ(Bar->Buttons(2)->Style(), TToolButtonStyle::tbsDropDown);
}

TEST_F(ToolBarCustomizeFormTest, AFullBarWithPicturesPaintsAndSettles)
{
    auto* images = Window->Make<TImageList>(16, 16);
    // The bitmaps are made compatible with the screen to have its colour format; a fresh memory DC
    // would give monochrome ones.
    HDC screen = ::GetDC(nullptr);
    // Sixty pictures cover the indexes 0 to 59, enough for the fixture's highest index, 56, and
    // for the remainders used below.
    for (int i = 0; i < 60; ++i) {
        HBITMAP b = ::CreateCompatibleBitmap(screen, 16, 16);
        images->AddMasked(b, 0xFF00FF);
        ::DeleteObject(b);
    }
    ::ReleaseDC(nullptr, screen);
    Bar->SetImages(images);
    for (int i = 0; i < 80; ++i) {
        TAction* action = Actions->NewAction(u"Extra" + IntToStr(i) + u"Action", u"x");
        action->Category = i % 2 ? u"Edit" : u"View";
        // Wraps round after 60 actions, so action 60 shares picture 0 with action 0.
        action->SetImageIndex(i % 60);
        action->SetHint(u"Extra|");
        if (i < 20)
            AddToolBarActionButton(*Bar, *action);
    }
    TToolBarCustomizeForm form(Window.get(), *Actions, *Bar);
    form.Show();
    ::UpdateWindow(form.Handle());
    // Handles messages until the queue is empty. A dialog that kept invalidating itself while
    // painting would keep this loop from ending.
    for (MSG msg; ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);)
        ::DispatchMessageW(&msg);
    // The fixture's two rows and the 20 actions put on the bar above; the other 60 are only on
    // offer.
    EXPECT_EQ(form.CurrentListView->Items().Count(), 22);
}

TEST_F(ToolBarCustomizeFormTest, CancelAfterResetLeavesTheBar)
{
    const std::vector<String> before = BarNames();
    {
        // The inner block destroys the dialog before the bar is compared, so its destruction is
        // covered too.
        TToolBarCustomizeForm form(Window.get(), *Actions, *Bar);
        form.Show();
        form.ResetButton->Click();
        // The default bar as far as this window has its actions.
        EXPECT_EQ(form.Model().Layout().front(), u"FileNewAction");
        // The list on screen must have been refilled from the model by the reset.
        EXPECT_EQ(form.CurrentListView->Items().Count(), static_cast<int>(form.Model().Current().size()));
        form.CancelButton->Click();
    }
    EXPECT_EQ(BarNames(), before);
    // Without an action list or without a bar the call returns false.
    EXPECT_FALSE(ExecuteToolBarCustomizeDialog(Window.get(), nullptr, Bar));
    EXPECT_FALSE(ExecuteToolBarCustomizeDialog(Window.get(), Actions, nullptr));
}

} // namespace
