// The per-row highlight marks with the real engines (search, regular expressions, spelling), the
// scroll-bar marker slots, the view-level operations, and tokens and links with the shell replaced.
#include "NotePadFixture.h"

#include "engine/language/CustomOnigRegEx.h"
#include "engine/language/HunSpell.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/Search.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/LinkOpening.h"
#include "editor/view/ScrollBarSlots.h"
#include "editor/view/SharedEngines.h"
#include "framework/Menus.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

class NotePadMarksTest : public NotePadFixture {
protected:
    void TearDown() override
    {
        RegExEngine = nullptr;
        SpellChecker = nullptr;
        RegExMode = 0;
        NotePadFixture::TearDown();
    }
    // Text in rows of `columns` half-width characters.
    void Wrapped(const String& text, int columns)
    {
        Apply([](TNotePadOptions& o) { o.Selection.ForeColor = 0xFFFFFF; });
        View->SetWrapMode(TWrapMode::Columns);
        View->SetMaxLineLength(columns);
        View->SetText(text);
        Layout();
    }
    // The highlight bits of a row after the painter's steps, one character per column: '.' for none,
    // else the given bit shown as '^'.
    std::string Marks(int row, char16_t bit)
    {
        auto parser = View->Mode().CreateParser(View->Strings(), View->Dictionary());
        parser->ParseLine(row);
        parser->MatchKeywords(row);
        parser->MatchMarkers(row);
        View->MarkRow(row);
        std::string marks;
        for (int i = 0; i < View->Strings().GetItem(row)->Length; ++i)
            marks += (MarkBuffer[i] & bit) ? '^' : '.';
        return marks;
    }
    int Slot(int row) const
    {
        const int count = View->Strings().GetCount();
        for (int i = 0; i < 512; ++i)
            if (ScrollBarSlotFirstRow(i, count) <= row && row <= ScrollBarSlotLastRow(i, count))
                return i;
        return -1;
    }
    uint8_t SlotBits(int row) const { return View->Strings().GetScrollBarMarker(Slot(row)); }
};

TEST_F(NotePadMarksTest, APlainSearchHitAcrossAWrapMarksBothRowsAndOverlapsAllShow)
{
    Wrapped(u"xxxxxxxxabcdxxxxxxxx\nzzaaaz", 10);
    ASSERT_EQ(View->Strings().GetItem(0)->Length, 10);
    View->SetSearchText(u"abcd");
    EXPECT_EQ(Marks(0, 0x08), "........^^");
    EXPECT_EQ(Marks(1, 0x08), "^^........");
    View->SetSearchText(u"aa");
    EXPECT_EQ(Marks(2, 0x08), "..^^^.") << "overlapping matches are all marked";

    // Fuzzy: width and case folded.
    TFuzzyOptions fuzzy;
    fuzzy.SetDefault();
    View->SetSearchFuzzyOptions(fuzzy);
    View->SetSearchFuzzy(true);
    View->SetSearchText(u"ＡＢＣＤ");
    EXPECT_EQ(Marks(0, 0x08), "........^^");
    EXPECT_EQ(Marks(1, 0x08), "^^........");
}

TEST_F(NotePadMarksTest, AnEmptySearchTextOrAnElementWithoutLookMarksNothing)
{
    Wrapped(u"abcd abcd", 40);
    View->SetSearchText(u"");
    EXPECT_EQ(Marks(0, 0x08), ".........");
    Apply([](TNotePadOptions& o) { o.SearchString = TColorItem{clNone, clNone, 0}; });
    View->SetSearchText(u"abcd");
    EXPECT_EQ(Marks(0, 0x08), ".........");
}

