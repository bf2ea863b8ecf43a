// The chevron menus of a shown editor window under Wine: the cut-off buttons of a narrowed bar,
// separators, drop-downs as filled sub-menus, marker entries with their checks and captions, the
// entry limit, and the menu bar's menus lent to the chevron menu and given back.
#include "editor/input/NotePad.h"

#include "MenuKeysFixture.h"

#include "app/window/ChevronMenus.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemButtons.h"
#include "app/window/ToolBarLayout.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test starts with one shown editor window. It puts buttons on a bar, narrows the bar with
// SetBounds, calls Build for that bar and reads the entries under the chevron menu's root. All
// builders fill the same root, so what a test reads is the result of the last Build. Tests that
// measure buttons they have just added process messages first, then take the cut position from the
// buttons' bounds.
class WindowChevronTest : public MenuKeysFixture {
protected:
    void SetUp() override
    {
        MenuKeysFixture::SetUp();
        Window = NewShownWindow();
    }

    // Asked for at each use, so it shows whatever the latest Build, Update or hand-back left
    // there.
    TMenuItem* Root() const { return Window->ChevronMenus().Menu()->Items(); }
    // A bar hidden by default, shown as the user shows it before pressing its chevron.
    TToolBar& ShownBar(TToolBar* bar) const
    {
        // Visibility is set on the band that holds the bar, not on the bar itself.
        Window->CoolBarControl()->FindBand(bar)->SetVisible(true);
        return *bar;
    }
    std::vector<String> Captions() const
    {
        std::vector<String> captions;
        for (int i = 0; i < Root()->Count(); ++i)
            captions.push_back(Root()->Items(i)->Caption());
        return captions;
    }

    TChildForm* Window = nullptr;
};

TEST_F(WindowChevronTest, TheStandardBarListsItsButtonsFromTheFirstOneCutOff)
{
    // The default layout (the test has no settings file to load it from).
    TToolBar& bar = *Window->ToolBar(TWindowBar::Standard);
    // A dash in the layout becomes a separator, and a name that yields no action for this window
    // is skipped.
    for (const String& slot : DefaultToolBarButtons()) {
        if (slot == u"-")
            AddToolBarSeparator(bar);
        else if (TAction* action = FindToolBarAction(*Window->Actions(), slot))
            AddToolBarActionButton(bar, *action);
    }
    // Six buttons leave at least two uncut when the last four are cut off further down.
    ASSERT_GE(bar.ButtonCount(), 6);
    // The summed widths serve as the right edge of the last button, which makes the one-pixel
    // boundary below exact.
    int total = 0;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        total += bar.Buttons(i)->BoundsRect().Width();

    // Wide enough for every button: nothing to list.
    bar.SetBounds(bar.Left(), bar.Top(), total, bar.Height());
    Window->ChevronMenus().Build(TWindowBar::Standard);
    EXPECT_EQ(Root()->Count(), 0);

    // One pixel less: the button that no longer fits is listed, and only it.
    bar.SetBounds(bar.Left(), bar.Top(), total - 1, bar.Height());
    Window->ChevronMenus().Build(TWindowBar::Standard);
    ASSERT_EQ(Root()->Count(), 1);
    // Comparing the action, not the caption, shows that the entry runs the same command as its
    // button.
    EXPECT_EQ(Root()->Items(0)->Action(), bar.Buttons(bar.ButtonCount() - 1)->Action());

    // The bar ends inside its fourth button from the end: it and everything after it, separators as
    // lines, in bar order.
    const int first = bar.ButtonCount() - 4;
    // One pixel short of that button's right edge cuts it off while its left neighbour still fits.
    // With ten buttons, first is 6 and the entries stand for buttons 6 to 9.
    bar.SetBounds(bar.Left(), bar.Top(), bar.Buttons(first)->BoundsRect().Right - 1, bar.Height());
    Window->ChevronMenus().Build(TWindowBar::Standard);
    ASSERT_EQ(Root()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        TToolButton* button = bar.Buttons(first + i);
        TMenuItem* item = Root()->Items(i);
        if (button->Style() == TToolButtonStyle::tbsSeparator) {
            EXPECT_EQ(item->Caption(), u"-") << i;
            EXPECT_EQ(item->Hint(), u" ") << i;
        } else {
            EXPECT_EQ(item->Action(), button->Action()) << i;
            EXPECT_EQ(item->Caption(), button->Action()->Caption()) << i;
        }
    }
}

