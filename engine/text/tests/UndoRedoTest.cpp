// Undo and redo of the store: groups, change counters around a save point, line endings, bookmarks,
// boxes, progress and abort.
#include "engine/text/tests/StoreTestSupport.h"

namespace {

class UndoRedoTest : public testing::Test, protected EditFixture {
protected:
    void SetUp() override { SetUndoGrouping(false); }
    void TearDown() override { SetUndoGrouping(false); }
};

TEST_F(UndoRedoTest, GroupsAreUndoneWholeAndUngroupedRecordsAlone)
{
    Load(u"abc");
    Store.Replace(u"1", 0, 0);
    Store.Replace(u"2", 0, 0);
    BeginUndoGroup();
    Store.Replace(u"3", 0, 0);
    Store.Replace(u"4", 0, 0);
    EndUndoGroup();
    Store.Undo();
    EXPECT_EQ(Text(), u"21abc") << "the group goes back in one call";
    Store.Undo();
    EXPECT_EQ(Text(), u"1abc") << "an ungrouped record alone, though the one before it is ungrouped too";
    Store.Redo();
    Store.Redo();
    EXPECT_EQ(Text(), u"4321abc");
    EXPECT_FALSE(Store.CanRedo());
}

TEST_F(UndoRedoTest, EmptyStacksDoNothingAtAll)
{
    Load(u"abc");
    RecordEvents();
    Store.Undo();
    Store.Redo();
    EXPECT_TRUE(Events.empty()) << "no OnChanging, no update";
}

TEST_F(UndoRedoTest, ChangeCountersFollowTheSavePoint)
{
    Load(u"0\n1\n2\n3\n4\n5\n6");
    Store.Replace(u"x", 10, 0); // line 5
    EXPECT_TRUE(Store.IsUnsavedChange(5));
    Store.SetUndoSavePoint();
    Store.SetChangesSaved();
    EXPECT_TRUE(Store.IsSavedChange(5));
    Store.Undo();
    EXPECT_EQ(Store.ChangedLines().Get(5), 2) << "changed since the save";
    Store.Redo();
    EXPECT_EQ(Store.ChangedLines().Get(5), 1) << "back at the saved state";
}

TEST_F(UndoRedoTest, AGroupOfFreshEditsKeepsItsCountersThroughUndoAndRedo)
{
    // Both records become fresh edits at the save point; each replay must note only its own steps.
    Load(u"0\n1\n2\n3");
    BeginUndoGroup();
    Store.Replace(u"x", 2, 0); // line 1
    Store.Replace(u"y", 7, 0); // line 3
    EndUndoGroup();
    Store.SetUndoSavePoint();
    Store.SetChangesSaved();
    for (int round = 0; round < 2; ++round) {
        Store.Undo();
        EXPECT_EQ(Store.ChangedLines().Get(1), 2) << "round " << round;
        EXPECT_EQ(Store.ChangedLines().Get(3), 2) << "round " << round;
        Store.Redo();
        EXPECT_EQ(Store.ChangedLines().Get(1), 1) << "round " << round;
        EXPECT_EQ(Store.ChangedLines().Get(3), 1) << "round " << round;
    }
}

TEST_F(UndoRedoTest, ReplacingTheWholeTextKeepsTheCountersOfItsLastLinesForUndo)
{
    Load(u"0\n1\n2\n3\n4");
    Store.Replace(u"x", 8, 0); // line 4
    Store.SetText(u"a\nb");
    EXPECT_EQ(Store.ChangedLines().Get(4), 0) << "a line the new text does not have keeps no counter";
    Store.Replace(u"\n\n\n", 1, 0); // "b" moves down to line 4
    Store.Undo();
    Store.Undo();
    EXPECT_EQ(Text(), u"0\n1\n2\n3\nx4");
    EXPECT_EQ(Store.ChangedLines().Get(4), 2) << "line 4's change mark comes back with its text";
    EXPECT_EQ(Store.ChangedLines().Get(0), 0);
}

TEST_F(UndoRedoTest, LineEndingAndBookmarksComeBack)
{
    Load(u"a\r\nb");
    ASSERT_EQ(Store.LineEnding(), leCRLF);
    Store.SetText(u"x\ny");
    EXPECT_EQ(Store.LineEnding(), leLF);
    Store.Undo();
    EXPECT_EQ(Text(), u"a\nb");
    EXPECT_EQ(Store.LineEnding(), leCRLF);
    Store.Redo();
    EXPECT_EQ(Store.LineEnding(), leLF);

    Load(u"a\nb\nc");
    Store.SetBookmark(1);
    Store.Replace(String(), 1, 2); // joins b's line onto a's: the bookmark moves up
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{0});
    Store.Undo();
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{1});
    Store.Redo();
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{0});
}

