// A replace-all applied where the text stands (TReplaceHits): the buffer's passes against the texts
// they must give, and the store's step against the same replacement made from a whole new text - text,
// lines, carets, marks and flags equal after it, its undo, its redo and the next key.
#include "engine/text/ReplaceHits.h"
#include "engine/text/tests/StoreTestSupport.h"
#include "base/tests/HeapCounterScope.h"

#include <random>
#include <sstream>

namespace {

// Every place of pattern (or else of other) in text, left to right, matched exactly or, case-blind, in
// ASCII letters; and the logical lines they stand on, as a search hands them to the store.
struct TFound {
    TReplaceHits Hits;
    std::vector<int32_t> Lines;
};

TFound FindAll(const String& text, const String& pattern, const String& with, bool caseBlind, const String& other = {})
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    TFound found{TReplaceHits(with), {}};
    const auto matches = [&](size_t i, const String& p) {
        if (p.empty() || i + p.size() > text.size())
            return false;
        for (size_t k = 0; k < p.size(); ++k)
            if (caseBlind ? lower(text[i + k]) != lower(p[k]) : text[i + k] != p[k])
                return false;
        return true;
    };
    for (size_t i = 0; i < text.size();) {
        const String& p = matches(i, pattern) ? pattern : other;
        if (!matches(i, p)) {
            ++i;
            continue;
        }
        found.Hits.Add(static_cast<int32_t>(i), StringView(text).substr(i, p.size()));
        const auto line = static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(i), u'\n'));
        if (found.Lines.empty() || found.Lines.back() != line)
            found.Lines.push_back(line);
        i += p.size();
    }
    return found;
}

// What a user sees of the store, and what the next edit and the view start from.
std::string Snapshot(TNotePadStrings& s)
{
    std::ostringstream o;
    o << StringToUtf8(s.GetBufferText()) << "|rows";
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine& l = *s.GetItem(i);
        o << " " << l.LogicalLine << "," << l.Offset << "," << l.Length << "," << int(l.LineEnd) << "," << l.Indent
          << "," << l.Flags << "," << l.ParserState << "," << l.ParserState2 << "," << int(l.NeedsLayout);
    }
    const TTextPosition a = s.Anchor(), c = s.Caret();
    o << "|anchor " << a.X << "," << a.Y << "," << a.Offset << " caret " << c.X << "," << c.Y << "," << c.Offset;
    o << "|marks";
    for (int32_t line : s.GetMarkedLines())
        o << " " << line;
    o << "|changes";
    for (int32_t i = 0; i < s.ChangedLines().GetCount(); ++i)
        o << " " << s.ChangedLines().Get(i);
    o << "|modified " << s.Modified() << " undo " << s.CanUndo() << " redo " << s.CanRedo();
    o << " width " << s.MaxLineWidth();
    return o.str();
}

struct TCase {
    const char* Name;
    String Text;
    String Pattern, With;
    bool CaseBlind = false;
    String Other;           // a second pattern, matched where the first is not
    int32_t GapAt = -1;     // a key typed and taken back here first: the buffer's gap stands there
    int32_t WrapColumn = 0; // rows wrap at this column
};

// The states of a store through a replace-all and what follows it: the step, its undo, its redo, a
// key typed after it, that key's undo and the step's undo again. inPlace picks the entry point.
std::vector<std::string> StatesThrough(const TCase& c, bool inPlace)
{
    SetUndoGrouping(false);
    FixedWidthMeasurer measurer;
    TNotePadStrings s(&measurer);
    if (c.WrapColumn > 0)
        s.SetWrapColumn(c.WrapColumn);
    s.SetText(c.Text);
    if (c.GapAt >= 0) {
        s.Replace(u"k", c.GapAt, 0);
        s.Replace(u"", c.GapAt, 1);
    }
    s.ClearUndo();
    s.ClearChanges();
    s.ResetModified();
    // Marks the replacement must keep: bookmarks, a typed line's counter, parser states, a selection.
    s.SetBookmark(0);
    s.SetBookmark(s.GetItem(s.GetCount() - 1)->LogicalLine);
    s.Replace(u"Q", 0, 0);
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        s.GetItem(i)->Flags = static_cast<int16_t>(i + 1);
        s.GetItem(i)->ParserState = static_cast<int16_t>(2 * i + 1);
    }
    const TFound found = FindAll(s.GetBufferText(), c.Pattern, c.With, c.CaseBlind, c.Other);
    s.SetAnchorOffset(found.Hits.Offset());
    s.SetCaretOffset(found.Hits.Offset() + found.Hits.OldLength(0));
    std::vector<std::string> states;
    if (inPlace) {
        s.ReplaceHitsKeepMarks(found.Hits, found.Lines, 2);
    } else {
        const int32_t offset = found.Hits.Offset(), length = found.Hits.OldLength();
        s.ReplaceKeepMarks(found.Hits.Apply(s.TextBuffer().View(offset, length)), offset, length, found.Lines, {}, 2);
    }
    states.push_back(Snapshot(s));
    s.Undo();
    states.push_back(Snapshot(s));
    s.Redo();
    states.push_back(Snapshot(s));
    s.Replace(u"x", s.Caret().Offset, 0);
    states.push_back(Snapshot(s));
    s.Undo();
    s.Undo();
    states.push_back(Snapshot(s));
    s.Redo();
    states.push_back(Snapshot(s));
    ExpectConsistentLines(s, c.Name);
    return states;
}

