// TTextFreeWait: a disabled timer, enabled while the work waits.
#include "app/document/TextFreeWait.h"

#include "app/document/EditorForm.h"
#include "framework/Timer.h"

#include <utility>

// Polls on a timer until no document holds its text, then does the stored work once per start.
TTextFreeWait::TTextFreeWait(std::function<void()> work)
    : FWork(std::move(work)), FTimer(std::make_unique<TTimer>(nullptr, false))
{
    FTimer->SetInterval(100);
    FTimer->OnTimer = [this](TTimer& timer) {
        if (AnyTextHeld())
            return;
        // Switched off before the work runs, so the work may call Start again and have that
        // request kept.
        timer.SetEnabled(false);
        FWork();
    };
}

// Defined here because TTimer is only declared in the header.
TTextFreeWait::~TTextFreeWait() = default;

void TTextFreeWait::Start() { FTimer->SetEnabled(true); }
