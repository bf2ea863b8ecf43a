// The events dialog's rows, bits and delays, and the macro list dialog's working copy: selection,
// buttons, moves at the edges, delete, reset, the events box's three states and Cancel.
#include "app/scripting/MacroDialogModels.h"
#include "app/scripting/MacroFiles.h"
#include "app/settings/ProgramSettings.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each pass starts with bit 31 alone, ticks one row and expects just that row's bit to be added.
// The five delays start at five different values, so a delay written to the wrong field would
// show.
TEST(MacroEventModelTest, EachRowMapsToItsBitAndDelay)
{
    // The bits double from row to row only up to row 13 (0x20000). Row 14 then jumps to 0x400000
    // and row 15 to 0x800000, so a bit cannot be worked out by shifting with the row number alone.
    const int32_t bits[MacroEventRowCount] = {0x10,   0x20,   0x40,   0x80,    0x100,   0x200,    0x400,    0x800,
                                              0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x400000, 0x800000};
    TMacroSettings settings;
    settings.CaretMovedDelay = 100;
    settings.ScrollDelay = 200;
    settings.SelChangedDelay = 300;
    settings.ChangedDelay = 400;
    settings.CharDelay = 500;
    for (int row = 0; row < MacroEventRowCount; ++row) {
        SCOPED_TRACE(row);
        TMacro macro;
        macro.Events = MacroEventsEnabled;
        TMacroEventModel model;
        model.Load(macro, settings);
        EXPECT_FALSE(model.Checked(row));
        model.Toggle(row);
        // Rows 5 to 9 own the five delays in the order set above: row 7 is delay 2,
        // SelChangedDelay, and (7 - 4) * 100 gives its 300.
        const bool hasDelay = row >= 5 && row <= 9;
        EXPECT_EQ(model.DelayControls(row).Enabled, hasDelay);
        if (hasDelay) {
            EXPECT_EQ(model.SubItem(row), IntToStr((row - 4) * 100));
            // One track bar position is worth 100, so 33 must come back from Apply as 3300.
            model.SetDelayPosition(row, 33);
        }
        TMacroSettings out = settings;
        model.Apply(macro, out);
        EXPECT_EQ(macro.Events, MacroEventsEnabled | bits[row]) << "the row's bit, bit 31 kept";
        // For row 7 this expects 100, 200, 3300, 400, 500. For a row without a delay all five keep
        // their starting values.
        for (int delay = 0; delay < 5; ++delay)
            EXPECT_EQ(MacroEventDelay(out, delay), hasDelay && delay == row - 5 ? 3300 : (delay + 1) * 100);
    }
}

TEST(MacroEventModelTest, TrackBarStepsAndUntickingKeepsOtherBits)
{
    TMacro macro;
    // 0x200 is row 5 and 0x800 is row 7. 0x1000000 belongs to no row, and Apply must carry it
    // through instead of building the value from the rows alone.
    macro.Events = static_cast<int32_t>(0x80000000u | 0x200 | 0x800 | 0x1000000); // a bit of no row too
    TMacroSettings settings;
    settings.CaretMovedDelay = 1000;
    settings.SelChangedDelay = 1250; // not a multiple of 100: shown rounded down, kept unless moved
    TMacroEventModel model;
    model.Load(macro, settings);
    EXPECT_TRUE(model.Checked(5));
    EXPECT_TRUE(model.Checked(7));
    EXPECT_FALSE(model.Checked(6));

    auto c = model.DelayControls(5);
    EXPECT_TRUE(c.Enabled);
    EXPECT_EQ(c.Position, 10);
    EXPECT_EQ(c.ValueText, u"1.0 秒");
    EXPECT_EQ(model.DelayControls(7).Position, 12);
    // A row without a delay reports a disabled bar at zero, not the values of the row asked about
    // before it.
    c = model.DelayControls(0);
    EXPECT_FALSE(c.Enabled);
    EXPECT_EQ(c.Position, 0);
    EXPECT_EQ(c.ValueText, u"0.0 秒");

    model.SetDelayPosition(5, 25);
    EXPECT_EQ(model.DelayControls(5).ValueText, u"2.5 秒");
    model.SetDelayPosition(0, 25); // a row without a delay takes none
    // Unticking row 5 does not drop its moved delay: Apply clears bit 0x200 and still writes 2500.
    model.Toggle(5);
    model.Apply(macro, settings);
    EXPECT_EQ(macro.Events, static_cast<int32_t>(0x80000000u | 0x800 | 0x1000000));
    EXPECT_EQ(settings.CaretMovedDelay, 2500);
    EXPECT_EQ(settings.SelChangedDelay, 1250);
}

TEST(MacroEventModelTest, CancelChangesNothing)
{
    TMacro macro;
    macro.Events = 0x10;
    TMacroSettings settings;
    {
        TMacroEventModel model;
        model.Load(macro, settings);
        model.Toggle(0);
        model.Toggle(3);
        // Row 8 stands for ChangedDelay, so an early write would leave 4000 there. The 1000
        // expected below is the value a new TMacroSettings starts with.
        model.SetDelayPosition(8, 40);
    } // closed without Apply
    EXPECT_EQ(macro.Events, 0x10);
    EXPECT_EQ(settings.ChangedDelay, 1000);
}

