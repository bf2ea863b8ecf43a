// TMarkerCommands: the View > Markers commands of an editor window - add or remove markers for the
// selected lines (the word at the caret without a selection), enable, disable and delete them all,
// the automatic marker and the marker dialog. The window's Markers bar is the marker list's source;
// the program-wide marker set is reached through TMarkerHooks.
#pragma once

#include "base/String.h"

#include <functional>

class TChildForm;
class TMarkerToolButton;

// What the commands need of the program-wide marker set; the part of the program that keeps the set
// fills them in.
struct TMarkerHooks {
    // The set's default colour: 0 automatic, else the colour index plus 1.
    std::function<int()> DefaultColor;
    // The automatic marker (the word at the caret highlighted everywhere).
    std::function<bool()> AutoMarker;
    std::function<void(bool on)> SetAutoMarker;
    // The marker list rebuilt from window's Markers bar and applied to every editor, then every
    // window's Markers bar rebuilt from it.
    std::function<void(TChildForm& window)> ApplyMarkers;
    // The modal marker dialog (selected: the marker shown first, -1 none); true on OK.
    std::function<bool(TChildForm& window, int selected)> CustomizeDialog;
};
TMarkerHooks& MarkerHooks();

class TMarkerCommands {
public:
    explicit TMarkerCommands(TChildForm& window) : FWindow(window) {}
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

    // The question before deleting every marker (Yes: IDYES); tests answer it.
    std::function<int(const String& text)> AskDeleteAll;

private:
    TMarkerToolButton* FindMarker(const String& text) const;
    TMarkerToolButton* AddMarker(const String& text);
    void SetAllEnabled(bool enabled);
    void MarkersChanged();

    TChildForm& FWindow;
};
