// The print progress window: its controls at 96 DPI, its updates and the windows it disables.
#include "app/printing/PrintProgressForm.h"

#include "app/printing/NotePadPrinter.h"
#include "app/printing/PrintTexts.h"
#include "base/Format.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"

namespace {

// Shows a small progress window over the print dialog and keeps the thread's other windows from
// taking input while it is up. Begin sizes and shows the form, then records in FDisabled the
// windows it disables; the destructor enables those again. In between, the caller repeats
// UpdateProgress, which runs pending messages so that the button or a close can set Cancelled.
// Nothing here stops the work, so the caller has to read that flag.
struct TThreadWindows {
    HWND Self;
    std::vector<HWND>* Disabled;
};

BOOL CALLBACK DisableWindow(HWND window, LPARAM param)
{
    auto& data = *reinterpret_cast<TThreadWindows*>(param);
    // Windows already disabled are not recorded, so EnableOthers does not enable one that was
    // disabled for another reason.
    if (window != data.Self && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
        ::EnableWindow(window, FALSE);
        data.Disabled->push_back(window);
    }
    return TRUE;
}

} // namespace

TPrintProgressForm::TPrintProgressForm(TComponent* owner, TNotePadPrinter& printer)
    : TScaledForm(owner), FDialog(dynamic_cast<::TForm*>(printer.Owner()))
{
    PopupParent = FDialog;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 393, 97);
    ProgressLabel = Make<TLabel>();
    ProgressLabel->SetParent(this);
    ProgressLabel->SetBounds(8, 16, 377, 13);
    ProgressBar = Make<TProgressBar>();
    ProgressBar->SetParent(this);
    ProgressBar->SetBounds(8, 36, 377, 17);
    CancelButton = Make<TButton>();
    CancelButton->SetParent(this);
    CancelButton->SetBounds(304, 64, 81, 25);
    CancelButton->SetCaption(PrintTexts::Cancel);
    CancelButton->SetCancel(true);
    CancelButton->SetDefault(true);
    CancelButton->OnClick = [this](TButton&) { Cancelled = true; };
}

TPrintProgressForm::~TPrintProgressForm()
{
    EnableOthers();
}

void TPrintProgressForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    if (FDialog && FDialog->HandleAllocated())
        params.WndParent = FDialog->Handle();
}

void TPrintProgressForm::Begin(const String& caption)
{
    HandleNeeded();
    // The window made above gives the real frame size: with a frame 16 wide in all, the width
    // becomes 409 and the client area stays 393.
    SetBounds(Left(), Top(), 393 + Width() - ClientWidth(), 97 + Height() - ClientHeight());
    SetCaption(PrintTexts::ProgramCaption);
    ProgressLabel->SetCaption(caption);
    ProgressBar->SetPosition(0);
    Show();
    TThreadWindows data{Handle(), &FDisabled};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&data));
}

void TPrintProgressForm::EnableOthers()
{
    // A window may be destroyed while messages run, so each handle is checked before use.
    for (HWND window : FDisabled)
        if (::IsWindow(window))
            ::EnableWindow(window, TRUE);
    FDisabled.clear();
}

void TPrintProgressForm::UpdateProgress(const String& caption, int32_t index, int32_t max)
{
    const int32_t i = max == 0 ? 1 : index, m = max == 0 ? 1 : max;
    // An index of 1 with a max of 4 gives 25; the cast keeps the division from truncating to 0.
    FPosition = static_cast<int32_t>(Round(static_cast<double>(i) / m * 100));
    ProgressLabel->SetCaption(caption);
    ProgressBar->SetPosition(FPosition);
    if (HandleAllocated())
        ::UpdateWindow(Handle());
    Application().ProcessMessages();
}

void TPrintProgressForm::DoClose(TCloseAction& action)
{
    Cancelled = true;
    // Hiding leaves the object to the unique_ptr that ShowPrintProgress returned.
    action = TCloseAction::caHide;
    TScaledForm::DoClose(action);
}

std::unique_ptr<TPrintProgressForm> ShowPrintProgress(TNotePadPrinter& printer, const String& caption)
{
    // Without an owner, the unique_ptr alone frees the form.
    auto form = std::make_unique<TPrintProgressForm>(nullptr, printer);
    form->Begin(caption);
    return form;
}
