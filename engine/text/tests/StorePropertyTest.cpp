// Randomised property test of the store: after any sequence of stream and box edits (line breaks,
// surrogate pairs, combining marks, wide and hanging characters), the incrementally maintained display
// lines equal a full re-wrap of the same text, and change counters and bookmarks stay on their lines.
#include "engine/text/tests/StoreTestSupport.h"

#include <random>

namespace {

struct Settings {
    int32_t WrapColumn;
    bool LineBreak;
    uint8_t WrapIndent;
    bool Guides;
    int32_t TabWidth;
};

void Apply(TNotePadStrings& s, const Settings& settings)
{
    s.FLineBreak = settings.LineBreak;
    s.FWrapIndent = settings.WrapIndent;
    s.FShowIndentGuides = settings.Guides;
    s.FIndentChars = u"\u30FB*";
    s.SetTabWidth(settings.TabWidth);
    s.SetWrapColumn(settings.WrapColumn);
}

struct FullShape {
    LineShape Shape;
    int32_t Indent;
    friend bool operator==(const FullShape&, const FullShape&) = default;
    friend std::ostream& operator<<(std::ostream& os, const FullShape& f) { return os << f.Shape << "i" << f.Indent; }
};

std::vector<FullShape> FullShapes(const TNotePadStrings& s)
{
    std::vector<FullShape> out;
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine& l = *s.GetItem(i);
        out.push_back({{l.LogicalLine, l.Offset, l.Length, l.LineEnd}, l.Indent});
    }
    return out;
}

// The invariants of the display lines.
void ExpectConsistentLines(const TNotePadStrings& s, const std::string& where)
{
    ASSERT_GE(s.GetCount(), 1) << where;
    int32_t offset = 0, logical = 0;
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine& l = *s.GetItem(i);
        ASSERT_EQ(l.Offset, offset) << where << " line " << i;
        ASSERT_EQ(l.LogicalLine, logical) << where << " line " << i;
        ASSERT_EQ(l.NeedsLayout, 0) << where << " line " << i;
        ASSERT_EQ(l.LineEnd == leNoBreak, i == s.GetCount() - 1) << where << " line " << i;
        if (l.LineEnd == leHardBreak) {
            ASSERT_EQ(s.TextBuffer().Get(l.Offset + l.Length), u'\n') << where << " line " << i;
        }
        offset = l.Offset + l.Length + (l.LineEnd == leHardBreak ? 1 : 0);
        logical += l.LineEnd == leHardBreak ? 1 : 0;
    }
    ASSERT_EQ(offset, s.GetTextLength()) << where;
}

String RandomText(std::mt19937& rng, int maxLength)
{
    static const char16_t* const pieces[] = {
        u"a", u"b", u"c", u" ", u" ", u"\n", u"\n", u"\t", u"\u3042", u"\U0001F600", u"e\u0301", u"\u3002",
        u"(", u")", u"\u30FB", u"*", u"1", u"%", u"\u3000", u"x\u200D\u2764\uFE0F",
    };
    String text;
    const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
    for (int i = 0; i < n; ++i)
        text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)];
    return text;
}

int32_t LogicalLineOf(TNotePadStrings& s, int32_t offset)
{
    int32_t count = 0;
    for (int32_t i = 0; i < offset; ++i)
        if (s.TextBuffer().Get(i) == u'\n')
            ++count;
    return count;
}

int32_t CountLF(StringView text)
{
    return static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));
}

class StorePropertyTest : public testing::TestWithParam<uint32_t> {};

TEST_P(StorePropertyTest, IncrementalLinesEqualAFullRewrapAndFlagsStayOnTheirLines)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const Settings settings{pick(10, 30), pick(0, 3) != 0, static_cast<uint8_t>(pick(0, 1)), pick(0, 1) == 1, pick(1, 8)};
    FixedWidthMeasurer measurer;
    TNotePadStrings store(&measurer);
    Apply(store, settings);
    store.SetText(RandomText(rng, 60));

    for (int step = 0; step < 250; ++step) {
        const std::string where = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
        // Bookmarks and saved counters on some lines, to watch them move.
        const int32_t logicalCount = store.GetItem(store.GetCount() - 1)->LogicalLine + 1;
        if (pick(0, 3) == 0)
            store.SetBookmark(pick(0, logicalCount - 1));
        if (pick(0, 7) == 0)
            store.SetChangesSaved();
        std::vector<bool> marksBefore;
        std::vector<uint16_t> countersBefore;
        for (int32_t l = 0; l < logicalCount; ++l) {
            marksBefore.push_back(store.IsBookmarked(l));
            countersBefore.push_back(store.ChangedLines().Get(l));
        }
        const size_t undoBefore = store.UndoList().UndoRecords().size();

        const int32_t length = store.GetTextLength();
        const int kind = pick(0, 9);
        const bool box = kind >= 8;
        const int32_t a = pick(0, length), b = kind < 3 ? a : pick(0, length);
        const String text = kind == 4 || kind == 5 ? String() : RandomText(rng, 8);
        const int32_t start = std::min(a, b), end = std::max(a, b);
        const int32_t firstLogical = LogicalLineOf(store, start);
        const int32_t removedBreaks = CountLF(store.TextBuffer().View(start, end - start));

        store.BeginUpdate();
        store.FBoxMode = box;
        if (box) {
            store.SetAnchorPoint({pick(0, 12), pick(0, store.GetCount() - 1)});
            store.SetCaretPoint({pick(0, 12), pick(0, store.GetCount() - 1)});
        } else {
            store.SetAnchorOffset(a);
            store.SetCaretOffset(b);
        }
        store.ReplaceSelection(text, false);
        store.WrapDirty();
        store.FBoxMode = false;
        store.EndUpdate();

        const std::string op = where + (box ? " box" : " stream") + " a " + std::to_string(a) + " b " + std::to_string(b) +
                               " text " + std::to_string(text.size());
        ExpectConsistentLines(store, op);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(store.UndoList().UndoRecords().size(), undoBefore + 1) << where;

        FixedWidthMeasurer fullMeasurer;
        TNotePadStrings full(&fullMeasurer);
        Apply(full, settings);
        full.SetText(store.GetBufferText());
        ASSERT_EQ(FullShapes(store), FullShapes(full)) << where << (box ? " (box)" : "");
        if (box)
            continue; // a box leaves virtual columns in the caret
        const bool edited = !text.empty() || start != end;
        if (edited) {
            // The re-wrap re-derives the caret from its offset; at a wrap point it takes the upper line.
            full.SetCaretOffset(store.GetCaretOffset());
            ASSERT_EQ(store.GetCaretPoint(), full.GetCaretPoint()) << where;
        }

        // Lines before the edit keep their flags; lines after it move by the change in line count.
        const int32_t lastLogical = firstLogical + removedBreaks;
        const int32_t shift = CountLF(text) - removedBreaks;
        for (int32_t l = 0; l < logicalCount; ++l) {
            if (l >= firstLogical && l <= lastLogical)
                continue;
            const int32_t now = l < firstLogical ? l : l + shift;
            ASSERT_EQ(store.IsBookmarked(now), marksBefore[static_cast<size_t>(l)]) << where << " bookmark of line " << l;
            ASSERT_EQ(store.ChangedLines().Get(now), countersBefore[static_cast<size_t>(l)]) << where << " counter of line " << l;
        }
        if (edited) {
            for (int32_t l = firstLogical; l <= firstLogical + CountLF(text); ++l)
                ASSERT_TRUE(store.IsUnsavedChange(l)) << where << " edited line " << l;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StorePropertyTest, testing::Range(1u, 201u));

} // namespace
