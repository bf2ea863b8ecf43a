// The editor window's rooms made and joined: each room gets the window's parts it touches, the door
// it asks the window through and the peer rooms it calls, so that this file shows the room graph.
#include "app/window/WindowRooms.h"

TChildForm::TRooms::TRooms(TChildForm& window) : Window(window), Parts(window.Parts()), Door(window)
{
    FileCommands = std::make_unique<TFileCommands>(Parts, Window, Door, [this]() -> TWindowPopups& { return *Popups; });
    Popups = std::make_unique<TWindowPopups>(
        Parts, Window, Door, *FileCommands, [this]() -> TItemActions& { return *ItemActions; },
        [this]() -> TMarkerMenu& { return *MarkerMenu; });
    MarkerMenu = std::make_unique<TMarkerMenu>(
        Parts, Window, Door.SettingsOnly(), *Popups,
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
    OutputConsole = std::make_unique<TOutputConsole>(Parts, Window, Window.LayoutSettings(), [this] { return FrameEffect->Type(); });
    WindowDrops = std::make_unique<TWindowDrops>(Parts, Window, Door, [this]() -> TMarkerCommands& { return *MarkerCommands; });
    FindDialogs = std::make_unique<TFindDialogs>(Parts, Window, Door, *MarkerMenu);
    BandWidths = std::make_unique<TCoolBandWidths>(Parts);
}

void TChildForm::TRooms::MakeModes()
{
    ZenMode = std::make_unique<TZenMode>(Parts, Window.LayoutSettings(), Door.SettingsOnly());
    WindowModes = std::make_unique<TWindowModes>(Parts, Window, Door, *ZenMode);
}

void TChildForm::TRooms::MakeChevronMenus() { ChevronMenus = std::make_unique<TChevronMenus>(Parts); }

void TChildForm::TRooms::MakeTabMenu() { TabMenu = std::make_unique<TTabMenu>(Parts, Window, Door, *Popups); }

void TChildForm::TRooms::MakeCommands()
{
    EditCommands = std::make_unique<TEditCommands>(Parts, Window);
    ViewCommands = std::make_unique<TViewCommands>(Parts, Window, Door, *WindowModes, *OutputConsole);
    FontCommands = std::make_unique<TFontCommands>(Parts, Window, Door);
    ClipboardHistoryCommands = std::make_unique<TClipboardHistoryCommands>(Parts);
    SettingsTransferCommands = std::make_unique<TSettingsTransferCommands>(Parts, Door);
    WindowCommands = std::make_unique<TWindowCommands>(Window, Door);
    ToolBarCommands = std::make_unique<TToolBarCommands>(Parts, Door, *Popups);
    MarkerCommands = std::make_unique<TMarkerCommands>(Parts, Window, Door, *MarkerMenu);
    ToolRuns = std::make_unique<TToolRuns>(Parts, Window, Door, *OutputConsole);
    ItemActions = std::make_unique<TItemActions>(Parts, Window, Door, *ToolRuns, *Popups);
    SpellCommands = std::make_unique<TSpellCommands>(Parts, Window, Door.SettingsOnly(), *ItemActions, *Popups);
}

void TChildForm::TRooms::MakeFrameEffect() { FrameEffect = std::make_unique<TFrameEffect>(Parts, Door.SettingsOnly()); }
