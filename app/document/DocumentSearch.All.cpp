// Find all, replace all and their three replace strategies.
#include "app/document/DocumentSearch.h"

#include "app/document/ProgressTexts.h"
#include "app/document/SearchTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/common/TextHelpers.h"
#include "base/Format.h"
#include "base/ScopeExit.h"
#include "engine/language/CustomOnigRegEx.h"
#include "engine/language/FuzzyOptions.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/Search.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/StoreScopes.h"
#include "engine/text/StringBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t ReportInterval = 500; // milliseconds between progress reports

int32_t CountLineFeeds(const char16_t* text, int32_t from, int32_t to)
{
    return to > from ? static_cast<int32_t>(std::count(text + from, text + to, u'\n')) : 0;
}

int32_t CountLineFeeds(const String& text) { return CountLineFeeds(text.data(), 0, static_cast<int32_t>(text.size())); }

// The line data handed to the store with a replace-all: the touched lines (new numbering) and, for
// each replacement that changed the line count, (the line after the match's start, total change).
struct TLineData {
    std::vector<int32_t> Lines;
    std::vector<TPoint> Shifts;
    uint8_t Flag = 2;
    int32_t Delta = 0;
    int32_t Logical = 0; // logical line of Counted in the unchanged text
    int32_t Counted = 0;

    // The logical line of an offset of the unchanged text; offsets come in ascending order.
    int32_t LineOf(const char16_t* text, int32_t offset)
    {
        Logical += CountLineFeeds(text, Counted, offset);
        Counted = std::max(Counted, offset);
        return Logical;
    }
    void AddLine(int32_t line)
    {
        if (Lines.empty() || Lines.back() != line)
            Lines.push_back(line);
    }
    // One replacement at a logical line removing and adding line feeds.
    void Add(int32_t line, int32_t removed, int32_t added)
    {
        for (int32_t i = 0; i <= std::max(added - removed, 0); ++i)
            AddLine(line + Delta + i);
        if (added != removed) {
            Flag = 1;
            Delta += added - removed;
            Shifts.push_back({line + 1, Delta});
        }
    }
};

// The selection as a find-all or replace-all run found it.
struct TSavedSelection {
    int32_t Anchor = 0;
    int32_t Length = 0;
    bool Box = false;
};

// The direction and wrap-around forced for a run, restored after it.
class TRunDirection {
public:
    TRunDirection(uint8_t& direction, bool& around)
        : FDirectionField(direction), FAroundField(around), FDirection(direction), FAround(around)
    {
        direction = 1;
        around = false;
    }
    void Restore()
    {
        FDirectionField = FDirection;
        FAroundField = FAround;
        FindState().FindAllowEmptyAtStart = false;
    }

private:
    uint8_t& FDirectionField;
    bool& FAroundField;
    uint8_t FDirection;
    bool FAround;
};

// The new text of a replace-all, with room for the unchanged text it is built from: a text of many
// megabytes is not copied again and again as it grows.
String ReservedOutput(int32_t units) { return ReservedText(static_cast<size_t>(units) + 1024); }

// Makes room in a replace-all's new text for `count` more units. When it is full, it grows to what
// the whole range will need at the rate the text has grown so far over the `done` units of the
// `total` read, and a little more: doubling would copy and touch up to twice the document for a few
// replacements that lengthen it.
void ReserveOutput(String& out, size_t count, int32_t done, int32_t total)
{
    const size_t needed = out.size() + count;
    if (needed <= out.capacity())
        return;
    const double rate = static_cast<double>(needed) / std::max(done, 1);
    const auto estimate = static_cast<size_t>(rate * std::max(total, done) * 1.0625) + 1024;
    String grown = ReservedText(std::max(estimate, needed + needed / 16));
    grown.append(out);
    out = std::move(grown);
}

void AppendOutput(String& out, const char16_t* text, size_t count, int32_t done, int32_t total)
{
    ReserveOutput(out, count, done, total);
    out.append(text, count);
}

