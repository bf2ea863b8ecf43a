// TFileCommands: an editor window's File menu commands - new, open, insert, save, the close family,
// re-opening in an encoding and the line endings - its pinned, recent and recently closed files, and
// the Edit menu's Convert submenu. They share the places of the File menu the file entries go between.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <functional>
#include <utility>
#include <vector>

class TAction;
class TChildFormServices;
class TEditorForm;
class TMenuItem;
struct TWindowParts;
struct TActionDef;
struct TRecentMenuEntry;

// Shows the file selected in Explorer, started in the file's folder; a file that does not exist is
// reported instead. The File menu's command and the tab, file and recent-file menus share it.
void OpenInExplorer(const String& path);

class TFileCommands {
public:
    // openInitialDir: the folder the Open dialog starts in, empty for its own choice (the pop-up menus'
    // open-from-this-folder sets it while it runs the Open command).
    TFileCommands(const TWindowParts& parts, TChildFormServices& services, IFileCommandsDoor& door,
                  std::function<String()> openInitialDir)
        : FParts(parts), FServices(services), FDoor(door), FOpenInitialDir(std::move(openInitialDir))
    {
    }
    TFileCommands(const TFileCommands&) = delete;
    TFileCommands& operator=(const TFileCommands&) = delete;

    // Gives the File and conversion actions their handlers and arranges the File and Convert submenus.
    void BindActions();

    // The File menu's refresh and its commands (FileCommands.cpp).
    void FileActionExecute();
    void FileNewActionExecute();
    void FileOpenActionExecute();
    void FileCloseOpenActionExecute();
    void FileInsertActionExecute();
    void FileSaveActionExecute();
    void FileSaveAsActionExecute();
    void FileSaveAllActionExecute();
    void FileAutoSaveActionExecute();
    void FileOpenInExplorerActionExecute();
    void FileCopyPathActionExecute();
    // File > Print and Print Preview: the print dialog, or the preview alone, for the active editor.
    void FilePrintActionExecute(bool preview);
    void FileSaveCloseActionExecute();
    void FileCloseActionExecute();
    // Closes the other tabs, those left of the active one (-1) or right of it (1).
    void CloseTabsBeside(int side);
    // The close-all family: every window (or those of the current desktop), saving first when asked.
    // The main form's command runs it; without one the same rules run over the host's windows.
    void CloseAllWindows(bool save, bool currentDesktopOnly);
    // The re-open commands and the line endings (FileCommands.Reload.cpp).
    void FileReloadActionExecute();
    void FileReloadAutoSelectActionExecute(const TAction& sender);
    void ReloadDocument();
    void FileLineEndingsActionExecute();
    void SetLineEndingCommand(int lineEnding, StringView actionName);
    // The recent, pinned and recently closed files (FileCommands.Recent.cpp).
    void RebuildRecentFileItems();
    void FileRecentClosedFileActionExecute();
    void FileOpenRecentClosedFileActionExecute();
    void OpenRecentFile(int index, int commandId);
    void RecentFileItemClick(TMenuItem& item);
    // The File menu's items the file entries go between (set when the menus are arranged).
    struct TFileMenuPlaces {
        TMenuItem* FileMenu = nullptr; // the File menu's items
        TMenuItem* FilePrintPreviewMenuItem = nullptr;
        TMenuItem* FileMoreMenuItem = nullptr;
        TMenuItem* FileRecentClosedFileMenuItem = nullptr;
        TMenuItem* FileMore2MenuItem = nullptr;
    };
    const TFileMenuPlaces& FileMenuPlaces() const noexcept { return FFileMenuPlaces; }
    // The Convert submenu (FileCommands.Convert.cpp).
    void EditConvertActionExecute();
    void EditBase64DecodeActionExecute();
    void EditBase64EncodeActionExecute();

private:
    // Sets the enabled state of the chosen actions from the action-state table for the document.
    void RefreshEnabledStates(TEditorForm& document, const std::function<bool(const TActionDef& row)>& chosen);
    // Gives the File menu its Reload, Line ending and recently-closed submenus and the places of the
    // file entries, and the Edit menu its Convert submenu.
    void ArrangeFileMenus();
    void AddRecentItems(TMenuItem& menu, int& position, TMenuItem* more, const std::vector<TRecentMenuEntry>& entries);
    void BindConvertCommands();

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IFileCommandsDoor& FDoor;
    std::function<String()> FOpenInitialDir;
    TFileMenuPlaces FFileMenuPlaces; // its items are owned by the window
};
