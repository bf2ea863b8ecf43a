// TWindowPopups: an editor window's popup menus other than the tab, marker and output-bar menus: the
// editor context menu (rebuilt from the document each time it opens), the menu of a menu entry or an
// item bar's button, the menu of a recent or pinned file entry, the Standard bar's drop-downs, the
// tool-bar menu and the scroll-bar menus. Items that open dialogs or change menus post their command
// and run once the menu loop has ended.
#pragma once

#include "app/window/WindowDoors.h"
#include "app/window/SuggestItems.h"
#include "base/String.h"
#include "base/Types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class TAction;
class TChildFormServices;
class TComponent;
class TFileCommands;
class TItemActions;
class TMarkerMenu;
class TMenuItem;
class TPopupMenu;
class TToolButton;
struct TFileMenuEntry;
struct TWindowParts;
enum class TPopupItemCommand : uint8_t;

class TWindowPopups {
public:
    // The item actions and the marker menu are made after this room: it reaches them when a menu opens.
    TWindowPopups(const TWindowParts& parts, TChildFormServices& services, IWindowPopupsDoor& door,
                  TFileCommands& fileCommands, std::function<TItemActions&()> itemActions,
                  std::function<TMarkerMenu&()> markerMenu)
        : FParts(parts), FServices(services), FDoor(door), FFileCommands(fileCommands),
          FItemActions(std::move(itemActions)), FMarkerMenu(std::move(markerMenu))
    {
    }
    TWindowPopups(const TWindowPopups&) = delete;
    TWindowPopups& operator=(const TWindowPopups&) = delete;

    // Makes the menus with their fixed items and hangs them on their controls.
    void Create();

    // The menus as they open (bound to their OnPopup; tests run them directly).
    void PopupMenuPopup(TPopupMenu& sender);
    void PopupMenu2Popup();
    void FilePopupMenuPopup();
    void ViewModesPopupMenuPopup();
    void ViewToolBarsPopupMenuPopup();
    void WindowScrollPopupMenuPopup(bool horizontal);
    // The items the editor context menu gained when it last opened (files, links, suggestions) freed.
    void FreeEditorMenuItems();

    // A right click on a menu entry of the window while its menu is open: the entry's menu at the mouse
    // over the open one (MenuItemPopupOf chooses it); nothing for other entries.
    void ShowMenuItemPopup(TMenuItem& item);
    // Shows menu at the mouse cursor (the status bar's double clicks).
    static void PopupAtCursor(TPopupMenu& menu);

    // Ends the menu loop and posts VM_POPUPITEMCOMMAND; RunItemCommand runs it afterwards.
    void PostItemCommand(TPopupItemCommand command);
    void RunItemCommand(TPopupItemCommand command);
    // VM_POPUPEDITORMENU: the editor context menu again where it last opened.
    void PopupEditorMenuAgain();
    // The open dialog starts in the folder of path (when it exists); Explorer shows the file selected.
    void OpenFromFolderOf(const String& path);
    void ShowInExplorer(const String& path);

    // The menu of a macro, plug-in or tool (a menu entry or an item bar's button) and its items.
    TPopupMenu* PopupMenu2() const noexcept { return FPopupMenu2; }
    struct TItemMenuItems {
        TMenuItem* MacrosEditPopupMenuItem = nullptr;
        TMenuItem* MacrosCustomizePopupMenuItem = nullptr;
        TMenuItem* ToolsPluginPropPopupMenuItem = nullptr;
        TMenuItem* ToolsPluginCustomizePopupMenuItem = nullptr;
        TMenuItem* ToolsToolPropPopupMenuItem = nullptr;
        TMenuItem* ToolsToolCustomizePopupMenuItem = nullptr;
        TMenuItem* AssignKeyboardShortcutPopupMenuItem = nullptr;
    };
    const TItemMenuItems& ItemMenuItems() const noexcept { return FItemMenu; }
    // The plug-in or tool (by the kind of customize, the plug-in or tool customise command) that its
    // list dialog selects first: the one the item menu was opened on when the command came from that
    // menu's customise item; else -1.
    int ItemToSelect(const TAction& customize) const;
    // The menu of a recent or pinned file entry and its items.
    TPopupMenu* FilePopupMenu() const noexcept { return FFilePopupMenu; }
    struct TFileMenuItems {
        TMenuItem* FileOpenPopupMenuItem = nullptr;
        TMenuItem* FilePinToListPopupMenuItem = nullptr;
        TMenuItem* FileUnpinFromListPopupMenuItem = nullptr;
        TMenuItem* FileRemovePopupMenuItem = nullptr;
        TMenuItem* FileOpenFromThisFolderPopupMenuItem = nullptr;
        TMenuItem* FileOpenInExplorerPopupMenuItem = nullptr;
        TMenuItem* FileCopyPathPopupMenuItem = nullptr;
    };
    const TFileMenuItems& FileMenuItems() const noexcept { return FFileMenu; }
    // The Standard bar's drop-downs.
    TPopupMenu* FileReloadPopupMenu() const noexcept { return FFileReloadPopupMenu; }
    TPopupMenu* FileLineEndingsPopupMenu() const noexcept { return FFileLineEndingsPopupMenu; }
    TPopupMenu* ViewModesPopupMenu() const noexcept { return FViewModesPopupMenu; }
    TPopupMenu* ViewFontPopupMenu() const noexcept { return FViewFontPopupMenu; }
    // The menu of the cool bar and its tool bars, and the items the plug-in bands go between.
    TPopupMenu* ViewToolBarsPopupMenu() const noexcept { return FViewToolBarsPopupMenu; }
    struct TToolBarsMenuItems {
        TMenuItem* ViewToolsBarPopupMenuItem = nullptr;
        TMenuItem* ViewToolBarTitlesPopupMenuItem = nullptr;
        TMenuItem* ViewToolBarsCustomizePopupMenuItem = nullptr;
    };
    const TToolBarsMenuItems& ToolBarsMenuItems() const noexcept { return FToolBarsMenu; }