// What a strict replace-all searches in after each replacement: the unchanged text from the end of
// the last match on, behind the last units of the text as replaced so far, as many as readers of the
// text may look back (TextLookBehind). The unchanged text is copied once, with that much room in front
// of it. A replacement writes into the units of the text it replaced, and only when it changes the
// length does it move the replaced units the search may see (at most TextLookBehind): the unsearched
// rest never moves.
class TReplacedWindow {
public:
    TReplacedWindow(const char16_t* text, int32_t length) : FText(ReservedText(Room + static_cast<size_t>(length) + 1))
    {
        FText.append(Room, u'\0');
        FText.append(text, static_cast<size_t>(length));
    }
    // The match at [at, at + length) of the unchanged text, after every match replaced so far, becomes
    // `with`.
    void Replace(int32_t at, int32_t length, StringView with)
    {
        // Between the last match and this one the unchanged text already is the replaced text's.
        const int32_t valid = FValid + at - FRest;
        char16_t* end = FText.data() + Room + at + length; // where the unsearched rest starts
        const auto added = static_cast<int32_t>(with.size());
        const int32_t shown = std::min(added, Room);
        if (added == length) {
            FValid = std::min(valid + added, Room);
        } else {
            const int32_t keep = std::min(valid, Room - shown);
            std::memmove(end - shown - keep, end - length - keep, static_cast<size_t>(keep) * sizeof(char16_t));
            FValid = keep + shown;
        }
        std::copy(with.end() - shown, with.end(), end - shown);
        FRest = at + length;
    }
    // The last `behind` units of the replaced text (at most TextLookBehind, and no more than it has),
    // followed by the unsearched rest and a NUL.
    const char16_t* Subject(int32_t behind) const { return FText.data() + Room + FRest - behind; }

private:
    static constexpr int32_t Room = TNotePadStrings::TextLookBehind;
    String FText;
    int32_t FRest = 0;  // where the unsearched rest starts in the unchanged text
    int32_t FValid = 0; // units in front of it that are the replaced text's last ones, up to Room
};

bool HasMultiSelection(TNotePadStrings& s)
{
    const TSelectionList& list = s.Selections();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list[i].Anchor.Offset != list[i].Caret.Offset)
            return true;
    return false;
}

} // namespace

// A per-selection run: the selection-only options of the regular expression apply to its searches.
class TSelectionOnlyOptions {
public:
    TSelectionOnlyOptions(TDocumentSearch& search, const TSearchSettings& options) : FOptions(search.FRegExOptions)
    {
        FOptions.NotBOL = options.OnigOptionNotBOL;
        FOptions.NotEOL = options.OnigOptionNotEOL;
    }
    ~TSelectionOnlyOptions() { FOptions.NotBOL = FOptions.NotEOL = false; }
    TSelectionOnlyOptions(const TSelectionOnlyOptions&) = delete;
    TSelectionOnlyOptions& operator=(const TSelectionOnlyOptions&) = delete;

private:
    TRegExSearchOptions& FOptions;
};

void TDocumentSearch::Report(uint32_t& tick, int32_t count, int32_t position, int32_t total)
{
    // Reading the clock is a system call under Wine: it is read at every 256th hit, or once the search
    // has gone a million units from where it last read it, so that a common word's million hits do not
    // make a million calls.
    constexpr uint32_t HitsPerLook = 256;
    constexpr int32_t UnitsPerLook = 1 << 20;
    if (++FReportCalls % HitsPerLook != 0 && std::abs(position - FReportPosition) < UnitsPerLook)
        return;
    FReportPosition = position;
    const uint32_t now = GetTickCount32();
    if (now - tick < ReportInterval)
        return;
    tick = now;
    FHost.SetSearchCount(count);
    FHost.UpdateSearchProgress(position, total);
}