TEST_F(NotePadMarksTest, RegularExpressionHitsFollowTheRowAndLineEndRules)
{
    auto engine = CreateRegEx();
    RegExEngine = engine.get();
    // "c(?=d$)": c ends the first row, d begins the second and ends the searched window.
    Wrapped(u"xxxxxxxxxcdzz\nbbb cd", 10);
    engine->Compile(u"c(?=d$)", true);
    ASSERT_TRUE(engine->GetCompiled());
    View->SetSearchRegEx(true);
    View->SetSearchText(u"c(?=d$)");

    RegExMode = 0; // one character past the row counts, and the window's end is a line end
    EXPECT_EQ(Marks(0, 0x08), ".........^");
    EXPECT_EQ(Marks(2, 0x08), "....^.");
    RegExMode = 1; // it does not, unless the text ends there
    EXPECT_EQ(Marks(0, 0x08), "..........");
    EXPECT_EQ(Marks(2, 0x08), "....^.");

    // Whole logical lines, cached by the offset of the line's start.
    engine->Compile(u"b+", true);
    View->SetSearchText(u"b+");
    RegExMode = 2;
    View->Strings().ClearMatchCache();
    EXPECT_EQ(Marks(2, 0x08), "^^^...");
    const int32_t start = View->Strings().GetItem(2)->Offset;
    ASSERT_NE(View->Strings().SearchMatches().Find(start), nullptr);
    EXPECT_EQ(View->Strings().SearchMatches().Find(start)->size(), 1u);
    EXPECT_EQ(Marks(2, 0x08), "^^^...") << "the cached matches mark the same";
}

TEST_F(NotePadMarksTest, AMisspeltWordAcrossAWrapIsMarkedOnBothRowsInEnabledGroupsOnly)
{
    THunSpell spell;
    ASSERT_TRUE(THunSpell::LibraryLoaded());
    spell.LoadDictionary(u"en_US");
    ASSERT_TRUE(spell.Opened());
    SpellChecker = &spell;
    Wrapped(u"qwzrtykqwzrtyk is\nthe house", 10);
    View->SetSpellCheck(true);
    EXPECT_EQ(Marks(0, 0x01), "^^^^^^^^^^");
    EXPECT_EQ(Marks(1, 0x01), "^^^^...");
    EXPECT_EQ(Marks(2, 0x01), ".........") << "correct words";
    View->SetSpellOptions(0x7F); // without "other" text
    EXPECT_EQ(Marks(0, 0x01), "..........");
    View->SetSpellOptions(0x87);
    View->SetSpellCheck(false);
    EXPECT_EQ(Marks(0, 0x01), "..........");

    // Suggestions for the word at the caret, only when the caret is inside the misspelt word.
    View->SetSpellCheck(true);
    View->SetText(u"the hosue is");
    Layout();
    View->Select(6, 0);
    int32_t start = 0, length = 0;
    std::vector<String> list;
    View->GetSuggestions(start, length, list);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 5);
    EXPECT_NE(std::find(list.begin(), list.end(), u"house"), list.end());
    list.clear();
    View->Select(1, 0);
    View->GetSuggestions(start, length, list);
    EXPECT_EQ(start, -1) << "a correct word before a misspelt one";
    EXPECT_TRUE(list.empty());
}

// A line of megabytes wrapped into rows: each row painted checks the words near it, not every word to
// the end of its line (painting such a file, or any search's progress over it, took minutes), and a
// run of letters longer than any word still shows as misspelt on each of its rows.
TEST_F(NotePadMarksTest, RowsOfAVeryLongLineCheckOnlyTheWordsNearThem)
{
    THunSpell spell;
    ASSERT_TRUE(THunSpell::LibraryLoaded());
    spell.LoadDictionary(u"en_US");
    ASSERT_TRUE(spell.Opened());
    SpellChecker = &spell;
    String words;
    for (int i = 0; i < 300000; ++i)
        words += u"the house ";
    const struct {
        const char* name;
        String text;
        std::string marks; // of each row checked
    } cases[] = {
        {"correct words", words, "...................."},
        {"one run of letters", String(3000000, u'a'), "^^^^^^^^^^^^^^^^^^^^"},
    };
    for (const auto& c : cases) {
        Wrapped(c.text, 20);
        View->SetSpellCheck(true);
        const int rows = View->Strings().GetCount();
        ASSERT_GT(rows, 100000) << c.name;
        const auto t0 = std::chrono::steady_clock::now();
        // A screenful of rows at the start, in the middle and at the end.
        for (const int first : {0, rows / 2, rows - 41})
            for (int row = first; row < first + 40; ++row)
                EXPECT_EQ(Marks(row, 0x01), c.marks) << c.name << ", row " << row;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(seconds, 2.0) << c.name;
    }
}

