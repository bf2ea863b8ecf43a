// The settings' spell dictionary read on a thread of its own once the start's windows have painted.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <memory>
#include <thread>

class THunSpell;

// Reading a dictionary (Hunspell parsing en_US's affix and word files) takes 90 to 300 ms of the
// start under Wine; nothing needs it before the documents' first paint, which then shows no spelling
// marks until it is open, as a check that runs in the background shows them.
class TDictionaryRead {
public:
    // Starts reading the dictionary name into a checker of its own, made here with like's settings;
    // message is posted to window when the read has ended (opened or not).
    TDictionaryRead(const String& name, const THunSpell& like, HWND window, UINT message);
    // Waits for the read: a form that goes meanwhile does not leave the thread behind.
    ~TDictionaryRead();
    TDictionaryRead(const TDictionaryRead&) = delete;
    TDictionaryRead& operator=(const TDictionaryRead&) = delete;

    // The checker, once the read has ended (waits for it otherwise).
    std::unique_ptr<THunSpell> Take();

private:
    std::unique_ptr<THunSpell> FChecker; // the thread's until it is joined
    std::thread FThread;
};

// Repaints the editors of this thread's windows: a dictionary just opened marks their misspellings.
void RepaintEditors();