// Five real files back the list, each with a different first letter, so that a whole order or
// selection can be compared as one short string such as "abcde".
class MacroListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.js", "b.js", "c.js", "d.js", "e.js"}) {
            Folder.Write(name, "");
            List.Add().SetFileName(Path(name));
        }
    }
    String Path(const char* name) const { return IncludeTrailingPathDelimiter(Folder.Name()) + U(name); }
    String Order(const TMacroListModel& model) const
    {
        String order;
        for (int row = 0; row < model.RowCount(); ++row)
            order += model.RowCaption(row).substr(0, 1);
        return order;
    }
    // Letters come in row order, not in the order of selecting, so the result also shows where the
    // selected rows have moved to.
    String Selection(const TMacroListModel& model) const
    {
        String selected;
        for (int row = 0; row < model.RowCount(); ++row)
            if (model.Selected(row))
                selected += model.RowCaption(row).substr(0, 1);
        return selected;
    }
    TestFolder Folder;
    TMacroItems List;
};

TEST_F(MacroListModelTest, MovesAtTheEdgesAndAsBlocks)
{
    TMacroListModel model;
    // The last argument is the row to select, so the move below acts on row 0.
    model.Load(List, {}, 0);
    EXPECT_FALSE(model.States().MoveUp) << "the first row cannot move up";
    model.MoveUp(false);
    EXPECT_EQ(Order(model), u"abcde");
    model.SelectOnly(4);
    EXPECT_FALSE(model.States().MoveDown) << "the last row cannot move down";
    model.MoveDown(false);
    EXPECT_EQ(Order(model), u"abcde");

    // Rows 3 and 4 (d and e) move together, and the selection must follow the items, not stay on
    // the old row numbers.
    model.SelectOnly(3);
    model.SetSelected(4, true);
    model.MoveUp(true);
    EXPECT_EQ(Order(model), u"deabc") << "a block moved to the top keeps its order";
    EXPECT_EQ(Selection(model), u"de");
    // In "deabc" this selects d and a, which are not neighbours. Moving a from row 2 to row 4 is a
    // shift of two, and d makes the same shift from row 0 to row 2, so the gap between them stays.
    model.SelectOnly(0);
    model.SetSelected(2, true);
    model.MoveDown(true);
    EXPECT_EQ(Order(model), u"ebdca") << "to the bottom: the last selected row lands last";
    EXPECT_EQ(Selection(model), u"da");
    // Row 1 of "ebdca" is b; without the flag it only changes places with d below it.
    model.SelectOnly(1);
    model.MoveDown(false);
    EXPECT_EQ(Order(model), u"edbca");
    // The second number is the row where the item ends up: e leaves row 0 and the other four close
    // up before it lands on row 4.
    model.MoveRow(0, 4);
    EXPECT_EQ(Order(model), u"dbcae");
    model.MoveRow(0, 5); // past the end: nothing
    EXPECT_EQ(Order(model), u"dbcae");
}

TEST_F(MacroListModelTest, DeleteResetAndCancel)
{
    // A separate copy taken before the model sees the list, to compare the caller's list with
    // after the edits.
    const TMacroItems before(List);
    TMacroListModel model;
    model.Load(List, {}, 9);
    EXPECT_EQ(model.SelectedIndex(), 0) << "an index that does not exist selects row 0";
    // Deleting rows 3 and 4 leaves three rows, so the first deleted place no longer exists and the
    // selection falls back to row 2.
    model.SelectOnly(3);
    model.SetSelected(4, true);
    model.DeleteSelected();
    EXPECT_EQ(Order(model), u"abc");
    EXPECT_EQ(Selection(model), u"c") << "past the end the last row is selected";
    model.SelectOnly(1);
    model.DeleteSelected();
    EXPECT_EQ(Selection(model), u"c") << "the place of the first deleted row stays selected";

    TMacroItems one;
    one.Add().SetFileName(Path("a.js"));
    TMacroListModel single;
    single.Load(one, {}, 0);
    // Deleting the only row leaves nothing to select: the index becomes -1 and the states queried
    // below must cope with that.
    single.DeleteSelected();
    EXPECT_EQ(single.RowCount(), 0);
    EXPECT_EQ(single.SelectedIndex(), -1);
    const auto s = single.States();
    EXPECT_FALSE(s.Delete || s.Edit || s.MoveUp || s.MoveDown || s.EventsCheckEnabled || s.EventsButton);

    TMacroItems defaults;
    defaults.Add().SetFileName(Path("e.js"));
    // Hides a macro in the working copy just before the reset, so the Visible checks below would
    // catch a change leaking into the caller's list.
    model.ToggleVisibleSelected();
    model.Reset(defaults);
    EXPECT_EQ(Order(model), u"e");
    EXPECT_EQ(model.SelectedIndex(), 0);
    // Closed with Cancel: ApplyTo is never called, and the caller's list is as it was.
    ASSERT_EQ(List.Count(), before.Count());
    for (int i = 0; i < List.Count(); ++i) {
        EXPECT_EQ(List.Item(i).FileName(), before.Item(i).FileName());
        EXPECT_TRUE(List.Item(i).Visible);
    }
    // Starts with an entry so that the empty check below proves ApplyTo replaces the vector. No
    // files were taken for editing, so nothing is handed over.
    std::vector<String> files{u"kept"};
    model.ApplyTo(List, files);
    EXPECT_EQ(List.Count(), 1) << "OK hands the copy back";
    EXPECT_TRUE(files.empty());
}