// A row of a long line scrolled sideways checks only the words that reach its painted units: they are
// marked as a check of the whole row marks them, words cut by either edge included, and a misspelt
// word away from them is not looked at.
TEST_F(NotePadMarksTest, APaintedPartOfALongRowChecksTheWordsThatReachIt)
{
    THunSpell spell;
    ASSERT_TRUE(THunSpell::LibraryLoaded());
    spell.LoadDictionary(u"en_US");
    ASSERT_TRUE(spell.Opened());
    SpellChecker = &spell;
    Apply();
    View->SetWrapMode(TWrapMode::None);
    String row;
    for (int i = 0; i < 500; ++i)
        row += u"the house ";
    // Misspelt words far left of the painted units, across their first and last units, inside them
    // and far right of them; the painted units are 2903..3105.
    for (const int at : {100, 2900, 3000, 3100, 4500})
        row.replace(static_cast<size_t>(at + 4), 5, u"hosue");
    View->SetText(row + u"\n" + row);
    Layout();
    View->SetSpellCheck(true);
    const std::string whole = Marks(1, 0x01);
    ASSERT_EQ(whole.substr(2904, 5), "^^^^^");
    constexpr int32_t from = 2907, to = 3105;
    auto parser = View->Mode().CreateParser(View->Strings(), View->Dictionary());
    parser->ParseLine(1);
    View->MarkRow(1, from, to);
    std::string painted;
    for (int i = 0; i < View->Strings().GetItem(1)->Length; ++i)
        painted += (MarkBuffer[i] & 0x01) ? '^' : '.';
    EXPECT_EQ(painted.substr(from, to - from), whole.substr(from, to - from));
    EXPECT_EQ(painted.substr(2904, 5), "^^^^^") << "the word across the first painted unit, whole";
    EXPECT_EQ(painted.substr(3104, 5), "^^^^^") << "the word across the last painted unit, whole";
    EXPECT_EQ(painted.substr(104, 5), ".....") << "far left: not checked";
    EXPECT_EQ(painted.substr(4504, 5), ".....") << "far right: not checked";
}

TEST_F(NotePadMarksTest, SuggestionsAndWordsFarIntoALongTextReadOnlyNearTheirRow)
{
    // Thousands of rows before and after the word, the store's gap before the text's last unit (after
    // an edit there): the same answers as in a short text, and the text in front of the word's row
    // stays where it was.
    THunSpell spell;
    ASSERT_TRUE(THunSpell::LibraryLoaded());
    spell.LoadDictionary(u"en_US");
    ASSERT_TRUE(spell.Opened());
    SpellChecker = &spell;
    Apply();
    String rows;
    for (int i = 0; i < 3000; ++i)
        rows += u"the house\n";
    const TStringBuffer& buffer = View->Strings().TextBuffer();
    const struct {
        const char* name;
        String text;
        int32_t wordStart; // of "hosue"
    } cases[] = {
        {"the first row", u"a hosue\n" + rows, 2},
        {"a middle row", rows + u"a hosue\n" + rows, 30002},
        {"the last row", rows + u"a hosue", 30002},
    };
    for (const auto& c : cases) {
        View->SetText(c.text + u"!");
        Layout();
        View->Select(View->Strings().GetTextLength() - 1, 0);
        View->SetSelText(u"?");
        View->Select(c.wordStart + 2, 0);
        int32_t start = 0, length = 0;
        std::vector<String> list;
        View->GetSuggestions(start, length, list);
        EXPECT_EQ(start, c.wordStart) << c.name;
        EXPECT_EQ(length, 5) << c.name;
        EXPECT_NE(std::find(list.begin(), list.end(), u"house"), list.end()) << c.name;
        EXPECT_GE(buffer.GapStart(), c.wordStart - 2 - TNotePadStrings::TextLookBehind) << c.name;

        View->SelectWord(4, View->Strings().Caret().Y);
        EXPECT_EQ(View->GetSelText(), u"hosue") << c.name;
        EXPECT_GE(buffer.GapStart(), c.wordStart - 2 - TNotePadStrings::TextLookBehind) << c.name;

        // A correct word before the misspelt one: no suggestions.
        View->Select(c.wordStart - 2, 0);
        View->GetSuggestions(start, length, list);
        EXPECT_EQ(start, -1) << c.name;
    }
}

