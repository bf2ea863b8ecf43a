// Shortcut values and their text form: the virtual-key code in the low byte with 0x2000 Shift,
// 0x4000 Ctrl and 0x8000 Alt; texts "Shift+Ctrl+Alt+Key" with the key names the program uses.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>

using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

constexpr TShortCut ShortCut(WORD key, TShortCut modifiers = 0) noexcept
{
    return static_cast<TShortCut>((key & 0xFF) | modifiers);
}
// The shortcut of a key-down message: Shift and Ctrl from the keyboard state, Alt from the key data.
TShortCut ShortCutFromMessage(const MSG& msg) noexcept;
// The shortcut of a key code with the modifiers the keyboard state holds now.
TShortCut ShortCutFromKeyState(WORD key) noexcept;

// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name; empty when the key has no name.
String ShortCutToText(TShortCut shortCut);
// The prefixes in any order and case, then a key name (without regard to case); 0 when unknown.
TShortCut TextToShortCut(const String& text);
// The name of a key code alone ("BkSp", "F5", "Num +", a letter), or the layout's name for it.
String KeyName(WORD key);

// Where the layout's names of keys come from: the thread's keyboard layout and the system's name of a
// key under it. A name is asked once per key and kept until the layout changes. Tests put a
// stand-in here; a source without both functions gives back the system's.
struct TLayoutKeyNames {
    HKL (*Layout)() = nullptr;
    String (*Name)(WORD key) = nullptr;
};
void SetLayoutKeyNames(const TLayoutKeyNames& source);
