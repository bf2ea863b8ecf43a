// TUndoData: one undo step of the text store.
#pragma once

#include "base/String.h"
#include "engine/text/ReplaceHits.h"
#include "engine/text/Selection.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TUndoData {
    int32_t Offset = 0;          // where the change starts
    TTextPosition OldAnchor;     // anchor before the change (restored by undo)
    TTextPosition OldCaret;      // caret before the change
    int32_t NewAnchorOffset = 0; // anchor after the change (restored by redo)
    int32_t NewCaretOffset = 0;
    String OldText;              // the removed text, LF breaks
    String NewText;              // the inserted text
    // A replace-all applied in place: the hits stand for both texts, which stay empty; only the
    // record the undo list holds in the buffer has them (TUndoList::PushInBuffer).
    std::shared_ptr<const TReplaceHits> Hits;
    std::vector<int32_t> OldBookmarks; // bookmarked logical lines before, ascending
    std::vector<int32_t> NewBookmarks;
    uint8_t OldLineEnding = 0;
    uint8_t NewLineEnding = 0;
    uint8_t BoxMode = 0;
    std::vector<int32_t> ChangesRaised;  // one entry per +1 of a line's change counter
    std::vector<int32_t> ChangesLowered; // one entry per -1
    std::vector<TSelection> Selections;  // the selection set a group's outer record carries
    uint8_t Kind = 0;  // 0..4: how the change counters are replayed
    uint8_t Saved = 0; // the newest undo record at the last save
    int32_t Group = 0; // 0 = not in a group
};
