// TNotePadView: the scroll-bar marker slots, the search-hit marks of a row, the other per-row highlight
// marks in their order (misspellings, brackets, auto marker, search hits, selections) and the
// re-highlighting of a whole document.
#include "NotePadView.h"

#include "engine/language/CustomOnigRegEx.h"
#include "engine/language/HunSpell.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/Search.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/ScrollBarSlots.h"
#include "editor/view/SharedEngines.h"

#include <algorithm>

TCustomOnigRegEx* RegExEngine = nullptr;
THunSpell* SpellChecker = nullptr;

namespace {

// Highlight-flag bits of MarkBuffer.
constexpr char16_t mbMisspelling = 0x01, mbBracket = 0x02, mbAutoMarker = 0x04, mbSearchHit = 0x08,
                   mbMultiSelection = 0x10, mbSelection = 0x20;
// How far past a row's end its misspelt words are looked for: a word that runs on further is longer
// than any the checker accepts.
constexpr int32_t SpellReachPastRow = LongestCheckedWord + 1;
// Bits of a marker slot.
constexpr uint8_t slUnsaved = 1, slSaved = 2, slBookmark = 4, slSearchHit = 8;

bool HasLook(const TColorItem& item) noexcept
{
    return item.ForeColor != clNone || item.BackColor != clNone || item.Style != 0;
}

// The spell-check group of a token class (a bit of the view's spell-check set); 0 for none.
uint8_t SpellGroup(uint16_t cls) noexcept
{
    if (cls == 38 || cls == 39)
        return 0x01;
    if (cls == 40 || cls == 41)
        return 0x02;
    if (cls >= 42 && cls <= 48)
        return 0x04;
    if ((cls >= 49 && cls <= 51) || (cls >= 67 && cls <= 69))
        return 0x08;
    if ((cls >= 52 && cls <= 54) || (cls >= 63 && cls <= 66))
        return 0x10;
    if (cls >= 55 && cls <= 62)
        return 0x20;
    if (cls >= 18 && cls <= 37)
        return 0x40;
    if (cls <= 17 || cls == 255)
        return 0x80;
    return 0;
}

void SetMarks(int32_t start, int32_t end, char16_t bit)
{
    const int32_t size = static_cast<int32_t>(MarkBuffer.size());
    for (int32_t i = std::max(start, 0); i < end && i < size; ++i)
        MarkBuffer[i] |= bit;
}

} // namespace

bool TNotePadView::SearchHighlightActive() const noexcept
{
    return !FAppliedSearchText.empty() && HasLook(FOptions.SearchString);
}

void TNotePadView::ConfigureSearch() const
{
    TSearch& search = *SharedSearch();
    search.SetPattern(FAppliedSearchText);
    search.SetMatchCase(FAppliedSearchMatchCase);
    search.SetWholeWord(FAppliedSearchWholeWord);
    search.SetFuzzyOptions(FAppliedFuzzyOptions);
}

int32_t TNotePadView::SearchStart(int32_t row) const noexcept
{
    const TNotePadStrings& s = *FStrings;
    if (row > 0 && s.GetItem(row - 1)->LineEnd == leSoftWrap)
        return s.GetItem(row - 1)->Offset;
    return s.GetItem(row)->Offset;
}

