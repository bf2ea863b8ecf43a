// TNotePadStrings: construction, the update cycle, whole-text operations and small delegations.
#include "engine/text/NotePadStrings.h"

#include "base/Processors.h"
#include "engine/text/OutOfMemory.h"
#include "engine/text/RunParts.h"
#include "engine/text/TextScan.h"
#include "engine/text/WorkArrays.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// The parts a text's line breaks are made LFs in, each on a thread of its own.
int BreakParts(size_t length) noexcept
{
    constexpr size_t PartUnits = size_t{1} << 23; // below this a thread costs more than it saves
    const size_t hardware = std::min(ProcessorCount(), 8u);
    return static_cast<int>(std::clamp<size_t>(length / PartUnits, 1, hardware));
}

} // namespace

TNotePadStrings::TNotePadStrings(ITextMeasurer* owner)
    : FFocusedView(owner), FText(std::make_unique<TStringBuffer>(2)), FOwner(owner),
      FLines(std::make_unique<TLineList>(2))
{
    PLine first = FLines->TakeRecord();
    *first = TLine();
    FLines->Add(first);
    FWrapColumn = MaxLineLength;
    FMaxLineWidth = 0;
    FTabWidth = 4;
    FWrapIndent = 0;
    FLineStartsStale = true;
    FNeedsRewrap = false;
    Clear();
    FLineEnding = leCRLF;
    ClearScrollBarMarkers();
    FTopLine = -1;
    FPartnerTopLine = -1;
}

TNotePadStrings::~TNotePadStrings() = default;

void TNotePadStrings::BeginUpdate()
{
    if (FUpdateCount++ > 0)
        return;
    FDirtyFirst = std::min(FAnchor.Y, FCaret.Y);
    FDirtyLast = std::max(FAnchor.Y, FCaret.Y);
    FStartLineCount = GetCount();
    FStartLastLogical = LastLogicalLine();
    FStartSelLength = GetSelLength();
    FRewrapped = false;
    FWrappedWhole = false;
    FLayoutsInUpdate = 0;
}

void TNotePadStrings::EndUpdate()
{
    if (--FUpdateCount > 0)
        return;
    FUpdateCount = 0;
    if (FNeedsRewrap || FWrapEventsPending) {
        FDirtyFirst = 0;
        FDirtyLast = GetCount() - 1;
        if (FNeedsRewrap)
            WrapAll();
        else
            FinishWrap();
        FNeedsRewrap = false;
    }
    Fire(OnEndUpdate);
    if (FProgressDepth == 0)
        Fire(OnReleased);
}

void TNotePadStrings::WidenDirty(int32_t first, int32_t last) noexcept
{
    FDirtyFirst = std::min(FDirtyFirst, first);
    FDirtyLast = std::max(FDirtyLast, last);
}

void TNotePadStrings::SetModified()
{
    if (FModified)
        return;
    FModified = true;
    if (FModifiedHeld == 0)
        Fire(OnModified);
}

void TNotePadStrings::RaiseCounter(int32_t logicalLine)
{
    uint16_t value = FChangedLines.Get(logicalLine);
    do {
        ++value;
        FChangeIncrements.push_back(logicalLine);
    } while (value < 2);
    FChangedLines.Put(logicalLine, value);
}

void TNotePadStrings::Clear()
{
    Fire(OnChanging);
    const StoreUpdate update(*this);
    FUndoList.Clear(); // first, so that a record standing for the text takes no copy of it
    ResetText();
    FChangedLines.Clear();
    FBookmarks.Clear();
    ClearSelections();
    FSavedSelections.Clear();
    FModified = false;
}

void TNotePadStrings::ResetText()
{
    FDirtyFirst = 0;
    FDirtyLast = std::max(FDirtyLast, GetCount() - 1);
    // So that the view's comparison at the end of the update reports a changed line structure.
    ++FStartLineCount;
    ++FStartLastLogical;
    FCaret = FAnchor = FSavedCaret = FSavedAnchor = TTextPosition();
    FStartSelLength = 0;
    ClearSelections();
    FLines->ReleaseAll();
    FText->Clear();
    PLine line = FLines->TakeRecord();
    *line = TLine();
    FLines->Add(line);
    SetModified();
}

void TNotePadStrings::SetText(String text)
{
    TTextBlock block;
    block.Str = std::move(text);
    SetText(std::move(block));
}

void TNotePadStrings::SetText(TTextBlock text) { SetWholeText(std::move(text), true); }

void TNotePadStrings::LoadText(TTextBlock text) { SetWholeText(std::move(text), false); }

void TNotePadStrings::LoadText(TTextBlock text, TKnownLines lines) { SetWholeText(std::move(text), false, &lines); }

