// The popup menus' rules that need no window: the numbered file entries of the editor context menu,
// the link items' captions, suggestion captions, console input pasted into the output bar, the run
// of marker buttons a group item acts on, and what the tab menu offers for a tab.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <span>
#include <vector>

class TStringList;

// One generated entry of a file list: a file, a separator, or the item that holds the entries from
// the ninth on.
struct TFileMenuEntry {
    enum class TKind : uint8_t { File, Separator, More } Kind = TKind::File;
    String Caption;
    String Path;    // the hint
    int Index = -1; // position in its list (the item's tag)
    int CommandId = 0;
    std::vector<TFileMenuEntry> Items; // the More item's entries
};

// The "more" item's caption (the File menu's own).
inline constexpr const char16_t* MoreFilesCaption = u"さらに多く...(&.)";

// The pinned files (unnumbered), a separator when both lists have entries, then the recent files:
// the first eight numbered 1 to 8 in the menu, the rest in a "more" item numbered from 1 again (the
// tenth of them 0, later ones unnumbered). Empty names are left out but keep their numbers.
std::vector<TFileMenuEntry> RecentFileMenuEntries(const TStringList& pinned, const TStringList& recent,
                                                  int maxRecentFile);
// The recently closed files, numbered the same way.
std::vector<TFileMenuEntry> RecentClosedFileMenuEntries(const TStringList& closed, int maxRecentFile);

// The link items' captions from the link under the pop-up point: its text, the file it names and
// its colour (NoLinkColor when it is no colour).
inline constexpr uint32_t NoLinkColor = 0x1FFFFFFF;
String CopyLinkCaption(StringView text);
String OpenLinkCaption(StringView text, StringView fileName, uint32_t color);

// A numbered suggestion: "&1 " ... then the word with "&" shown literally.
String SuggestionCaption(int number, StringView word);

// Text pasted into the output bar as console input: each line completed by CR, LF or CR LF, and what
// follows the last break.
struct TConsoleInput {
    std::vector<String> Lines;
    String Rest;
};
TConsoleInput SplitConsoleInput(StringView text);

// The marker buttons a group item acts on: from the first button after the nearest separator before
// index (or the first button) up to the last before the next separator (or the last button).
struct TButtonRun {
    int First = 0;
    int Last = -1;
};
TButtonRun MarkerGroupRun(std::span<const bool> separators, int index) noexcept;

// What the tab menu offers for the tab at index of pageCount tabs.
struct TTabMenuStates {
    bool Save = false;
    bool CloseOthers = false, CloseLeft = false, CloseRight = false;
    bool NewGroup = false;  // the three new-group items
    bool MoveGroup = false; // to the next and the previous window
    bool MoveNext = false, MovePrev = false;
    bool FileCommands = false; // open from this folder, open in the explorer
};
TTabMenuStates TabMenuStates(int pageCount, int index, int windowCount, bool hasFileName, bool readOnly,
                             bool modified) noexcept;

// The menu a right click on a menu entry opens: the marker menu for a marker entry, the item menu for
// an entry of an action whose command identifier is a built-in command's (2048 to 4095) or a mode's,
// macro's, plug-in's or tool's (5120 to 9215), the file menu for an entry without action of the recent
// or pinned list; none for the rest (dictionaries, suggestions, recently closed files, plain items).
enum class TMenuItemPopup : uint8_t { None, Marker, Item, File };
TMenuItemPopup MenuItemPopupOf(bool markerEntry, bool hasAction, int32_t actionCommandId, int32_t entryHelpContext) noexcept;