TEST_F(UndoRedoTest, UndoOfABoxDeletionGivesBackItsVirtualColumns)
{
    Load(u"abcdef\nab\nabcdef");
    SelectBox({3, 0}, {5, 1}); // the caret lies past the end of "ab"
    Store.SetSelText(String());
    EXPECT_EQ(Text(), u"abcf\nab\nabcdef");
    Store.Undo();
    EXPECT_TRUE(Store.FBoxMode);
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{3, 0}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{5, 1}));
}

// A cancel part way through a long undo or redo step used to leave the records replayed so far
// replayed: a text half undone that never existed, which a save would write. The step is all or
// nothing: what it replayed is replayed back (reported as a take-back, which no cancel cuts short),
// and text, both stacks, selections, bookmarks, line ending and modified flag are as before.
TEST_F(UndoRedoTest, ACancelPartWayPutsBackWhatTheStepReplayed)
{
    const String lines = u"aa\nbb\ncc\ndd\nee\nff\ngg\nhh\nii\njj\n";
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        Load(lines);
        Store.Replace(u"0", 0, 0); // an older step, left on the undo stack
        Store.SetBookmark(3);
        Carets({1, 4, 7, 10, 13, 16, 19, 22, 25, 28});
        Store.ReplaceSelections(u"Q", false); // ten records in one group
        const String typed = Text();
        if (redo)
            Store.Undo();
        Store.SetLineEnding(leLF);
        Store.ResetModified();
        const String text = Text();
        const auto selections = SelectionOffsets();
        const std::vector<int32_t> marks = Store.GetMarkedLines();
        const size_t undoSteps = UndoCount(), redoSteps = Store.UndoList().RedoRecords().size();
        std::vector<std::string> log;
        Store.TickCount = SlowTicks;
        Store.OnBeginProgress = [&](TNotePadStrings&, uint8_t kind) { log.push_back("begin " + std::to_string(kind)); };
        Store.OnProgress = [&](TNotePadStrings& s, uint8_t kind, int32_t index, int32_t) {
            if (kind == TNotePadStrings::TakeBackKind) {
                if (log.back() != "take-back")
                    log.push_back("take-back");
                s.Abort(); // refused: a take-back cut short would leave the text half way again
                EXPECT_FALSE(s.CanAbort());
            } else if (index == 5) {
                s.Abort();
                log.push_back("cancel");
            }
        };
        Store.OnEndProgress = [&](TNotePadStrings&) { log.push_back("end"); };
        redo ? Store.Redo() : Store.Undo();
        Store.OnBeginProgress = nullptr;
        Store.OnProgress = nullptr;
        Store.OnEndProgress = nullptr;
        Store.TickCount = TNotePadStrings::SteadyTickCount;
        const std::string kind = redo ? "begin 1" : "begin 2";
        EXPECT_EQ(log, (std::vector<std::string>{kind, "cancel", "end", "begin 4", "take-back", "end"}));
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(UndoCount(), undoSteps);
        EXPECT_EQ(Store.UndoList().RedoRecords().size(), redoSteps);
        EXPECT_EQ(SelectionOffsets(), selections);
        EXPECT_EQ(Store.GetMarkedLines(), marks);
        EXPECT_EQ(Store.LineEnding(), leLF);
        EXPECT_FALSE(Store.Modified());
        EXPECT_FALSE(Store.Aborted());
        EXPECT_TRUE(Store.CanAbort());
        ExpectConsistentLines(Store, "after the take-back");
        // The history still works from there: the whole step, then the older one.
        redo ? Store.Redo() : Store.Undo();
        EXPECT_EQ(Text(), redo ? typed : u"0" + lines);
        Store.Undo();
        if (!redo)
            Store.Undo();
        EXPECT_EQ(Text(), redo ? u"0" + lines : lines);
    }
}