TEST_F(NotePadMarksTest, AutoMarkerBracketsAndSelections)
{
    Wrapped(u"xaaax (y) abc", 40);
    View->SetAutoMarkerText(u"aa");
    EXPECT_EQ(Marks(0, 0x04), ".^^^.........") << "overlapping occurrences";
    View->Select(1, 0);
    View->SetMultiSelect(true);
    ASSERT_TRUE(View->IsMultiCursor());
    EXPECT_EQ(Marks(0, 0x04), ".............") << "not while several cursors are active";
    View->SetMultiSelect(false);

    View->BracketShown = true;
    View->BracketRow1 = View->BracketRow2 = 0;
    View->BracketCol1 = 6;
    View->BracketCol2 = 8;
    EXPECT_EQ(Marks(0, 0x02), "......^.^....");
    View->BracketShown = false;

    View->Select(10, 3);
    EXPECT_EQ(Marks(0, 0x20), "..........^^^");
    View->Select(10, 0);
    EXPECT_EQ(Marks(0, 0x20), ".............") << "an empty selection marks nothing";
}

TEST_F(NotePadMarksTest, MarkerSlotsOfAOneRowDocument)
{
    Apply();
    View->SetText(u"one row");
    Layout();
    View->SetSearchText(u"row");
    View->AddBookmark(0);
    EXPECT_EQ(View->Strings().GetScrollBarMarker(0), 4 | 8);
    for (int i = 1; i < 512; ++i)
        ASSERT_EQ(View->Strings().GetScrollBarMarker(i), 0) << "only slot 0 carries marks: " << i;
}

TEST_F(NotePadMarksTest, MarkerSlotsOfTenThousandRows)
{
    Apply();
    String text;
    for (int i = 0; i < 10000; ++i)
        text += i == 7000 ? u"needle\n" : u"line\n";
    text.pop_back();
    View->SetText(text);
    Layout();
    View->Strings().ClearChanges();
    View->ParseAll();
    TNotePadStrings& s = View->Strings();
    ASSERT_EQ(s.GetCount(), 10000);

    View->AddBookmark(5000);
    View->SetSearchText(u"needle");
    for (int i = 0; i < 512; ++i) {
        const bool bookmarkSlot = i == Slot(5000), hitSlot = i == Slot(7000);
        ASSERT_EQ(s.GetScrollBarMarker(i), (bookmarkSlot ? 4 : 0) | (hitSlot ? 8 : 0)) << i;
    }

    // A change on one row recomputes only the slot that holds it.
    s.SetScrollBarMarker(0, 2); // a stale "saved change" that only a recomputation would clear
    const int32_t at5000 = s.GetItem(5000)->Offset;
    View->Select(at5000, 0);
    View->InsertText(u"x");
    EXPECT_EQ(s.GetScrollBarMarker(0), 2);
    EXPECT_EQ(SlotBits(5000), 4 | 1);

    // Saved then unsaved in one slot: both bits; unsaved first: bit 1 only.
    const int slotA = Slot(100), slotB = Slot(300);
    const int aFirst = ScrollBarSlotFirstRow(slotA, 10000), bFirst = ScrollBarSlotFirstRow(slotB, 10000);
    View->Select(s.GetItem(aFirst)->Offset, 0);
    View->InsertText(u"x");
    View->Select(s.GetItem(bFirst + 2)->Offset, 0);
    View->InsertText(u"x");
    View->SetModified(false); // both become saved changes
    View->Select(s.GetItem(aFirst + 2)->Offset, 0);
    View->InsertText(u"y");
    View->Select(s.GetItem(bFirst)->Offset, 0);
    View->InsertText(u"y");
    EXPECT_EQ(s.GetScrollBarMarker(slotA), 1 | 2);
    EXPECT_EQ(s.GetScrollBarMarker(slotB), 1);

    // Off: nothing is recomputed.
    Apply([](TNotePadOptions& o) { o.ShowScrollBarMarkers = false; });
    s.SetScrollBarMarker(Slot(5000), 4);
    View->ClearBookmarks();
    EXPECT_EQ(SlotBits(5000), 4);
}

