// TChildForm: the item tool bars (Macros, Plugins, Tools) built from the dynamic actions, the icon
// size of the bars, the drop-down buttons of the Standard bar, and the clean-ups after dynamic
// actions were freed.
#include "app/shell/ImageLists.h"
#include "app/common/TextHelpers.h"
#include "app/window/ChildForm.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DynamicActions.h"
#include "app/window/ItemButtons.h"
#include "app/window/ViewRules.h"
#include "app/window/WindowPopups.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/CoolBar.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <algorithm>
#include <climits>

namespace {

void FreeAllButtons(TChildForm& window, TToolBar& bar)
{
    for (int i = bar.ButtonCount() - 1; i >= 0; --i)
        window.FreeComponent(bar.Buttons(i));
}

// A button appended at the end of an item bar, sized to its caption.
template <class T> T* AppendButton(TChildForm& window, TToolBar& bar, TAction* action, const String& caption, const String& hint)
{
    T* button = window.Make<T>();
    button->SetAction(action);
    button->SetCaption(caption);
    button->Hint = hint;
    button->AutoSize = true;
    button->PopupMenu = window.Popups().PopupMenu2(); // the item's own menu, not the bars' menu
    button->SetToolBar(&bar);
    return button;
}

String ItemCaption(const TAction& action) { return ReplaceTabsWithSpaces(EscapeMenuCaption(action.Caption())); }

// The bar's band takes the size of the buttons the bar holds now.
void FitBand(TCoolBarEx& coolBar, TToolBar& bar)
{
    if (TCoolBand* band = coolBar.FindBand(&bar))
        band->SetStyle(band->Style());
}

} // namespace

void TChildForm::BuildMacrosBar()
{
    FreeAllButtons(*this, *MacrosBar);
    for (int i = 0; i < ActionList->ActionCount(); ++i) {
        auto* action = dynamic_cast<TMacroAction*>(ActionList->Actions(i));
        if (!action || !action->Visible())
            continue;
        // A macro that begins a group on the bar has a separator before it (none at the bar's start).
        if ((action->BeginGroup == 1 || action->BeginGroup == 3) && MacrosBar->ButtonCount() > 0) {
            auto* separator = Make<TToolButton>();
            separator->SetStyle(TToolButtonStyle::tbsSeparator);
            separator->SetWidth(8);
            separator->SetToolBar(MacrosBar);
        }
        auto* button = AppendButton<TMacroToolButton>(*this, *MacrosBar, action, ItemCaption(*action),
                                                      ReplaceTabsWithSpaces(GetShortHint(action->Hint())) + u"|");
        button->FileName = action->FileName;
    }
    FitBand(*CoolBar, *MacrosBar);
}

void TChildForm::BuildPluginsBar()
{
    FreeAllButtons(*this, *PluginsBar);
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TPluginAction*>(ActionList->Actions(i)))
            AppendButton<TToolButton>(*this, *PluginsBar, action, EscapeMenuCaption(action->Caption()),
                                      GetShortHint(action->Hint()) + u"|");
    FitBand(*CoolBar, *PluginsBar);
}

void TChildForm::BuildToolsBar()
{
    FreeAllButtons(*this, *ToolsBar);
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TToolAction*>(ActionList->Actions(i)); action && action->Visible())
            AppendButton<TToolButton>(*this, *ToolsBar, action, EscapeMenuCaption(action->Caption()),
                                      GetShortHint(action->Hint()) + u"|");
    FitBand(*CoolBar, *ToolsBar);
}

void TChildForm::BuildToolBars()
{
    SetToolBarDropDownMenus();
    BuildPluginsBar();
    BuildToolsBar();
}

