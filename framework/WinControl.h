// TWinControl: a control with a window; binds the window to the object and dispatches its messages.
#pragma once

#include "Control.h"
#include "GdiHandle.h"
#include "base/GraphicsTypes.h"
#include "Messages.h"
#include "base/String.h"

#include <functional>
#include <vector>

// What CreateHandle passes to RegisterClassExW and CreateWindowExW; CreateParams fills it.
struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    // Window class: one registration per name, so a class with another style needs another name.
    String WinClassName;
    // Set for a standard class of the system ("BUTTON", "EDIT"): the window is made from that class
    // and subclassed instead of registering a class of our own.
    bool SystemClass = false;
    UINT ClassStyle = 0;
    HCURSOR ClassCursor = nullptr;
    HBRUSH ClassBackground = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window, created on first use (with the parent's window first).
    HWND Handle();
    bool HandleAllocated() const noexcept { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    // Destroys and re-creates the window; every property survives because its field is the truth.
    void RecreateWnd();
    // The object bound to one of our windows, or nullptr.
    static TWinControl* FromHandle(HWND wnd) noexcept;

    void SetParent(TWinControl* parent) override;
    // A window that is not one of ours as the parent (a dialog, a host program's window).
    void SetParentWindow(HWND parent);
    int ControlCount() const noexcept { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }

    void SetBounds(int left, int top, int width, int height) override;
    void ChangeScale(int m, int d) override;
    // Lays out the aligned controls again in the client area.
    void Realign();
    TRect ClientRect() const override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption);
    bool TabStop() const noexcept { return FTabStop; }
    void SetTabStop(bool tabStop) noexcept { FTabStop = tabStop; }
    // Hidden, the control gets no window with its parent's: it gets one when first shown (or asked
    // for). For controls that are rarely shown and keep nothing in their window.
    bool WindowWhenShown = false;

    bool Focused() const noexcept;
    void SetFocus();
    void Invalidate() override;
    void Update();
    // Sends a message straight to the object's window procedure (the window need not exist).
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Called through WindowProc for every message; the default dispatches the messages that the
    // class library handles and hands the rest to DefaultHandler.
    virtual void WndProc(TMessage& message);
    // Every message of the window goes through here first. It starts out calling WndProc; whoever
    // replaces it keeps the previous value and passes on what it does not handle itself.
    std::function<void(TMessage& message)> WindowProc;

    // Background of a standard control (answered to its colour messages); clDefault keeps the
    // system's.
    TColor Color() const noexcept { return FColor; }
    void SetColor(TColor color);
    virtual void DefaultHandler(TMessage& message);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateHandle();
    virtual void DestroyHandle();
    // After the window exists: children get their windows and the aligned ones their places.
    virtual void HandleCreated();
    // Places the aligned controls inside rect (client coordinates), shrinking it as each one takes
    // its side: alTop, alBottom, alLeft, alRight, then alClient fills what is left.
    virtual void AlignControls(TControl* control, TRect& rect);
    // The part of the client area the aligned controls may use.
    virtual void AdjustClientRect(TRect& rect) { (void)rect; }
    // A reflected WM_COMMAND (CN_COMMAND) with its notification code; standard controls override it.
    virtual void CNCommand(WORD code) { (void)code; }
    // A child control left this one (re-parented, or being destroyed: then only its address may be
    // used). Containers that keep their own links to children drop them here.
    virtual void ControlRemoved(TControl* control) noexcept { (void)control; }
    // A child whose window waits until this control wants it (a cool bar's hidden band): it is not
    // made with this one's or when the child is put here, only when asked for.
    virtual bool DefersChildHandle(const TWinControl& child) const noexcept
    {
        return child.WindowWhenShown && !child.Visible();
    }
    // A child's window was made (after the child's own HandleCreated).
    virtual void ChildHandleCreated(TWinControl& child) { (void)child; }
    // A reflected colour message (CN_CTLCOLOR...): with a Color of its own the control paints its
    // background with it and answers the brush; 0 leaves the answer to the parent.
    virtual LRESULT CNCtlColor(HDC dc);

    String FCaption;
    bool FTabStop = false;
    TColor FColor = clDefault;

private:
    // The window lies at exactly these bounds in its parent's client area (or on the screen).
    bool WindowHasBounds(int left, int top, int width, int height) const;
    friend class TControl;
    friend LRESULT CALLBACK VeskWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK VeskSubclassProc(HWND, UINT, WPARAM, LPARAM);

    void InsertControl(TControl* control);
    void RemoveControl(TControl* control) noexcept;
    void WMWindowPosChanged(const WINDOWPOS& pos);
    bool WMSetCursor(HWND wnd, int hitTest);
    bool ReflectNotification(TMessage& message);

    HWND FHandle = nullptr;
    bool FSubclassed = false;
    WNDPROC FClassWindowProc = nullptr; // a standard window's own procedure, while subclassed
    int FAligning = 0;
    HWND FParentWindow = nullptr;
    std::vector<TControl*> FControls; // not owned
    TBrushHandle FBrush;               // FColor's brush, made when first needed
};

// Offers a message to the visible windowed controls inside a parent, depth first, until one answers
// it with a non-zero result; true when one did (accelerator characters, the menu bar's Alt key).
bool OfferToControls(TWinControl& parent, UINT msg, WPARAM wParam);