// A pass over every slot (as after an Enter) gives each slot what its rows hold: the changes of
// wrapped lines, saved ones before an unsaved one (both) and after it (unsaved only), bookmarks, and
// the last line, changed and bookmarked, where the lists of changes and bookmarks end.
TEST_F(NotePadMarksTest, APassOverEverySlotMarksWhatItsRowsHold)
{
    String text;
    for (int i = 0; i < 3000; ++i)
        text += i % 7 == 0 ? u"a line long enough to wrap onto a second and a third row\n" : u"short\n";
    text += u"the last line";
    Wrapped(text, 20);
    TNotePadStrings& s = View->Strings();
    s.ClearChanges();
    const auto typeAt = [&](int row) {
        View->Select(s.GetItem(row)->Offset, 0);
        View->InsertText(u"x");
    };
    for (int row = 0; row < s.GetCount(); row += 13)
        typeAt(row);
    View->SetModified(false); // saved changes
    for (int row = 5; row < s.GetCount(); row += 17)
        typeAt(row);
    typeAt(s.GetCount() - 1);
    for (int line = 3; line < 3000; line += 101)
        View->AddBookmark(line);
    View->AddBookmark(s.GetItem(s.GetCount() - 1)->LogicalLine);
    const int count = s.GetCount();
    ASSERT_GT(count, 3500);

    View->UpdateScrollBarMarkers(0, count - 1, 7);
    int marked = 0;
    for (int i = 0; i < s.GetScrollBarMarkerCount(); ++i) {
        const int from = ScrollBarSlotFirstRow(i, count), to = ScrollBarSlotLastRow(i, count);
        if (i > 0 && from == ScrollBarSlotFirstRow(i - 1, count))
            continue; // a slot sharing its first row with the one before stays empty
        uint8_t expected = 0;
        for (int row = from; row <= to; ++row) {
            const int32_t line = s.GetItem(row)->LogicalLine;
            if (s.IsUnsavedChange(line)) {
                expected |= 1;
                break;
            }
            if (s.IsSavedChange(line))
                expected |= 2;
        }
        for (int row = from; row <= to; ++row)
            if (s.IsBookmarked(s.GetItem(row)->LogicalLine)) {
                expected |= 4;
                break;
            }
        ASSERT_EQ(s.GetScrollBarMarker(i) & 7, expected) << "slot " << i << ", rows " << from << " to " << to;
        marked += expected != 0;
    }
    EXPECT_EQ(s.GetScrollBarMarker(s.GetScrollBarMarkerCount() - 1) & 7, 1 | 4) << "the last line's slot";
    EXPECT_GT(marked, 300);
}

TEST_F(NotePadMarksTest, ParseAllOfAnEmptyDocumentStillRefreshesTheMarkers)
{
    Apply();
    View->SetText(u"");
    View->Strings().SetScrollBarMarker(0, 4); // no bookmark backs it
    View->ParseAll();
    EXPECT_EQ(View->Strings().GetScrollBarMarker(0), 0);
}

// The save-time clean-ups: one undo step each, change counters and bookmarks kept.
TEST_F(NotePadMarksTest, FinalLineBreakAndTrailingWhiteSpace)
{
    Apply();
    const struct {
        const char* name;
        const char16_t* text;
        int operation; // 0 remove final breaks, 1 ensure one, 2 trim
        bool changed;
        const char16_t* result;
    } cases[] = {
        {"remove three final breaks", u"a\n\n\n", 0, true, u"a"},
        {"nothing to remove", u"abc", 0, false, u"abc"},
        {"add a final break", u"abc", 1, true, u"abc\n"},
        {"a final break is there", u"abc\n", 1, false, u"abc\n"},
        {"only the trailing tab goes", u"a \tb\t\nc", 2, true, u"a \tb\nc"},
        {"control characters go, the ideographic space stays", u"x\u3000\ny \x01\n", 2, true, u"x\u3000\ny\n"},
        {"nothing to trim", u"a\nb", 2, false, u"a\nb"},
        {"empty text", u"", 2, false, u""},
    };
    for (const auto& c : cases) {
        View->SetText(c.text);
        Layout();
        TNotePadStrings& s = View->Strings();
        s.ClearChanges();
        s.ClearUndo();
        View->AddBookmark(0);
        const bool changed = c.operation == 2 ? View->TrimTrailingWhiteSpace() : View->InsertFinalNewLine(c.operation == 1);
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(View->GetTextLF(), c.result) << c.name;
        EXPECT_TRUE(s.IsBookmarked(0)) << c.name;
        if (!c.changed) {
            EXPECT_FALSE(View->GetCanUndo()) << c.name;
            continue;
        }
        if (c.operation == 2) {
            // Only the lines that lost characters count as changed.
            const bool secondLine = String(c.text).find(u'\x01') != String::npos;
            EXPECT_EQ(s.IsUnsavedChange(0), !secondLine) << c.name;
            EXPECT_EQ(s.IsUnsavedChange(1), secondLine) << c.name;
        }
        View->Undo();
        EXPECT_EQ(View->GetTextLF(), c.text) << c.name << ": one undo step";
        EXPECT_FALSE(View->GetCanUndo()) << c.name;
        EXPECT_TRUE(s.IsBookmarked(0)) << c.name;
    }
}

