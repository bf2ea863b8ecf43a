// TWindowDrops: OLE drops on an editor window. Files open through the open dispatcher (the first into
// an empty, unchanged untitled document); text replaces such a document's text or opens in a new tab;
// text on a plug-in side bar goes to the plug-ins. A window disabled by a modal dialog takes no drop.
// On the cool bar: macro files join the macro list at the Macros bar's button under the pointer, lines
// become markers at the Markers bar's insert mark, and a marker button dragged along the bar moves.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <functional>

class TChildFormServices;
class TDragDropTarget;
class TMarkerCommands;
class TStringList;
class TToolButton;
class TWinControl;
struct TWindowParts;

class TWindowDrops {
public:
    // The marker commands are made after this room: it reaches them when a drop comes.
    TWindowDrops(const TWindowParts& parts, TChildFormServices& services, IWindowDropsDoor& door,
                 std::function<TMarkerCommands&()> markers)
        : FParts(parts), FServices(services), FDoor(door), FMarkers(std::move(markers))
    {
    }
    TWindowDrops(const TWindowDrops&) = delete;
    TWindowDrops& operator=(const TWindowDrops&) = delete;

    // Makes the window's drop target (once its window exists).
    void Create();

    // The text last dropped on a plug-in side bar (plug-ins read it back).
    const String& DroppedText() const noexcept { return FDroppedText; }

    // The handlers; x and y in the window's client pixels.
    void DragDropTargetDragDropOver(bool& accept);
    void DragDropTargetDragDropFiles(const TStringList& files);
    void DragDropTargetDragDropText(int x, int y, const String& text);
    // The cool bar's handlers; x and y in the cool bar's client pixels.
    void CoolBarDragDropOver(int x, int y, bool& accept);
    void CoolBarDragDropFiles(int x, int y, const TStringList& files);
    void CoolBarDragDropText(int x, int y, const String& text);

    // The marker button being dragged along the Markers bar (null: none).
    TToolButton* DraggedMarkerButton = nullptr;

private:
    // The enabled direct child of the cool bar under the point, or null.
    TWinControl* CoolBarControlAt(int x, int y) const;
    // The Markers bar's TB_HITTEST at the cool bar point.
    int MarkersBarHitTest(int x, int y) const;
    void MoveDraggedMarker(int hit);
    void AddDroppedMarkers(int hit, const String& text);
    // The Markers bar's mouse: a press on a marker button, and the pointer leaving it while pressed
    // drags the marker's word (a drop on the bar moves the button).
    void HookMarkersBar();
    void DragMarkerOut();
    bool FMarkerDragging = false;

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IWindowDropsDoor& FDoor;
    std::function<TMarkerCommands&()> FMarkers;
    TDragDropTarget* FTarget = nullptr; // owned by the window
    TDragDropTarget* FCoolBarTarget = nullptr;
    String FDroppedText;
};
