// The chevron menus of the window's cool-bar bands.
#include "app/window/ChevronMenus.h"

#include "app/window/ChevronRules.h"
#include "app/window/ItemButtons.h"
#include "app/window/WindowParts.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <vector>

namespace {

// The buttons of the bar from the first one cut off to the end; none when all fit.
std::vector<TToolButton*> CutOffButtons(TToolBar& bar)
{
    // Hidden buttons keep a slot with width 0, so an index into widths is also an index into the
    // bar's buttons. Leaving them out would make the index returned below point at the wrong
    // button.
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

// One popup menu serves every bar: each builder first empties it with Clear, which also hands back
// whatever the previous build borrowed from the window's own menus.
TChevronMenus::TChevronMenus(const TWindowParts& parts) : FParts(parts)
{
    FMenu = FParts.Form->Make<TPopupMenu>();
    FMenu->Name = u"ChevronPopupMenu";
    FMenu->AutoPopup = false;
    FMenu->LeftButtonOnly = true;
}

// A null parent puts the item at the top level of the chevron menu. The item is made through the
// form, which is why Clear releases it with FreeComponent.
TMenuItem* TChevronMenus::AddItem(TMenuItem* parent, TAction* action, const String& caption)
{
    TMenuItem* item = FParts.Form->Make<TMenuItem>();
    SetUpMenuItem(*item, caption, action);
    (parent ? parent : FMenu->Items())->Add(item);
    return item;
}

void TChevronMenus::AddSeparator() { AddItem(nullptr, nullptr, u"-"); }

// The button must have a drop-down menu; BuildButtonMenu checks this before calling. The items are
// copied and the originals stay where they are, unlike in BuildMenuBarMenu, which moves them.
void TChevronMenus::FillDropdown(TMenuItem* entry, TToolButton& button)
{
    // The button's drop-down becomes a filled sub-menu, refreshed as the drop-down would be.
    entry->SetAction(nullptr);
    entry->OnClick = nullptr;
    TPopupMenu* dropdown = button.DropdownMenu;
    // The handler runs before the loop because it may change the items about to be copied.
    if (dropdown->OnPopup)
        dropdown->OnPopup(*dropdown);
    for (int i = 0; i < dropdown->Items()->Count(); ++i) {
        TMenuItem* source = dropdown->Items()->Items(i);
        TMenuItem* item = AddItem(entry, source->Action(), source->Caption());
        item->SetHint(source->Hint());
        item->OnClick = source->OnClick;
    }
}

void TChevronMenus::Build(TWindowBar bar)
{
    switch (bar) {
    case TWindowBar::Menu:
        BuildMenuBarMenu();
        break;
    case TWindowBar::Standard:
        // A limit of 0 means that every cut-off button gets an entry.
        BuildButtonMenu(*FParts.ToolBar(bar), 0);
        break;
    case TWindowBar::Markers:
        BuildMarkersBarMenu();
        break;
    case TWindowBar::Macros:
    case TWindowBar::Plugins:
    case TWindowBar::Tools:
        BuildButtonMenu(*FParts.ToolBar(bar), ChevronItemLimit);
        break;
    }
}

void TChevronMenus::BuildButtonMenu(TToolBar& bar, int limit)
{
    Clear(FMenu->Items());
    int count = 0;
    for (TToolButton* button : CutOffButtons(bar)) {
        if (button->Style() == TToolButtonStyle::tbsSeparator || button->Style() == TToolButtonStyle::tbsDivider) {
            AddSeparator();
            continue;
        }
        // Separators skip this test and do not count. With limit 2 and the cut-off buttons A,
        // separator, B, separator, C, the menu gets A, separator, B, separator and the loop ends
        // at C.
        if (limit > 0 && count == limit)
            break;
        ++count;
        String caption;
        if (&bar == FParts.ToolBar(TWindowBar::Macros)) {
            const auto* macro = dynamic_cast<const TMacroToolButton*>(button);
            caption = MacroChevronCaption(button->Caption(), macro ? StringView(macro->FileName) : StringView());
        }
        TMenuItem* entry = AddItem(nullptr, button->Action(), caption);
        if (button->DropdownMenu)
            FillDropdown(entry, *button);
    }
}

// Menus are moved here, not copied, so while they are lent they are missing from their usual
// place. FLentMenus and FLentDropdowns remember where each belongs; an item moved without such a
// record would be freed by Clear instead of returned.
void TChevronMenus::BuildMenuBarMenu()
{
    Clear(FMenu->Items());
    for (TToolButton* button : CutOffButtons(*FParts.ToolBar(TWindowBar::Menu))) {
        if (TMenuItem* item = button->MenuItem) {
            // A top-level menu is lent with everything under it and comes back at the next clearing.
            FLentMenus[item] = item->Parent();
            // The parent had to be recorded before this removal, as the item is about to get a new
            // one.
            if (item->Parent())
                item->Parent()->Remove(item);
            FMenu->Items()->Add(item);
        } else if (TPopupMenu* dropdown = button->DropdownMenu) {
            // A menu shown as a drop-down lends its items to an entry named like the button.
            TMenuItem* entry = AddItem(nullptr, nullptr, button->Caption());
            FLentDropdowns[entry] = dropdown->Items();
            // Taking index 0 until nothing is left keeps the order, since each removal moves the
            // next item to the front.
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
            AddItem(nullptr, action, {});
        }
    }
}

void TChevronMenus::BuildMarkersBarMenu()
{
    Clear(FMenu->Items());
    int count = 0;
    for (TToolButton* button : CutOffButtons(*FParts.ToolBar(TWindowBar::Markers))) {
        if (button->Style() == TToolButtonStyle::tbsSeparator || button->Style() == TToolButtonStyle::tbsDivider) {
            AddSeparator();
            continue;
        }
        if (count == ChevronItemLimit)
            break;
        ++count;
        TMarkerMenuItem* entry = FParts.Form->Make<TMarkerMenuItem>();
        // A button of another kind still gets an entry, but only with its hint and click handler;
        // Update later passes over it because it has no button set.
        if (auto* marker = dynamic_cast<TMarkerToolButton*>(button)) {
            entry->SetCaption(MarkerChevronCaption(marker->Caption(), marker->Text));
            entry->SetChecked((marker->Flags & MarkerFlag::Enabled) != 0);
            entry->SetButton(marker);
        }
        entry->SetHint(button->Hint);
        // The handler is copied but the button is held by pointer, so the button must outlive the
        // entry. The handler receives the button, not the menu item, just as on a click in the
        // bar.
        if (button->OnClick)
            entry->OnClick = [click = button->OnClick, button](TMenuItem&) { click(*button); };
        FMenu->Items()->Add(entry);
    }
}

// Lent items are looked up before anything is freed, since they belong to the window's menus and
// must survive. Going from the end keeps the remaining indexes valid while items are removed.
// Hidden items are left in place.
void TChevronMenus::Clear(TMenuItem* item)
{
    for (int i = item->Count() - 1; i >= 0; --i) {
        TMenuItem* sub = item->Items(i);
        if (!sub->Visible())
            continue;
        if (const auto lent = FLentMenus.find(sub); lent != FLentMenus.end()) {
            // A top-level menu goes back to the end of its menu.
            TMenuItem* home = lent->second;
            // The home is read first because erasing the record invalidates the iterator.
            FLentMenus.erase(lent);
            item->Delete(i);
            if (home)
                home->Add(sub);
            continue;
        }
        if (const auto lent = FLentDropdowns.find(sub); lent != FLentDropdowns.end()) {
            // A drop-down's items go home in their order; the entry that held them goes.
            TMenuItem* home = lent->second;
            FLentDropdowns.erase(lent);
            while (sub->Count() > 0) {
                TMenuItem* back = sub->Items(0);
                sub->Delete(0);
                home->Add(back);
            }
            // The entry is empty by now, so freeing it cannot take the returned items with it.
            FParts.Form->FreeComponent(sub);
            continue;
        }
        if (sub->Action()) {
            FParts.Form->FreeComponent(sub);
            continue;
        }
        // An entry without an action may hold copies made by FillDropdown; these are freed before
        // their parent.
        Clear(sub);
        FParts.Form->FreeComponent(sub);
    }
}

// Empties the whole chevron menu, not just the lent drop-downs, but does nothing when only
// top-level menus are lent.
void TChevronMenus::ReturnLentDropdowns()
{
    if (!FLentDropdowns.empty())
        Clear(FMenu->Items());
}

// Brings the check marks of marker entries in line with their buttons' flags without rebuilding
// the menu. Each such entry ends up enabled, whatever its state before.
void TChevronMenus::Update()
{
    TMenuItem* root = FMenu->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (auto* entry = dynamic_cast<TMarkerMenuItem*>(root->Items(i)); entry && entry->Button()) {
            entry->SetEnabled(false);
            entry->SetChecked((entry->Button()->Flags & MarkerFlag::Enabled) != 0);
            entry->SetEnabled(true);
        }
}
