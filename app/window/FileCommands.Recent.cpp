// TFileCommands: the pinned, recent and recently closed files of the File menu, opening an entry, and the
// submenus of the File and Convert commands in the menu bar's menus.
#include "app/document/EditorForm.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/window/ActionTable.h"
#include "app/common/ShellTexts.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FileCommands.h"
#include "app/window/WindowParts.h"
#include "app/window/FileCommandRules.h"
#include "app/window/FileCommandTexts.h"
#include "app/window/FileCommandsUi.h"
#include "base/FileAccess.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <algorithm>

namespace {

// Searches only the direct items of the menu, not its submenus, and skips items without an action,
// such as separators. Returns null when no item has the action. ArrangeFileMenus stores that null,
// and the later refreshes test it.
TMenuItem* ItemOfAction(TMenuItem& menu, StringView actionName)
{
    for (int i = 0; i < menu.Count(); ++i)
        if (const TAction* action = menu.Items(i)->Action(); action && action->Name == actionName)
            return menu.Items(i);
    return nullptr;
}

// Makes an item that belongs to the owner but is in no menu yet; the caller inserts it.
TMenuItem* NewSeparator(TComponent& owner)
{
    TMenuItem* item = owner.Make<TMenuItem>();
    item->SetCaption(u"-");
    item->SetHint(u" ");
    return item;
}

// Removes the items of the half-open range from..to, where "to" itself stays. It runs backwards so
// that a deletion does not shift the indexes still to come: 2 to 5 removes 4, 3 and 2. An empty
// range does nothing.
void FreeItems(TComponent& owner, TMenuItem& menu, int from, int to)
{
    for (int i = to - 1; i >= from; --i) {
        TMenuItem* item = menu.Items(i);
        // The item leaves the menu before its owner frees it, so the menu does not keep a pointer
        // to a freed item.
        menu.Delete(i);
        owner.FreeComponent(item);
    }
}

} // namespace

// Finds and creates the fixed items around which the file entries are later rebuilt, and keeps
// them in FFileMenuPlaces. BindActions calls it once at its end. Another call would insert the
// separators and the "more" items a second time.
void TFileCommands::ArrangeFileMenus()
{
    TMenuBar* MenuBar = FParts.MenuBar;
    if (!MenuBar || MenuBar->ButtonCount() < 2 || !MenuBar->Buttons(0)->DropdownMenu)
        return;
    FFileMenuPlaces.FileMenu = FParts.MenuBar->Buttons(0)->DropdownMenu->Items();
    TMenuItem& file = *FFileMenuPlaces.FileMenu;
    FFileMenuPlaces.FilePrintPreviewMenuItem = ItemOfAction(file, u"FilePrintPreviewAction");
    FFileMenuPlaces.FileRecentClosedFileMenuItem = ItemOfAction(file, u"FileRecentClosedFileAction");
    if (FFileMenuPlaces.FilePrintPreviewMenuItem) {
        // With the print preview item at 9, the separator goes to 10, the "more" item to 11 and
        // the second separator to 12. Entries are later inserted between 10 and 11, which pushes
        // the "more" item down.
        const int p = FFileMenuPlaces.FilePrintPreviewMenuItem->MenuIndex() + 1;
        file.Insert(p, NewSeparator(*FParts.Form));
        FFileMenuPlaces.FileMoreMenuItem = FParts.Form->Make<TMenuItem>();
        FFileMenuPlaces.FileMoreMenuItem->SetCaption(FileCommandTexts::MoreEntries);
        FFileMenuPlaces.FileMoreMenuItem->SetVisible(false);
        file.Insert(p + 1, FFileMenuPlaces.FileMoreMenuItem);
        file.Insert(p + 2, NewSeparator(*FParts.Form));
    }
    if (FFileMenuPlaces.FileRecentClosedFileMenuItem) {
        FFileMenuPlaces.FileMore2MenuItem = FParts.Form->Make<TMenuItem>();
        FFileMenuPlaces.FileMore2MenuItem->SetCaption(FileCommandTexts::MoreEntries);
        FFileMenuPlaces.FileMore2MenuItem->SetVisible(false);
        // Being the submenu's last item, this one also marks where the closed-file entries end.
        FFileMenuPlaces.FileRecentClosedFileMenuItem->Add(FFileMenuPlaces.FileMore2MenuItem);
    }
}

// Adds the entries to the menu from position on and moves position past them, so the caller can go
// on from there. Entries marked InMore go to the "more" submenu and leave position alone; when
// more is null they go into the menu as well.
void TFileCommands::AddRecentItems(TMenuItem& menu, int& position, TMenuItem* more,
                                const std::vector<TRecentMenuEntry>& entries)
{
    for (const TRecentMenuEntry& entry : entries) {
        TMenuItem* item = FParts.Form->Make<TMenuItem>();
        item->SetCaption(entry.Caption);
        // Tag carries the index in the list and HelpContext the command id that tells which list.
        // RecentFileItemClick hands both to OpenRecentFile.
        item->Tag = entry.Index;
        item->HelpContext = entry.CommandId;
        item->OnClick = [this](TMenuItem& sender) { RecentFileItemClick(sender); };
        if (entry.InMore && more) {
            more->Add(item);
        } else {
            menu.Insert(position++, item);
        }
    }
}