bool TDocumentSearch::FindForward(const char16_t* text, int32_t length, int32_t from, int32_t bound,
                                  int32_t& matchStart, int32_t& matchLength)
{
    if (from > bound)
        return false;
    if (RegExMode()) {
        TCustomOnigRegEx& regex = SharedRegEx();
        if (!SearchRegEx(regex, from + 1, length, bound, true, FindState().FindAllowEmptyAtStart))
            return false;
        matchStart = regex.GetMatchPos() - 1;
        matchLength = regex.GetMatchLength();
    } else if (!PlainFind(text, length, from, bound, true, matchStart, matchLength)) {
        return false;
    }
    return matchStart + matchLength <= bound;
}

void TDocumentSearch::RestoreSelection(TFindPane& pad, int32_t anchor, int32_t length, bool box)
{
    TNotePadStrings& s = pad.Strings();
    if (!box && s.HasSelections())
        return; // an active multi-cursor list stays as it is
    if (s.HasSelections())
        pad.SetMultiSelect(false);
    pad.SetSelStart(anchor);
    pad.SetSelLength(length);
    pad.SetBoxSelection(box);
}

bool TDocumentSearch::FindFirstOfRun(TFindPane* pad, int32_t limit, bool relative, bool replace)
{
    // A long first search shows the progress window as the rest of the run does, and its Cancel (Esc,
    // or closing the window) stops it: without the run's handler the window would offer a Cancel
    // that does nothing.
    FHost.BeginSearchProgress(replace, true);
    const ScopeExit end([this] { FHost.EndSearchProgress(); });
    return FindNextFrom(pad, limit, relative);
}

int32_t TDocumentSearch::CollectMatches(TFindPane& pad, int32_t tail, std::vector<TPoint>& matches,
                                        int32_t subjectStart)
{
    FHost.BeginSearchProgress(false, true);
    const ScopeExit end([this] { FHost.EndSearchProgress(); });
    TNotePadStrings& s = pad.Strings();
    int32_t position = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    int32_t length = std::abs(s.GetCaretOffset() - s.GetAnchorOffset());
    const int32_t n = s.GetTextLength(), bound = n - tail;
    int32_t further = 0;
    uint32_t tick = GetTickCount32();
    for (;;) {
        matches.push_back({position + length, -length});
        position += length;
        Report(tick, further + 1, position, n);
        if (FHost.SearchCancelled())
            break;
        // Reports let messages run; the text's address is taken again after them.
        const char16_t* text = s.TextPtr(0);
        if (RegExMode()) {
            TCustomOnigRegEx& regex = SharedRegEx();
            regex.SetSubject(text + subjectStart);
            const int32_t subjectEnd = bound - subjectStart;
            if (position > bound ||
                !SearchRegEx(regex, position - subjectStart + 1, subjectEnd, subjectEnd, true, FindState().FindAllowEmptyAtStart))
                break;
            position = subjectStart + regex.GetMatchPos() - 1;
            length = regex.GetMatchLength();
        } else if (!FindForward(text, n, position, bound, position, length)) {
            break;
        }
        ++further;
    }
    return further;
}

