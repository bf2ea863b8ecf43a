// The progress window's texts and bar for a document's long operations, and the search's cancel and
// count flags.
#pragma once

#include "base/String.h"

#include <cstdint>

// Kinds of a long text-store operation.
// Characters: one long pass over a large selection's text (an indent or a conversion of a whole
// document), counted in characters passed. TakeBack: a cancelled one being put back, counted in the
// records it replays.
enum class TBatchKind : uint8_t { Other = 0, Redo = 1, Undo = 2, Characters = 3, TakeBack = 4 };

String MoveTitle();                       // "移動中"
String MoveMessage(int position, int count); // "%s / %s 個のカーソルを移動中。"
String BatchTitle(TBatchKind kind);
String BatchMessage(TBatchKind kind, int index, int count);
String SearchTitle(bool replace); // "置換中" or "検索中"
// The caption label of a search: the title, ": " and the find text with every "&" doubled.
String SearchCaption(const String& title, StringView findText);
// searchCount < 0: the search does not count; total < 0: the engine reports no position.
String SearchMessage(int searchCount, int position, int total);

// The bar for a report at index of count: the maximum is count - 1 (0 below two) and the position index.
struct TProgressBarRange {
    int Max = 0;
    int Position = 0;
};
TProgressBarRange ProgressBarRange(int index, int count) noexcept;

// Numbers in progress messages: "#,###,##0".
String FormatCount(int value);

// A document's search flags: cancelled, and the running count (-1 while the search does not count).
class TSearchProgress {
public:
    void Begin(bool counting) noexcept
    {
        FCancelled = false;
        FCount = counting ? 0 : -1;
    }
    // Cancel only sets the flag; the running loop tests it.
    void Cancel() noexcept { FCancelled = true; }
    void End() noexcept
    {
        FCancelled = false;
        FCount = -1;
    }
    void Found() noexcept
    {
        if (FCount >= 0)
            ++FCount;
    }
    bool Cancelled() const noexcept { return FCancelled; }
    int Count() const noexcept { return FCount; }

private:
    bool FCancelled = false;
    int FCount = -1;
};
