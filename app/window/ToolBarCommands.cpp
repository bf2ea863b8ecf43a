// The View > Tool bars commands of an editor window.
#include "app/window/ToolBarCommands.h"

#include "app/window/ActionBinding.h"
#include "app/window/ChildFormHost.h"
#include "app/common/TextHelpers.h"
#include "app/window/ItemButtons.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowPopups.h"
#include "base/Format.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "ui/controls/CoolBar.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/ToolBarEx.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

// Connects the tool-bar actions of one window to the code that changes its bars. Bind ties action
// names to methods, which read an action's Checked state as it stands, or the sender, and change
// the bars through FParts. For titles, bar texts and icon sizes FDoor then writes the settings.
// Opening the submenu rebuilds its plug-in items inside the menu item that ToolBarsMenuItem finds
// and keeps. Locking talks to the bands through the replaceable function returned here.
TToolBarCommandsUi& ToolBarCommandsUi()
{
    static TToolBarCommandsUi ui{
        [](HWND coolBar, UINT message, WPARAM index, REBARBANDINFOW* info) {
            return ::SendMessageW(coolBar, message, index, reinterpret_cast<LPARAM>(info));
        }};
    return ui;
}

namespace {

// A name's place in this array is the value stored as ToolBarSize, 0 to 3, so reordering the names
// would change what a saved size means.
constexpr const char16_t* IconSizeActions[] = {u"ViewSmallIconsAction", u"ViewMediumIconsAction",
                                               u"ViewLargeIconsAction", u"ViewExtraLargeIconsAction"};

// The short hint of a marker button: its text, or for a titled marker on a bar without captions its
// title (a leading "|" dropped); tabs shown as spaces, the long hint empty.
String MarkerButtonHint(const TMarkerToolButton& button, bool captions)
{
    // With captions off, the title "|Notes" gives the hint "Notes|"; only the first bar is
    // dropped. With captions on, the same button gets its Text.
    String text = button.Text;
    if ((button.Flags & MarkerFlag::Titled) && !captions) {
        text = button.Title;
        if (!text.empty() && text[0] == u'|')
            text.erase(0, 1);
    }
    return Format(u"%s|", {ReplaceTabsWithSpaces(text)});
}

} // namespace

void TToolBarCommands::Bind()
{
    // The handlers capture this, so the object has to outlive any run of the actions bound here.
    const TActionList& list = *FParts.ActionList;
    BindAction(list, u"ViewToolBarsAction", [this] { ViewToolBarsActionExecute(); });
    BindAction(list, u"ViewToolBarTitlesAction", [this] { ViewToolBarTitlesActionExecute(); });
    BindAction(list, u"ViewLockToolBarsAction", [this] { ViewLockToolBarsActionExecute(); });
    BindAction(list, u"ViewMacrosBarLabelsAction", [this] { ViewMacrosBarLabelsActionExecute(); });
    BindAction(list, u"ViewMarkersBarTextAction", [this] { ViewMarkersBarTextActionExecute(); });
    for (const char16_t* name : IconSizeActions)
        BindAction(list, name, [this](TAction& sender) { ViewSmallIconsActionExecute(sender); });
    BindAction(list, u"ViewToolBarCustomizeAction", [this] { ViewToolBarCustomizeActionExecute(); });
}

TMenuItem* TToolBarCommands::ToolBarsMenuItem()
{
    // A found item is kept; after a search without success the next call searches again.
    if (FToolBarsMenuItem || !FParts.MenuBar)
        return FToolBarsMenuItem;
    const TAction* toolBars = FParts.Action(u"ViewToolBarsAction");
    for (int b = 0; b < FParts.MenuBar->ButtonCount() && !FToolBarsMenuItem; ++b) {
        TPopupMenu* popup = FParts.MenuBar->Buttons(b)->DropdownMenu;
        TMenuItem* items = popup ? popup->Items() : nullptr;
        for (int i = 0; items && i < items->Count(); ++i)
            if (items->Items(i)->Action() == toolBars)
                FToolBarsMenuItem = items->Items(i);
    }
    return FToolBarsMenuItem;
}

void TToolBarCommands::ViewToolBarsActionExecute()
{
    Application().ProcessMessages();
    FPopups.UpdateToolBarActions();

    // The plug-in band items follow the bar items, before the titles item; those of the last opening
    // (and the separator there) go first, so that nothing piles up.
    TMenuItem* menu = ToolBarsMenuItem();
    if (!menu)
        return;
    const TAction* titles = FParts.Action(u"ViewToolBarTitlesAction");
    const auto isBarItem = [this](const TMenuItem* item) {
        // The null test keeps an item without an action, such as a plug-in band item, from
        // counting as a bar item should a name have no action here.
        const TAction* action = item->Action();
        for (const char16_t* name : {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                     u"ViewPluginsBarAction", u"ViewToolsBarAction"})
            if (action && action == FParts.Action(name))
                return true;
        return false;
    };
    // These become the places of the last bar item above the titles item and of the titles item
    // itself; if either is not found, the menu is left as it is.
    int last = -1, end = -1;
    for (int i = 0; i < menu->Count(); ++i) {
        if (isBarItem(menu->Items(i)))
            last = i;
        if (menu->Items(i)->Action() == titles) {
            end = i;
            break;
        }
    }
    if (last < 0 || end < 0)
        return;
    // Freeing an item moves the later ones up, so the index stays at last + 1 and end comes down.
    // With the last bar item at 4, two old band items, a separator and the titles item at 8, three
    // items go and end falls to 5. An item with an action stops the loop.
    while (end > last + 1 && !menu->Items(last + 1)->Action()) {
        FParts.Form->FreeComponent(menu->Items(last + 1));
        --end;
    }
    FPopups.InsertPluginBandItems(menu, last + 1);
}

