// The editor window's rooms made and joined: each room gets the window's parts it touches, the door
// it asks the window through and the peer rooms it calls, so that this file shows the room graph.
#include "app/window/WindowRooms.h"

TWindowRooms::TWindowRooms(TWindowParts& parts, TChildFormServices& services, TChildFormSettings& layout,
                           IWindowRoomDoors& door)
    : Parts(parts), Services(services), Layout(layout), Door(door)
{
    FileCommands = std::make_unique<TFileCommands>(Parts, Services, Door, [this] { return Popups->OpenInitialDir(); });
    Popups = std::make_unique<TWindowPopups>(
        Parts, Services, Door, *FileCommands, [this]() -> TItemActions& { return *ItemActions; },
        [this]() -> TMarkerMenu& { return *MarkerMenu; });
    MarkerMenu = std::make_unique<TMarkerMenu>(
        Parts, Services, Door.SettingsOnly(), [this](TPopupItemCommand command) { Popups->PostItemCommand(command); },
        TMarkerMenu::TLaterPeers{[this](bool enable) {
                                     if (enable)
                                         MarkerCommands->ViewMarkerEnableAllActionExecute(false);
                                     else
                                         MarkerCommands->ViewMarkerDisableAllActionExecute(false);
                                 },
                                 [this] { ChevronMenus->Update(); }});
    // A button changed from its menu goes, like the marker commands' changes, to the program's marker
    // set, every editor, every other window's Markers bar and the settings file.
    MarkerMenu->OnMarkersChanged = [this] { MarkerCommands->MarkersChanged(); };
    OutputConsole = std::make_unique<TOutputConsole>(Parts, Services, Layout, [this] { return FrameEffect->Type(); });
    WindowDrops = std::make_unique<TWindowDrops>(Parts, Services, Door, [this]() -> TMarkerCommands& { return *MarkerCommands; });
    FindDialogs = std::make_unique<TFindDialogs>(Parts, Services, Door, *MarkerMenu);
    BandWidths = std::make_unique<TCoolBandWidths>(Parts);
}

void TWindowRooms::MakeModes()
{
    ZenMode = std::make_unique<TZenMode>(Parts, Layout, Door.SettingsOnly());
    WindowModes = std::make_unique<TWindowModes>(Parts, Services, Door, *ZenMode);
}

void TWindowRooms::MakeChevronMenus() { ChevronMenus = std::make_unique<TChevronMenus>(Parts); }

void TWindowRooms::MakeTabMenu() { TabMenu = std::make_unique<TTabMenu>(Parts, Services, Door, *Popups); }

void TWindowRooms::MakeCommands()
{
    EditCommands = std::make_unique<TEditCommands>(Parts, Services);
    ViewCommands = std::make_unique<TViewCommands>(Parts, Services, Door, *WindowModes, *OutputConsole);
    FontCommands = std::make_unique<TFontCommands>(Parts, Services, Door);
    ClipboardHistoryCommands = std::make_unique<TClipboardHistoryCommands>(Parts);
    SettingsTransferCommands = std::make_unique<TSettingsTransferCommands>(Parts, Door);
    WindowCommands = std::make_unique<TWindowCommands>(Parts, Services, Door, *Popups, *WindowModes);
    ToolBarCommands = std::make_unique<TToolBarCommands>(Parts, Door, *Popups);
    MarkerCommands = std::make_unique<TMarkerCommands>(Parts, Services, Door, *MarkerMenu);
    ToolRuns = std::make_unique<TToolRuns>(Parts, Services, Door, *OutputConsole);
    ItemActions = std::make_unique<TItemActions>(Parts, Services, Door, *ToolRuns);
    SpellCommands = std::make_unique<TSpellCommands>(Parts, Services, Door.SettingsOnly(), *ItemActions, *Popups);
}

void TWindowRooms::MakeFrameEffect() { FrameEffect = std::make_unique<TFrameEffect>(Parts, Door.SettingsOnly()); }