int32_t TDocumentSearch::FindAll()
{
    TSearchSettings& o = Options();
    TFindPane* pad = FHost.NotePad();
    if (o.FindText.empty() || !pad)
        return 0;
    TFindState& state = FindState();
    TNotePadStrings& s = pad->Strings();
    const TSavedSelection saved{s.GetAnchorOffset(), s.GetCaretOffset() - s.GetAnchorOffset(), s.FBoxMode};
    const int32_t scrollX = pad->ScrollX(), topRow = pad->TopRow();
    TRunDirection direction(Direction(), Options().FindAround);
    int32_t count = 0;
    PreparePattern();
    BeginOperation();
    std::vector<TPoint> matches;
    {
        FHost.BeginUpdate();
        FHost.SetBusy(true);
        const ScopeExit resume([this] {
            FHost.SetBusy(false);
            FHost.EndUpdate();
        });
        if (SelOnly()) {
            const TSelectionOnlyOptions selectionOnly(*this, o);
            s.ForEachSelection([&] {
                const int32_t a = s.GetAnchorOffset(), l = s.GetCaretOffset() - a, n0 = s.GetTextLength();
                pad->SetSelStart(std::min(a, a + l));
                pad->SetSelLength(0);
                const int32_t tail = n0 - std::max(a, a + l);
                // Where the first search's subject begins (FindNextFrom): the later ones see the same.
                int32_t subjectStart = std::min(a, a + l);
                s.SkipCombiningForward(s.TextPtr(0), subjectStart, false);
                state.FindAllowEmptyAtStart = o.FindRegEx;
                if (!FRegExStopped && FindFirstOfRun(pad, n0 - tail, true, false)) {
                    state.FindAllowEmptyAtStart = false;
                    count += 1 + CollectMatches(*pad, tail, matches, subjectStart);
                }
                const int32_t d = s.GetTextLength() - n0;
                pad->SetSelStart(a + d);
                pad->SetSelLength(l);
            });
        } else {
            pad->ClearSelections();
            pad->SetSelStart(0);
            pad->SetSelLength(0);
            state.FindAllowEmptyAtStart = o.FindRegEx;
            if (FindFirstOfRun(pad, s.GetTextLength(), false, false)) {
                state.FindAllowEmptyAtStart = false;
                count += 1 + CollectMatches(*pad, 0, matches);
            }
        }
        if (count > 0) {
            pad->ClearSelections();
            s.InUpdate([&] {
                const int32_t n = s.GetTextLength();
                // The hits come in text order and apart: the list takes them whole, which on a common
                // hit in a large document (millions of them) saves a sort and a merge pass.
                std::vector<TSelection> items;
                items.reserve(matches.size());
                for (const TPoint& m : matches) {
                    s.SetAnchorOffset(std::min(m.X, n));
                    s.SetCaretOffset(std::min(m.X + m.Y, n));
                    items.push_back(TSelection::Create(s.Anchor(), s.Caret(), -1, 0));
                }
                s.AddSortedSelections(std::move(items));
            });
        }
    }
    String message;
    if (count == 0) {
        message = Format(SearchTexts::NotFoundAnywhere, {EscapeScriptString(Options().FindText)});
        RestoreSelection(*pad, saved.Anchor, saved.Length, saved.Box);
    } else if (TFindPane* active = FHost.ActiveNotePad()) {
        active->SetScrollX(scrollX);
        active->SetScrollY(topRow);
        active->ScrollCaret(2);
        message = Format(SearchTexts::FoundCount, {FormatCount(count)});
    }
    if (FRegExStopped)
        message = ReportStopped();
    direction.Restore();
    Finish(true, TFindStatementKind::FindAll, message);
    return count;
}

int32_t TDocumentSearch::RunStrategy(TFindPane& pad, int32_t tail, const String& templ)
{
    const TSearchSettings& o = Options();
    if (!o.ReplaceStrict)
        return ReplaceAllFromOriginal(pad, tail, templ);
    const bool lineBreaks = o.FindText.find(u'\n') != String::npos || o.ReplaceText.find(u'\n') != String::npos;
    const bool foldsLines = o.FindFuzzy && (o.FindFuzzyOptions.Flags & (FuzzyFlag::MatchSimilar | FuzzyFlag::IgnoreCRLF)) != 0;
    // A romaji search is a regular expression as well: its matches may cross lines.
    if (RegExMode() || foldsLines || lineBreaks)
        return ReplaceAllInCopy(pad, tail, templ);
    return ReplaceAllByLine(pad, tail, templ);
}