TEST(ReplaceHitsStore, EveryStateEqualsTheReplacementFromAWholeNewText)
{
    const String lines = u"one buffer two\nbuffer\n\nthree buffer buffer\nlast buffer";
    const int32_t end = static_cast<int32_t>(lines.size()) - 1;
    // name, text, pattern, replacement, case-blind, second pattern, gap, wrap column
    const TCase cases[] = {
        {"equal length", lines, u"buffer", u"memory", false, {}, -1, 0},
        {"shorter", lines, u"buffer", u"buf", false, {}, -1, 0},
        {"longer", lines, u"buffer", u"a much longer text", false, {}, -1, 0},
        {"empty replacement", lines, u"buffer", u"", false, {}, -1, 0},
        {"hits at the text's start and end", u"abXcdXab", u"ab", u"Z", false, {}, -1, 0},
        {"adjacent hits", u"aaaa\naaa", u"a", u"bc", false, {}, -1, 0},
        {"one hit", u"x\ny\nzz", u"y", u"YY", false, {}, -1, 0},
        {"hits across the buffer's gap", lines, u"buffer", u"BUF", false, {}, 20, 0},
        {"the gap before the hits", lines, u"buffer", u"bufferbuffer", false, {}, 2, 0},
        {"the gap after the hits", lines, u"buffer", u"b", false, {}, end, 0},
        {"case-blind hits of one length", u"Buffer buffer\nBUFFER", u"buffer", u"mem", true, {}, -1, 0},
        {"wrapped rows", u"aa bb aa bb aa bb aa\nbb aa", u"aa", u"cccc", false, {}, -1, 6},
        {"hits across wrapped rows' ends, shorter", u"aaaa bbb aaaaaa bbbaaaa\nb aaaa aaaa", u"aaaa", u"x", false, {}, -1, 5},
        {"hits across wrapped rows' ends, longer", u"xaaaa bbb aaaaaa bbbaaaa\nb aaaa aaaa", u"aaaa", u"yyyyyyy", false, {}, -1, 5},
        {"a wrapped line before the hits", u"zz zz zz zz zz\nab ab\nzz zz zz", u"ab", u"c", false, {}, -1, 4},
        {"hits of different lengths", u"ab abc\nab", u"abc", u"x", false, u"ab", -1, 0},
        {"a replacement with CR+LF", u"a-b-c", u"-", u"\r\n", false, {}, -1, 0},
        {"a replacement with a line feed", u"a-b\nc-d", u"-", u"\n", false, {}, -1, 0},
        {"a line feed replaced", u"a\nb\nc", u"\n", u" ", false, {}, -1, 0},
        {"a combining mark after the last hit", u"ka ka\u3099", u"ka", u"X", false, {}, -1, 0},
    };
    for (const TCase& c : cases) {
        const std::vector<std::string> expected = StatesThrough(c, false);
        const std::vector<std::string> actual = StatesThrough(c, true);
        ASSERT_EQ(actual.size(), expected.size()) << c.Name;
        const char* const steps[] = {"replaced", "undone", "redone", "a key after it", "both undone", "redone again"};
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << c.Name << ": " << steps[i];
    }
}

