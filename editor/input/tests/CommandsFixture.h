// Test support for the editor commands: a real control (see NotePadFixture) with helpers that place
// cursors and read them back as offsets.
#pragma once

#include "editor/input/NotePad.h"
#include "editor/view/tests/NotePadFixture.h"

#include <utility>
#include <vector>

class CommandsFixture : public TNotePadFixture<TNotePad> {
protected:
    TNotePadStrings& Store() { return View->Strings(); }
    TTextPosition At(int32_t offset)
    {
        TTextPosition p;
        p.Offset = offset;
        Store().LocatePosition(p, 0);
        return p;
    }
    // One selection from anchor to caret (offsets), no other, as the program's setters make it (they
    // forget the remembered x).
    void Select(int32_t anchor, int32_t caret)
    {
        View->CancelSelection();
        View->SetSelStart(anchor);
        View->SetSelLength(caret - anchor);
    }
    void Caret(int32_t offset) { Select(offset, offset); }
    // One selection per (anchor, caret) pair; the last pair is the newest and holds the main caret.
    void Selections(const std::vector<std::pair<int32_t, int32_t>>& ranges)
    {
        TNotePadStrings& s = Store();
        View->CancelSelection();
        s.SetAnchorOffset(ranges[0].first);
        s.SetCaretOffset(ranges[0].second);
        View->SetMultiSelect(true);
        for (size_t i = 1; i < ranges.size(); ++i)
            s.Selections().AddSelection(TSelection::Create(At(ranges[i].first), At(ranges[i].second), -1, 0));
        s.Selections().Sort();
        s.SetAnchorOffset(ranges.back().second);
        s.SetCaretOffset(ranges.back().second);
    }
    void Cursors(const std::vector<int32_t>& offsets)
    {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (int32_t o : offsets)
            ranges.emplace_back(o, o);
        Selections(ranges);
    }
    // Every selection as (anchor, caret) offsets in text order; the store's own when there is one.
    std::vector<std::pair<int32_t, int32_t>> Ranges()
    {
        TNotePadStrings& s = Store();
        if (!s.HasSelections())
            return {{s.GetAnchorOffset(), s.GetCaretOffset()}};
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < s.Selections().Count(); ++i)
            out.emplace_back(s.Selections()[i].Anchor.Offset, s.Selections()[i].Caret.Offset);
        return out;
    }
    std::vector<int32_t> CaretOffsets()
    {
        std::vector<int32_t> out;
        for (const auto& r : Ranges())
            out.push_back(r.second);
        return out;
    }
    std::vector<TPoint> CaretPoints()
    {
        TNotePadStrings& s = Store();
        if (!s.HasSelections())
            return {s.GetCaretPoint()};
        std::vector<TPoint> out;
        for (int32_t i = 0; i < s.Selections().Count(); ++i)
            out.push_back(s.Selections()[i].CaretPoint());
        return out;
    }
    // Wraps the text at a fixed number of columns.
    void WrapAt(int32_t columns)
    {
        View->SetWrapMode(TWrapMode::Columns);
        View->SetMaxLineLength(columns);
        Layout();
    }
};

inline std::ostream& operator<<(std::ostream& os, const TPoint& p) { return os << "(" << p.X << "," << p.Y << ")"; }