TEST_F(WindowChevronTest, ADropDownButtonBecomesASubMenuFilledAsTheDropDownOpens)
{
    TToolBar& bar = *Window->ToolBar(TWindowBar::Standard);
    TPopupMenu* dropdown = Window->Make<TPopupMenu>();
    TAction* slot = Window->Action(u"ViewFont1Action");
    int opened = 0;
    // The handler refills the menu at each opening and puts the running count in the last caption.
    // "Slot &1" below therefore proves that the entries come from the first run.
    dropdown->OnPopup = [&](TPopupMenu& menu) {
        ++opened;
        // Without clearing, a second opening would add its three items to the old ones.
        menu.Items()->Clear();
        menu.Items()->NewSubItem(u"", slot);
        menu.Items()->NewSubItem(u"-")->SetHint(u" ");
        menu.Items()->NewSubItem(u"Slot &" + String(1, static_cast<char16_t>(u'0' + opened)));
    };
    TToolButton* button = Window->Make<TToolButton>();
    button->SetAction(Window->Action(u"ViewFontAction"));
    button->SetStyle(TToolButtonStyle::tbsDropDown);
    button->DropdownMenu = dropdown;
    button->SetToolBar(&bar);
    // The button needs its place on the bar before its left edge can be used to cut it off.
    Application().ProcessMessages();
    bar.SetBounds(bar.Left(), bar.Top(), button->BoundsRect().Left + 1, bar.Height());

    Window->ChevronMenus().Build(TWindowBar::Standard);
    ASSERT_EQ(Root()->Count(), 1);
    TMenuItem* entry = Root()->Items(0);
    EXPECT_EQ(entry->Action(), nullptr) << "a sub-menu runs no command";
    // Build itself runs the drop-down's OnPopup, exactly once; nobody has opened the menu.
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(entry->Count(), 3);
    EXPECT_EQ(entry->Items(0)->Action(), slot);
    EXPECT_EQ(entry->Items(1)->Caption(), u"-");
    EXPECT_EQ(entry->Items(2)->Caption(), u"Slot &1");
}

