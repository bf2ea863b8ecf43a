// TEditCommands: an editor window's Edit, EditMove and bookmark commands - their bindings, the menu
// refreshes that set their states as the menus open, and the commands with more to them than one
// editor operation. The window keeps the action states the whole window shares (UpdateActions).
#pragma once

class TChildFormServices;
struct TWindowParts;

class TEditCommands {
public:
    TEditCommands(const TWindowParts& parts, TChildFormServices& services) : FParts(parts), FServices(services) {}
    TEditCommands(const TEditCommands&) = delete;
    TEditCommands& operator=(const TEditCommands&) = delete;

    // Gives the Edit, EditMove and Bookmarks menus' actions their handlers.
    void BindActions();

    // The menu refreshes: they let pending messages run, then set their commands' states.
    void EditActionExecute();
    void EditMoveActionExecute();
    void EditBookmarksActionExecute();
    // The Edit commands with more to them than one editor operation.
    void EditUndoActionExecute();
    void EditRedoActionExecute();
    void EditDateTimeActionExecute();
    void EditCreateGuidActionExecute();
    void EditGoToLineActionExecute();
    void EditGoToFileActionExecute();
    void EditGoToChangedActionExecute();
    void EditNextChangedActionExecute();
    void EditPrevChangedActionExecute();
    void EditToggleImeActionExecute();
    void EditReadOnlyActionExecute();
    void EditInsertActionExecute();
    void EditToggleBookmarkActionExecute();
    void EditNextBookmarkActionExecute();
    void EditPrevBookmarkActionExecute();
    void EditClearBookmarkActionExecute();

private:
    // Each menu's share of the bindings (EditCommands.cpp, EditCommands.Move.cpp,
    // EditCommands.Bookmarks.cpp).
    void BindEditCommands();
    void BindMoveCommands();
    void BindBookmarkCommands();

    const TWindowParts& FParts;
    TChildFormServices& FServices;
};