void TToolBarCommands::ViewToolBarTitlesActionExecute()
{
    // The new value has to be in place before the loop: each band gets the style it already has,
    // which only serves to pass it through the hook again.
    FDoor.BarSettings().ToolBarTitles = FParts.Action(u"ViewToolBarTitlesAction")->Checked();
    // The band-information hook gives each band its title, or none.
    for (TCoolBand* band : FDoor.DesignBands())
        band->SetStyle(band->Style());
    FDoor.WriteToolBarSettings();
}

void TToolBarCommands::ViewLockToolBarsActionExecute()
{
    const bool locked = FParts.Action(u"ViewLockToolBarsAction")->Checked();
    TCoolBarEx& coolBar = *FParts.CoolBar;
    if (!coolBar.HandleAllocated())
        return;
    const UINT size = DarkModeClasses::GetRebarBandInfoSize();
    const int count = static_cast<int>(::SendMessageW(coolBar.Handle(), RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = size;
        // Reading and writing use the same mask, so a band's child window, sizes and other style
        // bits go back as they were read.
        info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
        ToolBarCommandsUi().SendBandInfo(coolBar.Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(i), &info);
        if (locked) {
            info.fStyle |= RBBS_NOGRIPPER;
            info.fStyle &= ~static_cast<UINT>(RBBS_GRIPPERALWAYS);
        } else {
            info.fStyle |= RBBS_GRIPPERALWAYS;
            info.fStyle &= ~static_cast<UINT>(RBBS_NOGRIPPER);
        }
        ToolBarCommandsUi().SendBandInfo(coolBar.Handle(), RB_SETBANDINFOW, static_cast<WPARAM>(i), &info);
    }
}

void TToolBarCommands::ViewMacrosBarLabelsActionExecute()
{
    TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Macros);
    // List mode goes on before the captions and off after them, so that captions are never
    // switched on here without list mode.
    if (FParts.Action(u"ViewMacrosBarLabelsAction")->Checked()) {
        bar.SetList(true);
        bar.SetShowCaptions(true);
    } else {
        bar.SetShowCaptions(false);
        bar.SetList(false);
    }
    FDoor.WriteToolBarSettings();
}

void TToolBarCommands::ViewMarkersBarTextActionExecute()
{
    TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    const bool captions = FParts.Action(u"ViewMarkersBarTextAction")->Checked();
    if (captions) {
        bar.SetList(true);
        bar.SetShowCaptions(true);
    } else {
        bar.SetShowCaptions(false);
        bar.SetList(false);
    }
    // The hint depends on whether captions show, so each marker button gets a new one; other kinds
    // of button keep theirs.
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (auto* button = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)))
            button->Hint = MarkerButtonHint(*button, captions);
    FDoor.WriteToolBarSettings();
}

void TToolBarCommands::ViewSmallIconsActionExecute(TAction& sender)
{
    // The sender's place in the array is the size: ViewLargeIconsAction gives 2. A sender not
    // among the four would leave 0.
    uint8_t size = 0;
    for (uint8_t i = 0; i < std::size(IconSizeActions); ++i)
        if (&sender == FParts.Action(IconSizeActions[i]))
            size = i;
    for (uint8_t i = 0; i < std::size(IconSizeActions); ++i)
        FParts.Action(IconSizeActions[i])->SetChecked(i == size);
    // The size is stored before the images are updated, and the plug-ins hear of it last.
    FDoor.BarSettings().ToolBarSize = size;
    FDoor.UpdateToolBarImages();
    FDoor.WriteToolBarSettings();
    FDoor.NotifyPlugins(WindowEvent::HE_ICONSIZECHANGED, 0);
}

void TToolBarCommands::ViewToolBarCustomizeActionExecute()
{
    // Without a program, or when the dialog answers false, nothing is saved.
    IWindowProgram* program = WindowServices().Program;
    if (!program || !program->ExecuteToolBarCustomize(*FParts.Form, *FParts.ActionList, *FParts.ToolBar(TWindowBar::Standard)))
        return;
    SaveToolBar(*FParts.ToolBar(TWindowBar::Standard));
    FDoor.StandardBarSaved();
}
