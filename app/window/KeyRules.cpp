// The editor window's key rules that need no window.
#include "app/window/KeyRules.h"

// Matches a key value against an action's shortcuts and turns arrow keys for vertical writing.
bool AnswersSingleKey(uint16_t chordShortCut, uint16_t shortCut, std::span<const uint32_t> secondary,
                      uint16_t value) noexcept
{
    // Zero also means an empty shortcut, so without this test an action with no keys would match
    // it.
    if (value == 0)
        return false;
    if (chordShortCut == 0 && shortCut == value)
        return true;
    // 0x004B0041 does not answer 0x41, because its high half holds a prefix.
    for (const uint32_t entry : secondary)
        if ((entry >> 16) == 0 && (entry & 0xFFFF) == value)
            return true;
    return false;
}

uint16_t VerticalArrowKey(uint16_t key) noexcept
{
    constexpr uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
    switch (key) {
    case Left: return Down;
    case Up: return Left;
    case Right: return Up;
    case Down: return Right;
    default: return key;
    }
}