void TChildForm::SetToolBarDropDownMenus()
{
    // The drop-down menus are made with the popup menus; a button only gets one that exists.
    const auto popupNamed = [this](StringView name) -> TPopupMenu* {
        for (int i = 0; i < ComponentCount(); ++i)
            if (Components(i)->Name == name)
                return dynamic_cast<TPopupMenu*>(Components(i));
        return nullptr;
    };
    const struct {
        const char16_t* Action;
        const char16_t* Menu;
        const char16_t* Click; // what the button itself runs
    } drops[] = {
        {u"FileReloadAction", u"FileReloadPopupMenu", u"FileReloadAutoSelectAction"},
        {u"ViewModesAction", u"ViewModesPopupMenu", u"ViewModeCustomizeAction"},
        {u"ViewFontAction", u"ViewFontPopupMenu", u"ViewFontCustomizeAction"},
    };
    for (int i = 0; i < StandardBar->ButtonCount(); ++i) {
        TToolButton* button = StandardBar->Buttons(i);
        for (const auto& drop : drops) {
            TPopupMenu* menu = popupNamed(drop.Menu);
            if (!menu || button->Action() != Action(drop.Action))
                continue;
            button->DropdownMenu = menu;
            button->SetStyle(TToolButtonStyle::tbsDropDown);
            button->OnClick = [this, run = drop.Click](TToolButton&) {
                if (TAction* action = Action(run))
                    action->Execute();
            };
        }
    }
}

void TChildForm::UpdateToolBarImages()
{
    // The size follows the setting and the window's DPI unless the size is fixed.
    const int size = ToolBarImageSize(Bars.ToolBarSize, Bars.FixedSize, PixelsPerInch());
    const TButtonSize button = ToolBarButtonSize(size);
    // A new button size re-creates the bar's window: only when it changes.
    // The new window goes back into its band, and comes up shown: a bar whose band is hidden is
    // hidden again.
    for (TToolBarEx* bar : {StandardBar, MacrosBar, MarkersBar, PluginsBar, ToolsBar}) {
        if (bar->ButtonWidth() == button.Width && bar->ButtonHeight() == button.Height)
            continue;
        const bool wasShown = bar->HandleAllocated() && ::IsWindowVisible(bar->Handle());
        bar->SetButtonWidth(button.Width);
        bar->SetButtonHeight(button.Height);
        if (TCoolBand* band = CoolBar->FindBand(bar))
            band->SetControl(bar);
        if (!wasShown && bar->HandleAllocated())
            ::ShowWindow(bar->Handle(), SW_HIDE);
    }
    if (TSharedImageLists* images = ChildFormHost ? ChildFormHost->ImageLists() : nullptr) {
        for (TToolBarEx* bar : {StandardBar, MacrosBar, PluginsBar, ToolsBar}) {
            bar->SetImages(&images->Normal(size));
            bar->SetDisabledImages(&images->Grey(size));
        }
        MarkersBar->SetImages(&images->Marker(size));
        MarkersBar->SetDisabledImages(nullptr);
    }
    BuildMacrosBar();
}

void TChildForm::FreeUnusedToolButtons()
{
    bool freed = false;
    for (int i = StandardBar->ButtonCount() - 1; i >= 0; --i) {
        TToolButton* button = StandardBar->Buttons(i);
        if (button->Style() != TToolButtonStyle::tbsSeparator && (!button->Action() || button->ImageIndex() < 0)) {
            button->Owner()->FreeComponent(button); // the bar owns its buttons
            freed = true;
        }
    }
    if (freed)
        StandardBar->Invalidate();
}

void TChildForm::FreeBuiltPopupItems()
{
    // Items whose action was freed with its item: last first, sub-items before their item. Lines and
    // submenu headers never had an action and stay.
    std::function<void(TMenuItem&)> sweep = [&](TMenuItem& parent) {
        for (int i = parent.Count() - 1; i >= 0; --i) {
            TMenuItem* item = parent.Items(i);
            const bool header = item->Count() > 0;
            sweep(*item);
            // Freed through its own owner (the menu, or this window for generated items).
            if (item->Tag == 0 && !item->Action() && !item->IsLine() && !header && !item->OnClick && item->Owner())
                item->Owner()->FreeComponent(item);
        }
    };
    if (PopupMenuControl)
        sweep(*PopupMenuControl->Items());
}

int TChildForm::GetNextMarkerColor(int defaultColor)
{
    std::vector<int> kinds;
    for (int i = 0; i < MarkersBar->ButtonCount(); ++i)
        if (auto* button = dynamic_cast<TMarkerToolButton*>(MarkersBar->Buttons(i)))
            kinds.push_back(button->Kind);
    return NextMarkerColor(defaultColor, kinds);
}
