// The small windows the document tabs carry: TCloseButton (a tab's close button, or the one at the
// right end of the strip) and TIconImage (a tab's read-only mark). Their glyphs are the program's
// icon resources 201 (read-only mark), 202 (close cross) and 203 (modified mark) at the size the DPI
// asks for.
#pragma once

#include "framework/Bitmap.h"
#include "framework/CustomControl.h"
#include "framework/StdControl.h"

#include <functional>
#include <memory>

class TTabSheetEx;

// Icon resource ids of the glyphs.
constexpr int ReadOnlyGlyphId = 201;
constexpr int CloseGlyphId = 202;
constexpr int ModifiedGlyphId = 203;

// Loads an icon resource of the program at width x height into a 32-bit bitmap with premultiplied
// alpha; while dark mode is active the glyph becomes near-white. False (bitmap untouched) on failure.
bool LoadTabGlyph(TBitmap& bitmap, int resourceId, int width, int height);
// Draws a 32-bit premultiplied bitmap at (x, y), as it is or as a one-colour copy of the given grey
// level (level < 0 draws it unchanged).
void DrawTabGlyph(HDC dc, const TBitmap& glyph, int x, int y, int level);

// A tab glyph loaded when it is first drawn or asked for, at the given size and in the colours of
// the mode then active, and loaded again when either has changed since. Most tabs never draw the
// modified mark or the read-only icon, and loading an icon resource costs a good part of a
// millisecond.
class TTabGlyph {
public:
    explicit TTabGlyph(int resourceId) noexcept : FResourceId(resourceId) {}
    const TBitmap& Get(int size);

private:
    int FResourceId;
    int FSize = 0;
    bool FDark = false;
    TBitmap FBitmap;
};

class TCloseButton : public TCustomControl {
public:
    enum TButtonState : uint8_t { bsUp = 0, bsDisabled = 1, bsDown = 2 };

    explicit TCloseButton(TComponent* owner);
    ~TCloseButton() override;

    const TBitmap& CloseBitmap() { return FCloseGlyph.Get(FGlyphSize); }
    const TBitmap& ModifiedBitmap() { return FModifiedGlyph.Get(FGlyphSize); }
    // The button belongs to the active tab.
    bool Active = false;
    // In the normal state nothing is drawn behind the glyph.
    bool Transparent = true;
    TTabSheetEx* Sheet = nullptr; // not owned; none for the strip's own button

    bool Dragging() const noexcept { return FDragging; }
    bool MouseInControl() const noexcept { return FMouseInControl; }
    TButtonState State() const noexcept { return FState; }

    // A left press and release inside the button.
    std::function<void(TCloseButton& sender)> OnClick;
    // Any button pressed on it (the middle one closes at once).
    std::function<void(TCloseButton& sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;

    // The square size of the DPI, and the glyphs' size with it.
    void ChangeScale(int m, int d) override;
    void SetEnabled(bool enabled) override;
    void WndProc(TMessage& message) override;
    // Moves the button to (left, top) of its parent. For a button that stays hidden only its bounds are
    // noted, and its window (if it has one yet) moves when it is placed to show: the strip lays out
    // hundreds of hidden ones, and moving their windows cost every open a system call per tab.
    void Place(int left, int top, bool shown);

    // Takes every drop and hands it to the tab control's OnDragDrop (sender this button, the point
    // in the tab control's coordinates): a drop on the button counts as one on the strip.
    void DragOver(TDragObject& source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TDragObject& source, int x, int y) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    bool Inside(int x, int y) const noexcept;
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void UpdateTracking();
    void MouseEnter();
    void MouseLeave();
    void Repaint();

    bool FDragging = false;
    bool FMouseInControl = false;
    TButtonState FState = bsUp;
    int FGlyphSize = 16;
    TTabGlyph FCloseGlyph{CloseGlyphId};
    TTabGlyph FModifiedGlyph{ModifiedGlyphId};
    // Cleared by the destructor: a click handler may free the button (closing its document).
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TIconImage : public TCustomControl {
public:
    explicit TIconImage(TComponent* owner);
    ~TIconImage() override;

    const TBitmap& Bitmap() { return FGlyph.Get(FGlyphSize); }
    bool Active = false;
    TTabSheetEx* Sheet = nullptr; // not owned

    void ChangeScale(int m, int d) override;
    void WndProc(TMessage& message) override;
    // As TCloseButton::Place.
    void Place(int left, int top, bool shown);

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    int FGlyphSize = 16;
    TTabGlyph FGlyph{ReadOnlyGlyphId};
};
