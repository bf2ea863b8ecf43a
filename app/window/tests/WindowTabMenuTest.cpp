// The tab menu of a shown editor window under Wine: what it offers for a tab by its place, the
// window's keys beside its items, closing the other tabs (asked first, one Cancel closes none) and
// copying an untitled document's name.
#include "editor/input/NotePad.h"

#include "MenuKeysFixture.h"

#include "app/window/ChildForm.h"
#include "app/window/TabMenu.h"
#include "editor/input/Clipboard.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/ShortCuts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class WindowTabMenuTest : public MenuKeysFixture {
protected:
    void SetUp() override
    {
        MenuKeysFixture::SetUp();
        Window = NewShownWindow();
    }
    void AddTabs(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            Tabs.push_back(Documents.Add(*Window, name));
    }
    // Opens the menu's state for a tab as a right-click on it does, without the menu loop.
    void MenuFor(TMenuKeysDocument* document)
    {
        Window->TabMenu().SetDocument(AsEditorForm(document));
        Window->TabMenu().MenuPopup();
    }
    std::vector<bool> Enabled() const
    {
        std::vector<bool> enabled;
        const TMenuItem* root = Window->TabMenu().Menu()->Items();
        for (int i = 0; i < root->Count(); ++i)
            if (!root->Items(i)->IsLine())
                enabled.push_back(root->Items(i)->Enabled());
        return enabled;
    }
    TMenuItem* Item(int index) const { return Window->TabMenu().Menu()->Items()->Items(index); }
    int ActiveIndex() const { return Window->PageControl()->ActivePageIndex(); }

    TChildForm* Window = nullptr;
    std::vector<TMenuKeysDocument*> Tabs;
};

TEST_F(WindowTabMenuTest, TheMenuOffersWhatTheTabsPlaceAllows)
{
    // Items: save, close, others, left, right, 3 new groups, 2 group moves, next, prev, folder,
    // explorer, copy path, options.
    AddTabs({u""});
    MenuFor(Tabs[0]);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false, false, false, false, false, false, false, false,
                                            false, false, false, false, true, true}))
        << "one untitled tab";

    AddTabs({u"C:\\b.txt", u"C:\\c.txt"});
    Tabs[0]->Modified = true;
    MenuFor(Tabs[0]);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, false, true, true, true, true, false, false, true,
                                            false, false, false, true, true}))
        << "first of three, modified and untitled";
    MenuFor(Tabs[2]);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, true, false, true, true, true, false, false,
                                            false, true, true, true, true, true}))
        << "last of three";

    // The window's keys show beside the items, as they are when the menu opens.
    Window->Action(u"FileCloseAction")->SetShortCut(TextToShortCut(u"Ctrl+F4"));
    MenuFor(Tabs[1]);
    EXPECT_EQ(Item(1)->ShortCut(), TextToShortCut(u"Ctrl+F4"));
    EXPECT_EQ(Item(0)->ShortCut(), Window->Action(u"FileSaveAction")->ShortCut());
}

TEST_F(WindowTabMenuTest, ACancelWhileClosingTheOtherTabsClosesNone)
{
    AddTabs({u"a", u"b", u"c", u"d"});
    Tabs[0]->Modified = true;
    Tabs[2]->Modified = true;
    Tabs[2]->AllowClose = false;
    Window->TabMenu().CloseOthers(AsEditorForm(Tabs[1]));
    EXPECT_EQ(Documents.Log, (std::vector<String>{u"ask a", u"ask c"}));
    EXPECT_EQ(Window->PageCount(), 4);
}

TEST_F(WindowTabMenuTest, ClosingTheOtherTabsKeepsThisOneActiveAndFocused)
{
    const struct {
        const char* Name;
        void (TTabMenu::*Command)(TEditorForm*);
        int Clicked;
        std::vector<String> Log;
        int Left;
    } cases[] = {
        {"others", &TTabMenu::CloseOthers, 1, {u"ask a", u"free d", u"free c", u"free a"}, 1},
        {"right of the first", &TTabMenu::CloseRight, 0, {u"free d", u"free c", u"free b"}, 1},
        {"left of the third", &TTabMenu::CloseLeft, 2, {u"ask a", u"free b", u"free a"}, 2},
    };
    for (const auto& c : cases) {
        Tabs.clear();
        Documents.Log.clear();
        while (Window->PageCount() > 0)
            Documents.Free(Window->DocumentAt(0));
        Documents.Log.clear();
        AddTabs({u"a", u"b", u"c", u"d"});
        Tabs[0]->Modified = true;
        TMenuKeysDocument* clicked = Tabs[static_cast<size_t>(c.Clicked)];
        (Window->TabMenu().*c.Command)(AsEditorForm(clicked));
        EXPECT_EQ(Documents.Log, c.Log) << c.Name;
        EXPECT_EQ(Window->PageCount(), c.Left) << c.Name;
        EXPECT_EQ(Window->GetActiveEditor(), AsEditorForm(clicked)) << c.Name;
        EXPECT_GE(clicked->Focused, 1) << c.Name;
    }
}

TEST_F(WindowTabMenuTest, CopyPathGivesTheUntitledNameOfAnUntitledDocument)
{
    AddTabs({u"", u"C:\\named.txt"});
    Window->TabMenu().CopyPath(AsEditorForm(Tabs[0]));
    EXPECT_EQ(GetClipboardText(), u"無題");
    Window->TabMenu().CopyPath(AsEditorForm(Tabs[1]));
    EXPECT_EQ(GetClipboardText(), u"C:\\named.txt");
}

} // namespace
