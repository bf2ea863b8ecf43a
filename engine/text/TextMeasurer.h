// ITextMeasurer: how the text store measures text; the editor control (TNotePad) implements it.
#pragma once

#include <cstdint>

// <windows.h> defines GetCharWidth as GetCharWidthW, the GDI function. The editor's headers that name
// the measuring call below drop that macro before they name it, so the call has this one name in every
// file whatever that file included first; the GDI function stays reachable as GetCharWidthW.
#undef GetCharWidth

// All results are pixels. The store asks nothing else of its view.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;

    // Advance of the code unit at p. p points into a text that starts at lineStart (nullptr: unknown);
    // units before p are read only when p > lineStart and never before lineStart; units after p may be
    // read up to the first NUL, which ends the text. offset is p's index in the store's buffer, or -1.
    // A character's or cluster's whole advance is reported at its first unit and 0 at every unit that
    // continues it (low surrogates, joiner sequences, variation selectors, marks drawn over their base).
    // Tabs are never asked: the store advances over them with GetSpaceWidth.
    virtual int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset) = 0;
    // The advances of `count` consecutive units from p, exactly as GetCharWidth gives them one by one
    // (the unit at p + i has the offset offset + i, or -1 when offset is -1); entries of tabs are 0.
    // Wrapping measures whole rows through it; a view may override it with a faster loop of its own.
    virtual void GetCharWidths(const char16_t* lineStart, const char16_t* p, int32_t count, int32_t offset,
                               int32_t* widths)
    {
        for (int32_t i = 0; i < count; ++i)
            widths[i] = p[i] == u'\t' ? 0 : GetCharWidth(lineStart, p + i, offset < 0 ? -1 : offset + i);
    }
    // Widths shared with threads that lay out a large text: present[u] tells which units the text holds.
    // Called on the owning thread; true when, from now until any other member is called, PlainWidth
    // may be called from any thread. A view that does not share its widths answers false.
    virtual bool PreparePlainWidths(const bool* present)
    {
        (void)present;
        return false;
    }
    // The advance that GetCharWidths gives the unit u wherever u stands between units that have such a
    // width (or at a line's start or end); -1 for a unit whose advance depends on its neighbours or its
    // place, and for a unit that PreparePlainWidths was not given.
    virtual int32_t PlainWidth(char16_t u) const noexcept
    {
        (void)u;
        return -1;
    }
    // PlainWidth as a table on the owning thread: the entry of a unit measured already that has such a
    // width is that width, every other entry -1. The entries hold until the next call of another member;
    // the table lives as long as the measurer. nullptr when the view keeps no such table. Laying out a
    // row reads its units' widths from it without a call per unit.
    virtual const int16_t* PlainWidthTable() noexcept { return nullptr; }
    // Width of one half-width column: the wrap limit is the wrap column times this; also the width of
    // every virtual column past a line's end.
    virtual int32_t GetColumnWidth() = 0;
    // Width of one tab column: tab stops lie every tab width times this; also the advance of a space
    // in wrap indents.
    virtual int32_t GetSpaceWidth() = 0;
};
