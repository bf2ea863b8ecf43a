// The rooms of the editor window: what the window holds of them and the order they are made in
// (WindowRooms.cpp composes them). The window's own files include it; a room never does.
#pragma once

#include "app/window/ChevronMenus.h"
#include "app/window/ClipboardHistoryCommands.h"
#include "app/window/CoolBandWidths.h"
#include "app/window/EditCommands.h"
#include "app/window/FileCommands.h"
#include "app/window/FindDialogs.h"
#include "app/window/FontCommands.h"
#include "app/window/FrameEffect.h"
#include "app/window/ItemActions.h"
#include "app/window/MarkerCommands.h"
#include "app/window/MarkerMenu.h"
#include "app/window/OutputConsole.h"
#include "app/window/SettingsTransferCommands.h"
#include "app/window/SpellCommands.h"
#include "app/window/TabMenu.h"
#include "app/window/ToolBarCommands.h"
#include "app/window/ToolRuns.h"
#include "app/window/ViewCommands.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowDoors.h"
#include "app/window/WindowDrops.h"
#include "app/window/WindowModes.h"
#include "app/window/WindowPopups.h"
#include "app/window/ZenMode.h"

#include <memory>

class TChildFormServices;
struct TChildFormSettings;
struct TWindowParts;

// The rooms, in the order they are made; they go in the reverse order. Each is made with what it uses
// (WindowRooms.cpp): the window's parts it touches, its door and the peer rooms it calls. The first
// seven come with the window; the others as the window reaches the stage that needs them.
struct TWindowRooms {
    // layout: the window's section "ChildForm" (the output bar's height, the zen margins).
    TWindowRooms(TWindowParts& parts, TChildFormServices& services, TChildFormSettings& layout, IWindowRoomDoors& door);
    TWindowRooms(const TWindowRooms&) = delete;
    TWindowRooms& operator=(const TWindowRooms&) = delete;

    // The zen margins and the window modes, once the cool bar is there.
    void MakeModes();
    // The chevron menu and the tab menu, among the pop-up menus.
    void MakeChevronMenus();
    void MakeTabMenu();
    // The command families, before their actions are bound.
    void MakeCommands();
    // The title bar's backdrop, once the actions are bound.
    void MakeFrameEffect();

    TWindowParts& Parts;
    TChildFormServices& Services;
    TChildFormSettings& Layout;
    IWindowRoomDoors& Door;
    std::unique_ptr<TFileCommands> FileCommands;
    std::unique_ptr<TWindowPopups> Popups;
    std::unique_ptr<TMarkerMenu> MarkerMenu;
    std::unique_ptr<TOutputConsole> OutputConsole;
    std::unique_ptr<TWindowDrops> WindowDrops;
    std::unique_ptr<TFindDialogs> FindDialogs;
    std::unique_ptr<TCoolBandWidths> BandWidths;
    std::unique_ptr<TEditCommands> EditCommands;
    std::unique_ptr<TViewCommands> ViewCommands;
    std::unique_ptr<TFontCommands> FontCommands;
    std::unique_ptr<TSpellCommands> SpellCommands;
    std::unique_ptr<TClipboardHistoryCommands> ClipboardHistoryCommands;
    std::unique_ptr<TSettingsTransferCommands> SettingsTransferCommands;
    std::unique_ptr<TWindowCommands> WindowCommands;
    std::unique_ptr<TToolBarCommands> ToolBarCommands;
    std::unique_ptr<TMarkerCommands> MarkerCommands;
    std::unique_ptr<TToolRuns> ToolRuns;
    std::unique_ptr<TItemActions> ItemActions;
    std::unique_ptr<TZenMode> ZenMode;
    std::unique_ptr<TWindowModes> WindowModes;
    std::unique_ptr<TFrameEffect> FrameEffect;
    std::unique_ptr<TChevronMenus> ChevronMenus;
    std::unique_ptr<TTabMenu> TabMenu;
};