void TFileCommands::RebuildRecentFileItems()
{
    if (!FFileMenuPlaces.FileMenu || !FFileMenuPlaces.FilePrintPreviewMenuItem || !FFileMenuPlaces.FileMoreMenuItem || !FDoor.Settings())
        return;
    TMenuItem& file = *FFileMenuPlaces.FileMenu;
    // One past the print preview item is the fixed separator, two past it is the first entry.
    int p = FFileMenuPlaces.FilePrintPreviewMenuItem->MenuIndex() + 2;
    // Everything between the separator and the "more" item is freed: the pinned entries, the
    // separator after them and the recent entries. Nothing lasting may be placed in that range.
    FreeItems(*FParts.Form, file, p, FFileMenuPlaces.FileMoreMenuItem->MenuIndex());
    FreeItems(*FParts.Form, *FFileMenuPlaces.FileMoreMenuItem, 0, FFileMenuPlaces.FileMoreMenuItem->Count());
    const TProgramSettings& settings = *FDoor.Settings();
    const auto pinned = RecentMenuEntries(settings.PinnedFileList, CMDID_FILELISTSIZE, CMDID_PINNEDFILES, false);
    const int pinnedCount = std::min(settings.PinnedFileList.Count(), static_cast<int>(CMDID_FILELISTSIZE));
    for (const TRecentMenuEntry& entry : pinned) {
        // The pinned entries are placed by their own index and "at" is a copy, so p stays at the
        // start. With p at 11, entries 0, 1 and 2 go to 11, 12 and 13, and p then moves on to 14.
        int at = p + entry.Index;
        AddRecentItems(file, at, nullptr, {entry});
    }
    p += pinnedCount;
    // The separator is wanted only between two groups, so it is left out when either list is
    // empty.
    if (pinnedCount > 0 && settings.RecentFileList.Count() > 0)
        file.Insert(p++, NewSeparator(*FParts.Form));
    const int recentCount = std::min(settings.RecentFileList.Count(), settings.Options.MaxRecentFile);
    // Nine files with a limit of 20 show the "more" item. Eight files, or a limit of 5, keep it
    // hidden.
    FFileMenuPlaces.FileMoreMenuItem->SetVisible(recentCount > 8);
    const auto recent = RecentMenuEntries(settings.RecentFileList, settings.Options.MaxRecentFile, CMDID_RECENTFILES, true);
    AddRecentItems(file, p, FFileMenuPlaces.FileMoreMenuItem, recent);
}

void TFileCommands::FileRecentClosedFileActionExecute()
{
    if (!FFileMenuPlaces.FileRecentClosedFileMenuItem || !FFileMenuPlaces.FileMore2MenuItem || !FDoor.Settings() || !MainState)
        return;
    Application().ProcessMessages();
    TMenuItem& submenu = *FFileMenuPlaces.FileRecentClosedFileMenuItem;
    // The index of the "more" item equals the number of old entries before it, so this clears them
    // and keeps the item itself.
    FreeItems(*FParts.Form, submenu, 0, FFileMenuPlaces.FileMore2MenuItem->MenuIndex());
    FreeItems(*FParts.Form, *FFileMenuPlaces.FileMore2MenuItem, 0, FFileMenuPlaces.FileMore2MenuItem->Count());
    const TStringList& closed = MainState->RecentClosedFileList;
    const int limit = FDoor.Settings()->Options.MaxRecentFile;
    FFileMenuPlaces.FileMore2MenuItem->SetVisible(std::min(closed.Count(), limit) > 8);
    // Inserting from 0 pushes the "more" item down, so it stays last for the next clean-up.
    int position = 0;
    AddRecentItems(submenu, position, FFileMenuPlaces.FileMore2MenuItem,
                   RecentMenuEntries(closed, limit, CMDID_RECENTCLOSEDFILES, true));
}

// Opens the first entry of the closed list; the command id serves only to choose that list.
void TFileCommands::FileOpenRecentClosedFileActionExecute() { OpenRecentFile(0, CMDID_RECENTCLOSEDFILES); }

void TFileCommands::RecentFileItemClick(TMenuItem& item) { OpenRecentFile(item.Tag, item.HelpContext); }

void TFileCommands::OpenRecentFile(int index, int commandId)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !settings || !MainState)
        return;
    TStringList* list = &settings->RecentFileList;
    // The id's range selects the list: CMDID_PINNEDFILES + 2 means the pinned files, for example.
    // An id in neither range leaves the recent files chosen. The entry itself comes from index,
    // not from the id.
    if (commandId >= CMDID_PINNEDFILES && commandId < CMDID_PINNEDFILES + CMDID_FILELISTSIZE)
        list = &settings->PinnedFileList;
    else if (commandId >= CMDID_RECENTCLOSEDFILES && commandId < CMDID_RECENTCLOSEDFILES + CMDID_FILELISTSIZE)
        list = &MainState->RecentClosedFileList;
    // The menu item may be older than the list, which can have shrunk since, so the index is
    // checked again here.
    if (index < 0 || index >= list->Count())
        return;
    // A copy, because the list may change while the question below is open.
    const String path = (*list)[index];
    if (!FileExistsSafe(path)) {
        if (FileCommandsUi().MessageBox(ShellTexts::RecentPathNotFoundRemove + String(u"\r\n\r\n") + path, MB_YESNO | MB_ICONWARNING) ==
            IDYES) {
            // The question let other code run: the entry goes by its name.
            if (const int current = list->IndexOf(path); current >= 0)
                list->Delete(current);
        }
        // A missing file ends the command whatever the answer was; the answer only decides about
        // the list entry.
        return;
    }
    // The file replaces an untitled, unchanged document that shows no file name links. In other
    // cases it is opened by way of OpenThroughCommandLine.
    if (document->FileName().empty() && !document->NotePad->Modified() && !document->NotePad->FileNameLinks())
        document->OpenFile(path, feNone, {}, 0, {}, {});
    else
        FDoor.OpenThroughCommandLine(path, feNone);
}
