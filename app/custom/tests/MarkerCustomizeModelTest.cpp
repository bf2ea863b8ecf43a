// The marker dialog's model: the working copy, adding in the least-used colour, deleting and moving
// selected rows, colour cycling, the switches over a mixed selection, pasting at the current row and
// the TSV import and export.
#include "app/custom/MarkerCustomizeModel.h"

#include <gtest/gtest.h>

namespace {

// One word per text; kinds and flags default to colour 1, enabled.
void Fill(TMarker& m, std::initializer_list<const char16_t*> texts)
{
    for (const char16_t* t : texts)
        m.WordList.Add(std::make_unique<TWord>(t, 0, WordFlag::Enabled));
}

// Joins the row texts with commas, so one comparison checks the number of rows and their order
// together. No text passed through it here contains a comma itself.
String Texts(const TMarkerCustomizeModel& model)
{
    String s;
    for (int i = 0; i < model.Count(); ++i)
        s += (i ? u"," : u"") + model.Word(i).Text();
    return s;
}

} // namespace

TEST(MarkerCustomizeModel, EditsACopyOnly)
{
    TMarker program;
    Fill(program, {u"a", u"b"});
    TMarkerCustomizeModel model(program);
    // Row 0 gets the switch first and is then deleted, which leaves "b"; the added word goes to
    // the end, giving "b,new".
    model.Select({0}, 0);
    model.SetSwitch(WordFlag::WholeWord, true);
    model.Delete();
    model.Add(u"new");
    EXPECT_EQ(program.WordList.Count(), 2);
    EXPECT_EQ(program.WordList.Items(0)->Flags(), WordFlag::Enabled);
    EXPECT_EQ(Texts(model), u"b,new");
}

TEST(MarkerCustomizeModel, AddTakesTheLeastUsedColourAndTheCurrentSwitches)
{
    // The loop adds 15 words, rows 0 to 14, with kind 3 used once and the other seven kinds twice,
    // so kind 3 is the single least-used colour.
    TMarker m;
    // Colours 1 to 8 twice each, colour 4 once.
    for (int32_t kind = 0; kind < 8; ++kind)
        for (int n = 0; n < (kind == 3 ? 1 : 2); ++n)
            m.WordList.Add(std::make_unique<TWord>(u"w", kind, WordFlag::RegEx | WordFlag::Titled, u"t"));
    m.WordList.Add(std::make_unique<TWord>(u"odd", 12, WordFlag::Enabled)); // not counted
    TMarkerCustomizeModel model(m);
    // Row 2 is the first word of kind 1. Its flags are RegEx and Titled, so the new word shows
    // which of them is carried over and which is dropped.
    model.Select({2}, 2);
    const int row = model.Add(u"新しい強調文字列");
    EXPECT_EQ(row, model.Count() - 1);
    EXPECT_EQ(model.Word(row).Kind(), 3);
    // The current word's switches, enabled, never titled; no title.
    EXPECT_EQ(model.Word(row).Flags(), WordFlag::RegEx | WordFlag::Enabled);
    EXPECT_TRUE(model.Word(row).Title().empty());
    // The added row replaces row 2 as the whole selection and as the current row.
    EXPECT_EQ(model.Selection(), std::vector<int>{row});
    EXPECT_EQ(model.Current(), row);

    // With no words, all colours are used equally often, and the tie goes to kind 0.
    TMarker empty;
    TMarkerCustomizeModel fresh(empty);
    fresh.Add(u"x");
    EXPECT_EQ(fresh.Word(0).Kind(), 0);
    EXPECT_EQ(fresh.Word(0).Flags(), WordFlag::MatchCase | WordFlag::Enabled) << "no current row: match case";
}

// The whole selection shifts by one distance and the other words fill the free rows in their old
// order. To the top, {2,5} shifts by 2 to {0,3}: "c" and "f" land there, and a, b, d, e fill rows
// 1, 2, 4 and 5. To the bottom, {0,3} shifts by 2 to {2,5}, because row 3 can go no further than
// row 5.
TEST(MarkerCustomizeModel, MovesKeepTheGapsOfTheSelection)
{
    struct Case {
        std::vector<int> Selected;
        enum { Up, Top, Down, Bottom } Move;
        const char16_t* Texts;
        std::vector<int> After;
    };
    const Case cases[] = {
        {{2, 5}, Case::Top, u"c,a,b,f,d,e", {0, 3}},
        {{2, 5}, Case::Up, u"a,c,b,d,f,e", {1, 4}},
        {{0, 3}, Case::Bottom, u"b,c,a,e,f,d", {2, 5}},
        {{0, 3}, Case::Down, u"b,a,c,e,d,f", {1, 4}},
        {{0, 4}, Case::Up, u"a,b,c,d,e,f", {0, 4}},     // the first row cannot go up
        {{1, 5}, Case::Down, u"a,b,c,d,e,f", {1, 5}},   // nor the last down
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh set, so no case depends on the order an earlier move left
        // behind.
        TMarker m;
        Fill(m, {u"a", u"b", u"c", u"d", u"e", u"f"});
        TMarkerCustomizeModel model(m);
        // There is no current row (-1), so the moves have to work from the selection alone.
        model.Select(c.Selected, -1);
        switch (c.Move) {
        case Case::Up: model.MoveUp(false); break;
        case Case::Top: model.MoveUp(true); break;
        case Case::Down: model.MoveDown(false); break;
        case Case::Bottom: model.MoveDown(true); break;
        }
        EXPECT_EQ(Texts(model), c.Texts);
        EXPECT_EQ(model.Selection(), c.After);
    }
    TMarker m;
    Fill(m, {u"a", u"b", u"c"});
    TMarkerCustomizeModel model(m);
    model.Select({0}, 0);
    EXPECT_FALSE(model.CanMoveUp());
    EXPECT_TRUE(model.CanMoveDown());
    model.Select({2}, 2);
    EXPECT_TRUE(model.CanMoveUp());
    EXPECT_FALSE(model.CanMoveDown());
    // The word of row 2 goes to row 0, and "a" and "b" each slide down one row.
    model.DragMove(2, 0);
    EXPECT_EQ(Texts(model), u"c,a,b");
}