TEST_F(MacroListModelTest, EventsBoxStatesAndTheEventsButton)
{
    // Only row 0 runs on events, which makes the box ticked for it alone and grayed as soon as row
    // 1 joins the selection.
    List.Item(0).Events = MacroEventsEnabled | 0x10;
    TMacroListModel model;
    model.Load(List, {}, 0);
    auto s = model.States();
    EXPECT_EQ(s.EventsCheck, TTriState::Checked);
    EXPECT_TRUE(s.EventsButton);
    EXPECT_EQ(s.CaptionLabel, Path("a.js"));
    model.SetSelected(1, true);
    s = model.States();
    EXPECT_EQ(s.EventsCheck, TTriState::Grayed);
    EXPECT_TRUE(s.AllowGrayed);
    EXPECT_FALSE(s.EventsButton) << "several rows";
    EXPECT_TRUE(s.CaptionLabel.empty());
    // Sets bit 31 in each selected macro and leaves the rest: row 1 gets that bit alone, while row
    // 0 keeps its 0x10.
    model.SetEventsEnabled(true);
    EXPECT_EQ(model.Items().Item(1).Events, MacroEventsEnabled);
    EXPECT_EQ(model.Items().Item(0).Events, MacroEventsEnabled | 0x10);
    EXPECT_EQ(model.States().EventsCheck, TTriState::Checked);
    model.SetEventsEnabled(false);
    EXPECT_EQ(model.Items().Item(0).Events, 0x10) << "the chosen events stay";
    // With one row selected again, the button can be off only because bit 31 was cleared above.
    model.SelectOnly(0);
    EXPECT_FALSE(model.States().EventsButton) << "running on events is off";
    EXPECT_EQ(List.Item(0).Events, MacroEventsEnabled | 0x10) << "the caller's list is untouched";
}

TEST_F(MacroListModelTest, AddEditAndTypingToFind)
{
    TMacroListModel model;
    model.Load(List, {}, 0);
    Folder.Write("f.js", "");
    // One new file among the three is enough for true, and the added row becomes the selection.
    // The call with a.js alone adds nothing and returns false.
    EXPECT_TRUE(model.AddFiles({Path("f.js"), Path("A.JS"), Path("gone.js")}));
    EXPECT_EQ(Order(model), u"abcdef") << "no duplicate (any case), no missing file";
    EXPECT_EQ(Selection(model), u"f");
    EXPECT_FALSE(model.AddFiles({Path("a.js")}));
#ifdef _WIN32
    // A name typed in another case is stored as the disk spells it.
    Folder.Write("Mixed.Js", "");
    EXPECT_TRUE(model.AddFiles({Path("mIXED.js")}));
    // New files are appended, so the last row is the one just added.
    const String added = model.Items().Item(model.RowCount() - 1).FileName();
    EXPECT_EQ(added.substr(added.find_last_of(u'\\') + 1), u"Mixed.Js");
#endif

    model.SelectOnly(0);
    model.SetSelected(1, true);
    model.SetSelected(2, true);
    // b.js stays a selected row but its file is gone, so the files taken for editing must skip it
    // and keep the order of the others.
    std::filesystem::remove(Folder.Path() / "b.js");
    model.TakeSelectedFilesForEditing();
    EXPECT_EQ(model.Files(), (std::vector<String>{Path("a.js"), Path("c.js")}));

    // The typed text is matched against the start of the caption without regard to case, from the
    // given row downwards. The search for "c.J" starts at row 3, below c on row 2, and so finds
    // nothing.
    EXPECT_EQ(model.FindRow(u"C", 0), 2);
    EXPECT_EQ(model.FindRow(u"c.J", 3), -1) << "no wrap-around";
    EXPECT_EQ(model.FindRow(u"e", 1), 4);
}

TEST_F(MacroListModelTest, AMissingFileShowsAsMissing)
{
    // Removed before Load, so the list names a file that is not on the disk. The row must stay,
    // with its caption, and only be marked.
    std::filesystem::remove(Folder.Path() / "b.js");
    TMacroItems items;
    items.Add().SetFileName(Path("a.js"));
    items.Add().SetFileName(Path("b.js"));
    TMacroListModel model;
    model.Load(items, {}, 0);
    EXPECT_FALSE(model.RowMissing(0));
    EXPECT_TRUE(model.RowMissing(1));
    EXPECT_EQ(model.RowCaption(1), u"b.js");
}

} // namespace
