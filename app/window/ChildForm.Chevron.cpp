// TChildForm: the chevron menu of a cool-bar band, listing the buttons that its narrowed bar cannot
// show; the menu bar lends its menus to it until the next opening.
#include "app/window/ChildForm.h"

#include "app/window/ChevronRules.h"
#include "app/window/ItemButtons.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <vector>

namespace {

// The buttons of the bar from the first one cut off to the end; none when all fit.
std::vector<TToolButton*> CutOffButtons(TToolBar& bar)
{
    std::vector<TChevronButton> widths;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        TToolButton* button = bar.Buttons(i);
        widths.push_back({button->Visible() ? button->BoundsRect().Width() : 0, button->Visible()});
    }
    std::vector<TToolButton*> taken;
    const int first = FirstCutOffButton(bar.Width(), widths);
    if (first >= 0)
        for (int i = first; i < bar.ButtonCount(); ++i)
            taken.push_back(bar.Buttons(i));
    return taken;
}

} // namespace

TMenuItem* TChildForm::AddChevronItem(TMenuItem* parent, TAction* action, const String& caption)
{
    TMenuItem* item = Make<TMenuItem>();
    SetUpMenuItem(*item, caption, action);
    (parent ? parent : ChevronPopupMenu->Items())->Add(item);
    return item;
}

void TChildForm::AddChevronSeparator() { AddChevronItem(nullptr, nullptr, u"-"); }

void TChildForm::FillChevronDropdown(TMenuItem* entry, TToolButton& button)
{
    // The button's drop-down becomes a filled sub-menu, refreshed as the drop-down would be.
    entry->SetAction(nullptr);
    entry->OnClick = nullptr;
    TPopupMenu* dropdown = button.DropdownMenu;
    if (dropdown->OnPopup)
        dropdown->OnPopup(*dropdown);
    for (int i = 0; i < dropdown->Items()->Count(); ++i) {
        TMenuItem* source = dropdown->Items()->Items(i);
        TMenuItem* item = AddChevronItem(entry, source->Action(), source->Caption());
        item->SetHint(source->Hint());
        item->OnClick = source->OnClick;
    }
}

void TChildForm::BuildButtonChevronMenu(TToolBar& bar, int limit)
{
    ClearChevronMenu(ChevronPopupMenu->Items());
    int count = 0;
    for (TToolButton* button : CutOffButtons(bar)) {
        if (button->Style() == TToolButtonStyle::tbsSeparator || button->Style() == TToolButtonStyle::tbsDivider) {
            AddChevronSeparator();
            continue;
        }
        if (limit > 0 && count == limit)
            break;
        ++count;
        String caption;
        if (&bar == MacrosBar) {
            const auto* macro = dynamic_cast<const TMacroToolButton*>(button);
            caption = MacroChevronCaption(button->Caption(), macro ? StringView(macro->FileName) : StringView());
        }
        TMenuItem* entry = AddChevronItem(nullptr, button->Action(), caption);
        if (button->DropdownMenu)
            FillChevronDropdown(entry, *button);
    }
}

void TChildForm::BuildMenuBarChevronMenu()
{
    ClearChevronMenu(ChevronPopupMenu->Items());
    for (TToolButton* button : CutOffButtons(*MenuBar)) {
        if (TMenuItem* item = button->MenuItem) {
            // A top-level menu is lent with everything under it and comes back at the next clearing.
            ChevronLentMenus[item] = item->Parent();
            if (item->Parent())
                item->Parent()->Remove(item);
            ChevronPopupMenu->Items()->Add(item);
        } else if (TPopupMenu* dropdown = button->DropdownMenu) {
            // A menu shown as a drop-down lends its items to an entry named like the button.
            TMenuItem* entry = AddChevronItem(nullptr, nullptr, button->Caption());
            ChevronLentDropdowns[entry] = dropdown->Items();
            while (dropdown->Items()->Count() > 0) {
                TMenuItem* lent = dropdown->Items()->Items(0);
                dropdown->Items()->Delete(0);
                entry->Add(lent);
            }
            // Opening the entry refreshes the menu's states as opening the drop-down does.
            entry->OnClick = [dropdown](TMenuItem&) {
                if (dropdown->OnPopup)
                    dropdown->OnPopup(*dropdown);
            };
        } else if (TAction* action = button->Action()) {
            AddChevronItem(nullptr, action, {});
        }
    }
}

void TChildForm::BuildStandardBarChevronMenu() { BuildButtonChevronMenu(*StandardBar, 0); }
void TChildForm::BuildMacrosBarChevronMenu() { BuildButtonChevronMenu(*MacrosBar, ChevronItemLimit); }
void TChildForm::BuildPluginsBarChevronMenu() { BuildButtonChevronMenu(*PluginsBar, ChevronItemLimit); }
void TChildForm::BuildToolsBarChevronMenu() { BuildButtonChevronMenu(*ToolsBar, ChevronItemLimit); }

void TChildForm::BuildMarkersBarChevronMenu()
{
    ClearChevronMenu(ChevronPopupMenu->Items());
    int count = 0;
    for (TToolButton* button : CutOffButtons(*MarkersBar)) {
        if (button->Style() == TToolButtonStyle::tbsSeparator || button->Style() == TToolButtonStyle::tbsDivider) {
            AddChevronSeparator();
            continue;
        }
        if (count == ChevronItemLimit)
            break;
        ++count;
        TMarkerMenuItem* entry = Make<TMarkerMenuItem>();
        if (auto* marker = dynamic_cast<TMarkerToolButton*>(button)) {
            entry->SetCaption(MarkerChevronCaption(marker->Caption(), marker->Text));
            entry->SetChecked((marker->Flags & MarkerFlag::Enabled) != 0);
            entry->SetButton(marker);
        }
        entry->SetHint(button->Hint);
        if (button->OnClick)
            entry->OnClick = [click = button->OnClick, button](TMenuItem&) { click(*button); };
        ChevronPopupMenu->Items()->Add(entry);
    }
}

void TChildForm::ClearChevronMenu(TMenuItem* item)
{
    for (int i = item->Count() - 1; i >= 0; --i) {
        TMenuItem* sub = item->Items(i);
        if (!sub->Visible())
            continue;
        if (const auto lent = ChevronLentMenus.find(sub); lent != ChevronLentMenus.end()) {
            // A top-level menu goes back to the end of its menu.
            TMenuItem* home = lent->second;
            ChevronLentMenus.erase(lent);
            item->Delete(i);
            if (home)
                home->Add(sub);
            continue;
        }
        if (const auto lent = ChevronLentDropdowns.find(sub); lent != ChevronLentDropdowns.end()) {
            // A drop-down's items go home in their order; the entry that held them goes.
            TMenuItem* home = lent->second;
            ChevronLentDropdowns.erase(lent);
            while (sub->Count() > 0) {
                TMenuItem* back = sub->Items(0);
                sub->Delete(0);
                home->Add(back);
            }
            FreeComponent(sub);
            continue;
        }
        if (sub->Action()) {
            FreeComponent(sub);
            continue;
        }
        ClearChevronMenu(sub);
        FreeComponent(sub);
    }
}

void TChildForm::UpdateChevronMenu()
{
    TMenuItem* root = ChevronPopupMenu->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (auto* entry = dynamic_cast<TMarkerMenuItem*>(root->Items(i)); entry && entry->Button()) {
            entry->SetEnabled(false);
            entry->SetChecked((entry->Button()->Flags & MarkerFlag::Enabled) != 0);
            entry->SetEnabled(true);
        }
}
