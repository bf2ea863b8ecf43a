// TWindowDrops: OLE drops on an editor window. Files open through the open dispatcher (the first into
// an empty, unchanged untitled document); text replaces such a document's text or opens in a new tab;
// text on a plug-in side bar goes to the plug-ins. A window disabled by a modal dialog takes no drop.
#pragma once

#include "base/String.h"

class TChildForm;
class TDragDropTarget;
class TStringList;
class TWinControl;

class TWindowDrops {
public:
    explicit TWindowDrops(TChildForm& window) : FWindow(window) {}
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

private:
    TChildForm& FWindow;
    TDragDropTarget* FTarget = nullptr; // owned by the window
    String FDroppedText;
};
