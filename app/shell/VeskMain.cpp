// Vesk.exe: the program's entry point.
#include "Entry.h"
#include "MainFormStandIn.h"
#include "ui/framework/Application.h"

#include <memory>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::unique_ptr<TMainFormStandIn> mainForm;
    int exitCode = 1;
    try {
        exitCode = RunVesk([&] {
            // The hidden main form; never shown.
            mainForm = std::make_unique<TMainFormStandIn>();
            mainForm->HandleNeeded();
        });
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    mainForm.reset();
    return exitCode;
}
