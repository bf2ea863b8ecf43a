// The progress window's texts and bar, and the search's cancel and count flags.
#include "app/document/ProgressTexts.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn counts into the progress window's titles, messages and bar, then
// the TSearchProgress object that holds a search's count and cancel flag. Both sides use -1 for
// "no value": SearchMessage leaves out the part whose count or total is -1, and Count() returns it
// when nothing is being counted.
TEST(ProgressTextsTest, TitlesMessagesAndBar)
{
    EXPECT_EQ(MoveTitle(), u"移動中");
    EXPECT_EQ(MoveMessage(1234, 100000), u"1,234 / 100,000 個のカーソルを移動中。");
    // Undo and TakeBack share their message and differ only in the title.
    struct Case {
        TBatchKind Kind;
        const char16_t *Title, *Message;
    } batches[] = {
        {TBatchKind::Redo, u"やり直しています", u"0 / 12 個の項目をやり直しています。"},
        {TBatchKind::Undo, u"元に戻しています", u"0 / 12 個の項目を元に戻しています。"},
        {TBatchKind::Other, u"処理中", u"0 / 12 個のカーソルを処理中。"},
        {TBatchKind::Characters, u"処理中", u"0 / 12 文字を処理中。"},
        {TBatchKind::TakeBack, u"キャンセルしています", u"0 / 12 個の項目を元に戻しています。"},
    };
    for (const Case& c : batches) {
        EXPECT_EQ(BatchTitle(c.Kind), c.Title);
        EXPECT_EQ(BatchMessage(c.Kind, 0, 12), c.Message);
    }
    EXPECT_EQ(SearchTitle(true), u"置換中");
    EXPECT_EQ(SearchCaption(SearchTitle(false), u"A&B"), u"検索中: A&&B") << "the label shows one ampersand";
    EXPECT_EQ(SearchMessage(-1, 5000, 1234567), u"5,000 / 1,234,567 文字目を検索中。");
    EXPECT_EQ(SearchMessage(42, 0, -1), u"42 個、見つかりました。") << "no position reported";
    EXPECT_EQ(SearchMessage(3, 10, 20), u"3 個、見つかりました。10 / 20 文字目を検索中。");

    // The bar's maximum is Count - 1, so the last index fills it: 99 of 100 gives 99 out of 99. An
    // empty batch gives 0, not -1.
    struct Bar {
        int Index, Count, Max, Position;
    } bars[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 2, 1, 1}, {99, 100, 99, 99}};
    for (const Bar& b : bars) {
        const TProgressBarRange r = ProgressBarRange(b.Index, b.Count);
        EXPECT_EQ(r.Max, b.Max) << b.Count;
        EXPECT_EQ(r.Position, b.Position) << b.Count;
    }
}

TEST(ProgressTextsTest, CancelOnlySetsAFlagAndEndClearsIt)
{
    TSearchProgress search;
    EXPECT_EQ(search.Count(), -1);
    search.Begin(true);
    search.Found();
    search.Found();
    EXPECT_EQ(search.Count(), 2);
    search.Cancel();
    EXPECT_TRUE(search.Cancelled());
    search.End();
    EXPECT_FALSE(search.Cancelled());
    EXPECT_EQ(search.Count(), -1);
    // The same object is used again after End; with false, Found() leaves the count at -1.
    search.Begin(false);
    search.Found();
    EXPECT_EQ(search.Count(), -1) << "a search that does not count";
}

} // namespace