void TNotePadView::UpdateScrollBarMarkers(int32_t first, int32_t last, uint8_t kinds, bool onlyChanged)
{
    TNotePadStrings& s = *FStrings;
    const int32_t count = s.GetCount();
    // The first pane owns the slots of a shared store.
    if (OwnerView || !FOptions.ShowScrollBarMarkers)
        return;
    if (FOptions.ScrollBarMarkers == 0 || FOptions.ScrollBarMarkers == 8)
        return;
    if (first < 0 || first >= count || last < 0 || last >= count)
        return;

    uint8_t cleared = 0;
    if (kinds & 1)
        cleared |= slUnsaved | slSaved;
    if (kinds & 2)
        cleared |= slBookmark;
    if (kinds & 4)
        cleared |= slSearchHit;
    const bool searchHits = (kinds & 4) && SearchHighlightActive();
    // Read from the first slot that is searched on: slots come in order of rows.
    const char16_t* text = nullptr;
    const int32_t length = s.GetTextLength();
    const bool regex = FAppliedSearchRegEx;
    if (searchHits && !regex)
        ConfigureSearch();
    // A pattern that backtracks without end stops within a few milliseconds, and the slots after the
    // one where it stopped are not searched: painting goes on. One whose last search stopped (here,
    // in a row's highlight or in the document's find) is not searched again until it is compiled anew.
    const TRegExStepLimit stepLimit(MarkerRegExStepLimit);
    bool regexStopped = regex && RegExEngine && RegExEngine->GetStopped();

    int32_t prev = -1;
    bool slotsChanged = false;
    for (int32_t i = 0; i < s.GetScrollBarMarkerCount(); ++i) {
        const int32_t from = ScrollBarSlotFirstRow(i, count), to = ScrollBarSlotLastRow(i, count);
        if (from > last || to < first)
            continue;
        uint8_t slot = s.GetScrollBarMarker(i) & ~cleared;
        // Slots that start at the same row as the one before (fewer rows than slots) stay empty.
        if (from != prev) {
            prev = from;
            // The slot's rows belong to the logical lines from the first row's to the last row's, each
            // at least once and in order: the lines are read instead of the rows (a pass over every
            // slot, after an Enter, reads each line once and none past the last marked one).
            const int32_t lineFrom = s.RowLogicalLine(from), lineTo = s.RowLogicalLine(to);
            if (kinds & 1) {
                const TChangedList& changed = s.ChangedLines();
                for (int32_t line = lineFrom, end = std::min(lineTo, changed.GetCount() - 1); line <= end; ++line) {
                    if (changed.IsUnsaved(line)) {
                        slot |= slUnsaved;
                        break;
                    }
                    if (changed.IsSaved(line))
                        slot |= slSaved;
                }
            }
            if (kinds & 2) {
                const TMarkList& marks = s.Bookmarks();
                for (int32_t line = lineFrom, end = std::min(lineTo, marks.GetCount() - 1); line <= end; ++line)
                    if (marks.Get(line)) {
                        slot |= slBookmark;
                        break;
                    }
            }
            if (searchHits) {
                if (!text)
                    text = s.TextBase(SearchStart(from));
                const int32_t start = s.GetItem(from)->Offset;
                const int32_t end = s.GetItem(to)->Offset + s.GetItem(to)->Length;
                int32_t p = 0, l = 0;
                if (regex) {
                    if (RegExEngine && RegExEngine->GetCompiled() && !regexStopped) {
                        RegExEngine->SetSubject(text);
                        const int32_t textEnd = RegExMode == 2 ? length : std::min(length, end + 1);
                        const bool notEol = RegExMode != 0 && end < length;
                        if (RegExEngine->Search(start + 1, textEnd, end, true, false, {.NotEOL = notEol})) {
                            p = RegExEngine->GetMatchPos();
                            l = RegExEngine->GetMatchLength();
                        } else {
                            regexStopped = RegExEngine->GetStopped();
                        }
                    }
                } else {
                    // A match may begin on the row before when that row wraps onto this one.
                    const int32_t from0 = SearchStart(from);
                    TSearch& search = *SharedSearch();
                    if (FAppliedSearchFuzzy) {
                        p = search.FindFuzzy(text, length, from0, end + 255, true, l);
                    } else {
                        l = search.PatternLength();
                        p = search.Find(text, length, from0, end + l, true);
                    }
                }
                if (p > 0 && p + l - start - 2 >= 0)
                    slot |= slSearchHit;
            }
        }
        slotsChanged = slotsChanged || slot != s.GetScrollBarMarker(i);
        s.SetScrollBarMarker(i, slot);
    }
    if (onlyChanged && !slotsChanged)
        return;
    InvalidateScrollBarMarkers();
    if (SecondView)
        SecondView->InvalidateScrollBarMarkers();
}