TEST(MarkerCustomizeModel, DeleteLeavesTheNextRowSelected)
{
    TMarker m;
    Fill(m, {u"a", u"b", u"c", u"d", u"e"});
    TMarkerCustomizeModel model(m);
    // Deleting rows 1 and 3 takes out "b" and "d"; "c" moves up into row 1, the first deleted
    // place, and becomes current.
    model.Select({1, 3}, 1);
    model.Delete();
    EXPECT_EQ(Texts(model), u"a,c,e");
    EXPECT_EQ(model.Current(), 1);
    model.Select({1, 2}, 1);
    model.Delete();
    EXPECT_EQ(Texts(model), u"a");
    EXPECT_EQ(model.Current(), 0) << "past the end: the last row";
    // Nothing is selected anew here: this call relies on the previous delete having left row 0
    // selected.
    model.Delete();
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.Current(), -1);
    EXPECT_FALSE(model.CanDelete());
    model.Delete(); // nothing to delete
    EXPECT_EQ(model.Count(), 0);
}

TEST(MarkerCustomizeModel, ColoursCycleAndStateImages)
{
    TMarker m;
    m.WordList.Add(std::make_unique<TWord>(u"eight", 7, WordFlag::Enabled));
    m.WordList.Add(std::make_unique<TWord>(u"one", 0, WordFlag::Enabled));
    m.WordList.Add(std::make_unique<TWord>(u"off", 4, WordFlag::WholeWord));
    TMarkerCustomizeModel model(m);
    // An enabled word's image is its zero-based kind, so 7 stands for colour 8. A disabled word
    // shows DisabledImage whatever its kind, here 4.
    EXPECT_EQ(model.StateImage(0), 7);
    EXPECT_EQ(model.StateImage(2), TMarkerCustomizeModel::DisabledImage);

    model.Select({0}, 0);
    model.CycleColor(false);
    EXPECT_EQ(model.Word(0).Kind(), 0) << "Space on colour 8 gives colour 1";
    // Passing true cycles backwards, so kind 0 wraps round to 7.
    model.Select({1}, 1);
    model.CycleColor(true);
    EXPECT_EQ(model.Word(1).Kind(), 7) << "Ctrl+Space on colour 1 gives colour 8";

    // A click on the image of a disabled word enables it and keeps its colour; then it cycles.
    model.StateImageClick(2, false);
    // The click names its row itself: row 2 changes although row 1 was the last one selected. This
    // first click only swaps the disabled image for kind 4, and the next one moves on to 5.
    EXPECT_EQ(model.StateImage(2), 4);
    model.StateImageClick(2, false);
    EXPECT_EQ(model.StateImage(2), 5);
    model.StateImageClick(2, true);
    EXPECT_EQ(model.StateImage(2), 4);
}

