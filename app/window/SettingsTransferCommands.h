// The Tools > settings-management submenu of an editor window: export the settings to an INI file,
// import one in their place, or reset them. Import and reset close every window through the main
// form's close-all; the main form then replaces the settings file and starts the program again.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/DateTime.h"
#include "base/String.h"

#include <functional>

class TForm;
struct TWindowParts;

// The INI file dialogs of the commands (replaceable, so that tests answer them): false when cancelled.
struct TSettingsTransferUi {
    // The open dialog: the file must exist.
    std::function<bool(TForm& window, String& fileName)> OpenIniDialog;
    // The save dialog, starting with the proposed name; default extension "ini", overwrite prompt.
    std::function<bool(TForm& window, String& fileName)> SaveIniDialog;
    // The local time the proposed export name carries.
    std::function<TDateTime()> Now;
};
TSettingsTransferUi& SettingsTransferUi();

// The proposed export name: the product name, a hyphen, the local date and time as "yyyy-mm-dd-hhnn",
// and ".ini".
String SettingsExportName(TDateTime now);

class TSettingsTransferCommands {
public:
    TSettingsTransferCommands(const TWindowParts& parts, ISettingsTransferDoor& door) : FParts(parts), FDoor(door) {}
    TSettingsTransferCommands(const TSettingsTransferCommands&) = delete;
    TSettingsTransferCommands& operator=(const TSettingsTransferCommands&) = delete;

    void Bind();
    void ToolsManageSettingsActionExecute();
    void ToolsImportSettingsActionExecute();
    void ToolsExportSettingsActionExecute();
    void ToolsResetSettingsActionExecute();

private:
    const TWindowParts& FParts;
    ISettingsTransferDoor& FDoor;
};