TEST(ReplaceHitsStore, TheStepHoldsTheHitsNotTheTexts)
{
    // A step of 2,000 hits in 368,000 units: the step must hold the hits (a few units each), not the
    // range's old or new text, and the replace must take no block the size of the text. (A longer
    // replacement may grow the buffer once; this one is as long as what it replaces.)
    SetUndoGrouping(false);
    String text;
    for (int i = 0; i < 2000; ++i)
        text += u"a line of text with one word buffer in it, and then a few more words to make it long enough "
                u"for the count to mean something, padded out to about two hundred units of text in all......\n";
    FixedWidthMeasurer measurer;
    TNotePadStrings s(&measurer);
    s.SetText(text);
    s.ClearUndo();
    const size_t textBytes = text.size() * sizeof(char16_t);
    TFound found = FindAll(text, u"buffer", u"memory", false);
    ASSERT_EQ(found.Hits.Count(), 2000u);
    {
        const THeapCounter heap;
        s.ReplaceHitsKeepMarks(std::move(found.Hits), found.Lines, 2);
        EXPECT_LT(heap.LargestBlock(), textBytes / 4) << "a copy of the text was made";
    }
    TUndoData& step = s.UndoList().LastUndo();
    ASSERT_TRUE(step.Hits);
    EXPECT_TRUE(step.OldText.empty());
    EXPECT_TRUE(step.NewText.empty());
    EXPECT_LT(step.Hits->Bytes(), textBytes / 20);
    {
        const THeapCounter heap;
        s.Undo();
        s.Redo();
        s.Undo();
        EXPECT_LT(heap.LargestBlock(), textBytes / 4) << "undo or redo copied the text";
    }
    EXPECT_EQ(s.GetBufferText(), text);
    s.Redo();
    // Read whole, the step still gives both texts.
    const TUndoData whole = s.PeekUndo();
    EXPECT_EQ(whole.OldText, text.substr(static_cast<size_t>(whole.Offset), whole.OldText.size()));
    EXPECT_EQ(s.GetBufferText().substr(static_cast<size_t>(whole.Offset), whole.NewText.size()), whole.NewText);
}

TEST(ReplaceHitsStore, TheStepGivesItsTextsWhenAnotherTakesTheBuffer)
{
    // A second replace-all, a change without a record and the history file each need the step's
    // texts: they must be the texts before and after it, whatever happened since.
    SetUndoGrouping(false);
    FixedWidthMeasurer measurer;
    TNotePadStrings s(&measurer);
    const String start = u"ab ab\nab cd ab";
    s.SetText(start);
    s.ClearUndo();
    const TFound first = FindAll(start, u"ab", u"xyz", false);
    s.ReplaceHitsKeepMarks(first.Hits, first.Lines, 2);
    const String once = s.GetBufferText();
    s.Replace(u"typed ", 0, 0);
    const String typed = s.GetBufferText();
    const TFound second = FindAll(typed, u"xyz", u"q", false);
    s.ReplaceHitsKeepMarks(second.Hits, second.Lines, 2);
    const String twice = s.GetBufferText();
    ASSERT_EQ(s.UndoList().UndoRecords().size(), 3u);
    EXPECT_EQ(s.UndoList().UndoRecords()[0].OldText, start);
    EXPECT_EQ(s.UndoList().UndoRecords()[0].NewText, once);
    s.Undo();
    s.ReplaceNoUndo(u"", 0, 0);
    EXPECT_EQ(s.GetBufferText(), typed);
    std::vector<uint8_t> stream;
    s.UndoList().SaveToStream(stream);
    TNotePadStrings t(&measurer);
    t.SetText(typed);
    t.UndoList().LoadFromStream(stream);
    t.Redo();
    EXPECT_EQ(t.GetBufferText(), twice);
    t.Undo();
    t.Undo();
    t.Undo();
    EXPECT_EQ(t.GetBufferText(), start);
}

TEST(ReplaceHitsBuffer, PassesGiveTheTextsBothWaysWhereverTheGapStands)
{
    // Random texts, hits of one old length, new texts shorter, as long and longer, and the gap put
    // before, inside or after the range: forward gives Apply's text, backward the original.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        String text;
        for (int n = pick(1, 120); n > 0; --n)
            text += static_cast<char16_t>(u'a' + pick(0, 3));
        const int oldLength = pick(0, 3);
        String with;
        for (int n = pick(0, 6); n > 0; --n)
            with += static_cast<char16_t>(u'A' + pick(0, 3));
        TReplaceHits hits(with);
        for (int at = pick(0, 5); at + oldLength <= static_cast<int>(text.size()); at += oldLength + pick(oldLength == 0 ? 1 : 0, 9))
            hits.Add(at, StringView(text).substr(static_cast<size_t>(at), static_cast<size_t>(oldLength)));
        if (hits.Empty())
            continue;
        TStringBuffer buffer(pick(2, 200));
        buffer.Append(text);
        const int32_t gap = pick(0, static_cast<int>(text.size()));
        buffer.Insert(gap, u"#");
        buffer.Delete(gap, 1);
        const String range = text.substr(static_cast<size_t>(hits.Offset()), static_cast<size_t>(hits.OldLength()));
        const String replaced = hits.Apply(range);
        buffer.ReplaceHits(hits, true);
        ASSERT_EQ(buffer.GetText(), text.substr(0, static_cast<size_t>(hits.Offset())) + replaced +
                                        text.substr(static_cast<size_t>(hits.Offset() + hits.OldLength())))
            << "seed " << seed;
        EXPECT_EQ(hits.Revert(replaced), range) << "seed " << seed;
        buffer.ReplaceHits(hits, false);
        ASSERT_EQ(buffer.GetText(), text) << "seed " << seed;
        EXPECT_EQ(buffer.GetPtr(0)[buffer.Length()], u'\0') << "seed " << seed;
    }
}

} // namespace