int32_t TDocumentSearch::ReplaceAll()
{
    TFindPane* pad = FHost.NotePad();
    if (!pad || pad->ReadOnly())
        return 0;
    TSearchSettings& o = Options();
    TFindState& state = FindState();
    TNotePadStrings& s = pad->Strings();
    if (SelOnly() && s.GetAnchorOffset() == s.GetCaretOffset() && !HasMultiSelection(s)) {
        FHost.ShowWarning(SearchTexts::SelectRange);
        return 0;
    }
    const TSavedSelection saved{s.GetAnchorOffset(), s.GetCaretOffset() - s.GetAnchorOffset(), s.FBoxMode};
    TRunDirection direction(Direction(), Options().FindAround);
    int32_t count = 0;
    bool takenBack = false;
    const String templ = PrepareReplace();
    BeginOperation();
    {
        FHost.BeginUpdate();
        FHost.SetBusy(true);
        const ScopeExit resume([this] {
            FHost.SetBusy(false);
            FHost.EndUpdate();
        });
        const auto first = [&](int32_t limit, bool relative, int32_t tail) {
            state.FindAllowEmptyAtStart = o.FindRegEx;
            if (FRegExStopped || !FindFirstOfRun(pad, limit, relative, true))
                return;
            state.FindAllowEmptyAtStart = false;
            if (o.FindRegEx)
                state.ReplacementText = SharedRegEx().Expand(templ);
            count += 1 + RunStrategy(*pad, tail, templ);
        };
        if (SelOnly()) {
            const TSelectionOnlyOptions selectionOnly(*this, o);
            // A run cancelled from its progress window is taken back whole (the store does so).
            const size_t steps = s.UndoList().UndoCount();
            s.ForEachSelection([&] {
                const int32_t a = s.GetAnchorOffset(), l = s.GetCaretOffset() - a, n0 = s.GetTextLength();
                pad->SetSelStart(std::min(a, a + l));
                pad->SetSelLength(0);
                const int32_t tail = n0 - std::max(a, a + l);
                first(n0 - tail, true, tail);
                // The selection around its changed text.
                const int32_t n1 = s.GetTextLength();
                pad->SetSelStart(l < 0 ? a + n1 - n0 : a);
                pad->SetSelLength(l < 0 ? l + n0 - n1 : l + n1 - n0);
            });
            takenBack = count > 0 && s.UndoList().UndoCount() == steps;
            if (takenBack)
                count = 0;
        } else {
            pad->ClearSelections();
            pad->SetSelStart(0);
            pad->SetSelLength(0);
            first(s.GetTextLength(), false, 0);
        }
    }
    String message;
    if (takenBack) {
        message = Format(SearchTexts::ReplacedCount, {FormatCount(0)});
    } else if (count == 0) {
        message = Format(SelOnly() ? SearchTexts::NotFoundInSelection : SearchTexts::NotFoundAnywhere,
                         {EscapeScriptString(Options().FindText)});
        RestoreSelection(*pad, saved.Anchor, saved.Length, saved.Box);
    } else {
        if (TFindPane* active = FHost.ActiveNotePad())
            active->ScrollCaret(2);
        message = Format(SearchTexts::ReplacedCount, {FormatCount(count)});
    }
    if (FRegExStopped)
        message = ReportStopped();
    direction.Restore();
    Finish(true, TFindStatementKind::ReplaceAll, message);
    return count;
}

void TDocumentSearch::BeginStrategy(TFindPane& pad, int32_t& start, int32_t& length)
{
    FHost.BeginSearchProgress(true, true);
    if (!Options().FindRegEx)
        FindState().ReplacementText = Options().ReplaceText;
    const TNotePadStrings& s = pad.Strings();
    start = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    length = std::abs(s.GetCaretOffset() - s.GetAnchorOffset());
}

