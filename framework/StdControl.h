// TStdControl: the base of the controls that wrap a window class of the system or of the common
// controls: the form's font, keyboard, focus and mouse events, and accelerator characters.
#pragma once

#include "Form.h"
#include "MouseButton.h"
#include "WinControl.h"

#include <functional>
#include <memory>

class TCanvas;
class TFont;
class TPopupMenu;

// Horizontal placement of a text in its box.
enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// The "&x" accelerator of a caption, lower-cased; 0 when it has none ("&&" is a literal ampersand).
char16_t AcceleratorOf(const String& caption) noexcept;
// Whether the character is the caption's accelerator, case-insensitively.
bool IsAccel(char16_t key, const String& caption) noexcept;

class TStdControl : public TWinControl {
public:
    explicit TStdControl(TComponent* owner);
    ~TStdControl() override;

    // The control's own font. Changing it ends ParentFont; until then the control shows its
    // form's font.
    TFont& Font();
    bool ParentFont() const noexcept { return FParentFont; }
    void SetParentFont(bool value);
    // The font the window shows (or will show, before it is made): its own, else its form's.
    TFont* ShownFont();
    // Shown on a right click (or the menu key) when its AutoPopup is set.
    TPopupMenu* PopupMenu = nullptr; // not owned

    // Key events: setting the key to 0 swallows it before the window sees it.
    std::function<void(TWinControl& sender, WORD& key, TShiftState shift)> OnKeyDown;
    std::function<void(TWinControl& sender, WORD& key, TShiftState shift)> OnKeyUp;
    std::function<void(TWinControl& sender, char16_t& key)> OnKeyPress;
    // The control gained or lost the keyboard focus.
    std::function<void(TWinControl& sender)> OnEnter;
    std::function<void(TWinControl& sender)> OnExit;
    std::function<void(TWinControl& sender)> OnDblClick;
    // Mouse events in client pixels.
    std::function<void(TWinControl& sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TWinControl& sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
    std::function<void(TWinControl& sender, TShiftState shift, int x, int y)> OnMouseMove;

    void WndProc(TMessage& message) override;
    // An own font scales with the control.
    void ChangeScale(int m, int d) override;

protected:
    void HandleCreated() override;
    LRESULT CNCtlColor(HDC dc) override;
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // An accelerator character of the form (CM_DIALOGCHAR); true when this control took it.
    virtual bool DialogChar(char16_t key) { (void)key; return false; }
    // The font the window shows: the form's.
    void ApplyFont();
    // Gives a canvas the font the window shows, for owner drawing.
    void PrepareCanvas(TCanvas& canvas);
    // Runs key messages through KeyDown, KeyUp and KeyPress; true when a handler swallowed the key
    // (set it to 0), else the message carries the key the handler left.
    bool KeyMessage(TMessage& message);

private:
    bool ContextMenu(int x, int y);

    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
};
