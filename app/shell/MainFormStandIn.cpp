// The stand-in main window: the hand-off's receiving end and the end of the message loop.
#include "MainFormStandIn.h"

#include "ShellGlobals.h"
#include "ShellMessages.h"
#include "ui/framework/Application.h"

TMainFormStandIn::TMainFormStandIn() : TForm(nullptr), FReceiver(*this, nullptr) {}

void TMainFormStandIn::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = MainFormClassName;
    params.Caption.clear(); // a second start looks for the class only
}

void TMainFormStandIn::WndProc(TMessage& message)
{
    FReceiver.SetMainWindow(Handle());
    if (FReceiver.HandleMessage(message.Msg, message.WParam, message.LParam, message.Result))
        return;
    if (message.Msg == WM_CLOSE) {
        ::PostQuitMessage(0);
        message.Result = 0;
        return;
    }
    TForm::WndProc(message);
}

const IShellPaths& TMainFormStandIn::Paths() const { return SystemShellPaths(); }
bool TMainFormStandIn::ClosingAll() const { return ::ClosingAll; }

void TMainFormStandIn::ShowWarning(const String& text)
{
    ::MessageBoxW(nullptr, WStr(text), WStr(Application().Title), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}