TEST_F(NotePadMarksTest, SelectClampsAndUndoToTheSavePointClearsModifiedQuietly)
{
    Apply();
    View->SetText(u"hello");
    Layout();
    View->Select(2, 100);
    EXPECT_EQ(View->GetSelText(), u"llo");
    View->SelectAll();
    EXPECT_EQ(View->GetSelText(), u"hello");

    View->SetModified(false); // as after loading
    int changes = 0;
    View->OnModifiedChanged = [&](TNotePadView&) { ++changes; };
    View->Select(5, 0);
    View->InsertText(u"!");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(View->Modified());
    EXPECT_TRUE(View->Undo()) << "back at the save point";
    EXPECT_FALSE(View->Modified());
    EXPECT_EQ(changes, 1) << "no event for the undo";
    View->InsertText(u"?");
    EXPECT_EQ(changes, 2) << "the next change reports again";
}

TEST_F(NotePadMarksTest, ASelectionAcrossLinesSplitsIntoOneCursorPerLine)
{
    Apply([](TNotePadOptions& o) { o.MultiSelectEnabled = true; });
    View->SetText(u"one\ntwo\nthree");
    Layout();
    View->Select(1, 1);
    View->SplitSelectionIntoLines();
    EXPECT_FALSE(View->IsMultiCursor()) << "a selection within one line stays";
    View->Select(1, 9);
    View->SplitSelectionIntoLines();
    ASSERT_TRUE(View->IsMultiCursor());
    EXPECT_EQ(View->Strings().Selections().Count(), 3);
}

// A view that counts its passes over the scroll bar's marker slots.
class TMarkerCountingView : public TNotePadView {
public:
    using TNotePadView::TNotePadView;
    int Passes = 0;

protected:
    void InvalidateScrollBarMarkers() override { ++Passes; }
};

class NotePadBookmarkPassTest : public TNotePadFixture<TMarkerCountingView> {};

// Bookmarking the lines of many cursors is one pass over the slots: a pass per line made the lines
// of 600,000 cursors in a large document take hours, the window not answering.
TEST_F(NotePadBookmarkPassTest, TheLinesOfEveryCursorAreBookmarkedInOnePass)
{
    Apply([](TNotePadOptions& o) { o.MultiSelectEnabled = true; });
    String text;
    for (int i = 0; i < 2000; ++i)
        text += u"line\n";
    text += u"last";
    View->SetText(text);
    Layout();
    TNotePadStrings& s = View->Strings();
    View->Select(1, s.GetTextLength() - 1);
    View->SplitSelectionIntoLines();
    ASSERT_EQ(s.Selections().Count(), 2001);

    View->Passes = 0;
    View->AddBookmarksInSelection();
    EXPECT_EQ(View->Passes, 1);
    EXPECT_EQ(s.Bookmarks().GetMarkedLines().size(), 2001u);
    EXPECT_EQ(s.GetScrollBarMarker(0) & 4, 4) << "the slots show the bookmarks";

    View->Passes = 0;
    View->AddBookmarksInSelection();
    EXPECT_EQ(View->Passes, 0) << "lines already bookmarked change nothing";

    View->Passes = 0;
    View->RemoveBookmarksInSelection();
    EXPECT_EQ(View->Passes, 1);
    EXPECT_TRUE(s.Bookmarks().GetMarkedLines().empty());
    EXPECT_EQ(s.GetScrollBarMarker(0) & 4, 0);

    View->Passes = 0;
    View->SetBookmarks({5, -1, 7, 5}, true);
    EXPECT_EQ(View->Passes, 1);
    EXPECT_EQ(s.Bookmarks().GetMarkedLines(), (std::vector<int32_t>{5, 7})) << "a line that is not there is skipped";
}