TEST_F(WindowChevronTest, MarkerEntriesShowTheirMarkersStateAndFollowItsChanges)
{
    TToolBar& bar = ShownBar(Window->ToolBar(TWindowBar::Markers));
    // The third row has an empty caption and a text with an ampersand and a tab, so its entry can
    // only be named from Text. The last row's text is a lone dash, which a menu would normally
    // draw as a line. The first row stays in view and must not be listed.
    const struct {
        const char16_t* Caption;
        const char16_t* Text;
        uint8_t Flags;
        bool Separator;
    } buttons[] = {
        {u"first", u"first", MarkerFlag::Enabled, false},
        {u"", u"", 0, true},
        {u"", u"to&do\there", MarkerFlag::Enabled, false},
        {u"off", u"off", 0, false},
        {u"-", u"-", MarkerFlag::Enabled, false},
    };
    std::vector<TMarkerToolButton*> made;
    int clicked = 0;
    for (const auto& b : buttons) {
        auto* button = Window->Make<TMarkerToolButton>();
        if (b.Separator) {
            button->SetStyle(TToolButtonStyle::tbsSeparator);
            // A width of its own gives the separator an inside for the bar to end in.
            button->SetWidth(8);
        }
        button->SetCaption(b.Caption);
        button->Text = b.Text;
        button->Flags = b.Flags;
        button->Hint = String(u"hint ") + b.Text;
        button->OnClick = [&](TToolButton&) { ++clicked; };
        button->SetToolBar(&bar);
        made.push_back(button);
    }
    Application().ProcessMessages();
    // The bar ends inside the separator: the separator and every later button.
    bar.SetBounds(bar.Left(), bar.Top(), made[1]->BoundsRect().Right - 1, bar.Height());
    Window->ChevronMenus().Build(TWindowBar::Markers);
    // The ampersand is doubled so that it shows instead of marking an access key, and the tab,
    // which would start the shortcut column of a menu item, becomes a space. The lone dash gets a
    // zero-width space behind it, which keeps it from being a line.
    EXPECT_EQ(Captions(), (std::vector<String>{u"-", u"to&&do here", u"off", u"-\u200B"}));
    ASSERT_EQ(Root()->Count(), 4);
    // Entry 0 is the separator, so entry 1 belongs to made[2], entry 2 to made[3] and entry 3 to
    // made[4].
    auto* todo = dynamic_cast<TMarkerMenuItem*>(Root()->Items(1));
    auto* off = dynamic_cast<TMarkerMenuItem*>(Root()->Items(2));
    auto* dash = dynamic_cast<TMarkerMenuItem*>(Root()->Items(3));
    ASSERT_TRUE(todo && off && dash);
    EXPECT_FALSE(Root()->Items(3)->IsLine()) << "a marker captioned \"-\" is an entry, not a line";
    EXPECT_TRUE(todo->Checked());
    EXPECT_FALSE(off->Checked());
    EXPECT_TRUE(dash->Checked());
    EXPECT_EQ(todo->Button(), made[2]);
    // The hint keeps the raw text; only the caption is escaped.
    EXPECT_EQ(todo->Hint(), u"hint to&do\there");
    todo->Click();
    EXPECT_EQ(clicked, 1) << "an entry clicks its button";

    // The two markers swap states. Update changes the existing entries in place, so the pointers
    // taken after Build stay good.
    made[2]->Flags = 0;
    made[3]->Flags = MarkerFlag::Enabled;
    Window->ChevronMenus().Update();
    EXPECT_FALSE(todo->Checked());
    EXPECT_TRUE(off->Checked());
    // A marker that is switched off loses its check mark but can still be chosen.
    EXPECT_TRUE(todo->Enabled());

    // A button freed while its entry lives leaves the entry without it.
    Window->FreeComponent(made[3]);
    EXPECT_EQ(off->Button(), nullptr);
    // Nothing is asserted after this call: it has to get past an entry whose Button is now null.
    Window->ChevronMenus().Update();
}

TEST_F(WindowChevronTest, ItemBarsListAtMost256EntriesBesideTheirSeparators)
{
    TToolBar& bar = ShownBar(Window->ToolBar(TWindowBar::Tools));
    TAction* action = Window->Action(u"ToolsAction");
    for (int i = 0; i < 300; ++i) {
        TToolButton* button = Window->Make<TToolButton>();
        // Separators fall at 10, 60, 110, 160, 210 and 260, which leaves 294 command buttons. The
        // 256th of these is at 261, after all six separators. If separators counted towards the
        // limit, the list would end at 255 with 251 entries and 5 lines.
        if (i % 50 == 10) {
            button->SetStyle(TToolButtonStyle::tbsSeparator);
            button->SetWidth(8);
        } else {
            button->SetAction(action);
        }
        button->SetToolBar(&bar);
    }
    Application().ProcessMessages();
    // A bar one pixel wide cuts off even its first button.
    bar.SetBounds(bar.Left(), bar.Top(), 1, bar.Height());
    Window->ChevronMenus().Build(TWindowBar::Tools);
    int entries = 0, lines = 0;
    for (int i = 0; i < Root()->Count(); ++i)
        (Root()->Items(i)->IsLine() ? lines : entries) += 1;
    EXPECT_EQ(entries, 256);
    EXPECT_EQ(lines, 6) << "the separators before the 257th entry";

    // The Standard bar has no limit: the same buttons there are all listed.
    TToolBar& standard = *Window->ToolBar(TWindowBar::Standard);
    for (int i = 0; i < 300; ++i) {
        TToolButton* button = Window->Make<TToolButton>();
        button->SetAction(action);
        button->SetToolBar(&standard);
    }
    Application().ProcessMessages();
    standard.SetBounds(standard.Left(), standard.Top(), 1, standard.Height());
    Window->ChevronMenus().Build(TWindowBar::Standard);
    // The buttons share one action and are still listed one by one. The count is a lower bound
    // because the bar may hold buttons of its own.
    EXPECT_GE(Root()->Count(), 300);
}

