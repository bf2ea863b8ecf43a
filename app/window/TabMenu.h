// The popup menu of a document's tab. Its items act on the document whose tab was clicked, which
// need not be the active one: save, close, close the others or those on one side, move it to a new
// or another window or along the strip, open its folder, copy its path, options.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/Types.h"

class TChildFormServices;
class TEditorForm;
class TPopupMenu;
class TWindowPopups;
struct TWindowParts;

class TTabMenu {
public:
    // Makes the menu TabPopupMenu with its items, owned by the window.
    TTabMenu(const TWindowParts& parts, TChildFormServices& services, ITabMenuDoor& door, TWindowPopups& popups);
    TTabMenu(const TTabMenu&) = delete;
    TTabMenu& operator=(const TTabMenu&) = delete;

    TPopupMenu* Menu() const noexcept { return FMenu; }
    // The document the items act on: the one of the tab last clicked (not owned).
    TEditorForm* Document() const noexcept { return FDocument; }
    void SetDocument(TEditorForm* document) noexcept { FDocument = document; }
    // Opens the menu for the tab at pageIndex (nothing without a document there).
    void Popup(int pageIndex, TPoint screenPoint);
    // The items' states for the document's tab, and the window's keys beside them.
    void MenuPopup();

    void Save(TEditorForm* document);
    void Close(TEditorForm* document);
    void CloseOthers(TEditorForm* document);
    void CloseLeft(TEditorForm* document);
    void CloseRight(TEditorForm* document);
    void NewGroup(TEditorForm* document);
    void NewGroupHorz(TEditorForm* document);
    void NewGroupVert(TEditorForm* document);
    void MoveNextGroup(TEditorForm* document);
    void MovePrevGroup(TEditorForm* document);
    void MoveNext(TEditorForm* document);
    void MovePrev(TEditorForm* document);
    void OpenFromThisFolder(TEditorForm* document);
    void OpenInExplorer(TEditorForm* document);
    void CopyPath(TEditorForm* document);
    void Options(TEditorForm* document);

private:
    int PageIndexOf(TEditorForm* document) const;
    // Closes the tabs left and/or right of document's: the modified ones are asked first, and a
    // Cancel closes none.
    void CloseTabsAround(TEditorForm* document, bool left, bool right);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    ITabMenuDoor& FDoor;
    TWindowPopups& FPopups;
    TPopupMenu* FMenu = nullptr;       // owned by the window
    TEditorForm* FDocument = nullptr; // not owned
};
