// The keyboard state of the message being handled: one question per input message.
#include "framework/KeyState.h"

#include <windows.h>

namespace {

thread_local TKeyStateScope* Innermost = nullptr;
// Scopes opened on this thread so far: one more means a nested loop took an input message.
thread_local unsigned Opened = 0;

} // namespace

TKeyStateScope::TKeyStateScope() noexcept : FOuter(Innermost)
{
    Innermost = this;
    ++Opened;
}

TKeyStateScope::~TKeyStateScope() { Innermost = FOuter; }

bool KeyIsDown(int virtualKey) noexcept
{
    TKeyStateScope* scope = Innermost;
    if (!scope || virtualKey < 0 || virtualKey > 0xFF)
        return ::GetKeyState(virtualKey) < 0;
    // A loop of the system's own (a message box, a menu) takes messages without a scope of ours; the
    // thread's message time tells that it did.
    const long time = ::GetMessageTime();
    if (!scope->FTaken || scope->FGeneration != Opened || scope->FMessageTime != time) {
        if (!::GetKeyboardState(scope->FKeys))
            return ::GetKeyState(virtualKey) < 0;
        scope->FTaken = true;
        scope->FGeneration = Opened;
        scope->FMessageTime = time;
    }
    return (scope->FKeys[virtualKey] & 0x80) != 0;
}
