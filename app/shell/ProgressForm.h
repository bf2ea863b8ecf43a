// TProgressForm: the small modeless window that long operations show while they keep the message loop
// running. While it is up its owner and the other forms named by the caller are disabled, so the user
// can only cancel; what Cancel does is the caller's (the handler of CancelAction).
#pragma once

#include "ui/controls/ScaledForm.h"

#include <functional>
#include <span>
#include <vector>

class TAction;
class TActionList;
class TButton;
class TLabel;
class TProgressBar;

class TProgressForm : public TScaledForm {
public:
    // owner: the form that is disabled while the window is up (it owns this one).
    explicit TProgressForm(TComponent* owner);
    ~TProgressForm() override;

    TLabel* CaptionLabel;
    // The window widens to show both lines whole as their texts change; only a line wider than the
    // screen is cut (a long path in its middle).
    TLabel* MessageLabel;
    TProgressBar* ProgressBar; // hidden until the caller shows it
    TButton* CancelButton;
    TActionList* ActionList;
    TAction* CancelAction; // "キャンセル"; its execute handler is the caller's
    // Set by a caller whose run the user started by typing: the characters typed into the window while
    // it is up go to it, to be typed once the run is over, instead of being dropped. Space is one of
    // them rather than a press of Cancel; Esc and Enter still cancel.
    std::function<void(char16_t)> OnTyped;

    // Shows the window without waiting, then disables the given forms that exist and are visible,
    // then the owner.
    void BeginProgress(std::span<::TForm* const> forms);

protected:
    // Closing enables again what was disabled, gives the activation back to the window that had it
    // before, and runs CancelAction: the close box, the keyboard and the caller's own close all
    // cancel. A caller that finished detaches its handler first.
    void DoClose(TCloseAction& action) override;

private:
    // Widens the client area to width (or narrows it), the lines and the bar with it, the button
    // keeping to the right edge.
    void SetClientWidthKeepingLayout(int width);
    // Makes the window wide enough for both lines; shrink: back to its made width when they allow.
    void FitToTexts(bool shrink);

    ::TForm* FOwnerForm;
    bool FFitting = false;
    std::vector<::TForm*> FDisabled;
    // The window active when the progress began (a search dialog, the editor window). Hidden while
    // active, this window would hand the activation to its owner, which then covers an owned dialog
    // under Wine.
    HWND FActiveBefore = nullptr;
};