int32_t TDocumentSearch::ReplaceAllInCopy(TFindPane& pad, int32_t tail, const String& templ)
{
    int32_t at = 0, length = 0; // the match, in the unchanged text
    BeginStrategy(pad, at, length);
    const ScopeExit end([this] { FHost.EndSearchProgress(); });
    TFindState& state = FindState();
    const bool regEx = Options().FindRegEx;
    TNotePadStrings& s = pad.Strings();
    const int32_t n = s.GetTextLength();
    const int32_t rangeStart = at;
    int32_t copied = rangeStart; // the unchanged text is taken up to here
    String out = ReservedOutput(n - rangeStart);
    TReplacedWindow window(s.TextPtr(0), n);
    TLineData data;
    int32_t shift = 0; // replaced offset minus unchanged offset, after the last replacement
    int32_t further = 0;
    uint32_t tick = GetTickCount32();
    for (;;) {
        const char16_t* text = s.TextPtr(0);
        const String& with = state.ReplacementText;
        data.Add(data.LineOf(text, at), CountLineFeeds(text, at, at + length), CountLineFeeds(with));
        AppendOutput(out, text + copied, static_cast<size_t>(at - copied), at - rangeStart, n - rangeStart);
        AppendOutput(out, with.data(), with.size(), at - rangeStart, n - rangeStart);
        window.Replace(at, length, with);
        shift += static_cast<int32_t>(with.size()) - length;
        copied = at + length;
        const int32_t position = copied + shift; // the end of the replacement in the replaced text
        Report(tick, further + 1, position, n + shift);
        if (FHost.SearchCancelled())
            break;
        // The search goes on in the replaced text; it sees the replaced text up to the look-behind that
        // readers of the text are allowed.
        const int32_t behind = std::min(position, TNotePadStrings::TextLookBehind);
        const char16_t* subject = window.Subject(behind);
        const int32_t subjectLength = behind + n - copied;
        if (RegExMode())
            SharedRegEx().SetSubject(subject);
        int32_t found = 0;
        if (!FindForward(subject, subjectLength, behind, subjectLength - tail, found, length))
            break;
        at = copied + found - behind;
        ++further;
        if (regEx)
            state.ReplacementText = SharedRegEx().Expand(templ);
    }
    pad.ReplaceAllText(std::move(out), rangeStart, copied - rangeStart, data.Lines, data.Shifts, data.Flag);
    return further;
}

int32_t TDocumentSearch::ReplaceAllFromOriginal(TFindPane& pad, int32_t tail, const String& templ)
{
    int32_t position = 0, length = 0;
    BeginStrategy(pad, position, length);
    const ScopeExit end([this] { FHost.EndSearchProgress(); });
    TFindState& state = FindState();
    const bool regEx = Options().FindRegEx;
    TNotePadStrings& s = pad.Strings();
    const int32_t n = s.GetTextLength(), bound = n - tail;
    const int32_t rangeStart = position;
    int32_t copied = rangeStart; // the unchanged text is taken up to here
    String out = ReservedOutput(n - rangeStart);
    TLineData data;
    int32_t further = 0;
    uint32_t tick = GetTickCount32();
    for (;;) {
        const char16_t* text = s.TextPtr(0);
        data.Add(data.LineOf(text, position), CountLineFeeds(text, position, position + length),
                 CountLineFeeds(state.ReplacementText));
        AppendOutput(out, text + copied, static_cast<size_t>(position - copied), position - rangeStart, n - rangeStart);
        AppendOutput(out, state.ReplacementText.data(), state.ReplacementText.size(), position - rangeStart,
                     n - rangeStart);
        copied = position + length;
        Report(tick, further + 1, copied, n);
        if (FHost.SearchCancelled())
            break;
        text = s.TextPtr(0);
        if (RegExMode())
            SharedRegEx().SetSubject(text);
        if (!FindForward(text, n, copied, bound, position, length))
            break;
        ++further;
        if (regEx)
            state.ReplacementText = SharedRegEx().Expand(templ);
    }
    pad.ReplaceAllText(std::move(out), rangeStart, copied - rangeStart, data.Lines, data.Shifts, data.Flag);
    return further;
}

