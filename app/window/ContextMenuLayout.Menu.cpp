// The editor context menu's items built from and written to the settings file.
#include "app/window/ContextMenuLayout.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"

// Turns layout lines into menu items and menu items back into lines. Loading reads the lines, has
// them placed as a flat list with parent indexes, and makes one item for each placed entry; saving
// walks the finished tree and writes the lines in the same order. The item's action and Tag carry
// its kind between the two directions, so both must agree on them. A name that no action bears is
// found as null, which is also how loading filters a stored layout.
TAction* FindPopupMenuAction(TActionList& actions, StringView name)
{
    for (int i = 0; i < actions.ActionCount(); ++i)
        if (TAction* action = actions.Actions(i); action->Name == name)
            return action;
    return nullptr;
}

int GetMenuItemDepth(const TMenuItem& item)
{
    // Starts at -1 because the menu's root item counts as a parent: an item directly under the
    // root gets 0, one inside a submenu 1. An item without a parent would stay at -1 and is
    // reported as 0.
    int depth = -1;
    for (const TMenuItem* parent = item.Parent(); parent; parent = parent->Parent())
        ++depth;
    return depth < 0 ? 0 : depth;
}

namespace {

TMenuItem* MakePopupItem(TActionList& actions, TComponent& owner, const String& entry)
{
    TMenuItem* item = owner.Make<TMenuItem>();
    if (entry == u"-") {
        item->SetCaption(u"-");
        item->SetHint(u" ");
        item->Tag = PopupSeparatorTag;
    } else if (const String name = GetActionNamePart(entry); !name.empty()) {
        item->SetAction(FindPopupMenuAction(actions, name));
        // Must follow SetAction, so that the layout's caption is the one that remains.
        item->SetCaption(GetCaptionPart(entry)); // the layout's caption in place of the action's
        item->Tag = PopupCommandTag;
    } else {
        // An entry without an action name becomes a submenu, even when no deeper lines follow it.
        item->SetCaption(GetCaptionPart(entry));
        item->SetHint(u" ");
        item->Tag = PopupSubMenuTag;
    }
    return item;
}

void AppendLines(TMenuItem& root, std::vector<String>& lines, TMenuItem& item, int depth)
{
    for (int i = 0; i < item.Count(); ++i) {
        const TMenuItem& sub = *item.Items(i);
        TPopupEntryKind kind = TPopupEntryKind::Other;
        // The action is tested before the tags, so an item with an action is written as a command
        // whatever its Tag says.
        if (sub.Action())
            kind = TPopupEntryKind::Command;
        else if (sub.Tag == PopupSeparatorTag)
            kind = TPopupEntryKind::Separator;
        else if (sub.Tag == PopupSubMenuTag)
            kind = TPopupEntryKind::SubMenu;
        // A parent's line goes out before its children's, each one level deeper; placing the lines
        // again relies on this order.
        lines.push_back(PopupMenuLine(depth, kind, sub.Caption(), sub.Action() ? sub.Action()->Name : String()));
        AppendLines(root, lines, *item.Items(i), depth + 1);
    }
}

} // namespace

void BuildPopupMenu(TActionList& actions, TPopupMenu& menu, TComponent& owner, std::span<const String> lines,
                    const std::function<bool(const String& name)>& hasAction)
{
    TMenuItem& root = *menu.Items();
    // Runs backwards because each Delete shifts the items after it. The item leaves the root first
    // and is then freed through its owner.
    for (int i = root.Count() - 1; i >= 0; --i) {
        TMenuItem* item = root.Items(i);
        root.Delete(i);
        if (TComponent* itemOwner = item->Owner())
            itemOwner->FreeComponent(item);
    }
    // Runs parallel to the placed entries: a parent's index is lower than its child's, so the
    // parent has been made by the time it is looked up.
    std::vector<TMenuItem*> made;
    for (const TPlacedPopupEntry& placed : PlacePopupMenuLines(lines, hasAction)) {
        TMenuItem* item = MakePopupItem(actions, owner, placed.Entry);
        (placed.Parent < 0 ? root : *made[static_cast<size_t>(placed.Parent)]).Add(item);
        made.push_back(item);
    }
}

std::vector<String> PopupMenuLines(TPopupMenu& menu)
{
    std::vector<String> lines;
    AppendLines(*menu.Items(), lines, *menu.Items(), 0);
    return lines;
}

void LoadPopupMenu(TActionList& actions, TPopupMenu& menu, TComponent& owner)
{
    const auto ini = OpenSettingsFile();
    // Without a settings file object the menu is emptied and stays empty; the default lines are
    // not used here.
    if (!ini) {
        BuildPopupMenu(actions, menu, owner, {}, {});
        return;
    }
    bool fromFile = false;
    const std::vector<String> lines = ReadPopupMenuLines(*ini, fromFile);
    std::function<bool(const String&)> known;
    // Only a stored layout is filtered by existing actions; for the defaults the function stays
    // empty and every name is accepted.
    if (fromFile)
        known = [&](const String& name) { return FindPopupMenuAction(actions, name) != nullptr; };
    BuildPopupMenu(actions, menu, owner, lines, known);
    // A stored layout of which nothing is left (every action gone) would leave no menu at all.
    if (fromFile && menu.Items()->Count() == 0)
        BuildPopupMenu(actions, menu, owner, DefaultPopupMenuLines(), {});
}

void SavePopupMenu(TPopupMenu& menu)
{
    if (IniWriteFailed || SettingsFilePath().empty())
        return;
    const std::vector<String> lines = PopupMenuLines(menu);
    ChangeSettingsFile([&](TMemIniFile& ini) { WritePopupMenuLines(ini, lines); });
}

void SaveDefaultPopupMenu()
{
    if (IniWriteFailed || SettingsFilePath().empty())
        return;
    // Looks for the section first, so that an existing layout starts no change of the file.
    const auto ini = OpenSettingsFile();
    if (!ini || ini->SectionExists(PopupMenuSection))
        return;
    ChangeSettingsFile([](TMemIniFile& file) { WriteDefaultPopupMenu(file); });
}
