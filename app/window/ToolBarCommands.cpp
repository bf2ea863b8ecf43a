// The View > Tool bars commands of an editor window.
#include "app/window/ToolBarCommands.h"

#include "app/common/FormLists.h"
#include "app/window/ActionBinding.h"
#include "app/common/TextHelpers.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemButtons.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/WindowMessages.h"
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

TToolBarCommandsUi& ToolBarCommandsUi()
{
    static TToolBarCommandsUi ui{
        [](HWND coolBar, UINT message, WPARAM index, REBARBANDINFOW* info) {
            return ::SendMessageW(coolBar, message, index, reinterpret_cast<LPARAM>(info));
        },
        {}};
    return ui;
}

namespace {

constexpr const char16_t* IconSizeActions[] = {u"ViewSmallIconsAction", u"ViewMediumIconsAction",
                                               u"ViewLargeIconsAction", u"ViewExtraLargeIconsAction"};

// The short hint of a marker button: its text, or for a titled marker on a bar without captions its
// title (a leading "|" dropped); tabs shown as spaces, the long hint empty.
String MarkerButtonHint(const TMarkerToolButton& button, bool captions)
{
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
    const TActionList& list = *FWindow.Actions();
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
    if (FToolBarsMenuItem || !FWindow.MenuBarControl())
        return FToolBarsMenuItem;
    const TAction* toolBars = FWindow.Action(u"ViewToolBarsAction");
    for (int b = 0; b < FWindow.MenuBarControl()->ButtonCount() && !FToolBarsMenuItem; ++b) {
        TPopupMenu* popup = FWindow.MenuBarControl()->Buttons(b)->DropdownMenu;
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
    FWindow.Popups().UpdateToolBarActions();

    // The plug-in band items follow the bar items, before the titles item; those of the last opening
    // (and the separator there) go first, so that nothing piles up.
    TMenuItem* menu = ToolBarsMenuItem();
    if (!menu)
        return;
    const TAction* titles = FWindow.Action(u"ViewToolBarTitlesAction");
    const auto isBarItem = [this](const TMenuItem* item) {
        const TAction* action = item->Action();
        for (const char16_t* name : {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                     u"ViewPluginsBarAction", u"ViewToolsBarAction"})
            if (action && action == FWindow.Action(name))
                return true;
        return false;
    };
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
    while (end > last + 1 && !menu->Items(last + 1)->Action()) {
        FWindow.FreeComponent(menu->Items(last + 1));
        --end;
    }
    FWindow.Popups().InsertPluginBandItems(menu, last + 1);
}

void TToolBarCommands::ViewToolBarTitlesActionExecute()
{
    FWindow.BarSettings().ToolBarTitles = FWindow.Action(u"ViewToolBarTitlesAction")->Checked();
    // The band-information hook gives each band its title, or none.
    for (TCoolBand* band : FDoor.DesignBands())
        band->SetStyle(band->Style());
    FWindow.WriteToolBarSettings();
}

void TToolBarCommands::ViewLockToolBarsActionExecute()
{
    const bool locked = FWindow.Action(u"ViewLockToolBarsAction")->Checked();
    TCoolBarEx& coolBar = *FWindow.CoolBarControl();
    if (!coolBar.HandleAllocated())
        return;
    const UINT size = DarkModeClasses::GetRebarBandInfoSize();
    const int count = static_cast<int>(::SendMessageW(coolBar.Handle(), RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = size;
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
    TToolBarEx& bar = *FWindow.ToolBar(TWindowBar::Macros);
    if (FWindow.Action(u"ViewMacrosBarLabelsAction")->Checked()) {
        bar.SetList(true);
        bar.SetShowCaptions(true);
    } else {
        bar.SetShowCaptions(false);
        bar.SetList(false);
    }
    FWindow.WriteToolBarSettings();
}

void TToolBarCommands::ViewMarkersBarTextActionExecute()
{
    TToolBarEx& bar = *FWindow.ToolBar(TWindowBar::Markers);
    const bool captions = FWindow.Action(u"ViewMarkersBarTextAction")->Checked();
    if (captions) {
        bar.SetList(true);
        bar.SetShowCaptions(true);
    } else {
        bar.SetShowCaptions(false);
        bar.SetList(false);
    }
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (auto* button = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)))
            button->Hint = MarkerButtonHint(*button, captions);
    FWindow.WriteToolBarSettings();
}

void TToolBarCommands::ViewSmallIconsActionExecute(TAction& sender)
{
    uint8_t size = 0;
    for (uint8_t i = 0; i < std::size(IconSizeActions); ++i)
        if (&sender == FWindow.Action(IconSizeActions[i]))
            size = i;
    for (uint8_t i = 0; i < std::size(IconSizeActions); ++i)
        FWindow.Action(IconSizeActions[i])->SetChecked(i == size);
    FWindow.BarSettings().ToolBarSize = size;
    FWindow.UpdateToolBarImages();
    FWindow.WriteToolBarSettings();
    FDoor.NotifyPlugins(WindowEvent::HE_ICONSIZECHANGED, 0);
}

void TToolBarCommands::ViewToolBarCustomizeActionExecute()
{
    TToolBarCommandsUi& ui = ToolBarCommandsUi();
    if (!ui.CustomizeDialog || !ui.CustomizeDialog(FWindow, *FWindow.Actions(), *FWindow.ToolBar(TWindowBar::Standard)))
        return;
    SaveToolBar(*FWindow.ToolBar(TWindowBar::Standard));
    FWindow.SetToolBarDropDownMenus();
    if (!ChildForms)
        return;
    for (TChildForm* window : *ChildForms) {
        if (window == &FWindow)
            continue;
        LoadToolBar(*window->Actions(), *window->ToolBar(TWindowBar::Standard));
        window->SetToolBarDropDownMenus();
    }
}
