// The editor window's rooms made and joined: each room gets the window's parts it touches, the door
// it asks the window through and the peer rooms it calls, so that this file shows the room graph.
#include "app/window/WindowRooms.h"

TChildForm::TRooms::TRooms(TChildForm& window) : Window(window), Parts(window.Parts()), Door(window)
{
    FileCommands = std::make_unique<TFileCommands>(Window, Door);
    Popups = std::make_unique<TWindowPopups>(
        Parts, Window, Door, *FileCommands, [this]() -> TItemActions& { return *ItemActions; },
        [this]() -> TMarkerMenu& { return *MarkerMenu; });
    MarkerMenu = std::make_unique<TMarkerMenu>(Window, Door.SettingsOnly());
    OutputConsole = std::make_unique<TOutputConsole>(Window);
    WindowDrops = std::make_unique<TWindowDrops>(Parts, Window, Door, [this]() -> TMarkerCommands& { return *MarkerCommands; });
    FindDialogs = std::make_unique<TFindDialogs>(Window, Door.SettingsOnly());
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
    SpellCommands = std::make_unique<TSpellCommands>(Window, Door.SettingsOnly());
    ClipboardHistoryCommands = std::make_unique<TClipboardHistoryCommands>(Parts);
    SettingsTransferCommands = std::make_unique<TSettingsTransferCommands>(Parts, Door);
    WindowCommands = std::make_unique<TWindowCommands>(Window, Door);
    ToolBarCommands = std::make_unique<TToolBarCommands>(Parts, Door, *Popups);
    MarkerCommands = std::make_unique<TMarkerCommands>(Window);
    ToolRuns = std::make_unique<TToolRuns>(Parts, Window, Door, *OutputConsole);
    ItemActions = std::make_unique<TItemActions>(Window, Door.SettingsOnly());
}

void TChildForm::TRooms::MakeFrameEffect() { FrameEffect = std::make_unique<TFrameEffect>(Parts, Door.SettingsOnly()); }
