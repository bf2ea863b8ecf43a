// TMarkerCommands: the View > Markers commands of an editor window - add or remove markers for the
// selected lines (the word at the caret without a selection), enable, disable and delete them all,
// the automatic marker and the marker dialog. The window's Markers bar is the marker list's source;
// the program-wide marker set is reached through IWindowMarkers.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <vector>

class IMarkerCommandsDoor;
class TChildForm;
class TChildFormServices;
class TEditorForm;
class TMarkerMenu;
class TMarkerToolButton;
class TNotePadEx;
struct TWindowParts;

// One button of a Markers bar: what it marks, its colour index 0 to 7, its MarkerFlag bits and title.
struct TMarkerEntry {
    String Text;
    int Kind = 0;
    uint8_t Flags = 0;
    String Title;
    bool operator==(const TMarkerEntry&) const = default;
};

// What the window needs of the program-wide marker set, which app/custom keeps: the program's entry
// makes the set's host and hands it to the editor windows (TWindowServices); without one the window
// has no automatic marker and keeps its Markers bar to itself.
class IWindowMarkers {
public:
    virtual ~IWindowMarkers() = default;
    // The set's default colour: 0 automatic, else the colour index plus 1.
    virtual int DefaultColor() = 0;
    // The automatic marker (the word at the caret highlighted everywhere).
    virtual bool AutoMarker() = 0;
    virtual void SetAutoMarker(bool on) = 0;
    // The marker list rebuilt from window's Markers bar and applied to every editor, then every
    // window's Markers bar rebuilt from it.
    virtual void ApplyMarkers(TChildForm& window) = 0;
    // The modal marker dialog (selected: the marker shown first, -1 none); true on OK.
    virtual bool CustomizeDialog(TChildForm& window, int selected) = 0;
    // A window's Markers bar filled from the set as the window first shows.
    virtual void FillMarkersBar(TChildForm& window) = 0;
    // A document's automatic-marker word taken again from its active pane's selection or caret and
    // given with the set's switches to both of its panes; false leaves it to the window (which then
    // takes each pane's word at its selection or caret when the marker is on).
    virtual bool RefreshAutoMarker(TEditorForm& document) = 0;
    // A new document's editor takes the set.
    virtual void DocumentCreated(TEditorForm& document) = 0;
};

class TMarkerCommands {
public:
    // The Markers bar and the actions are the window's parts; new buttons take the bar's button menu.
    TMarkerCommands(const TWindowParts& parts, TChildFormServices& services, IMarkerCommandsDoor& door, TMarkerMenu& menu)
        : FParts(parts), FServices(services), FDoor(door), FMenu(menu)
    {
    }
    TMarkerCommands(const TMarkerCommands&) = delete;
    TMarkerCommands& operator=(const TMarkerCommands&) = delete;

    void Bind();

    void ViewMarkersActionExecute();
    void ViewAddRemoveMarkerActionExecute();
    // record: false when run from the Markers bar's menu.
    void ViewMarkerEnableAllActionExecute(bool record);
    void ViewMarkerDisableAllActionExecute(bool record);
    void ViewMarkerDeleteAllActionExecute();
    void ViewToggleAutoMarkerActionExecute();
    void ViewMarkerCustomizeActionExecute();

    // The Markers bar's buttons in order, and the bar rebuilt from such a list.
    std::vector<TMarkerEntry> Markers() const;
    void SetMarkers(const std::vector<TMarkerEntry>& markers);

    // The question before deleting every marker (Yes: IDYES); tests answer it.
    std::function<int(const String& text)> AskDeleteAll;

    // The marker button of the window's Markers bar for exactly this text, or null.
    TMarkerToolButton* FindMarker(const String& text) const;
    // A new enabled, case-matching marker in the colour of a new marker, at index on the bar (-1: at
    // the end).
    TMarkerToolButton* AddMarker(const String& text, int index = -1);
    TMarkerToolButton* AddButton(const TMarkerEntry& entry);
    // The band follows the bar's buttons; the marker set is rebuilt from the bar and every window's
    // bar from the set.
    void MarkersChanged();

private:
    void SetAllEnabled(bool enabled);
    // Each marker button's Tag becomes its position in the marker list, which follows the bar's order.
    void NumberMarkerButtons();

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IMarkerCommandsDoor& FDoor;
    TMarkerMenu& FMenu;
};