int32_t TDocumentSearch::ReplaceAllByLine(TFindPane& pad, int32_t tail, const String&)
{
    int32_t position = 0, length = 0;
    BeginStrategy(pad, position, length);
    const ScopeExit end([this] { FHost.EndSearchProgress(); });
    const String& with = FindState().ReplacementText;
    const auto added = static_cast<int32_t>(with.size());
    TNotePadStrings& s = pad.Strings();
    const int32_t n = s.GetTextLength(), bound = n - tail;
    // The store applies the hits where the text stands: no new text of the whole range is built.
    TReplaceHits hits(with);
    TLineData data;
    String line;             // the logical line holding the matches, replaced as far as searched
    int32_t copied = position; // the text is searched from here on
    int32_t further = 0;
    bool cancelled = false;
    uint32_t tick = GetTickCount32();
    const TSearchSettings& o = Options();
    if (!o.FindFuzzy && !o.FindWholeWord) {
        // A plain match reads only its own units, never the replacement before it: the matches in the
        // replaced line are those of the unchanged text, found without copying any line.
        for (;;) {
            const char16_t* text = s.TextPtr(0);
            hits.Add(position, StringView(text + position, static_cast<size_t>(length)));
            data.AddLine(data.LineOf(text, position));
            Report(tick, further + 1, position + length, n);
            if (FHost.SearchCancelled())
                break;
            // Reports let messages run, and the view's idle step moves the store's gap: the text's
            // address is taken again after them.
            text = s.TextPtr(0);
            if (!FindForward(text, n, position + length, bound, position, length))
                break;
            ++further;
        }
        pad.ReplaceAllHits(std::move(hits), data.Lines, 2);
        return further;
    }
    for (;;) {
        const char16_t* text = s.TextPtr(0);
        // The logical line holding the match: its text without the line feed.
        int32_t lineStart = position;
        while (lineStart > copied && text[lineStart - 1] != u'\n')
            --lineStart;
        const int32_t lineEnd = static_cast<int32_t>(std::find(text + position, text + n, u'\n') - text);
        data.AddLine(data.LineOf(text, lineStart));
        // The line's matches are replaced in a copy of it one after the other, each search seeing the
        // replacements before it; the hits are noted in the unchanged text.
        line.assign(text + lineStart, static_cast<size_t>(lineEnd - lineStart));
        // Units of the document's tail inside this line: no match may reach into them.
        const int32_t lineTail = std::max(0, lineEnd - bound);
        int32_t at = position - lineStart, shift = 0;
        for (;;) {
            // The match's units in the line copy are still the unchanged text's (it starts behind the
            // replacements before it), and the copy stays put while the reports below let messages
            // run, which may move the document's text.
            hits.Add(lineStart + at - shift,
                     StringView(line).substr(static_cast<size_t>(at), static_cast<size_t>(length)));
            if (added == length)
                std::copy(with.begin(), with.end(), line.begin() + at);
            else
                line.replace(static_cast<size_t>(at), static_cast<size_t>(length), with);
            shift += added - length;
            at += added;
            Report(tick, further + 1, lineStart + at - shift, n);
            if (FHost.SearchCancelled()) {
                cancelled = true;
                break;
            }
            const auto lineLength = static_cast<int32_t>(line.size());
            int32_t found = 0, foundLength = 0;
            if (!FindForward(line.c_str(), lineLength, at, lineLength - lineTail, found, foundLength))
                break;
            at = found;
            length = foundLength;
            ++further;
        }
        copied = lineEnd;
        if (cancelled)
            break;
        text = s.TextPtr(0);
        if (!FindForward(text, n, lineEnd, bound, position, length))
            break;
        ++further;
    }
    pad.ReplaceAllHits(std::move(hits), data.Lines, 2);
    return further;
}
