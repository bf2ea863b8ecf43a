// TProgressForm: its controls at 96 DPI, the forms it disables and its close.
#include "ProgressForm.h"

#include "app/common/ShellTexts.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"

#include <utility>

TProgressForm::TProgressForm(TComponent* owner) : TScaledForm(owner), FOwnerForm(dynamic_cast<::TForm*>(owner))
{
    // The owner's window owns this one, so it stays above its owner.
    PopupParent = FOwnerForm;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 393, 97);

    ActionList = Make<TActionList>();
    CancelAction = ActionList->NewAction(u"CancelAction", String(ShellTexts::Cancel));

    CaptionLabel = Make<TLabel>();
    CaptionLabel->SetParent(this);
    CaptionLabel->SetAutoSize(true);
    CaptionLabel->SetBounds(8, 16, 0, 13);

    MessageLabel = Make<TLabel>();
    MessageLabel->SetParent(this);
    MessageLabel->SetAutoSize(false);
    MessageLabel->SetEllipsisPosition(TEllipsisPosition::epPathEllipsis);
    MessageLabel->SetBounds(8, 32, 377, 13);

    ProgressBar = Make<TProgressBar>();
    ProgressBar->SetParent(this);
    ProgressBar->SetBounds(8, 48, 377, 9);
    ProgressBar->SetVisible(false);

    CancelButton = Make<TButton>();
    CancelButton->SetParent(this);
    CancelButton->SetBounds(304, 64, 81, 25);
    CancelButton->SetCancel(true);
    CancelButton->SetDefault(true);
    CancelButton->SetAction(CancelAction);
}

TProgressForm::~TProgressForm() { FDisabled.clear(); }

void TProgressForm::BeginProgress(std::span<::TForm* const> forms)
{
    // The client area is 393 x 97 at the form's DPI: the borders come on top.
    HandleNeeded();
    SetBounds(Left(), Top(), 393 + Width() - ClientWidth(), 97 + Height() - ClientHeight());
    if (!Visible()) {
        FActiveBefore = ::GetActiveWindow();
        if (FActiveBefore == Handle())
            FActiveBefore = nullptr;
    }
    Show();
    FDisabled.clear();
    for (::TForm* form : forms)
        if (form && form->Visible())
            FDisabled.push_back(form);
    for (::TForm* form : FDisabled)
        ::EnableWindow(form->Handle(), FALSE);
    if (FOwnerForm)
        ::EnableWindow(FOwnerForm->Handle(), FALSE);
}

void TProgressForm::DoClose(TCloseAction& action)
{
    for (::TForm* form : FDisabled)
        ::EnableWindow(form->Handle(), TRUE);
    if (FOwnerForm)
        ::EnableWindow(FOwnerForm->Handle(), TRUE);
    // Activated while this window is still up, the window the user worked in stays where it was;
    // hiding this one then moves the activation nowhere.
    const HWND back = std::exchange(FActiveBefore, nullptr);
    if (back && ::GetActiveWindow() == Handle() && ::IsWindow(back) && ::IsWindowVisible(back) &&
        ::IsWindowEnabled(back))
        ::SetActiveWindow(back);
    TScaledForm::DoClose(action);
    CancelAction->Execute();
}
