// TSplitter: a bar between an aligned control and the rest of its parent; dragging it resizes that
// control within MinSize and the room the other aligned controls leave, snapping it shut below
// MinSize when AutoSnap is on.
#pragma once

#include "CustomControl.h"

#include <functional>

// rsNone: only the release resizes; rsLine and rsPattern: an inverted bar follows the mouse;
// rsUpdate: the control resizes live.
enum class TResizeStyle : uint8_t { rsNone, rsLine, rsUpdate, rsPattern };

class TSplitter : public TCustomControl {
public:
    explicit TSplitter(TComponent* owner);
    ~TSplitter() override;

    // The smallest size in pixels of the resized control and of the room left on the other side.
    int MinSize = 30;
    bool AutoSnap = true;
    bool Beveled = false;
    TResizeStyle ResizeStyle = TResizeStyle::rsPattern;

    // May change the new size or refuse it.
    std::function<void(TSplitter& sender, int& newSize, bool& accept)> OnCanResize;
    // After a drag resized the control.
    std::function<void(TSplitter& sender)> OnMoved;
    // Draws the bar (after the face is filled).
    std::function<void(TSplitter& sender)> OnPaint;

    // The control the last drag resized (or would resize now).
    TControl* ResizeControl() const noexcept { return FControl; }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    virtual bool CanResize(int& newSize);

private:
    TControl* FindControl() const;
    void StartDrag(int x, int y);
    void Drag(int x, int y);
    void EndDrag(bool apply);
    int SizeAt(int x, int y) const;
    void ApplySize(int size);
    void InvertBar();
    bool Vertical() const noexcept { return FAlign == TAlign::alLeft || FAlign == TAlign::alRight; }

    TControl* FControl = nullptr; // not owned
    bool FDragging = false;
    POINT FDownPos{};             // in the parent's client pixels
    int FOldSize = 0;
    int FMaxSize = 0;
    int FNewSize = 0;
    int FBarPos = 0;              // the inverted bar's offset from the splitter's own place
    bool FBarShown = false;
};