// Link clicks with the shell and the question replaced.
class NotePadLinkTest : public NotePadMarksTest {
protected:
    void SetUp() override
    {
        NotePadMarksTest::SetUp();
        Opened().clear();
        Asked().clear();
        Answer() = false;
        ShellOpenLink = [](HWND, const char16_t*, const String& target) { Opened().push_back(target); };
        ConfirmOpenLink = [](HWND, const String& target) {
            Asked().push_back(target);
            return Answer();
        };
    }
    void TearDown() override
    {
        ShellOpenLink = SavedOpen;
        ConfirmOpenLink = SavedConfirm;
        NotePadMarksTest::TearDown();
    }
    static std::vector<String>& Opened()
    {
        static std::vector<String> list;
        return list;
    }
    static std::vector<String>& Asked()
    {
        static std::vector<String> list;
        return list;
    }
    static bool& Answer()
    {
        static bool answer = false;
        return answer;
    }
    decltype(ShellOpenLink) SavedOpen = ShellOpenLink;
    decltype(ConfirmOpenLink) SavedConfirm = ConfirmOpenLink;
};

TEST_F(NotePadLinkTest, WebLinksOpenAndOtherLinksAskFirst)
{
    Apply();
    View->SetText(u"see http://example.com/x now\nrun file:///C:/windows/notepad.exe here");
    Layout();
    EXPECT_TRUE(View->ClickLink(8, 0, true));
    EXPECT_EQ(Opened(), std::vector<String>{u"http://example.com/x"});
    EXPECT_TRUE(Asked().empty());

    Opened().clear();
    EXPECT_TRUE(View->ClickLink(8, 1, true)) << "acted on, even though nothing opened";
    EXPECT_EQ(Asked(), std::vector<String>{u"file:///C:/windows/notepad.exe"});
    EXPECT_TRUE(Opened().empty()) << "No opens nothing";

    Answer() = true;
    EXPECT_TRUE(View->ClickLink(8, 1, true));
    EXPECT_EQ(Opened(), std::vector<String>{u"file:///C:/windows/notepad.exe"});

    // The link at the caret, through the command.
    Opened().clear();
    Asked().clear();
    Answer() = false;
    View->Select(View->Strings().GetItem(1)->Offset + 8, 0);
    View->OpenLink();
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_TRUE(Opened().empty());
}

TEST_F(NotePadLinkTest, TheContextMenuPointChoosesTheLinkWhileAMouseMenuIsUp)
{
    Apply();
    View->SetText(u"see http://example.com/x now\nrun file:///C:/windows/notepad.exe here");
    Layout();
    View->Select(8, 0); // the caret on the web link
    TPopupMenu menu(nullptr);
    View->PopupMenu = &menu;
    TPoint p = View->PosToClient(8, 1);
    POINT screen{p.X + View->ColumnWidth() / 2, p.Y + View->LineHeight() / 2};
    ::ClientToScreen(View->Handle(), &screen);
    menu.PopupPoint = {screen.x, screen.y};
    menu.Tag = 1;
    View->OpenLink();
    EXPECT_EQ(Asked(), std::vector<String>{u"file:///C:/windows/notepad.exe"}) << "the link under the menu point";
    EXPECT_TRUE(Opened().empty());
    menu.Tag = 0; // opened from the keyboard: the caret's link
    View->OpenLink();
    EXPECT_EQ(Opened(), std::vector<String>{u"http://example.com/x"});
    View->PopupMenu = nullptr;
}

TEST_F(NotePadLinkTest, TheClickTheOptionsAskForAndWhatOtherClicksDo)
{
    Apply([](TNotePadOptions& o) { o.Links = 1; }); // Ctrl+click opens links
    View->SetText(u"see http://example.com/x now");
    Layout();
    EXPECT_FALSE(View->ClickLink(8, 0, true)) << "a double click selects the link as a word";
    EXPECT_EQ(View->GetSelText(), u"http://example.com/x");
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(View->ClickLink(8, 0, false));
    EXPECT_EQ(Opened().size(), 1u);

    Apply([](TNotePadOptions& o) { o.URL = false; });
    View->SetText(u"see http://example.com/x now");
    Layout();
    Opened().clear();
    EXPECT_FALSE(View->ClickLink(1, 0, true));
    EXPECT_EQ(View->GetSelText(), u"see");
    EXPECT_TRUE(Opened().empty());
}

