// TForm: a top-level window.
#include "Form.h"

TForm::TForm(TComponent* owner) : TWinControl(owner), FPixelsPerInch(Screen().PixelsPerInch())
{
    FVisible = false;
    FWidth = 640;
    FHeight = 480;
}

TForm::~TForm()
{
    DestroyComponents();
    DestroyHandle();
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.Style = (params.Style & ~(WS_CHILD | WS_TABSTOP)) | WS_OVERLAPPEDWINDOW;
    params.WndParent = nullptr;
    params.WinClassName = u"TForm";
}

void TForm::Show()
{
    SetVisible(true);
    HandleNeeded();
}

void TForm::WndProc(TMessage& message)
{
    // Closing hides the form; its owner decides when it is destroyed.
    if (message.Msg == WM_CLOSE) {
        Hide();
        message.Result = 0;
        return;
    }
    TWinControl::WndProc(message);
}
