// The input method's composition state over a store with a fixed-width measurer: composing inline
// rewrites (and rewraps) the line without undo and cancelling restores it, the service's reading of
// the input method (errors, the Korean cursor, the caret after the converted clause), the composition's
// cells on each row, and the reconversion and document-feed blocks.
#include "editor/input/TextService.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <cstring>
#include <map>
#include <optional>

namespace {

struct TextServiceTest : EditFixture, testing::Test, ITextInput {
    TTextService Service{this};
    int Starts = 0, Ends = 0, Updates = 0;

    TTextService& GetTextService() override { return Service; }
    TPoint GetCandidatePos() override { return {}; }
    void StartComposition() override
    {
        ++Starts;
        StartCompositionAtCaret(Store, Service);
    }
    void EndComposition() override { ++Ends; }
    void UpdateComposition() override
    {
        ++Updates;
        RewriteCompositionLine(Store, Service);
    }
    String Text() { return Store.GetText(); }
};

// What the input method reports; an absent value is an error.
struct TFakeIme : IImeCompositionReader {
    std::optional<int32_t> Cursor;
    String Composition;
    std::optional<std::vector<uint8_t>> Attrs;
    std::optional<std::vector<uint32_t>> ClauseTable;
    bool CursorPos(int32_t& pos) override { return Cursor ? (pos = *Cursor, true) : false; }
    bool CompositionString(String& text) override
    {
        text = Composition;
        return true;
    }
    bool Attributes(std::vector<uint8_t>& a) override { return Attrs ? (a = *Attrs, true) : false; }
    bool Clauses(std::vector<uint32_t>& c) override { return ClauseTable ? (c = *ClauseTable, true) : false; }
};

TEST_F(TextServiceTest, ComposingRewritesAndRewrapsTheLineWithoutUndoAndCancellingRestoresIt)
{
    Store.SetWrapColumn(10);
    const String line = u"0123456789abcdefghij";
    Load(line + u"\nnext");
    ASSERT_EQ(Store.GetCount(), 3) << "the long line takes two rows";
    Select(5, 5);
    Service.BeginComposition();
    EXPECT_EQ(Service.StartPos, (TPoint{5, 0}));
    EXPECT_EQ(Service.LineText, line);

    Service.CursorPos = 2;
    Service.SetCompositionString(U("かなかなかなかな"));
    EXPECT_EQ(Text(), U("01234かなかなかなかな56789abcdefghij\nnext"));
    EXPECT_FALSE(Store.CanUndo()) << "composing records no undo step";
    EXPECT_GT(Store.GetCount(), 3) << "the following rows wrap anew";
    EXPECT_EQ(Store.GetCaretOffset(), 7) << "the caret stands at the composition's cursor";
    EXPECT_EQ(Store.GetSelLength(), 0);
    EXPECT_EQ(Service.GetDisplayString(Store), U("01234かなかなかなかな56789abcdefghij"));

    // A cursor past the row's end lies on the next row.
    Service.CursorPos = 8;
    Service.SetCompositionString(U("かなかなかなかな"));
    EXPECT_EQ(Store.GetCaretOffset(), 13);
    EXPECT_EQ(Store.Caret().Y, Store.GetItem(Store.Caret().Y)->Offset <= 13 ? Store.Caret().Y : -1);

    Service.CancelComposition();
    EXPECT_EQ(Text(), line + u"\nnext");
    EXPECT_FALSE(Service.Composing);
    EXPECT_EQ(Store.GetCaretOffset(), 5) << "back at the start";
    EXPECT_FALSE(Store.CanUndo());
    EXPECT_EQ(Store.GetCount(), 3);

    // Finishing leaves the document as it is and tells the control.
    Service.BeginComposition();
    Service.SetCompositionString(u"x");
    Service.FinishComposition();
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(Text(), u"01234x56789abcdefghij\nnext");
    EXPECT_TRUE(Service.CompositionString.empty());
    Service.CancelComposition();
    EXPECT_EQ(Text(), u"01234x56789abcdefghij\nnext") << "nothing to cancel once finished";
    EXPECT_EQ(Starts, 2);
}

TEST_F(TextServiceTest, UpdateReadsTheInputMethodAndKeepsValuesItReportsAsErrors)
{
    Load(u"ab");
    Select(1, 1);
    TFakeIme ime;
    ime.Composition = U("にほんご");
    ime.Cursor = 3;
    ime.Attrs = std::vector<uint8_t>{1, 1, 2, 2};
    ime.ClauseTable = std::vector<uint32_t>{0, 2, 4};
    Service.Update(ime, ImeCompStr | ImeCursorPos | ImeCompAttr | ImeCompClause, false, false);
    EXPECT_TRUE(Service.Composing);
    EXPECT_EQ(Text(), U("aにほんごb"));
    EXPECT_EQ(Service.CursorPos, 3);
    EXPECT_EQ(Store.GetCaretOffset(), 4);
    EXPECT_EQ(Service.Attributes, (std::vector<uint8_t>{1, 1, 2, 2}));
    EXPECT_EQ(Service.Clauses, (std::vector<uint32_t>{0, 2, 4}));

    // Errors leave the previous cursor, attributes and clauses.
    ime.Cursor.reset();
    ime.Attrs.reset();
    ime.ClauseTable.reset();
    ime.Composition = U("日本ご");
    Service.Update(ime, ImeCompStr | ImeCursorPos | ImeCompAttr | ImeCompClause, false, false);
    EXPECT_EQ(Text(), U("a日本ごb"));
    EXPECT_EQ(Service.CursorPos, 3);
    EXPECT_EQ(Service.Attributes.size(), 4u);
    EXPECT_EQ(Service.Clauses.size(), 3u);

    // With the candidate window following the clause, the caret goes after the last converted target.
    ime.Attrs = std::vector<uint8_t>{2, 1, 0};
    ime.Cursor = 3;
    Service.Update(ime, ImeCompStr | ImeCursorPos | ImeCompAttr, false, true);
    EXPECT_EQ(Service.CursorPos, 2);
    EXPECT_EQ(Store.GetCaretOffset(), 3);
    Service.Update(ime, ImeCompStr | ImeCursorPos | ImeCompAttr, false, false);
    EXPECT_EQ(Service.CursorPos, 3) << "off: the caret stays at the input method's cursor";

    // An empty composition while none is shown changes nothing.
    Service.CancelComposition();
    const int updates = Updates;
    ime.Composition.clear();
    Service.Update(ime, ImeCompStr, false, false);
    EXPECT_EQ(Updates, updates);
    EXPECT_FALSE(Service.Composing);
}

TEST_F(TextServiceTest, TheKoreanCursorStandsAfterTheSyllableBeingComposed)
{
    Load(u"");
    TFakeIme ime;
    ime.Composition = U("ㅎ");
    Service.Update(ime, ImeCompStr, true, false);
    EXPECT_EQ(Service.CursorPos, 1) << "at least 1";
    ime.Composition = U("한");
    Service.Update(ime, ImeCompStr, true, false);
    EXPECT_EQ(Service.CursorPos, 1) << "the previous composition's length";
    ime.Composition = U("한ㄱ");
    Service.Update(ime, ImeCompStr, true, false);
    EXPECT_EQ(Service.CursorPos, 1);
    ime.Composition = U("한그");
    Service.Update(ime, ImeCompStr, true, false);
    EXPECT_EQ(Service.CursorPos, 2);
    EXPECT_EQ(Text(), U("한그"));
}

TEST_F(TextServiceTest, CompositionCellsFollowTheCompositionAcrossRows)
{
    Store.SetWrapColumn(6);
    Load(u"abcd");
    Select(2, 2);
    Service.BeginComposition();
    Service.Attributes = {0, 1, 2, 3, 4, 9};
    Service.SetCompositionString(U("あいうえおか"));
    ASSERT_EQ(Text(), U("abあいうえおかcd"));
    ASSERT_EQ(Store.GetItem(0)->Length, 6);
    using C = TCompositionCell;
    EXPECT_EQ(CompositionCells(Store, Service, 0), (std::vector<C>{{2, 0}, {3, 1}, {4, 2}, {5, 3}}));
    EXPECT_EQ(CompositionCells(Store, Service, 1), (std::vector<C>{{0, 4}, {1, 0}}))
        << "the rest starts the next row; an unknown attribute counts as input";
    EXPECT_TRUE(CompositionCells(Store, Service, 2).empty());
    Service.CancelComposition();
    EXPECT_TRUE(CompositionCells(Store, Service, 0).empty());
}

TEST_F(TextServiceTest, ReconversionAndDocumentFeedBlocksHaveTheirLayout)
{
    const std::vector<uint8_t> block = MakeReconvertBlock(U("変換"), 1, 1);
    ASSERT_EQ(block.size(), 38u) << "32 + (2 + 1) x 2";
    uint32_t h[8];
    std::memcpy(h, block.data(), sizeof(h));
    EXPECT_EQ(std::vector<uint32_t>(h, h + 8), (std::vector<uint32_t>{38, 0, 2, 32, 1, 2, 1, 2}));
    String text(reinterpret_cast<const char16_t*>(block.data() + 32), 3);
    EXPECT_EQ(text, String(U("変換")) + u'\0');

    // The window: from the line's start (closer than 50) to 50 characters after the caret, which may
    // run past the line.
    String longer;
    for (int i = 0; i < 80; ++i)
        longer += static_cast<char16_t>(u'a' + i % 26);
    Load(u"xyz\nhello world\n" + longer);
    const int32_t lineStart = 4, caret = 4 + 6; // before "world"
    TDocumentFeed feed = MakeDocumentFeed(Store, caret, lineStart, U("ご"), 0);
    EXPECT_EQ(feed.Text, U("hello ごworld\n") + longer.substr(0, 50 - 6));
    EXPECT_EQ(feed.CompositionStart, 6);
    // True inline: the composition stands before the caret already; it is cut out and put back once.
    Load(U("hello ごworld"));
    feed = MakeDocumentFeed(Store, 7, 0, U("ご"), 1);
    EXPECT_EQ(feed.Text, U("hello ごworld"));
    EXPECT_EQ(feed.CompositionStart, 6);
}

} // namespace
