// The keyboard state as of the input message being handled, asked of the window system once per
// message: a key passes the application's hooks, the shortcut lists, the form and the control, each
// asking for the modifiers, and under Wine every question is a round trip to the window server.
#pragma once

// True while the virtual key is down, as GetKeyState says for the message being handled.
bool KeyIsDown(int virtualKey) noexcept;

// Opened by the application's loop around the handling of one input message it took from the queue:
// inside it the first question takes the whole keyboard state and the rest are answered from it.
// Outside any scope (a message sent straight to a window) every question goes to the system. An
// input message that a nested loop takes meanwhile (a modal form, the system's own loops) changes
// the state: the next question asks again.
class TKeyStateScope {
public:
    TKeyStateScope() noexcept;
    ~TKeyStateScope();
    TKeyStateScope(const TKeyStateScope&) = delete;
    TKeyStateScope& operator=(const TKeyStateScope&) = delete;

private:
    friend bool KeyIsDown(int virtualKey) noexcept;
    TKeyStateScope* FOuter;
    bool FTaken = false;
    unsigned FGeneration = 0; // the scopes opened on this thread when the state was taken
    long FMessageTime = 0;    // the thread's last message time then
    unsigned char FKeys[256] = {};
};