TEST_F(NotePadLinkTest, FileReferencesAndColourStrings)
{
    std::ofstream("marks-ref.txt") << "x";
    Apply([](TNotePadOptions& o) { o.ColorPicker = true; });
    View->SetText(u"marks-ref.txt(3,4): error\ncolour #FF0000 here");
    Layout();
    String file;
    int32_t line = 0, column = 0;
    View->OnFileNameDblClick = [&](TNotePadView&, const String& f, int32_t l, int32_t c) {
        file = f;
        line = l;
        column = c;
    };
    TColor colour = clNone;
    int32_t start = -1, length = -1;
    View->OnColorStringDblClick = [&](TNotePadView&, TColor c, int32_t s, int32_t n) {
        colour = c;
        start = s;
        length = n;
    };
    EXPECT_FALSE(View->ClickLink(2, 0, true) && !file.empty()) << "file links are off";
    View->SetFileNameLinks(true);
    EXPECT_TRUE(View->ClickLink(2, 0, true));
    EXPECT_EQ(file, u"marks-ref.txt");
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 4);

    EXPECT_TRUE(View->ClickLink(9, 1, true));
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(start, View->Strings().GetItem(1)->Offset + 7);
    EXPECT_EQ(length, 7);
    EXPECT_TRUE(Opened().empty());
    std::remove("marks-ref.txt");
}

TEST_F(NotePadLinkTest, LinkAtGivesEveryKindOfLinkItsText)
{
    std::ofstream("marks-linkat.txt") << "x";
    Apply([](TNotePadOptions& o) { o.ColorPicker = true; });
    const struct {
        const char* Name;
        bool FileLinks; // the view's file-name links
        String Source;
        int32_t Caret; // 0-based offset
        String Text, FileName;
        int32_t Line, Column;
        TColor Color;
        int32_t Pos, Len;
    } cases[] = {
        {"a web link", false, u"see http://example.com/x now", 8, u"http://example.com/x", u"", -1, -1, clNone, -1, -1},
        {"a file reference", true, u"marks-linkat.txt(3,4): error", 2, u"marks-linkat.txt(3,4):", u"marks-linkat.txt", 3,
         4, clNone, -1, -1},
        {"a line without a column", true, u"marks-linkat.txt(12): error", 2, u"marks-linkat.txt(12,1):",
         u"marks-linkat.txt", 12, 1, clNone, -1, -1},
        // Copy Link and the menu's link items need a text for these two as well.
        {"a reference to a missing file", true, u"marks-missing.txt(3): error", 2, u"marks-missing.txt(3):", u"", -1, -1,
         clNone, -1, -1},
        {"a colour string", true, u"colour #FF0000 here", 9, u"#FF0000", u"", -1, -1, 0x0000FF, 7, 7},
        {"a plain word", true, u"nothing to follow", 2, u"", u"", -1, -1, clNone, -1, -1},
    };
    for (const auto& c : cases) {
        View->SetFileNameLinks(c.FileLinks);
        View->SetText(c.Source);
        Layout();
        View->Select(c.Caret, 0);
        String text = u"stale", fileName = u"stale";
        int32_t line = 0, column = 0, pos = 0, len = 0;
        TColor color = 0;
        View->LinkAt(text, fileName, line, column, color, pos, len);
        EXPECT_EQ(text, c.Text) << c.Name;
        EXPECT_EQ(fileName, c.FileName) << c.Name;
        EXPECT_EQ(line, c.Line) << c.Name;
        EXPECT_EQ(column, c.Column) << c.Name;
        EXPECT_EQ(color, c.Color) << c.Name;
        EXPECT_EQ(pos, c.Pos) << c.Name;
        EXPECT_EQ(len, c.Len) << c.Name;
    }
    std::remove("marks-linkat.txt");
}

TEST_F(NotePadLinkTest, WordsSyntaxAndDelimiters)
{
    Apply();
    View->SetText(u"alpha beta\ngamma");
    Layout();
    View->SelectWord(7, 0);
    EXPECT_EQ(View->GetSelText(), u"beta");
    EXPECT_EQ(View->GetCurrentWord(), u"beta");

    int32_t bits = -1;
    String language, mode;
    EXPECT_FALSE(View->GetSyntaxAt(-1, 0, 7, bits, language, mode));
    EXPECT_FALSE(View->GetSyntaxAt(0, 2, 7, bits, language, mode)) << "a row past the end";
    EXPECT_TRUE(View->GetSyntaxAt(1, 1, 7, bits, language, mode)) << "the last row";
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(language, View->Mode().Name());

    EXPECT_TRUE(IsDelimiterChar(u'\0'));
    EXPECT_TRUE(IsDelimiterChar(u' '));
    EXPECT_TRUE(IsDelimiterChar(u','));
    EXPECT_FALSE(IsDelimiterChar(u'a'));
    EXPECT_FALSE(IsDelimiterChar(u'7'));
}

} // namespace
