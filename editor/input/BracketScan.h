// Matching brackets over the whole text: the partner of the bracket at or before a caret, or the
// pair around it, and where the caret command puts a selection's ends.
#pragma once

#include "base/String.h"
#include "engine/text/StringBuffer.h"

#include <cstdint>
#include <optional>

// The scans read the store's buffer unit by unit where the text lies, on both sides of its gap: a
// partner may be anywhere in the text, and moving the gap to read it as one block would move up to
// the whole text for one command.

// The partner of the bracket `self` at `from`, whose partner kind is `partner`: scanning forward
// (to the end or a U+0000) or backward (to the first unit), each `self` deepens and each `partner`
// closes a level; the first position where the depth is back to 0. -1 when there is none.
int32_t FindPartnerForward(const TStringBuffer& text, int32_t from, char16_t self, char16_t partner);
int32_t FindPartnerBackward(const TStringBuffer& text, int32_t from, char16_t self, char16_t partner);

struct TBracketTarget {
    int32_t Anchor = 0;
    int32_t Caret = 0;
};
// Where go-to-bracket puts the selection (anchor, caret): to the partner of the bracket at the caret,
// of a closing bracket just before it, or to the closing bracket of the innermost pair around the
// caret; with extend the bracketed range is selected. Nothing when no bracket answers.
// open[k] and close[k] are the pairs.
std::optional<TBracketTarget> BracketTarget(const TStringBuffer& text, int32_t anchor, int32_t caret,
                                            bool extend, const String& open, const String& close);