// A caller's run around steps of its own (a copy, a cut, a caret on every line): one that records
// nothing keeps the redo steps it took off; one taken back (cancelled, or asked to) puts back the
// text, the selection and both stacks.
TEST_F(UndoRedoTest, ACallersRunKeepsOrPutsBackTheRedoSteps)
{
    struct Case {
        const char* Name;
        std::function<void(TNotePadStrings&, StoreCancellableRun&)> Steps;
        String Text; // after the run
        bool CanRedo;
    } cases[] = {
        {"nothing recorded", [](TNotePadStrings& s, StoreCancellableRun&) { s.SetCaretOffset(1); }, u"abc", true},
        {"an edit", [](TNotePadStrings& s, StoreCancellableRun&) { s.Replace(u"y", 0, 0); }, u"yabc", false},
        {"an edit taken back",
         [](TNotePadStrings& s, StoreCancellableRun& run) {
             s.Replace(u"y", 0, 0);
             run.TakeBack();
         },
         u"abc", true},
        {"an edit cancelled", [](TNotePadStrings& s, StoreCancellableRun&) {
             s.Replace(u"y", 0, 0);
             s.Abort();
         },
         u"abc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(u"abc");
        Store.Replace(u"x", 0, 0);
        Store.Undo();
        Store.SetCaretOffset(2);
        {
            const StoreProgress progress(Store, 3);
            StoreCancellableRun run(Store);
            c.Steps(Store, run);
        }
        EXPECT_EQ(Text(), c.Text);
        EXPECT_EQ(Store.CanRedo(), c.CanRedo);
        if (c.Text == u"abc" && c.CanRedo) {
            EXPECT_EQ(Store.GetCaretOffset(), std::string(c.Name) == "nothing recorded" ? 1 : 2);
            Store.Redo();
            EXPECT_EQ(Text(), u"xabc");
        }
    }
}

TEST_F(UndoRedoTest, ACancelBeforeTheFirstRecordLeavesEverythingAsItWas)
{
    // A cancel asked before any record is replayed (the first report of a long step) must not give
    // the text the line ending, bookmarks or selection of a state it never went back to.
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        Load(u"a\r\nb\nc");
        Store.SetBookmark(1);
        Store.Replace(String(), 1, 2); // the bookmark moves up to line 0
        Store.SetLineEnding(leLF);
        if (redo) {
            Store.Undo();
            Store.SetLineEnding(leCR);
        }
        const String text = Text();
        const std::vector<int32_t> marks = Store.GetMarkedLines();
        const TLineEnding ending = Store.LineEnding();
        Store.SetAnchorOffset(1);
        Store.SetCaretOffset(2);
        Store.TickCount = SlowTicks;
        int reports = 0;
        Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t, int32_t) {
            ++reports;
            s.Abort();
        };
        redo ? Store.Redo() : Store.Undo();
        Store.OnProgress = nullptr;
        Store.TickCount = TNotePadStrings::SteadyTickCount;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(Store.GetMarkedLines(), marks);
        EXPECT_EQ(Store.LineEnding(), ending);
        EXPECT_EQ(Store.GetAnchorOffset(), 1);
        EXPECT_EQ(Store.GetCaretOffset(), 2);
        EXPECT_EQ(Store.UndoList().UndoCount(), redo ? 0u : 1u);
        EXPECT_EQ(Store.CanRedo(), redo);
        EXPECT_FALSE(Store.Aborted());
    }
}

TEST_F(UndoRedoTest, ARunInsideAnotherKeepsItsWindowAndItsCancel)
{
    // A caller that opens the run around an undo (to show its window before a long step) owns it:
    // the undo's own run neither ends it nor forgets a cancel asked in the caller's first report.
    Load(u"abc");
    Store.Replace(u"x", 0, 0);
    std::vector<std::string> log;
    Store.OnBeginProgress = [&](TNotePadStrings&, uint8_t kind) { log.push_back("begin " + std::to_string(kind)); };
    Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t index, int32_t) {
        log.push_back("report " + std::to_string(index));
        s.Abort();
    };
    Store.OnEndProgress = [&](TNotePadStrings&) { log.push_back("end"); };
    {
        const StoreProgress progress(Store, 2);
        Store.ReportProgressNow(2, 0, 1);
        Store.Undo();
        EXPECT_EQ(Text(), u"xabc") << "cancelled before it began";
        log.push_back("undone");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"begin 2", "report 0", "undone", "end"}));
    EXPECT_FALSE(Store.Aborted());
    Store.OnProgress = nullptr;
    Store.Undo();
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(UndoRedoTest, AGroupsUnitsAreWhatItsReplayWalks)
{
    struct Case {
        const char* Name;
        std::function<void(TNotePadStrings&)> Edit;
        int64_t Units; // of the undo step, and of its redo after it
    } cases[] = {
        {"one typed unit", [](TNotePadStrings& s) { s.Replace(u"x", 0, 0); }, 1},
        {"a replaced range", [](TNotePadStrings& s) { s.Replace(u"12345", 0, 3); }, 3 + 5},
        {"a group of two",
         [](TNotePadStrings& s) {
             BeginUndoGroup();
             s.Replace(u"12", 0, 0);
             s.Replace(String(), 0, 4);
             EndUndoGroup();
         },
         2 + 4},
        {"the whole text traded in", [](TNotePadStrings& s) { s.SetText(u"0123456789"); }, 9 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(u"a\nbcdefgh");
        c.Edit(Store);
        EXPECT_EQ(Store.UndoList().UndoGroupUnits(), c.Units);
        Store.Undo();
        EXPECT_EQ(Store.UndoList().RedoGroupUnits(), c.Units);
        Store.Redo();
        EXPECT_EQ(Store.UndoList().UndoGroupUnits(), c.Units) << "the same step after its redo";
    }
}

} // namespace
