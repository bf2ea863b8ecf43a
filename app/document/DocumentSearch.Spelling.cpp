// Stepping to the next or previous misspelt word, limited to the token classes that the pane's
// spell-check options admit.
#include "app/document/DocumentSearch.h"

#include "app/document/SearchTexts.h"
#include "app/shell/MainState.h"
#include "engine/language/CharClass.h"
#include "engine/language/HunSpell.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>

namespace {

// The spell-check option bit whose group holds a token class; 0 for the classes no group holds (the
// file references, the composition and colour classes).
uint8_t SpellGroupOf(uint16_t cls) noexcept
{
    struct TRange {
        uint16_t First, Last;
        uint8_t Bit;
    };
    static constexpr TRange groups[] = {
        {38, 39, 0x01}, {40, 41, 0x02}, {42, 48, 0x04}, {49, 51, 0x08}, {67, 69, 0x08}, {52, 54, 0x10},
        {63, 66, 0x10}, {55, 62, 0x20}, {18, 36, 0x40}, {0, 17, 0x80},  {255, 255, 0x80},
    };
    for (const TRange& r : groups)
        if (cls >= r.First && cls <= r.Last)
            return r.Bit;
    return 0;
}

// Runs of characters the caret steps over: the character classes, with "_" among the punctuation.
uint8_t RunClass(char16_t c) noexcept { return c == u'_' ? GetCharClass(u'-') : GetCharClass(c); }

// The display line holding an offset and the offset's column in it; line 0, column 0 beyond the last.
void LineAndColumn(const TNotePadStrings& s, int32_t offset, int32_t& line, int32_t& column)
{
    int32_t low = 0, high = s.GetCount() - 1;
    line = 0;
    column = 0;
    if (high < 0)
        return;
    const TLine& last = *s.GetItem(high);
    if (offset > last.Offset + last.Length)
        return;
    while (low < high) {
        const int32_t mid = (low + high + 1) / 2;
        if (s.GetItem(mid)->Offset <= offset)
            low = mid;
        else
            high = mid - 1;
    }
    line = low;
    column = offset - s.GetItem(low)->Offset;
}

} // namespace

bool TDocumentSearch::FindMisspellingFrom(TFindPane* pad, int32_t limit)
{
    THunSpell* speller = FHost.SpellChecker();
    if (!pad || !speller)
        return false;
    const bool forward = State().SpellSearchForward;
    TNotePadStrings& s = pad->Strings();
    const int32_t a = s.GetAnchorOffset(), c = s.GetCaretOffset();
    int32_t position = forward && a != c ? std::max(a, c) : std::min(a, c);
    const int32_t n = s.GetTextLength();
    const char16_t* text = s.TextPtr(0);
    int32_t start = 0, length = 0;
    for (;;) {
        int32_t from = position;
        if (forward) {
            // Past the rest of the run the position stands in: a word the caret is inside is not
            // reported in parts. At offset 0 the first word is checked whole.
            while (position > 0 && position < n - 1 && RunClass(text[position + 1]) == RunClass(text[position]))
                ++position;
            from = position > 0 ? std::min(position + 1, n) : 0;
        } else {
            while (position > 0 && position < n && RunClass(text[position - 1]) == RunClass(text[position]))
                --position;
            from = position; // backward the checker looks from the unit before this one
        }
        const int32_t far = forward ? std::min(n, limit) : std::min(1, limit);
        if (!speller->FindMisspelling(text, n, from, far, forward))
            return false;
        start = speller->MisspellPos() - 1;
        length = speller->MisspellLen();
        if (length <= 0 || start + length > limit)
            return false;
        int32_t line = 0, column = 0;
        LineAndColumn(s, start, line, column);
        if (SpellGroupOf(pad->TokenClassAt(line, column)) & pad->SpellOptions())
            break;
        // A word the options leave out: on from its end, or from its start backward.
        position = forward ? start + length : start;
    }
    SelectMatch(*pad, start, length);
    return true;
}

bool TDocumentSearch::FindMisspelling()
{
    String message;
    bool result = false;
    if (FindMisspellingFrom(FHost.NotePad(), FHost.NotePad() ? FHost.NotePad()->Strings().GetTextLength() : 0)) {
        if (TFindPane* active = FHost.ActiveNotePad()) {
            active->ClearSelections();
            active->ScrollCaret(2);
        }
        result = true;
    } else {
        message = State().SpellSearchForward ? SearchTexts::NoMisspellingBelow : SearchTexts::NoMisspellingAbove;
    }
    if (!FHost.ScriptRunning())
        if (TFindPane* pane = FHost.NotePad())
            pane->Repaint();
    FHost.SetStatusMessage(message);
    return result;
}
