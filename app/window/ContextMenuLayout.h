// The editor context menu's layout as the settings file keeps it: one line per entry in the section
// "PopupMenu" (keys "MenuItem0", "MenuItem1" ...), an entry's depth given by its leading TABs or blanks.
// An entry is "-" (a line), "caption|ActionName" (a command) or "caption" / "caption|" (a sub-menu).
// The window-free part: the line rules, the placement of lines into a tree, the built-in default and
// the section's reading and writing. Making the menu items over them is Windows-only (below).
#pragma once

#include "base/String.h"

#include <functional>
#include <span>
#include <vector>

class TMemIniFile;

inline constexpr const char16_t* PopupMenuSection = u"PopupMenu";

// The text after the leading TAB and blank characters; depth is their number.
String CountDepthMarks(StringView text, int& depth);
// The text after the first "|"; empty when there is none.
String GetActionNamePart(StringView entry);
// The text before the first "|" (the whole entry without one).
String GetCaptionPart(StringView entry);

// The 56 lines of the built-in menu, depth marks included.
std::span<const String> DefaultPopupMenuLines();

// An entry placed into the tree: Parent is the index of its parent among the placed entries, -1 for
// the top level; parents come before their children.
struct TPlacedPopupEntry {
    int Parent = -1;
    String Entry; // without its depth marks
};
// Places the lines in order until the first empty entry. A line nested more than one level below the
// last placed one is dropped; a shallower one becomes a sibling of the ancestor at its depth. With
// hasAction set (lines read from the file), a command line naming an action it does not know is dropped.
std::vector<TPlacedPopupEntry> PlacePopupMenuLines(std::span<const String> lines,
                                                   const std::function<bool(const String& name)>& hasAction = {});

// The lines of the section, in key order up to the first missing or empty one; the default lines when
// the file has no section "PopupMenu". fromFile tells which.
std::vector<String> ReadPopupMenuLines(const TMemIniFile& ini, bool& fromFile);
// Replaces the section with these lines.
void WritePopupMenuLines(TMemIniFile& ini, std::span<const String> lines);
// Writes the default lines when the file has no section "PopupMenu"; true when it wrote them.
bool WriteDefaultPopupMenu(TMemIniFile& ini);

// The line of a menu item at depth: a command "caption|ActionName", a line "-", a sub-menu its caption.
enum class TPopupEntryKind { Command, Separator, SubMenu, Other };
String PopupMenuLine(int depth, TPopupEntryKind kind, StringView caption, StringView actionName);

#ifdef _WIN32
class TActionList;
class TAction;
class TPopupMenu;
class TComponent;
class TMenuItem;

// Item tags of the menu's own items.
inline constexpr int PopupCommandTag = 0, PopupSeparatorTag = 1, PopupSubMenuTag = 2;

// The first action of the list with exactly this component name (case counts), or null.
TAction* FindPopupMenuAction(TActionList& actions, StringView name);
// The depth of an item below the menu's root (a top-level item has 0).
int GetMenuItemDepth(const TMenuItem& item);
// Frees the menu's items and builds them from the settings file or the default; stays empty while no
// settings path is known. The items are owned by owner.
void LoadPopupMenu(TActionList& actions, TPopupMenu& menu, TComponent& owner);
// Frees the menu's items and makes them from layout lines (owned by owner); with hasAction set, a
// command naming an action it does not know gives no item.
void BuildPopupMenu(TActionList& actions, TPopupMenu& menu, TComponent& owner, std::span<const String> lines,
                    const std::function<bool(const String& name)>& hasAction);
// The menu's item tree as layout lines.
std::vector<String> PopupMenuLines(TPopupMenu& menu);
// Writes the menu's item tree into the section "PopupMenu".
void SavePopupMenu(TPopupMenu& menu);
// Writes the default layout when the settings file has none (at start-up, before settings are read).
void SaveDefaultPopupMenu();
#endif