void TNotePadView::MarkSearchHits(int32_t row)
{
    if (!SearchHighlightActive())
        return;
    TNotePadStrings& s = *FStrings;
    const TLine& line = *s.GetItem(row);
    const int32_t A = line.Offset, Len = line.Length;
    const int32_t length = s.GetTextLength();
    const int32_t size = static_cast<int32_t>(MarkBuffer.size());

    // Marks the characters of a match (p 1-based) on this row; false when the match reaches past the
    // row and the search of the row ends (a whole-line search goes on, for the cache).
    auto mark = [&](int32_t p, int32_t l, bool wholeLine) {
        for (int32_t k = 0; k < l; ++k) {
            const int32_t index = p - A + k - 1;
            if (index < 0)
                continue;
            if (index >= Len) {
                if (wholeLine)
                    continue;
                return false;
            }
            if (index < size)
                MarkBuffer[index] |= mbSearchHit;
        }
        return true;
    };

    if (FAppliedSearchRegEx) {
        // A pattern whose last search stopped marks nothing until it is compiled anew.
        if (!RegExEngine || !RegExEngine->GetCompiled() || RegExEngine->GetStopped())
            return;
        const bool wholeLine = RegExMode == 2;
        int32_t rangeStart = A, end = A + Len;
        if (wholeLine) {
            const int32_t firstRow = s.LogicalLineFirstRow(row);
            int32_t lastRow = row;
            while (lastRow < s.GetCount() - 1 && s.GetItem(lastRow)->LineEnd == leSoftWrap)
                ++lastRow;
            rangeStart = s.GetItem(firstRow)->Offset;
            end = s.GetItem(lastRow)->Offset + s.GetItem(lastRow)->Length;
        }
        const int32_t textEnd = std::min(length, end + 1);
        const bool notEol = RegExMode != 0 && end < textEnd;
        TMatchCache<TMatch>& cache = s.SearchMatches();
        if (wholeLine)
            if (const auto* cached = cache.Find(rangeStart)) {
                for (const TMatch& m : *cached) {
                    mark(m.Position, m.Length, true);
                    if (m.Position + m.Length - 1 > A + Len)
                        break;
                }
                return;
            }
        std::vector<TMatch>* list = wholeLine ? &cache.Add(rangeStart) : nullptr;
        // A pattern that backtracks without end leaves the rest of the row unmarked; painting goes on.
        const TRegExStepLimit stepLimit(MarkerRegExStepLimit);
        RegExEngine->SetSubject(s.TextBase(rangeStart));
        int32_t pos = rangeStart;
        while (RegExEngine->Search(pos + 1, textEnd, end, true, false, {.NotEOL = notEol})) {
            const int32_t p = RegExEngine->GetMatchPos(), l = RegExEngine->GetMatchLength();
            if (list)
                list->push_back(TMatch::Create(p, l));
            if (p + l - A - 2 >= 0 && !mark(p, l, wholeLine))
                break;
            // An empty match never holds the search in place.
            pos = std::max(p + l - 1, pos + 1);
        }
        return;
    }

    ConfigureSearch();
    TSearch& search = *SharedSearch();
    int32_t pos = SearchStart(row), l = 1;
    const char16_t* text = s.TextBase(pos);
    for (;;) {
        int32_t p;
        if (FAppliedSearchFuzzy) {
            // The next search starts after the match.
            p = search.FindFuzzy(text, length, pos + l - 1, A + Len + 255, true, l);
            l = std::max(l, 1);
        } else {
            // The next search starts one character after the match's start: overlapping matches all show.
            l = search.PatternLength();
            p = search.Find(text, length, pos, A + Len + l, true);
        }
        if (p <= 0)
            break;
        if (p + l - A - 2 >= 0 && !mark(p, l, false))
            break;
        pos = p;
    }
}

void TNotePadView::MarkMisspellings(int32_t line, int32_t from, int32_t to)
{
    if (!FSpellCheck || !SpellChecker || !SpellChecker->Opened() || !HasLook(FOptions.Spell))
        return;
    TNotePadStrings& s = *FStrings;
    const TLine& l = *s.GetItem(line);
    const int32_t length = s.GetTextLength();
    const int32_t size = static_cast<int32_t>(std::min(MarkBuffer.size(), TokenBuffer.size()));
    int32_t start = SearchStart(line);
    const char16_t* text = s.TextBase(start);
    // The checker only reports words that end inside the scanned window, so the window runs on into
    // the logical line's next rows: a word that wraps onto the next row is then found from this row
    // too. It ends SpellReachPastRow units past the row (or at the line's end): no word the checker
    // accepts is that long, and a row of a line of many megabytes reads only the words near it
    // rather than all the rest of its line, for each row painted. It starts behind a space at or
    // before the row's first unit (a window from the row above starts a word there too: a space joins
    // no word), so that it checks the words a window from the row above checks that reach the row,
    // not the row above's. Of a row scrolled sideways, only the words that reach the painted units:
    // the window starts behind a space at or before the first and ends SpellReachPastRow units past
    // the last.
    {
        int32_t p = l.Offset + std::clamp(from, 0, l.Length);
        while (p > start && !(text[p - 1] == u' ' && text[p] != u' '))
            --p;
        start = p;
    }
    const int32_t reach = l.Offset + std::min(to, l.Length) + SpellReachPastRow;
    int32_t lastRow = line;
    while (lastRow < s.GetCount() - 1 && s.GetItem(lastRow)->LineEnd == leSoftWrap
           && s.GetItem(lastRow)->Offset + s.GetItem(lastRow)->Length < reach)
        ++lastRow;
    const int32_t end =
        std::min({length, s.GetItem(lastRow)->Offset + s.GetItem(lastRow)->Length + 1, reach});
    bool done = false;
    while (!done && SpellChecker->FindMisspelling(text, length, start, end, true)) {
        const int32_t p = SpellChecker->MisspellPos(), n = SpellChecker->MisspellLen();
        if (n <= 0)
            break;
        if (p + n - l.Offset - 2 >= 0)
            for (int32_t k = 0; k < n; ++k) {
                const int32_t i = p + k - l.Offset - 1;
                if (i < 0)
                    continue;
                if (i >= l.Length) {
                    done = true;
                    break;
                }
                if (i < size && (SpellGroup(TokenBuffer[i]) & FSpellOptions))
                    MarkBuffer[i] |= mbMisspelling;
            }
        start = p + n - 1;
    }
}

