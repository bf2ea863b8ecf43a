// TMarkerMenu: the menu of the Markers bar's buttons. Its items act on the button it opened on:
// enable it or its group, delete it, change its search flags, find its text or replace it.
#pragma once

#include "app/window/WindowDoors.h"
#include <cstdint>
#include <functional>
#include <utility>

class TChildFormServices;
class TEditorForm;
class TMarkerToolButton;
class TMenuItem;
class TPopupMenu;
struct TWindowParts;
enum class TPopupItemCommand : uint8_t;

class TMarkerMenu {
public:
    enum class TMarkerFind : uint8_t { Previous, Next, All, Replace };

    // What the menu asks of peers that the window makes after it: every marker of the bar enabled or
    // disabled (not recorded as the commands), and the chevron menu's marker entries again.
    struct TLaterPeers {
        std::function<void(bool enable)> SetAllMarkersEnabled;
        std::function<void()> UpdateChevronMenu;
    };

    // postItemCommand: the pop-up menus' deferred command (delete all, the marker dialog), run once the
    // menu has closed.
    TMarkerMenu(const TWindowParts& parts, TChildFormServices& services, ISettingsDoor& door,
                std::function<void(TPopupItemCommand)> postItemCommand, TLaterPeers later)
        : FParts(parts), FServices(services), FDoor(door), FPostItemCommand(std::move(postItemCommand)),
          FLater(std::move(later))
    {
    }
    TMarkerMenu(const TMarkerMenu&) = delete;
    TMarkerMenu& operator=(const TMarkerMenu&) = delete;

    void Create();
    // The items' visibility and check marks for the button the menu opens on (bound to OnPopup).
    void ViewMarkersBarPopupMenuPopup();
    TPopupMenu* PopupMenu() const noexcept { return FViewMarkersBarPopupMenu; }
    struct TItems {
        TMenuItem* MarkerEnableItem = nullptr;
        TMenuItem* MarkerEnableGroupItem = nullptr;
        TMenuItem* MarkerDisableGroupItem = nullptr;
        TMenuItem* MarkerWholeWordItem = nullptr;
        TMenuItem* MarkerMatchCaseItem = nullptr;
        TMenuItem* MarkerRegExItem = nullptr;
        TMenuItem* MarkerAroundItem = nullptr;
        TMenuItem* MarkerFindAllItem = nullptr;
    };
    const TItems& Items() const noexcept { return FItems; }

    // Whether the bar's markers stand in groups (separators between them): the group items show.
    void SetMarkersHaveGroups(bool value) noexcept { FMarkersHaveGroups = value; }
    // The searches from the menu go on past the end of the document.
    bool MarkerWrapAround() const noexcept;
    void SetMarkerWrapAround(bool value) noexcept;

    // Set by the marker list's owner: the program's marker list and every Markers bar again.
    std::function<void()> OnMarkersChanged;
    // Set by the marker search: the searches and the replace of a marker in the active document.
    std::function<void(TEditorForm* document, const TMarkerToolButton& button, TMarkerFind find)> OnFindMarker;

    // The marker button the menu last opened on, or null.
    TMarkerToolButton* PopupMarkerButton() const;

private:
    void ApplyMarkerChange();
    static void SetMarkerEnabled(TMarkerToolButton& button, bool enabled);
    void MarkerEnableClick();
    void MarkerGroupClick(bool enable);
    void MarkerDeleteClick();
    void MarkerFlagClick(TMenuItem* item, uint8_t flag);
    void MarkerFindClick(TMarkerFind find);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    ISettingsDoor& FDoor;
    std::function<void(TPopupItemCommand)> FPostItemCommand;
    TLaterPeers FLater;
    TPopupMenu* FViewMarkersBarPopupMenu = nullptr; // owned by the window, like its items
    TItems FItems;
    bool FMarkersHaveGroups = false;
    bool FMarkerWrapAround = false;
};