void TNotePadStrings::SetWholeText(TTextBlock text, bool edit, TKnownLines* known)
{
    const TLineEnding before = FLineEnding;
    // One pass over the text, in parts on several threads: its breaks are counted and made LFs.
    size_t units = text.Block ? static_cast<size_t>(text.Length) : text.Str.size();
    const TBreakTally breaks = NormalizeLineBreaksInParts(text.Data(), units, FLineEnding, BreakParts(units));
    if (text.Block)
        text.Length = static_cast<int32_t>(units);
    else
        text.Str.resize(units);
    const TLineEnding lineEnding = breaks.Ending;
    const int kinds = (breaks.Pairs > 0) + (breaks.LineFeeds > breaks.Pairs) + (breaks.LoneCRs > 0);
    const bool mixed = kinds > 1;
    // A text past the buffer's limit is refused before anything changes: the document stays whole.
    if ((text.Block ? static_cast<size_t>(text.Length) : text.Str.size()) > static_cast<size_t>(MaxBufferLength))
        throw EOutOfMemory();
    FLineEnding = lineEnding;
    FMixedLineEndings = mixed;
    Fire(OnChanging);
    const StoreUpdate update(*this);
    FChangeIncrements.clear();
    FChangeDecrements.clear();
    const auto newLines = static_cast<int32_t>(breaks.LFs() + 1);
    if (!edit) {
        // The undo list goes first, so that a record standing for the old text takes no copy of it.
        FUndoList.Clear();
        FChangedLines.Clear();
        ResetText();
        if (text.Size() != 0) {
            AdjustSecondPaneForInsert(FAnchor.Offset, text.Size());
            FText->Adopt(std::move(text));
        }
        // Lines known before the breaks were made LFs stand only for a text that had none to make.
        LayOutWholeText(newLines, false, breaks.Pairs == 0 && breaks.LoneCRs == 0 ? known : nullptr);
        FBoxMode = false;
        ClearSelections();
        SetAnchorOffset(0);
        FCaret = FAnchor;
        return;
    }

    TUndoData record;
    record.Offset = 0;
    record.OldAnchor = FAnchor;
    record.OldCaret = FCaret;
    record.OldText = FText->GetText();
    record.OldLineEnding = before;
    record.NewLineEnding = FLineEnding;
    record.OldBookmarks = FBookmarks.GetMarkedLines();
    record.BoxMode = FBoxMode;
    record.Kind = 1;

    // Old lines past the new text's end go: their counters are lowered to 0 as a deletion lowers a
    // removed line's, and the steps are recorded. Left behind, they would be taken over by lines that
    // later move there, which no undo could give back.
    for (int32_t line = FChangedLines.GetCount() - 1; line >= newLines; --line) {
        for (uint16_t v = FChangedLines.Get(line); v > 0; --v)
            FChangeDecrements.push_back(line);
        FChangedLines.Put(line, 0);
    }
    FChangedLines.Trim();
    // The record held in the buffer before gets its text while the buffer still leads back to it: the
    // new record takes the buffer's place.
    FUndoList.CompleteUndoInBuffer();
    ResetText();
    // The text moves into the buffer and the record's NewText stays there (as a replace-all's does):
    // later records say how to get back to it, so neither this step nor the first edit after it
    // copies the whole text.
    if (text.Size() != 0) {
        AdjustSecondPaneForInsert(FAnchor.Offset, text.Size());
        FText->Adopt(std::move(text));
    }
    LayOutWholeText(newLines, true);

    record.NewBookmarks = FBookmarks.GetMarkedLines();
    // The work lists are emptied at the start of the next edit anyway, so the record takes them over.
    record.ChangesRaised = std::move(FChangeIncrements);
    record.ChangesLowered = std::move(FChangeDecrements);
    record.ChangesRaised.shrink_to_fit();
    FChangeIncrements.clear();
    FChangeDecrements.clear();
    FUndoList.PushInBuffer(std::move(record), FText->Length(), *FText);

    FBoxMode = false;
    ClearSelections();
    SetAnchorOffset(0);
    FCaret = FAnchor;
}

void TNotePadStrings::SetTabWidth(int32_t value)
{
    value = std::min(std::clamp(value, 1, 255), FWrapColumn);
    if (value == FTabWidth)
        return;
    Fire(OnChanging);
    const StoreUpdate update(*this);
    FDirtyFirst = 0;
    FDirtyLast = GetCount() - 1;
    FTabWidth = value;
    FNeedsRewrap = true;
}

void TNotePadStrings::SetWrapColumn(int32_t value)
{
    value = std::clamp(value, MinLineLength, MaxLineLength);
    Fire(OnChanging);
    const StoreUpdate update(*this);
    FDirtyFirst = 0;
    FDirtyLast = GetCount() - 1;
    FWrapColumn = value;
    FNeedsRewrap = true;
}

void TNotePadStrings::ClearMatchCache() noexcept
{
    FKeywordMatches.Clear();
    FMarkerMatches.Clear();
    FSearchMatches.Clear();
}

void TNotePadStrings::ClearSelections() noexcept
{
    FSelections.Clear();
    FSelectionUndo.Clear();
}

void TNotePadStrings::AddSelection(const TSelection& selection)
{
    FSelections.InsertSelection(FSelections.SortedIndex(selection), selection);
}

void TNotePadStrings::ClearBookmark(int32_t line)
{
    if (FBookmarks.Get(line))
        FBookmarks.Put(line, false);
}

void TNotePadStrings::ClearScrollBarMarkers() noexcept
{
    std::memset(FScrollBarMarkers, 0, sizeof FScrollBarMarkers);
}
