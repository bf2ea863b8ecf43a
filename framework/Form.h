// TForm: a window that hosts controls: top-level with an owner window, or parented inside another
// control; modal or modeless; with the events, key handling, default buttons and DPI scaling.
#pragma once

#include "CustomControl.h"
#include "Graphics.h"

#include <functional>
#include <memory>

class TActionList;
class TMainMenu;
class TButton;

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = uint8_t;
namespace BorderIcon {
constexpr TBorderIcons biSystemMenu = 0x01, biMinimize = 0x02, biMaximize = 0x04;
}
enum class TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum class TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

// Results of ShowModal; a button may carry any other value as its own result.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                       mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO, mrClose = 8;

// Shift state of a key event: the modifier keys down.
using TShiftState = uint8_t;
namespace Shift {
constexpr TShiftState ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04;
}
TShiftState KeyboardShiftState() noexcept;

// Limits of a form's size in pixels; 0 is no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

class TForm : public TCustomControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void Show();
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible) override;
    void SetParent(TWinControl* parent) override;
    // Asks OnCloseQuery, then OnClose, and does what the close action says. A modal form ends its
    // modal loop with mrCancel instead.
    void Close();
    bool CloseQuery();
    // Frees the form (through its owner) once the messages already queued are handled, and never while
    // a message of the form or of a control on it is still being handled further up the stack.
    void Release();
    // Shows the form modally: other windows of the thread are disabled until ModalResult is set
    // (by a button, Escape or Enter on the cancel or default button, or closing) and the close
    // query allows it; returns that result.
    TModalResult ShowModal();
    TModalResult ModalResult() const noexcept { return FModalResult; }
    void SetModalResult(TModalResult result) noexcept { FModalResult = result; }
    bool Modal() const noexcept { return FModal; }

    TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const noexcept { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const noexcept { return FPosition; }
    void SetPosition(TPosition position) noexcept { FPosition = position; }
    TWindowState WindowState() const noexcept { return FWindowState; }
    void SetWindowState(TWindowState state);
    TSizeConstraints Constraints;
    // Bounds of the normal (restored) window on the screen, also while minimised or maximised.
    TRect NormalBounds();
    // The window that owns this top-level form: its taskbar button and z-order follow it. Unset,
    // a form's owner window is that of its owner form, else the main form's.
    TForm* PopupParent = nullptr; // not owned

    // The form's logical pixels per inch; controls scale their fonts by it.
    int PixelsPerInch() const noexcept { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) noexcept { FPixelsPerInch = ppi; }
    // Scales children's bounds and fonts from the current pixels per inch to ppi.
    void ScaleForPPI(int ppi);
    TFont& Font() noexcept { return *FFont; }
    TCanvas& Canvas() noexcept { return TCustomControl::Canvas(); }

    // The control that has (or gets, once the form is active) the keyboard focus.
    TWinControl* ActiveControl() const noexcept { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    bool Active() const noexcept { return FActive; }

    TMainMenu* Menu() const noexcept { return FMenu; }
    void SetMenu(TMainMenu* menu);
    // Key previews: OnKeyDown and OnKeyPress see keys before the focused control.
    bool KeyPreview = false;
    // The visible button marked Default (Enter) or Cancel (Escape) among the form's controls.
    TButton* DefaultButton() const;
    TButton* CancelButton() const;

    // Whether a key message is a shortcut of this form (OnShortCut, the main menu, then the action
    // lists the form owns); true when it ran something and the key is consumed.
    virtual bool IsShortCut(const MSG& msg);
    // Enter, Escape and Tab that the focused control does not want; true when consumed.
    virtual bool DialogKey(WPARAM key);

    std::function<void(TForm& sender)> OnCreate;
    std::function<void(TForm& sender)> OnShow;
    std::function<void(TForm& sender)> OnHide;
    std::function<void(TForm& sender)> OnActivate;
    std::function<void(TForm& sender)> OnDeactivate;
    std::function<void(TForm& sender, bool& canClose)> OnCloseQuery;
    std::function<void(TForm& sender, TCloseAction& action)> OnClose;
    std::function<void(TForm& sender)> OnDestroy;
    std::function<void(TForm& sender)> OnPaint;
    std::function<void(TForm& sender)> OnResize;
    std::function<void(TForm& sender, WORD& key, TShiftState shift)> OnKeyDown;
    std::function<void(TForm& sender, char16_t& key)> OnKeyPress;
    std::function<void(const MSG& msg, bool& handled)> OnShortCut;
    // Around a move to a monitor of another DPI: before with the old and new DPI, then the scaling,
    // then after.
    std::function<void(TForm& sender, int oldDpi, int newDpi)> OnBeforeMonitorDpiChanged;
    std::function<void(TForm& sender, int oldDpi, int newDpi)> OnAfterMonitorDpiChanged;

    // Fires OnCreate; whoever constructs a form calls it once the object is complete (CreateForm
    // does).
    virtual void AfterConstruction();
    void BeforeDestruction() override;
    void WndProc(TMessage& message) override;

    // Window-procedure hooks: a hook sees each message that reaches the form's WndProc before the
    // form does, and passes it on by calling next (or answers it alone by not calling next). The hook
    // added last runs first. Removing a hook is safe in any order, also while a message is inside
    // the chain: a removed hook is never called again.
    using TWindowProcHook = std::function<void(TMessage& message, const std::function<void(TMessage&)>& next)>;
    int AddWindowProcHook(TWindowProcHook hook);
    void RemoveWindowProcHook(int id) noexcept;
    bool HasWindowProcHook(int id) const noexcept;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;
    void Paint() override;
    void ChangeScale(int m, int d) override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Activate();
    virtual void Deactivate();
    virtual void Resize();

private:
    friend class TButton;
    friend class TActionList;
    void UpdateStyles();
    void PlaceOnFirstShow();
    void CloseModal();
    void WMDpiChanged(int dpi, const RECT* suggested);
    void WMGetMinMaxInfo(MINMAXINFO& info) const;
    void WMActivate(bool active);
    // The form's own message handling, behind the hooks.
    void FormWndProc(TMessage& message);
    void EraseBackground(HDC dc);

    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = BorderIcon::biSystemMenu | BorderIcon::biMinimize | BorderIcon::biMaximize;
    TPosition FPosition = TPosition::poDesigned;
    TWindowState FWindowState = TWindowState::wsNormal;
    int FPixelsPerInch;
    std::unique_ptr<TFont> FFont;
    struct WindowProcHook {
        int Id;
        std::shared_ptr<TWindowProcHook> Function;
    };
    std::vector<WindowProcHook> FWindowProcHooks;
    int FNextWindowProcHookId = 0;
    TWinControl* FActiveControl = nullptr; // not owned
    TMainMenu* FMenu = nullptr;             // not owned
    std::vector<TActionList*> FActionLists; // not owned: the lists this form owns
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FActive = false;
    bool FShownOnce = false;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FReleaseWaiting = false; // a release waits for the form's messages to be handled
};

// Makes a form owned by owner and fires its OnCreate once it is complete.
template <class T, class... Args> T* CreateForm(TComponent* owner, Args&&... args)
{
    T* form = owner->Make<T>(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

// The form a control sits on, walking up its parents: the outermost one when top is set.
TForm* GetParentForm(TControl* control, bool top = true);