TEST_F(WindowChevronTest, TheMenuBarLendsItsMenusAndGetsThemBackWithoutDuplicates)
{
    TToolBar& bar = *Window->ToolBar(TWindowBar::Menu);
    const int buttons = bar.ButtonCount();
    ASSERT_EQ(buttons, 8);
    std::vector<TPopupMenu*> menus;
    // The item pointers are noted before the first Build. Comparing them later tells a moved item
    // from a copy with the same caption.
    std::vector<std::vector<TMenuItem*>> items;
    for (int i = 0; i < buttons; ++i) {
        menus.push_back(bar.Buttons(i)->DropdownMenu);
        ASSERT_NE(menus.back(), nullptr);
        items.emplace_back();
        for (int k = 0; k < menus.back()->Items()->Count(); ++k)
            items.back().push_back(menus.back()->Items()->Items(k));
    }
    // The last two menus (Window and Help) are cut off.
    bar.SetBounds(bar.Left(), bar.Top(), bar.Buttons(buttons - 2)->BoundsRect().Left + 1, bar.Height());
    // The second round builds while the menus are already lent. They must be taken back first, or
    // the entries would come out empty or doubled.
    for (int round = 0; round < 2; ++round) {
        Window->ChevronMenus().Build(TWindowBar::Menu);
        ASSERT_EQ(Root()->Count(), 2) << round;
        for (int m = 0; m < 2; ++m) {
            TMenuItem* entry = Root()->Items(m);
            // With eight buttons, entries 0 and 1 stand for buttons 6 and 7.
            const int i = buttons - 2 + m;
            EXPECT_EQ(entry->Caption(), bar.Buttons(i)->Caption());
            EXPECT_EQ(menus[static_cast<size_t>(i)]->Items()->Count(), 0) << "lent, not copied";
            ASSERT_EQ(entry->Count(), static_cast<int>(items[static_cast<size_t>(i)].size()));
            for (int k = 0; k < entry->Count(); ++k)
                EXPECT_EQ(entry->Items(k), items[static_cast<size_t>(i)][static_cast<size_t>(k)]) << round;
        }
    }
    // A lent menu opened from its button (the bar wide again) has its items back before it shows.
    TPopupMenu& help = *menus[static_cast<size_t>(buttons - 1)];
    // Calling the handler directly stands for opening the menu from its button.
    help.OnPopup(help);
    EXPECT_EQ(help.Items()->Count(), static_cast<int>(items.back().size()));
    // Opening one lent menu empties the whole chevron menu, so the Window entry is gone along with
    // Help.
    EXPECT_EQ(Root()->Count(), 0);
    // Lends the menus again, so that the next Build has something to give back.
    Window->ChevronMenus().Build(TWindowBar::Menu);
    ASSERT_EQ(Root()->Count(), 2);
    // Any other builder gives the menus back, in their order.
    Window->ChevronMenus().Build(TWindowBar::Standard);
    // All eight menus are checked, so items handed to the wrong one would show too.
    for (int i = 0; i < buttons; ++i) {
        ASSERT_EQ(menus[static_cast<size_t>(i)]->Items()->Count(), static_cast<int>(items[static_cast<size_t>(i)].size()));
        for (int k = 0; k < menus[static_cast<size_t>(i)]->Items()->Count(); ++k)
            EXPECT_EQ(menus[static_cast<size_t>(i)]->Items()->Items(k), items[static_cast<size_t>(i)][static_cast<size_t>(k)]);
    }
}

} // namespace