TEST(MarkerCustomizeModel, SwitchesOverAMixedSelection)
{
    TMarker m;
    m.WordList.Add(std::make_unique<TWord>(u"a", 0, WordFlag::Enabled | WordFlag::WholeWord, u"same"));
    m.WordList.Add(std::make_unique<TWord>(u"b", 0, WordFlag::Enabled, u"same"));
    m.WordList.Add(std::make_unique<TWord>(u"(", 0, WordFlag::Enabled, u"other"));
    TMarkerCustomizeModel model(m);
    // The two rows agree on Enabled and on the title, but only row 0 has WholeWord, which makes
    // that switch mixed.
    model.Select({0, 1}, 0);
    EXPECT_EQ(model.SwitchState(WordFlag::WholeWord), TMarkerSwitchState::Mixed);
    EXPECT_EQ(model.SwitchState(WordFlag::Enabled), TMarkerSwitchState::Checked);
    EXPECT_EQ(model.SwitchState(WordFlag::RegEx), TMarkerSwitchState::Unchecked);
    EXPECT_EQ(model.SelectedTitle(), u"same");
    model.SetSwitch(WordFlag::WholeWord, true);
    EXPECT_EQ(model.SwitchState(WordFlag::WholeWord), TMarkerSwitchState::Checked);
    EXPECT_TRUE(model.Word(1).Flags() & WordFlag::WholeWord);

    // Differing titles give an empty text, the same answer as no selection at all. Setting a title
    // then overwrites both selected words and leaves row 0 alone.
    model.Select({1, 2}, 1);
    EXPECT_TRUE(model.SelectedTitle().empty()) << "titles differ";
    model.SetTitle(u"new");
    EXPECT_EQ(model.Word(2).Title(), u"new");
    EXPECT_EQ(model.Word(0).Title(), u"same");

    model.Select({}, -1);
    EXPECT_EQ(model.SwitchState(WordFlag::Enabled), TMarkerSwitchState::Unchecked);
    EXPECT_TRUE(model.SelectedTitle().empty());
}

TEST(MarkerCustomizeModel, PasteGoesInAtTheCurrentRow)
{
    TMarker m;
    Fill(m, {u"a", u"b", u"c"});
    TMarkerCustomizeModel model(m);
    model.Select({1}, 1);
    // The fields are on or off, text, title, colour counted from 1, and switch letters, so colour
    // 3 becomes kind 2. The line without tabs is skipped and does not fail the paste; the other
    // two go in before "b" as rows 1 and 2.
    EXPECT_TRUE(model.Paste(u"off\tx\tt\t3\tWR\r\nbad line\r\non\ty\t\t2\t\r\n"));
    EXPECT_EQ(Texts(model), u"a,x,y,b,c");
    EXPECT_EQ(model.Selection(), (std::vector<int>{1, 2}));
    EXPECT_EQ(model.Current(), 2);
    const TWord& x = model.Word(1);
    EXPECT_EQ(x.Flags(), WordFlag::WholeWord | WordFlag::RegEx) << "disabled whole-word expression";
    EXPECT_EQ(x.Kind(), 2);
    EXPECT_EQ(x.Title(), u"t");

    model.Select({}, -1);
    EXPECT_TRUE(model.Paste(u"nope\ty\t\t2\t\r\n"));
    EXPECT_EQ(model.Word(model.Count() - 1).Flags(), WordFlag::Enabled) << "anything but off is on";
    EXPECT_EQ(model.Current(), model.Count() - 1) << "no current row: appended";
    // Text without one valid line returns false and adds nothing: the count stays at the five rows
    // of the first paste plus the one appended.
    EXPECT_FALSE(model.Paste(u"no markers here"));
    EXPECT_EQ(model.Count(), 6);
}

TEST(MarkerCustomizeModel, ExportThenImportGivesTheSameWords)
{
    TMarker m;
    m.WordList.Add(std::make_unique<TWord>(u"alpha", 2, WordFlag::Enabled | WordFlag::MatchCase, u""));
    // The tab in the text and the quotes in the title would upset the columns if written out
    // plainly, so this word tests that they survive both ways.
    m.WordList.Add(std::make_unique<TWord>(u"b.t\ta", 7, WordFlag::RegEx | WordFlag::Titled, u"見出し \"q\""));
    m.WordList.Add(std::make_unique<TWord>(u"gamma", 0, WordFlag::Enabled | WordFlag::WholeWord, u""));
    TMarkerCustomizeModel source(m);
    const String exported = source.AllLines();

    TMarker other;
    Fill(other, {u"old"});
    TMarkerCustomizeModel replaced(other);
    replaced.Import(exported, true);
    ASSERT_EQ(replaced.Count(), 3);
    // Equal exports alone would not reveal a property the format leaves out, so the words are also
    // compared field by field.
    EXPECT_EQ(replaced.AllLines(), exported);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(replaced.Word(i).Text(), source.Word(i).Text());
        EXPECT_EQ(replaced.Word(i).Kind(), source.Word(i).Kind());
        EXPECT_EQ(replaced.Word(i).Flags(), source.Word(i).Flags());
        EXPECT_EQ(replaced.Word(i).Title(), source.Word(i).Title());
    }
    EXPECT_EQ(replaced.Current(), 0);

    // The import above went into the first model's own copy, so this set still holds just "old",
    // and passing false appends after it.
    TMarkerCustomizeModel appended(other);
    appended.Import(exported, false);
    EXPECT_EQ(Texts(appended), u"old,alpha,b.t\ta,gamma");

    // The selected rows' lines are what copy puts on the clipboard, in row order.
    source.Select({2, 0}, 0);
    // Kinds 2 and 0 are written as colours 3 and 1, an empty title leaves two tabs in a row, and C
    // and W stand for MatchCase and WholeWord.
    EXPECT_EQ(source.SelectedLines(), u"on\talpha\t\t3\tC\r\non\tgamma\t\t1\tW\r\n");
}
