// The editor commands' work on one selection of a text store: each function acts on the store's
// anchor and caret, as the store's per-selection runner (ForEachSelection) sets them, and changes the
// text through the store's undoable edits. The editor control wraps each in its command.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <optional>

class TNotePadStrings;

// Nothing for an empty selection; else the selected text converted, put back keeping the bookmarks
// of its lines, and selected again.
void ConvertSelection(TNotePadStrings& s, const std::function<String(StringView)>& convert);
// A non-empty selection becomes open + text + close, the text still selected inside the pair.
void SurroundSelection(TNotePadStrings& s, char16_t open, char16_t close);
// Between a character and its "U+" code, looking just before the end of the selection.
void ToggleCharacterCodeAt(TNotePadStrings& s);
// The whole logical lines of a non-empty selection with tabs to spaces or spaces to tabs, selected.
void ConvertTabsInSelection(TNotePadStrings& s, bool untabify);

enum class TReshape : uint8_t { JoinLines, RemoveNewLines, InsertNewLines, SplitLines };
// The selection's text rebuilt by the command, or nothing when the command leaves it alone.
std::optional<String> ReshapedText(const TNotePadStrings& s, TReshape kind);
// The selection replaced by its rebuilt text through replace(text, start, length), then selected;
// replace may take the text over.
void ReshapeSelection(TNotePadStrings& s, TReshape kind, const std::function<void(String, int32_t, int32_t)>& replace);

// The Tab key on one selection: indents or unindents the lines it spans, else types a tab or the
// spaces to the next tab stop. In overwrite mode the text replaces the selection, or at an empty
// one the character after the caret, never a line break.
void TypeTab(TNotePadStrings& s, bool shift, bool overwrite);
