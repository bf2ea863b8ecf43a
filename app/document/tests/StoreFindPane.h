// A find pane over the text store alone, for the tests and the benchmark.
#pragma once

#include "app/document/DocumentSearch.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// A pane over the store alone, doing what the editor control's members of these names do to it.
class TStorePane final : public TFindPane {
public:
    // Keeps a reference only, so the store must outlive the pane.
    explicit TStorePane(TNotePadStrings& strings) : FStrings(strings) {}
    TNotePadStrings& Strings() override { return FStrings; }
    bool ReadOnly() override { return IsReadOnly; }
    void SetSearchHighlight(const TSearchHighlight& highlight) override
    {
        // The copied Text still refers to the caller's characters, so it is pointed at
        // HighlightText after that has taken its own copy.
        Highlight = highlight;
        HighlightText = String(highlight.Text); // the text outlives the call here, as in the editor
        Highlight.Text = HighlightText;
    }
    void SetSelStart(int32_t start) override
    {
        // With the anchor already there nothing happens, and an existing selection keeps its
        // caret.
        if (start == FStrings.GetAnchorOffset())
            return;
        FStrings.InUpdate([&] {
            // A start beyond the text lands at its end: 15 in a text of 10 becomes 10. The caret
            // then follows the anchor, leaving an empty selection.
            FStrings.SetAnchorOffset(std::min(start, FStrings.GetTextLength()));
            FStrings.CollapseToAnchor(false);
        });
    }
    void SetSelLength(int32_t length) override
    {
        // Box mode goes off first, so that the length is a plain run of text from the anchor.
        FStrings.FBoxMode = false;
        FStrings.InUpdate([&] {
            // The caret is placed relative to the anchor, so SetSelStart has to come before this
            // call. With the anchor at 8 in a text of 10, a length of 5 puts the caret at 10.
            FStrings.SetCaretOffset(std::min(FStrings.GetTextLength(), FStrings.GetAnchorOffset() + length));
        });
    }
    // Nothing scrolls here; the flags are kept in call order for a test to compare.
    void ScrollCaret(uint8_t flags) override { Scrolls.push_back(flags); }
    void ClearSelections() override
    {
        FStrings.FBoxMode = false;
        FStrings.ClearSelections();
    }
    void SetMultiSelect(bool value) override
    {
        if (value || !FStrings.HasSelections())
            return;
        // Turning multi-select off keeps the latest selection as the ordinary one. It is taken by
        // value because the list it comes from is cleared below.
        const TSelection latest = FStrings.Selections().GetLatest();
        FStrings.SetAnchorOffset(latest.Anchor.Offset);
        FStrings.SetCaretOffset(latest.Caret.Offset);
        FStrings.Selections().Clear();
    }
    void SetBoxSelection(bool value) override { FStrings.FBoxMode = value; }
    void SetSelText(const String& text) override { FStrings.SetSelText(text); }
    void ReplaceAllText(String text, int32_t start, int32_t length, const std::vector<int32_t>& lines,
                        const std::vector<TPoint>& shifts, uint8_t lineCountChanged) override
    {
        ++ReplaceCalls;
        // Only the store's work lies between the two clock readings, and a steady clock is not
        // disturbed by changes of the system time.
        const auto t = std::chrono::steady_clock::now();
        FStrings.ReplaceKeepMarks(std::move(text), start, length, lines, shifts, lineCountChanged);
        ReplaceSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    void ReplaceAllHits(TReplaceHits hits, const std::vector<int32_t>& lines, uint8_t kind) override
    {
        ++ReplaceCalls;
        const auto t = std::chrono::steady_clock::now();
        FStrings.ReplaceHitsKeepMarks(std::move(hits), lines, kind);
        // Adds to the same total as ReplaceAllText, so a benchmark reads one sum for both ways of
        // replacing.
        ReplaceSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    int32_t ScrollX() override { return X; }
    void SetScrollX(int32_t pixels) override { X = pixels; }
    int32_t TopRow() override { return Top; }
    void SetScrollY(int32_t row) override { Top = row; }
    void Repaint() override { ++Repaints; }
    uint8_t SpellOptions() override { return Spell; }
    uint16_t TokenClassAt(int32_t line, int32_t column) override
    {
        // Turns line and column into a text offset, as TokenClass expects. The line is looked up
        // only when a TokenClass is set, and must then exist in the store.
        return TokenClass ? TokenClass(FStrings.GetItem(line)->Offset + column) : 0;
    }

    bool IsReadOnly = false;
    // All bits set, so every option is on unless a test clears some.
    uint8_t Spell = 0xFF;
    std::function<uint16_t(int32_t offset)> TokenClass; // the class of a text offset; none: 0 everywhere
    TSearchHighlight Highlight;
    String HighlightText;
    std::vector<uint8_t> Scrolls;
    // ReplaceCalls counts both kinds of replace, which lets a test see that a search replaced in
    // one call or not at all.
    int X = 0, Top = 0, Repaints = 0, ReplaceCalls = 0;
    double ReplaceSeconds = 0; // spent in the store's replace

private:
    TNotePadStrings& FStrings;
};
