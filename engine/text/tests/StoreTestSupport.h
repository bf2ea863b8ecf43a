// Helpers of the store tests: a store with a fixed-width measurer, line dumps and event recording.
#pragma once

#include "engine/text/NotePadStrings.h"
#include "engine/text/tests/FixedWidthMeasurer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// A clock for the store's progress on which every reading is more than the 500 ms of the progress
// interval later than the one before.
inline int64_t SlowTicks()
{
    static int64_t now = 0;
    return now += 501;
}

// One display line as the tests compare it.
struct LineShape {
    int32_t LogicalLine, Offset, Length;
    uint8_t LineEnd;
    friend bool operator==(const LineShape&, const LineShape&) = default;
    friend std::ostream& operator<<(std::ostream& os, const LineShape& l)
    {
        return os << "{" << l.LogicalLine << "," << l.Offset << "," << l.Length << "," << int(l.LineEnd) << "}";
    }
};

inline std::vector<LineShape> Shapes(const TNotePadStrings& s)
{
    std::vector<LineShape> out;
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine& l = *s.GetItem(i);
        out.push_back({l.LogicalLine, l.Offset, l.Length, l.LineEnd});
    }
    return out;
}

inline std::vector<int32_t> Lengths(const TNotePadStrings& s)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < s.GetCount(); ++i)
        out.push_back(s.GetItem(i)->Length);
    return out;
}

// The invariants of the display lines; with waiting, rows may still wait for LayOutPending.
inline void ExpectConsistentLines(const TNotePadStrings& s, const std::string& where, bool waiting = false)
{
    ASSERT_GE(s.GetCount(), 1) << where;
    // Asked before the walk below reads the rows: the search reads line numbers that may still owe a
    // pending shift.
    std::vector<int32_t> firstRows;
    for (int32_t i = 0; i < s.GetCount(); ++i)
        firstRows.push_back(s.LogicalLineFirstRow(i));
    int32_t offset = 0, logical = 0, lineFirst = 0;
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine& l = *s.GetItem(i);
        if (i > 0 && s.GetItem(i - 1)->LineEnd != leSoftWrap)
            lineFirst = i;
        ASSERT_EQ(firstRows[static_cast<size_t>(i)], lineFirst) << where << " first row of the line of row " << i;
        ASSERT_EQ(l.Offset, offset) << where << " line " << i;
        ASSERT_GE(l.Length, 0) << where << " line " << i;
        ASSERT_TRUE(l.Length > 0 || l.LineEnd != leSoftWrap) << where << " line " << i << ": an empty row never wraps";
        ASSERT_EQ(l.LogicalLine, logical) << where << " line " << i;
        if (!waiting) {
            ASSERT_EQ(l.NeedsLayout, 0) << where << " line " << i;
        }
        ASSERT_EQ(l.LineEnd == leNoBreak, i == s.GetCount() - 1) << where << " line " << i;
        if (l.LineEnd == leHardBreak) {
            ASSERT_EQ(s.TextBuffer().Get(l.Offset + l.Length), u'\n') << where << " line " << i;
        }
        offset = l.Offset + l.Length + (l.LineEnd == leHardBreak ? 1 : 0);
        logical += l.LineEnd == leHardBreak ? 1 : 0;
    }
    ASSERT_EQ(offset, s.GetTextLength()) << where;
}

// A store over a fixed-width measurer (8 pixels a character, 8 a column, 8 a tab column).
struct StoreFixture {
    FixedWidthMeasurer Measurer;
    TNotePadStrings Store{&Measurer};
    std::vector<std::string> Events;

    void RecordEvents()
    {
        Store.OnChanging = [this](TNotePadStrings&) { Events.push_back("Changing"); };
        Store.OnModified = [this](TNotePadStrings&) { Events.push_back("Modified"); };
        Store.OnBeforeWrap = [this](TNotePadStrings&) { Events.push_back("BeforeWrap"); };
        Store.OnWrapped = [this](TNotePadStrings&) { Events.push_back("Wrapped"); };
        Store.OnEndUpdate = [this](TNotePadStrings&) { Events.push_back("EndUpdate"); };
    }

    // An edit as the editing operations run it: select [start, end), replace, re-wrap.
    void Replace(int32_t start, int32_t end, const String& text)
    {
        if (Store.OnChanging)
            Store.OnChanging(Store);
        Store.BeginUpdate();
        Store.SetAnchorOffset(start);
        Store.SetCaretOffset(end);
        Store.ReplaceSelection(text, false);
        if (!Store.IsInBatch())
            Store.WrapDirty();
        Store.EndUpdate();
    }
};

// A store holding a text and no history yet, as a freshly opened document, with helpers to place
// selections the way the view does.
struct EditFixture : StoreFixture {
    EditFixture() { SetUndoGrouping(false); }

    void Load(const String& text)
    {
        Store.SetText(text);
        Store.ClearUndo();
        Store.ClearChanges();
        Store.ClearBookmarks();
        Store.ResetModified();
    }
    void Select(int32_t anchor, int32_t caret)
    {
        Store.FBoxMode = false;
        Store.SetAnchorOffset(anchor);
        Store.SetCaretOffset(caret);
    }
    void SelectBox(TPoint anchor, TPoint caret)
    {
        Store.ClearSelections();
        Store.FBoxMode = true;
        Store.SetAnchorPoint(anchor);
        Store.SetCaretPoint(caret);
    }
    // The position of an offset as the store derives it.
    TTextPosition At(int32_t offset)
    {
        const TTextPosition anchor = Store.Anchor(), caret = Store.Caret();
        Store.SetCaretOffset(offset);
        const TTextPosition p = Store.Caret();
        Store.SetAnchorOffset(anchor.Offset);
        Store.SetCaretOffset(caret.Offset);
        return p;
    }
    // A multi-selection of (anchor, caret) offset pairs, the main caret on the last one's caret.
    void Selections(const std::vector<std::pair<int32_t, int32_t>>& ranges)
    {
        Store.FBoxMode = false;
        Store.ClearSelections();
        for (const auto& [anchor, caret] : ranges)
            Store.AddSelection(TSelection::Create(At(anchor), At(caret), -1, 0));
        Select(ranges.back().second, ranges.back().second);
    }
    void Carets(const std::vector<int32_t>& offsets)
    {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (int32_t o : offsets)
            ranges.emplace_back(o, o);
        Selections(ranges);
    }
    // The multi-selection list as (anchor, caret) offsets.
    std::vector<std::pair<int32_t, int32_t>> SelectionOffsets()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < Store.Selections().Count(); ++i)
            out.emplace_back(Store.Selections()[i].Anchor.Offset, Store.Selections()[i].Caret.Offset);
        return out;
    }
    std::pair<int32_t, int32_t> MainSelection() const { return {Store.GetAnchorOffset(), Store.GetCaretOffset()}; }
    String Text() const { return Store.GetBufferText(); }
    size_t UndoCount() { return Store.UndoList().UndoCount(); }
};

// Reaches the store's private state where a test must set it up directly.
class TNotePadStringsInspector {
public:
    static TChangedList& Changes(TNotePadStrings& s) { return s.FChangedLines; }
    static TMarkList& Marks(TNotePadStrings& s) { return s.FBookmarks; }
    static TLineList& Lines(TNotePadStrings& s) { return *s.FLines; }
};
