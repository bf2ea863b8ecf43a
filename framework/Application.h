// TApplication: the program object: its title and hidden window, the forms it owns, the main form,
// the message loop with idle time, key routing and modal levels, exception reports and hints.
#pragma once

#include "Component.h"
#include "base/GraphicsTypes.h"
#include "Messages.h"
#include "base/String.h"

#include <exception>
#include <functional>
#include <vector>

class TForm;
class TActionList;
class TApplicationEvents;
class TControl;

// What OnShowHint may change about a hint before it shows.
struct THintInfo {
    TControl* HintControl = nullptr;
    int HideTimeout = 0; // milliseconds
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Caption of message boxes that report failures, and of the application window.
    String Title = u"Vesk";
    void SetTitle(const String& title);
    // The hidden application window, made on first use.
    HWND Handle();
    bool HandleAllocated() const noexcept { return FHandle != nullptr; }
    // The main form owns the taskbar button (the application window then has none).
    bool MainFormOnTaskBar = true;
    // Run shows the main form unless this is off.
    bool ShowMainForm = true;

    TForm* MainForm() const noexcept { return FMainForm; }
    void SetMainForm(TForm* form) noexcept { FMainForm = form; }
    // Makes a form owned by the application; the first one made so becomes the main form.
    template <class T, class... Args> T* CreateForm(Args&&... args);

    // Shows the main form and handles messages until Terminate.
    void Run();
    // Handles one message, or, with none waiting, runs the idle work and waits for the next.
    void HandleMessage();
    // Dispatches every message waiting in this thread's queue, then returns.
    void ProcessMessages();
    // Ends Run once the messages before it are handled.
    void Terminate();
    bool Terminated() const noexcept { return FTerminated; }

    // Nesting depth of modal forms.
    int ModalLevel() const noexcept { return FModalLevel; }
    void ModalStarted();
    void ModalFinished();

    // Reports an exception that a callback caught: the OnException handlers when any is set, else
    // the standard error box. Never throws.
    void HandleException(std::exception_ptr error) noexcept;
    // The standard error box: the message, the caption Title, the error icon.
    void ShowException(const String& message);
    // A message box owned by the active form (task-modal), with Title when no caption is given.
    int MessageBox(const String& text, const String& caption, UINT flags);

    // The window that should own message boxes and dialogs now.
    HWND ActiveFormHandle();
    std::function<HWND()> OnGetActiveFormHandle;

    // A function that sees the application window's messages first; true means handled (the
    // message's Result is the answer). Returns an id for UnhookMainWindow.
    using TWindowHook = std::function<bool(TMessage& message)>;
    int HookMainWindow(TWindowHook hook);
    void UnhookMainWindow(int id);

    bool Active() const noexcept { return FActive; }

    // The long part of the hint under the pointer (or of the menu item under the menu cursor).
    const String& Hint() const noexcept { return FHint; }
    void SetHint(const String& hint);
    bool ShowHint = true;
    int HintPause = 500;       // milliseconds before a tip shows
    int HintShortPause = 50;   // between tips of neighbouring controls
    int HintHidePause = 2500;  // milliseconds a tip stays
    // Hides the tip that shows and starts the pause again.
    void CancelHint();
    // Colours of the tip window; the system's own (info background and text) unless changed.
    TColor HintColor = SystemColor(COLOR_INFOBK);
    TColor HintTextColor = SystemColor(COLOR_INFOTEXT);
    // clDefault: the tip's own frame; any other colour: a 1-pixel frame in it.
    TColor HintFrameColor = clDefault;

    std::function<void(std::exception_ptr error, const String& message)> OnException;
    std::function<void(bool& done)> OnIdle;
    std::function<void(MSG& msg, bool& handled)> OnMessage;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void()> OnHint;
    std::function<void(String& hint, bool& canShow, THintInfo& info)> OnShowHint;
    std::function<void()> OnModalBegin;
    std::function<void()> OnModalEnd;

    // Called by forms and components of the class library.
    void ActivateApp(bool active);
    void FormDestroyed(TForm* form) noexcept;
    void ControlDestroyed(TControl* control) noexcept;
    void AddEvents(TApplicationEvents* events);
    void RemoveEvents(TApplicationEvents* events) noexcept;
    void AddActionList(TActionList* list);
    void RemoveActionList(TActionList* list) noexcept;
    // Runs the idle work once: OnIdle handlers, action updates, hints, queued thread calls.
    bool Idle();

private:
    friend LRESULT CALLBACK ApplicationWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool ProcessMessage(MSG& msg);
    bool IsKeyMsg(const MSG& msg);
    void UpdateHintControl();
    void ShowHintNow();
    void HideHint();
    void ApplyHintColors();
    bool HandleWindowMessage(TMessage& message);

    HWND FHandle = nullptr;
    TForm* FMainForm = nullptr; // not owned (a component of this object or of another)
    bool FTerminated = false;
    bool FActive = false;
    int FModalLevel = 0;
    String FHint;
    TControl* FHintControl = nullptr; // not owned
    String FHintControlHint;          // its hint when it was found: a new one is a new hint
    HWND FHintWindow = nullptr;       // the tool tip that shows short hints
    bool FHintShowing = false;
    struct Hook {
        int Id;
        TWindowHook Function;
    };
    std::vector<Hook> FHooks;
    int FNextHookId = 0;
    std::vector<TApplicationEvents*> FEvents; // not owned
    std::vector<TActionList*> FActionLists;   // not owned
};

// The one application object of the program.
TApplication& Application();

// Held while a menu gets ready to open (its OnPopup handlers run, which may let messages run): the keys
// waiting in the queue are then the menu's, as they are inside its own loop, and ProcessMessages
// leaves them to it. A modal form shown meanwhile has its own.
class TMenuOpeningScope {
public:
    TMenuOpeningScope();
    ~TMenuOpeningScope();
    TMenuOpeningScope(const TMenuOpeningScope&) = delete;
    TMenuOpeningScope& operator=(const TMenuOpeningScope&) = delete;

private:
    int FSavedLevel;
};

// The text of an exception for a report.
String ExceptionMessage(std::exception_ptr error);

template <class T, class... Args> T* TApplication::CreateForm(Args&&... args)
{
    T* form = Make<T>(std::forward<Args>(args)...);
    if (!FMainForm)
        FMainForm = form;
    form->AfterConstruction();
    return form;
}