void TNotePadView::MarkAutoMarkerHits(int32_t line)
{
    if (FAutoMarkerText.empty() || !HasLook(FOptions.AutoMarker))
        return;
    TSearch& search = *SharedSearch();
    search.SetPattern(FAutoMarkerText);
    search.SetMatchCase(FAutoMarkerMatchCase);
    search.SetWholeWord(FAutoMarkerWholeWord);
    TNotePadStrings& s = *FStrings;
    const TLine& l = *s.GetItem(line);
    const int32_t length = s.GetTextLength();
    const int32_t n = static_cast<int32_t>(FAutoMarkerText.size());
    const int32_t size = static_cast<int32_t>(MarkBuffer.size());
    int32_t start = SearchStart(line);
    const char16_t* text = s.TextBase(start);
    const int32_t end = l.Offset + l.Length + n;
    for (;;) {
        const int32_t p = search.Find(text, length, start, end, true);
        if (p == 0)
            return;
        if (p + n - l.Offset - 2 >= 0)
            for (int32_t k = 0; k < n; ++k) {
                const int32_t i = p + k - l.Offset - 1;
                if (i < 0)
                    continue;
                if (i >= l.Length)
                    return;
                if (i < size)
                    MarkBuffer[i] |= mbAutoMarker;
            }
        start = p; // one after the hit's start: overlapping occurrences all show
    }
}

void TNotePadView::MarkSelection(int32_t line)
{
    const TColumnRange range =
        OwnsStrings() ? FStrings->GetLineSelection(line) : FStrings->GetSavedSelectionOnLine(line);
    SetMarks(range.Start, range.End, mbSelection);
}

void TNotePadView::MarkMultiSelections(int32_t line)
{
    const TSelectionList& list = OwnsStrings() ? FStrings->Selections() : FStrings->SavedSelections();
    for (int32_t i = list.FirstEndingFrom(line); i < list.Count(); ++i) {
        const TSelection& sel = list[i];
        const int32_t lo = std::min(sel.Anchor.Y, sel.Caret.Y), hi = std::max(sel.Anchor.Y, sel.Caret.Y);
        if (lo > line)
            break; // the list is sorted
        if (line <= hi) {
            const TColumnRange range = FStrings->GetRangeOnLine(line, sel.Anchor, sel.Caret);
            SetMarks(range.Start, range.End, mbMultiSelection);
        }
    }
}

void TNotePadView::MarkRow(int32_t line, int32_t paintedFrom, int32_t paintedTo)
{
    MarkMisspellings(line, paintedFrom, paintedTo);
    if (BracketShown) {
        const int32_t size = static_cast<int32_t>(MarkBuffer.size());
        if (BracketRow1 == line && BracketCol1 >= 0 && BracketCol1 < size)
            MarkBuffer[BracketCol1] |= mbBracket;
        if (BracketRow2 == line && BracketCol2 >= 0 && BracketCol2 < size)
            MarkBuffer[BracketCol2] |= mbBracket;
    }
    if (!IsMultiCursor())
        MarkAutoMarkerHits(line);
    MarkSearchHits(line);
    if (FOptions.Selection.ForeColor != clNone || FOptions.Selection.Style != 0)
        MarkSelection(line);
    if (FOptions.MultiSelection.ForeColor != clNone || FOptions.MultiSelection.Style != 0)
        MarkMultiSelections(line);
}

void TNotePadView::ParseAll()
{
    UpdateBrackets();
    TNotePadStrings& s = *FStrings;
    s.ClearMatchCache();
    // A mode set while a load's update is open (the document form sets it after reading the file): the
    // wrap at the update's end parses every line with this mode; parsing now would do it twice.
    if (s.WholeWrapPending() && &s == FOwnStrings.get()) {
        Invalidate();
        return;
    }
    const int32_t count = s.GetCount();
    {
        const auto parser = FMode->CreateParser(s, *FDictionary);
        if (count > 0)
            parser->UpdateStates(0, count - 1);
        Invalidate();
    }
    UpdateScrollBarMarkers(0, count - 1, 7);
}