    // What the context menu found under its point when it last opened.
    const String& PopupLink() const noexcept { return FPopupLink; }
    const String& PopupLinkFile() const noexcept { return FPopupLinkFile; }
    uint32_t PopupLinkColor() const noexcept { return FPopupLinkColor; }
    const TSuggestItems& PopupSuggestions() const noexcept { return FPopupSuggestions; }
    // The misspelt word under the context menu, as UTF-16 offset and length (length 0: none).
    int32_t SuggestStart() const noexcept { return FSuggestStart; }
    int32_t SuggestLength() const noexcept { return FSuggestLength; }
    // The folder of the next open dialog (open from this folder); empty otherwise.
    const String& OpenInitialDir() const noexcept { return FOpenInitialDir; }
    // The screen point where a scroll-bar menu last opened.
    TPoint ScrollHerePoint() const noexcept { return FScrollHerePoint; }

    // The plug-in bands the tool-bar menu lists: text, shown, and a tag the toggle gets back.
    struct TPluginBandItem {
        String Text;
        bool Visible = false;
        int Tag = 0;
    };
    void SetPluginBandItems(std::vector<TPluginBandItem> items) { FPluginBandItems = std::move(items); }
    // The tool-bar actions enabled and checked as the bars are (the tool-bar menu and the View menu's
    // Tool bars submenu share them).
    void UpdateToolBarActions();
    // The plug-in band items inserted at index of parent, in reverse list order, followed by a
    // separator; the items made, separator last.
    std::vector<TMenuItem*> InsertPluginBandItems(TMenuItem* parent, int index);
    // Set by the plug-in host's side bars: a plug-in band's item was clicked.
    std::function<void(int tag)> OnTogglePluginBand;

private:
    TMenuItem* AddPopupItem(TMenuItem* parent, const String& caption, TAction* action = nullptr);
    void AddActionItems(TPopupMenu* menu, std::initializer_list<const char16_t*> names);
    void RunAction(StringView name);
    // The context menu's two steps over one level of items and everything below it.
    void FreeGeneratedItems(TMenuItem* item);
    void ExpandPopupItems(TMenuItem* item);
    TMenuItem* InsertGeneratedItem(TMenuItem* parent, int index, const String& caption, TAction* action = nullptr);
    int InsertFileEntries(TMenuItem* parent, int index, const std::vector<TFileMenuEntry>& entries);
    void RepopupEditorMenu();
    void ReopenMenuBarMenu(TToolButton* button);
    String FileEntryPath(int commandId, int index) const;
    String FilePopupPath() const;
    void MoveFileEntry(bool pin);
    void FileRemovePopupMenuItemClick();
    void FileCopyPathPopupMenuItemClick();
    void ShowFileEntryMenuAgain(TMenuItem* entry);
    void ShowPathNotFound(const String& path);
    void MacrosEditPopupMenuItemClick2();
    void AssignKeyboardShortcutPopupMenuItemClick2();

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IWindowPopupsDoor& FDoor;
    TFileCommands& FFileCommands;
    std::function<TItemActions&()> FItemActions;
    std::function<TMarkerMenu&()> FMarkerMenu;
    // The menus and items are owned by the window.
    TPopupMenu* FPopupMenu2 = nullptr;
    TPopupMenu* FFilePopupMenu = nullptr;
    TPopupMenu* FFileReloadPopupMenu = nullptr;
    TPopupMenu* FFileLineEndingsPopupMenu = nullptr;
    TPopupMenu* FViewModesPopupMenu = nullptr;
    TPopupMenu* FViewToolBarsPopupMenu = nullptr;
    TPopupMenu* FViewFontPopupMenu = nullptr;
    TItemMenuItems FItemMenu;
    TFileMenuItems FFileMenu;
    TToolBarsMenuItems FToolBarsMenu;
    TMenuItem* FViewModeCustomizePopupMenuItem = nullptr;
    String FPopupLink;
    String FPopupLinkFile;
    uint32_t FPopupLinkColor = 0x1FFFFFFF;
    TSuggestItems FPopupSuggestions;
    int32_t FSuggestStart = 0;
    int32_t FSuggestLength = 0;
    String FOpenInitialDir;
    TPoint FScrollHerePoint;
    std::vector<TPluginBandItem> FPluginBandItems;
};
