// The editor window's key rules that need no window: the actions that still answer while the output
// bar has the focus, the arrow keys of vertical writing and the keys Alt moves the editor's caret by.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// While the output bar has the focus only these actions are matched, in this order: the output bar
// edits its own text with every other key.
inline constexpr std::array<const char16_t*, 11> OutputBarActionNames = {
    u"FileNewAction",        u"FileOpenAction",       u"FileCloseOpenAction",    u"FileSaveAction",
    u"FileSaveAsAction",     u"FileSaveAllAction",    u"EditGoToFileAction",     u"ViewOutputBarAction",
    u"WindowActivePaneAction", u"WindowNextPaneAction", u"WindowPrevPaneAction",
};

// Whether an action answers value as a single key: its own key without a chord prefix, or one of its
// secondary keys (prefix in the high half, key in the low half) with prefix 0.
bool AnswersSingleKey(uint16_t chordShortCut, uint16_t shortCut, std::span<const uint32_t> secondary,
                      uint16_t value) noexcept;

// In vertical writing the text runs top to bottom and lines go right to left, so each arrow key acts
// as its neighbour a quarter turn on: Left as Down, Up as Left, Right as Up, Down as Right. Other
// keys are returned unchanged.
uint16_t VerticalArrowKey(uint16_t key) noexcept;

// PgUp, PgDn, End, Home and the four arrows: with Alt held and no action on them, the focused editor
// takes them (box selection and the like) instead of the menu bar.
constexpr bool IsAltNavigationKey(uint16_t key) noexcept { return key >= 33 && key <= 40; }
