// The store's notifications as the view handles them: the order of events for one keystroke, the
// modified flag, caret scrolling with its margins, repainting by blitting or in full, split panes.
#include "NotePadFixture.h"

#include "base/Processors.h"
#include "base/ScopeExit.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/Word.h"
#include "test/User32Calls.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class NotePadNotifyTest : public NotePadFixture {
protected:
    // Records the store's five events (then hands them to the view) and the view's four.
    void Record(TNotePadView& view, const std::string& prefix = "")
    {
        TNotePadStrings& s = view.Strings();
        auto wrap = [&](TNotePadStrings::TNotifyEvent& event, const char* name) {
            event = [this, next = event, name = prefix + name](TNotePadStrings& sender) {
                Log.push_back(name);
                if (next)
                    next(sender);
            };
        };
        wrap(s.OnChanging, "Changing");
        wrap(s.OnModified, "Modified");
        wrap(s.OnBeforeWrap, "BeforeWrap");
        wrap(s.OnWrapped, "Wrapped");
        wrap(s.OnEndUpdate, "EndUpdate");
        view.OnModifiedChanged = [this, prefix](TNotePadView&) { Log.push_back(prefix + "ModifiedChanged"); };
        view.OnChange = [this, prefix](TNotePadView&) { Log.push_back(prefix + "Change"); };
        view.OnChanged = [this, prefix](TNotePadView&) { Log.push_back(prefix + "Changed"); };
        view.OnCaretMoved = [this, prefix](TNotePadView&) { Log.push_back(prefix + "CaretMoved"); };
    }
    String Lines(int count)
    {
        String text;
        for (int i = 0; i < count; ++i)
            text += u"line\n";
        return text;
    }
    bool Dirty(int x, int y)
    {
        TRegionHandle region(::CreateRectRgn(0, 0, 0, 0));
        ::GetUpdateRgn(View->Handle(), region.Get(), FALSE);
        return ::PtInRegion(region.Get(), x, y) != FALSE;
    }

    std::vector<std::string> Log;
};

// A long re-parse (a text opened) parses the rows shown and leaves the rest to the view's timer.
class NotePadDeferredParseTest : public NotePadNotifyTest {
protected:
    using States = std::vector<std::array<int16_t, 3>>;

    void SetUp() override
    {
        NotePadNotifyTest::SetUp();
        SavedRows = DeferredParseRows;
        SavedUnits = SettleParseUnits;
        SavedDeferredUnits = DeferredParseUnits;
        DeferredParseRows = 100;
        TConfig c;
        c.CommentBegin1 = u"/*";
        c.CommentEnd1 = u"*/";
        c.QuoteDouble = true;
        View->Mode().SetConfig(c);
        Apply();
    }
    void TearDown() override
    {
        DeferredParseRows = SavedRows;
        SettleParseUnits = SavedUnits;
        DeferredParseUnits = SavedDeferredUnits;
        NotePadNotifyTest::TearDown();
    }

    // Comments opened and closed far apart: a row's colours depend on rows far above it.
    static String Text(int lines)
    {
        String text;
        uint32_t seed = 4242;
        for (int i = 0; i < lines; ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t r = (seed >> 16) % 40;
            text += r == 0 ? u"/* opens" : r == 1 ? u"closes */ code" : r == 2 ? u"\"quoted\" /*" : u"word word word";
            text += u'\n';
        }
        return text;
    }

    States Current() const
    {
        States states;
        TNotePadStrings& s = View->Strings();
        for (int32_t i = 0; i < s.GetCount(); ++i)
            states.push_back({s.GetItem(i)->Flags, s.GetItem(i)->ParserState, s.GetItem(i)->ParserState2});
        return states;
    }

    // Serves messages, the view's timer among them, until every row's states are known.
    bool WaitForParseAhead()
    {
        TNotePadStrings& s = View->Strings();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s.StatesFrom() < s.GetCount() && std::chrono::steady_clock::now() < deadline) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            Application().ProcessMessages();
        }
        return s.StatesFrom() >= s.GetCount();
    }

    // Every row's states against a parse of the whole text from its first line.
    void ExpectWholeParse()
    {
        ASSERT_TRUE(WaitForParseAhead());
        const States parsed = Current();
        TNotePadStrings& s = View->Strings();
        s.SetStatesFrom(0);
        View->Mode().CreateParser(s, View->Dictionary())->UpdateStates(0, s.GetCount() - 1);
        const States whole = Current();
        ASSERT_EQ(parsed.size(), whole.size());
        int differing = 0;
        for (size_t i = 0; i < parsed.size(); ++i)
            if (parsed[i] != whole[i] && ++differing <= 3)
                ADD_FAILURE() << "row " << i << ": " << parsed[i][1] << "/" << parsed[i][0] << " instead of "
                              << whole[i][1] << "/" << whole[i][0];
    }

    std::vector<TColor> Pixels()
    {
        std::vector<TColor> pixels;
        for (int y = 0; y < View->ClientHeight(); y += 2)
            for (int x = 0; x < View->ClientWidth(); x += 2)
                pixels.push_back(BackPixel(x, y));
        return pixels;
    }

    int32_t SavedRows = 0, SavedUnits = 0, SavedDeferredUnits = 0;
};

using Events = std::vector<std::string>;

TEST_F(NotePadNotifyTest, AKeystrokeRaisesTheEventsInOrder)
{
    Apply();
    View->SetText(u"abc");
    View->SetModified(false); // as after loading a file
    Record(*View);
    View->InsertChar(u'x');
    EXPECT_EQ(Log, (Events{"Changing", "Modified", "ModifiedChanged", "BeforeWrap", "Wrapped", "Change", "EndUpdate",
                           "Changed", "CaretMoved"}));
    EXPECT_TRUE(View->Modified());
    Log.clear();
    View->InsertChar(u'y');
    EXPECT_EQ(Log, (Events{"Changing", "BeforeWrap", "Wrapped", "Change", "EndUpdate", "Changed", "CaretMoved"}))
        << "the modification is reported once";
}

TEST_F(NotePadNotifyTest, ClearingAndSavingReArmTheModifiedReport)
{
    Apply();
    int reports = 0;
    View->OnModifiedChanged = [&](TNotePadView&) { ++reports; };
    View->InsertText(u"typed");
    EXPECT_EQ(reports, 1);
    View->Clear();
    EXPECT_FALSE(View->Modified());
    EXPECT_EQ(reports, 1) << "clearing reports nothing";
    View->InsertChar(u'a');
    EXPECT_EQ(reports, 2);
    View->SetModified(false);
    EXPECT_EQ(reports, 2) << "saving is not a modification";
    View->SetModified(false);
    View->InsertChar(u'b');
    EXPECT_EQ(reports, 3) << "the next change after saving reports again";
}

TEST_F(NotePadNotifyTest, AnEditThatLeavesTheCaretRepaintsWithoutCaretMoved)
{
    Apply();
    View->SetText(u"abc\ndef");
    View->SetSelStart(5);
    Record(*View);
    View->Strings().DeleteRight(); // the Delete key: the caret keeps its point
    EXPECT_EQ(Log.back(), "Changed");
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "CaretMoved"), 0);
}

// The document form loads a file inside one update and sets the mode before the update ends: the
// text is parsed once, at the wrap that ends the update, not also when the mode is set.
TEST_F(NotePadNotifyTest, AModeSetDuringALoadParsesTheTextOnce)
{
    Apply();
    TNotePadStrings& s = View->Strings();
    const int64_t before = StateLinesParsed.load();
    s.BeginUpdate();
    s.SetText(Lines(3000));
    View->ParseAll(); // what setting the mode does
    s.EndUpdate();
    const int32_t count = s.GetCount();
    ASSERT_GE(count, 3000);
    EXPECT_EQ(StateLinesParsed.load() - before, count);
    // Outside a load, setting the mode parses the whole text.
    const int64_t again = StateLinesParsed.load();
    View->ParseAll();
    EXPECT_EQ(StateLinesParsed.load() - again, count);
}

TEST_F(NotePadDeferredParseTest, TheRowsShownArePaintedAsTheWholeParsePaintsThem)
{
    TNotePadStrings& s = View->Strings();
    const int64_t before = StateLinesParsed.load();
    s.SetText(Text(3000));
    Layout();
    View->SetScrollY(1500);
    PaintNow();
    EXPECT_LT(StateLinesParsed.load() - before, s.GetCount()) << "the open parsed every row before its paint";
    EXPECT_LT(s.StatesFrom(), s.GetCount());
    const std::vector<TColor> first = Pixels();
    EXPECT_NE(std::count(first.begin(), first.end(), TColor{0x008000}), 0) << "no comment shown";
    ASSERT_TRUE(WaitForParseAhead());
    View->Invalidate();
    PaintNow();
    EXPECT_TRUE(Pixels() == first) << "the colours changed once every row was parsed";
}

TEST_F(NotePadDeferredParseTest, EditsWhileRowsWaitKeepTheWholeParse)
{
    TNotePadStrings& s = View->Strings();
    struct Edit {
        const char* name;
        int32_t fromRow, toRow; // rows replaced, from the start of fromRow to the start of toRow
        const char16_t* text;
    };
    const Edit edits[] = {
        {"rows added above the rows parsed", 3, 3, u"a\n/* b\nc\n"},
        {"rows removed above the rows parsed", 4, 9, u""},
        {"across the last row parsed", 10, 60, u"*/ x\n"},
        {"rows added below it", 2000, 2000, u"/*\n\n"},
        {"rows removed below it", 1500, 1600, u""},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        s.SetText(Text(3000));
        Layout();
        View->SetScrollY(0);
        PaintNow();
        ASSERT_LT(s.StatesFrom(), 200);
        s.BeginUpdate();
        s.SetAnchorOffset(s.GetItem(e.fromRow)->Offset);
        s.SetCaretOffset(s.GetItem(e.toRow)->Offset);
        s.ReplaceSelection(e.text, false);
        s.WrapDirty();
        s.EndUpdate();
        ExpectWholeParse();
    }
}

TEST_F(NotePadDeferredParseTest, ARunOverEverythingSelectedThatEditsNothingKeepsTheParse)
{
    TNotePadStrings& s = View->Strings();
    s.SetText(Text(3000));
    Layout();
    View->SetScrollY(0);
    PaintNow();
    ASSERT_TRUE(WaitForParseAhead());
    View->SelectAll();
    PaintNow();
    Record(*View);
    const auto count = [&](const char* event) { return std::count(Log.begin(), Log.end(), std::string(event)); };

    // A find in the selection: the selection goes to a hit far down, then back.
    const int64_t parsed = StateLinesParsed.load();
    s.ForEachSelection([&] {
        const int32_t a = s.GetAnchorOffset(), c = s.GetCaretOffset();
        s.SetAnchorOffset(s.GetItem(2500)->Offset);
        s.SetCaretOffset(s.GetItem(2500)->Offset + 4);
        s.SetAnchorOffset(a);
        s.SetCaretOffset(c);
    });
    EXPECT_EQ(s.StatesFrom(), s.GetCount()) << "the rows' parse states were dropped";
    EXPECT_EQ(count("Wrapped"), 0);
    EXPECT_EQ(count("Change"), 0) << "reported as a change of the text";
    PaintNow();
    EXPECT_EQ(StateLinesParsed.load(), parsed) << "rows parsed again";

    // An edit in such a run: the rows below re-parse and repaint as after any edit.
    Log.clear();
    s.ForEachSelection([&] {
        s.SetAnchorOffset(s.GetItem(1)->Offset);
        s.SetCaretOffset(s.GetItem(1)->Offset);
        s.SetSelText(u"/* ");
    });
    EXPECT_LT(s.StatesFrom(), s.GetCount()) << "the rows below the edit kept their states";
    EXPECT_GE(count("Wrapped"), 1);
    EXPECT_EQ(count("Change"), count("Wrapped"));
    EXPECT_TRUE(Dirty(View->ClientWidth() / 2, View->ClientHeight() - 4)) << "the last row shown not repainted";
    ExpectWholeParse();
}

TEST_F(NotePadDeferredParseTest, AnEditInALongWrappedLineParsesOnlyTheRowsItReaches)
{
    DeferredParseRows = 1000000; // every re-parse at once, so that the rows it took can be counted
    View->Mode().SetFileNameLinks(true); // the rows of a logical line share whether a reference was tried
    Apply();
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(40);
    String line = Text(5000);
    std::replace(line.begin(), line.end(), u'\n', u' ');
    line = u"a.txt:12: " + line;
    TNotePadStrings& s = View->Strings();
    struct Edit {
        const char* name;
        int32_t at;        // units from the line's start
        int32_t removed;   // units replaced
        const char16_t* text;
        bool settles;      // the states come out as before within a few rows
    };
    const Edit edits[] = {
        {"a letter typed in the middle", 60000, 0, u"x", true},
        {"a letter deleted in the middle", 60000, 1, u"", true},
        {"a comment opened in the middle", 60000, 0, u" /* ", false},
        {"a comment closed in the middle", 60000, 0, u" */ ", false},
        {"a line broken in the middle", 60000, 0, u"\n", true},
        {"a reference's colon deleted at the start", 5, 1, u"", false},
        {"a letter typed at the start", 0, 0, u"b", false},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        View->SetText(line);
        Layout();
        PaintNow();
        ASSERT_TRUE(WaitForParseAhead());
        ASSERT_GT(s.GetCount(), 1500);
        s.BeginUpdate(); // the caret goes there first, as a user's does
        s.SetAnchorOffset(e.at);
        s.SetCaretOffset(e.at + e.removed);
        s.EndUpdate();
        const int64_t before = StateLinesParsed.load();
        s.BeginUpdate();
        s.ReplaceSelection(e.text, false);
        s.WrapDirty();
        s.EndUpdate();
        if (e.settles) {
            EXPECT_LT(StateLinesParsed.load() - before, 100) << "rows far from the edit parsed again";
        }
        ExpectWholeParse();
    }
}

TEST_F(NotePadDeferredParseTest, ACommentOpenedAboveALongTextParsesABoundedStretchAtOnce)
{
    // Opening a comment changes the states of every row below it. The key re-parsed them all before
    // its paint (the whole 50 MB line, or every line below); now a bounded stretch, the rest where it
    // is shown and while the program idles, with the whole parse's colours in the end.
    DeferredParseRows = 1000000; // nothing deferred for its length alone
    SettleParseUnits = 2000; // the fixture puts it back
    TNotePadStrings& s = View->Strings();
    String oneLine = Text(3000);
    std::replace(oneLine.begin(), oneLine.end(), u'\n', u' ');
    const struct { const char* name; String text; bool wrapped; int32_t at; const char16_t* typed; } cases[] = {
        {"a comment opened in the first of many lines", Text(3000), false, 2, u"/*"},
        {"a comment opened at the start of one wrapped line", oneLine, true, 2, u"/*"},
        {"a string opened at the start of one wrapped line", oneLine, true, 2, u"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View->SetWrapMode(c.wrapped ? TWrapMode::Columns : TWrapMode::None);
        View->SetMaxLineLength(40);
        View->SetText(c.text);
        Layout();
        PaintNow();
        ASSERT_TRUE(WaitForParseAhead());
        ASSERT_GT(s.GetCount(), 1000);
        const int64_t before = StateLinesParsed.load();
        s.BeginUpdate();
        s.SetAnchorOffset(c.at);
        s.SetCaretOffset(c.at);
        s.ReplaceSelection(c.typed, false);
        s.WrapDirty();
        s.EndUpdate();
        PaintNow();
        EXPECT_LT(StateLinesParsed.load() - before, s.GetCount() / 4) << "the key parsed every row below it";
        ExpectWholeParse();
    }
}

TEST_F(NotePadNotifyTest, IdleTimeMovesTheStoresGapToTheCaretShown)
{
    // A text taken over has the store's gap at its end and the caret at its start: without the move
    // while the program idles, the first key carries the whole text across the gap while the user
    // waits. Each case ends with the message loop idle; the gap then stands at the caret, as long as
    // the caret is shown.
    TNotePadStrings& s = View->Strings();
    s.SetText(Lines(800000)); // four million units, far more than a key moves at once
    const int32_t length = s.GetTextLength();
    ASSERT_EQ(s.TextBuffer().GapStart(), length);
    const String original = s.GetText();
    const auto serve = [&](int32_t until, int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (s.TextBuffer().GapStart() != until && std::chrono::steady_clock::now() < deadline) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            Application().ProcessMessages();
        }
    };
    const auto putCaret = [&](int32_t offset) {
        s.SetCaretOffset(offset);
        s.SetAnchorOffset(offset);
        View->ScrollCaret(ScrollFlag::Top);
    };
    serve(0);
    EXPECT_EQ(s.TextBuffer().GapStart(), 0) << "after the open";

    putCaret(length); // as Ctrl+End puts it
    serve(length);
    EXPECT_EQ(s.TextBuffer().GapStart(), length) << "after the caret was put at the end";

    // The caret in the middle, then the rows far above it shown and read from their start (as a
    // search there reads them): the gap stays where that read left it while the caret is not shown.
    putCaret(length / 2);
    serve(length / 2);
    EXPECT_EQ(s.TextBuffer().GapStart(), length / 2) << "after the caret was put in the middle";
    View->SetScrollY(100);
    PaintNow();
    (void)s.TextBuffer().GetPtr(s.GetItem(100)->Offset);
    const int32_t read = s.TextBuffer().GapStart();
    ASSERT_EQ(read, s.GetItem(100)->Offset);
    s.BeginUpdate(); // an update's end looks at the gap again
    s.EndUpdate();
    ASSERT_EQ(View->TopRow(), 100);
    serve(length / 2, 1); // a second of idle ticks
    EXPECT_EQ(s.TextBuffer().GapStart(), read) << "the gap went back to a caret not shown";
    EXPECT_EQ(s.GetText(), original);
}

// Every line break of a large text removed at once (a comment opened at its start) makes one line of
// a few thousand long rows, shown at its end. Its parse before the first paint held the window for
// seconds on a 100 MB text: the rows shown are painted from the states they hold, and again with the
// whole parse's colours once the idle parse has come to them.
TEST_F(NotePadDeferredParseTest, TheEndOfALongLineJustMadeIsPaintedBeforeItsParse)
{
    DeferredParseRows = 1000000; // the fixture puts both back
    DeferredParseUnits = 20000;
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(400);
    TNotePadStrings& s = View->Strings();
    String lines;
    for (int i = 0; i < 20000; ++i)
        lines += u"word word word\n";
    s.SetText(lines);
    Layout();
    PaintNow();
    ASSERT_TRUE(WaitForParseAhead());
    String joined = u"/* " + lines;
    std::replace(joined.begin(), joined.end(), u'\n', u' ');
    s.BeginUpdate();
    s.SetAnchorOffset(0);
    s.SetCaretOffset(s.GetTextLength());
    s.ReplaceSelection(joined, false);
    s.WrapDirty();
    s.EndUpdate();
    EXPECT_EQ(s.StatesFrom(), 0) << "the new line was parsed at once";
    while (s.LayOutPending(1000)) { // the rows the edit left for later, as the idle ticks lay them out
    }
    ASSERT_GT(s.GetCount(), 50);
    View->SetScrollY(s.GetCount() - 3);
    PaintNow();
    EXPECT_LT(s.StatesFrom(), s.GetCount() / 2) << "the paint parsed the line above the rows shown";
    const std::vector<TColor> first = Pixels();
    EXPECT_EQ(std::count(first.begin(), first.end(), TColor{0x008000}), 0) << "the comment shown before its parse";
    ASSERT_TRUE(WaitForParseAhead());
    PaintNow(); // what the view asked to repaint, nothing more
    const std::vector<TColor> settled = Pixels();
    EXPECT_NE(std::count(settled.begin(), settled.end(), TColor{0x008000}), 0) << "not painted again once parsed";
    View->Invalidate();
    PaintNow();
    EXPECT_TRUE(Pixels() == settled) << "the repaint differs from a paint of the whole parse";
    ExpectWholeParse();
    s.Undo();
    EXPECT_EQ(s.GetText(), lines);
    ExpectWholeParse();
}

// The idle step puts the gap at a caret on the last rows of a large text; Ctrl+Home then repaints the
// top rows. Their readers (the paint, the highlighter) must not carry the text across the gap: for a
// text of a hundred megabytes that is a copy of the whole of it before the screen shows.
TEST_F(NotePadDeferredParseTest, PaintingTheTopRowsLeavesTheTextBehindAGapNearTheEnd)
{
    TNotePadStrings& s = View->Strings();
    s.SetText(Text(400000));
    const int32_t length = s.GetTextLength();
    const String original = s.GetText();
    const auto putCaret = [&](int32_t offset) {
        s.SetCaretOffset(offset);
        s.SetAnchorOffset(offset);
        View->ScrollCaret(ScrollFlag::Top);
        PaintNow();
    };
    const int32_t nearEnd = s.GetItem(s.GetCount() - 5)->Offset;
    putCaret(nearEnd);
    s.TextBuffer().MoveGapTowards(nearEnd, length); // where the idle step leaves it
    ASSERT_EQ(s.TextBuffer().GapStart(), nearEnd);
    const uint64_t before = s.TextBuffer().MovedUnits();
    putCaret(0); // as Ctrl+Home puts it
    ASSERT_EQ(View->TopRow(), 0);
    EXPECT_LT(s.TextBuffer().MovedUnits() - before, 4096u) << "of " << length << " units";
    EXPECT_EQ(s.GetText(), original);
}

TEST_F(NotePadNotifyTest, TheRowsOfAnOpenedTextAreMadeWhileIdleBeforeTheFirstKey)
{
    // A large text opened keeps where its lines begin and makes a row's record when it is first read;
    // the first edit needs every record, and making a hundred megabytes' worth at once kept the first
    // key waiting. After the paint the program makes them while it idles, reporting nothing: the first
    // key finds them made, and the rows are those of a text laid out at once.
    if (ProcessorCount() < 2)
        GTEST_SKIP() << "one processor: an open lays the rows out one by one";
    TNotePadStrings& s = View->Strings();
    String text;
    for (int i = 0; i < 120000; ++i)
        text += i % 7 == 0 ? String() : u"row " + String(static_cast<size_t>(i % 23), u'w') + u"\n";
    TTextBlock block;
    block.Str = text;
    s.LoadText(std::move(block));
    ASSERT_TRUE(s.RowsWaiting()) << "the open made every record";
    PaintNow();
    Record(*View);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s.RowsWaiting() && std::chrono::steady_clock::now() < deadline) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Application().ProcessMessages();
    }
    EXPECT_FALSE(s.RowsWaiting()) << "records still wait after the program idled";
    EXPECT_TRUE(Log.empty()) << "the idle work reported " << Log.front();
    // The first key: a line broken near the start renumbers every row below it.
    s.BeginUpdate();
    s.SetAnchorOffset(3);
    s.SetCaretOffset(3);
    s.ReplaceSelection(u"\n", false);
    s.EndUpdate();
    TNotePadStrings whole(View);
    whole.SetText(s.GetBufferText());
    ASSERT_EQ(s.GetCount(), whole.GetCount());
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine &got = *s.GetItem(i), &want = *whole.GetItem(i);
        ASSERT_EQ((std::array<int32_t, 4>{got.LogicalLine, got.Offset, got.Length, got.LineEnd}),
                  (std::array<int32_t, 4>{want.LogicalLine, want.Offset, want.Length, want.LineEnd}))
            << "row " << i;
    }
}

// Every line break of an opened text removed (select all, remove line breaks), undone and redone, with
// the program idle between the keys: the redo's line of millions of units is parsed where it is shown
// and while the program idles, as after the removal itself, not row after row before the key returns
// (minutes for 100 MB). Each step shows its text in rows that follow each other.
TEST_F(NotePadDeferredParseTest, LineBreaksRemovedFromAnOpenedTextUndoneAndRedoneLeaveTheLongLineToIdle)
{
    if (ProcessorCount() < 2)
        GTEST_SKIP() << "one processor: an open lays the rows out one by one";
    DeferredParseRows = SavedRows; // the program's bounds: a line of more than DeferredParseUnits waits
    TNotePadStrings& s = View->Strings();
    String lines;
    for (int i = 0; i < 200000; ++i)
        lines += u"word \"quoted\" word " + String(static_cast<size_t>(i % 29), u'w') + u"\n";
    String joined = lines;
    std::erase(joined, u'\n');
    ASSERT_GT(static_cast<int64_t>(joined.size()), int64_t{DeferredParseUnits} * 3 / 2);
    joined += u'\n'; // the empty last line is left out of the join, its break kept
    TTextBlock block;
    block.Str = lines;
    s.LoadText(std::move(block));
    ASSERT_TRUE(s.RowsWaiting()) << "the open made every record";
    PaintNow();
    ASSERT_TRUE(WaitForParseAhead());
    const auto step = [&](const char* name, auto&& act, const String& text) {
        SCOPED_TRACE(name);
        const int64_t before = StateLinesParsed.load();
        act();
        EXPECT_LT(StateLinesParsed.load() - before, 100) << "rows parsed before the key returned";
        EXPECT_LT(s.StatesFrom(), s.GetCount()) << "every row parsed before the key returned";
        PaintNow();
        EXPECT_EQ(s.GetText(), text);
        int32_t offset = 0, logical = 0;
        for (int32_t i = 0; i < s.GetCount(); ++i) {
            const TLine& row = *s.GetItem(i);
            ASSERT_EQ((std::array<int32_t, 2>{row.Offset, row.LogicalLine}), (std::array<int32_t, 2>{offset, logical}))
                << "row " << i;
            offset += row.Length + (row.LineEnd == leHardBreak ? 1 : 0);
            logical += row.LineEnd == leHardBreak ? 1 : 0;
        }
        EXPECT_EQ(offset, s.GetTextLength());
        ASSERT_TRUE(WaitForParseAhead()); // the user pauses before the next key
    };
    View->SelectAll();
    step("remove line breaks", [&] { s.ReplaceTaking(joined, 0, s.GetTextLength()); }, joined);
    ASSERT_GT(s.GetCount(), 100);
    step("undo", [&] { View->Undo(); }, lines);
    step("redo", [&] { View->Redo(); }, joined);
    ExpectWholeParse();
    step("undo again", [&] { View->Undo(); }, lines);
    ExpectWholeParse();
}

// A large undo and redo run under the progress window, whose reports serve the window's messages while
// the step holds the text (as the document form's do). The view's idle parse must wait for the step's
// end there: its 1 ms timer kept such a report's message loop busy until every row was parsed, once
// before the step and once after it (a minute for a 50 MB line), and a cancel waited as long.
TEST_F(NotePadDeferredParseTest, ALargeUndoReportingItsProgressLeavesTheParseToIdle)
{
    TNotePadStrings& s = View->Strings();
    const String text = Text(30000);
    String upper = text;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    s.SetText(text);
    s.ClearUndo();
    PaintNow();
    ASSERT_TRUE(WaitForParseAhead());
    View->SelectAll();
    s.ReplaceTaking(upper, 0, s.GetTextLength());
    PaintNow();
    ASSERT_LT(s.StatesFrom(), s.GetCount() / 2) << "the edit left its rows to the idle parse";

    const int64_t savedUnits = LargeHistoryStepUnits;
    const ScopeExit restore([&] {
        LargeHistoryStepUnits = savedUnits;
        s.OnProgress = nullptr;
    });
    LargeHistoryStepUnits = 1000;
    int reports = 0;
    int64_t parsedInReports = 0;
    s.OnProgress = [&](TNotePadStrings& sender, uint8_t, int32_t, int32_t) {
        ++reports;
        const TGapHold hold(sender.TextBuffer());
        ::Sleep(5); // the window's labels and bar updated: the timer's tick is due
        const int64_t before = StateLinesParsed.load();
        Application().ProcessMessages();
        parsedInReports += StateLinesParsed.load() - before;
    };
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        reports = 0;
        parsedInReports = 0;
        redo ? View->Redo() : View->Undo();
        EXPECT_GT(reports, 0) << "the step ran without the progress window";
        // A paint the report serves parses the rows it shows, no more.
        EXPECT_LT(parsedInReports, 1000) << "rows parsed while the step reported its progress";
        EXPECT_LT(s.StatesFrom(), s.GetCount() / 2) << "every row parsed before the step returned";
        EXPECT_EQ(s.GetText(), redo ? upper : text);
        ExpectWholeParse(); // once the step has ended, the program's idle time parses the rest
    }
}

TEST_F(NotePadNotifyTest, RowsALongLineMovesBelowTheScreenAreLaidOutWhileIdle)
{
    // A word of 40,000 letters wrapped at 40 columns: a letter typed at its start moves every break
    // after it by one, and no new break lands on an old one. The key lays out the rows the screen
    // shows; the rest comes while the program idles, without reporting a change the user did not
    // make, and ends as a full re-wrap lays the line out.
    Apply();
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(40);
    Layout();
    TNotePadStrings& s = View->Strings();
    s.SetText(String(40000, u'a') + u"\nend");
    Layout();
    PaintNow();
    ASSERT_GT(s.GetCount(), 900);
    const auto shapes = [&] {
        std::vector<std::array<int32_t, 3>> out;
        for (int32_t i = 0; i < s.GetCount(); ++i)
            out.push_back({s.GetItem(i)->Offset, s.GetItem(i)->Length, s.GetItem(i)->LineEnd});
        return out;
    };
    const auto reference = [&] {
        TNotePadStrings full(View);
        full.FLineBreak = s.FLineBreak;
        full.FWrapIndent = s.FWrapIndent;
        full.FShowIndentGuides = s.FShowIndentGuides;
        full.FIndentChars = s.FIndentChars;
        full.FBulletIndent = s.FBulletIndent;
        full.SetTabWidth(s.TabWidth());
        full.SetWrapColumn(s.WrapColumn());
        full.SetText(s.GetBufferText());
        std::vector<std::array<int32_t, 3>> out;
        for (int32_t i = 0; i < full.GetCount(); ++i)
            out.push_back({full.GetItem(i)->Offset, full.GetItem(i)->Length, full.GetItem(i)->LineEnd});
        return out;
    };
    s.BeginUpdate();
    s.SetAnchorOffset(0);
    s.SetCaretOffset(0);
    s.ReplaceSelection(u"x", false);
    s.WrapDirty();
    s.EndUpdate();
    PaintNow();
    EXPECT_TRUE(s.LayoutPending()) << "the rows below the screen wait";
    const auto now = shapes(), whole = reference();
    ASSERT_EQ(now.size(), whole.size());
    const size_t shown = static_cast<size_t>(View->TopRow() + View->VisibleRows) + 1;
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + shown, whole.begin())) << "the rows shown are laid out";
    Record(*View);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s.LayoutPending() && std::chrono::steady_clock::now() < deadline) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Application().ProcessMessages();
    }
    EXPECT_FALSE(s.LayoutPending());
    EXPECT_EQ(shapes(), reference());
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Change"), 0) << "no change reported for the idle layout";
    EXPECT_EQ(s.GetCaretPoint(), (TPoint{1, 0}));
}

TEST_F(NotePadNotifyTest, TheCaretKeepsTheScrollMarginBelowIt)
{
    Apply();
    View->SetText(Lines(100));
    View->BeginCompletion(); // caret updates may scroll without the focus while a completion list is up
    const int rows = View->VisibleRows;
    const int count = View->Strings().GetCount();
    for (int row = 1; row < count; ++row) {
        View->SetCaretRow(row);
        ASSERT_LE(row - View->TopRow(), rows - 4) << "two full rows and the partly visible one below the caret";
        ASSERT_LE(View->TopRow(), count + View->GetScrollMargin() - rows + 1) << row;
    }
    for (int row = count - 1; row >= 0; --row) {
        View->SetCaretRow(row);
        ASSERT_GE(row - View->TopRow(), row < 2 ? 0 : 2) << "two rows above the caret";
    }
    View->EndCompletion();
}

TEST_F(NotePadNotifyTest, WithoutTheFocusOnlyAScrollRequestScrolls)
{
    Apply();
    View->SetText(Lines(200));
    View->SetCaretRow(120);
    EXPECT_EQ(View->TopRow(), 0) << "a command moved the caret of a view without the focus";
    View->ScrollCaret(ScrollFlag::Centre);
    const int half = static_cast<int>(std::nearbyint((View->VisibleRows - 2) * 0.5));
    EXPECT_EQ(View->TopRow(), 120 - half);
    View->ScrollCaret(ScrollFlag::Always | ScrollFlag::Top);
    EXPECT_EQ(View->TopRow(), 120) << "even when the caret row is already in view";
}

TEST_F(NotePadNotifyTest, ShortCaretMovesBlitLongOnesRepaintAll)
{
    Apply();
    View->SetText(Lines(200));
    View->BeginCompletion();
    PaintNow();
    const int rows = View->VisibleRows;
    const int middle = View->HeaderHeight() + (rows / 2) * View->LineHeight() + 2;
    const int x = View->TextLeft() + 20;

    // Paint over the back buffer: whatever the move repaints comes back in the view's colours.
    TCanvas& back = View->BackBuffer().Canvas();
    back.Brush().SetColor(0xFF00FF);
    back.FillRect({0, 0, View->ClientWidth(), View->ClientHeight()});
    ::ValidateRect(View->Handle(), nullptr);
    View->SetCaretRow(rows - 3); // one row past the lower margin
    EXPECT_EQ(View->TopRow(), 1);
    ::GdiFlush();
    EXPECT_EQ(BackPixel(x, middle), 0xFF00FF) << "the pixels moved; the middle rows were not painted";
    EXPECT_EQ(BackPixel(x, View->ClientHeight() - 2), 0xFFFFFF) << "the exposed strip was painted at once";
    EXPECT_FALSE(Dirty(x, View->ClientHeight() - 2));

    PaintNow();
    ::ValidateRect(View->Handle(), nullptr);
    View->SetCaretRow(150);
    EXPECT_TRUE(Dirty(x, middle)) << "a move of more than a screen repaints everything";
    View->EndCompletion();
}

// The extra carets are drawn from the back buffer, so it must hold what the window shows. A short
// caret move scrolled the window's pixels and painted the exposed strip, but left the buffer's rows
// where they were: an extra caret then blinked in pieces of the rows that stood there before.
TEST_F(NotePadNotifyTest, AShortCaretScrollMovesTheBackBufferWithTheWindow)
{
    Apply();
    View->SetText(StaggeredLines(200));
    View->BeginCompletion();
    PaintNow();
    const int rows = View->VisibleRows;
    View->SetCaretRow(rows - 3); // one row past the lower margin: the pixels move by a row
    ASSERT_EQ(View->TopRow(), 1);
    PaintNow();
    const std::vector<TColor> scrolled = BackPixelsBelowHeader(*View);
    View->Invalidate();
    PaintNow();
    EXPECT_TRUE(scrolled == BackPixelsBelowHeader(*View)) << "the buffer differs from a whole repaint";
    View->EndCompletion();
}

// Under Wine every question about the thread's input (focus, activation, capture, caret owner), every
// invalidation and every background erase is a round trip to the window server, which on a loaded
// machine waits to be scheduled. A typed character asks once as its update ends and once in its
// paint, and hands the touched row, the line-number margin and the ruler's caret column over as one
// region; Enter, which repaints the whole view, does so with one invalidation that erases nothing
// (the back buffer covers every pixel).
TEST_F(NotePadNotifyTest, AKeystrokeAsksTheWindowServerOnceInItsUpdateAndOnceInItsPaint)
{
    Apply([](TNotePadOptions& o) {
        o.ShowLineNumbers = true;
        o.ShowRuler = true;
    });
    View->SetText(Lines(50));
    View->BeginCompletion(); // the focused look, whichever window has the focus
    View->SetSelStart(12);   // row 2, column 2
    PaintNow();
    static int erases = 0;
    static HWND view = nullptr;
    view = View->Handle();
    const HHOOK hook = ::SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (code == HC_ACTION && m->hwnd == view && m->message == WM_ERASEBKGND)
                ++erases;
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook);
    const int rowMiddle = View->HeaderHeight() + 2 * View->LineHeight() + View->LineHeight() / 2;
    struct TCase {
        const char* What;
        char16_t Key;
        TPoint Clean; // a point the key leaves alone, or (-1, -1)
        int CaretX;   // the caret's column after the key
    };
    const TCase cases[] = {
        {"a typed character", u'x', {View->TextLeft() + 4 * View->ColumnWidth(), rowMiddle + 4 * View->LineHeight()}, 3},
        {"Enter", u'\n', {-1, -1}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        erases = 0;
        TUser32Calls calls;
        ASSERT_TRUE(calls.Complete());
        View->InsertChar(c.Key);
        EXPECT_EQ(calls.ThreadInputQuestions(), 1);
        EXPECT_EQ(calls.Invalidations(), 1);
        EXPECT_TRUE(Dirty(View->TextLeft() + 4 * View->ColumnWidth(), rowMiddle)) << "the edited row";
        EXPECT_TRUE(Dirty(2, rowMiddle)) << "the line-number margin";
        EXPECT_TRUE(Dirty(View->TextLeft() + 3 * View->ColumnWidth(), View->HeaderHeight() / 2)) << "the ruler";
        if (c.Clean.X >= 0) {
            EXPECT_FALSE(Dirty(c.Clean.X, c.Clean.Y)) << "a row further down";
        }
        calls.Reset();
        PaintNow();
        EXPECT_EQ(calls.ThreadInputQuestions(), 1);
        EXPECT_EQ(erases, 0);
        POINT caret{};
        ::GetCaretPos(&caret);
        EXPECT_EQ(caret.x, View->TextLeft() + c.CaretX * View->ColumnWidth()) << "the caret follows the key";
    }
    ::UnhookWindowsHookEx(hook);
    View->EndCompletion();
}

// An edit leaves the offsets of the rows below it owing its shift, paid as rows are read: a key near
// the top of a long text, with line numbers shown, neither in its update nor in its paint reads the
// last row through a path that pays every row down to it (in a 100 MB text, a walk over a million
// records per key, the slowest part of a typed key).
TEST_F(NotePadNotifyTest, AKeyLeavesTheRowsFarBelowItOwingItsShift)
{
    Apply([](TNotePadOptions& o) { o.ShowLineNumbers = true; });
    View->SetText(Lines(20000));
    TNotePadStrings& s = View->Strings();
    View->SetSelStart(s.GetItem(100)->Offset + 2);
    View->ScrollCaret(ScrollFlag::Top);
    PaintNow();
    const struct {
        const char* What;
        char16_t Key;
    } cases[] = {{"a typed character", u'x'}, {"Enter", u'\n'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TLine* last = s.GetItem(s.GetCount() - 1); // read: its offset is paid up to now
        const int32_t offset = last->Offset;
        View->InsertChar(c.Key);
        PaintNow();
        EXPECT_EQ(last->Offset, offset) << "the last row's record was walked to";
        EXPECT_EQ(s.GetItem(s.GetCount() - 1)->Offset, offset + 1) << "read, it owes the key's unit";
    }
}

// An edit in a long line of words whose breaks come back to the old ones a row or two later: the view
// repaints those rows and the ones a keyword or the parse reads into, and what the screen then shows
// is what a paint of the whole view gives. Rows longer than the reach leave the rows far below the
// caret alone; short ones, a letter run whose breaks all move and a keyword split by the edit repaint
// as far as they change, and an edit at the end of a keyword over several short rows repaints them
// up to the row the keyword starts on.
TEST_F(NotePadNotifyTest, AnEditRepaintsTheRowsItChangesAsAWholePaintShowsThem)
{
    Apply([](TNotePadOptions& o) { o.ShowLineNumbers = true; });
    View->Mode().Words().Add(std::make_unique<TWord>(u"while", 7, 0)); // a coloured background
    const String longWord = u"interprocedurallyoptimisedtranslationunit"; // a whole word over five rows of 10 columns
    View->Mode().Words().Add(std::make_unique<TWord>(longWord, 7, WordFlag::WholeWord));
    View->Mode().Words().SortLists();
    View->SetWrapMode(TWrapMode::Columns);
    TNotePadStrings& s = View->Strings();
    String words;
    for (int i = 0; i < 3000; ++i)
        words += i % 7 == 3 ? u"while " : i % 5 == 1 ? u"wh ile " : u"word ";
    String run; // breaks anywhere, and every row shows where they stand
    for (int i = 0; i < 20000; ++i)
        run += static_cast<char16_t>(u'a' + i % 26);
    String longWords; // a keyword whose colour the rows above the one an edit at its end touches show
    for (int i = 0; i < 300; ++i)
        longWords += i % 9 == 4 ? longWord + u" " : u"word ";
    const struct {
        const char* What;
        int32_t Wrap;   // columns
        String Text;
        int32_t Column; // of the edit, from the start of the caret's row
        int32_t Removed;
        String Inserted;
        bool FarRowsStay; // the rows far below the caret are left out of the repaint
    } cases[] = {
        {"a letter typed in a long row", 400, words, 150, 0, u"x", true},
        {"a letter taken away in a long row", 400, words, 150, 1, u"", true},
        {"a space that splits a keyword", 400, words, 150, 0, u" ", true},
        {"a letter typed in short rows", 40, words, 20, 0, u"x", false},
        {"Enter in a long row", 400, words, 150, 0, u"\n", false},
        {"letters typed in a run without spaces", 40, run, 20, 0, u"xyz", false},
        {"a letter that ends a keyword rows long", 10, longWords, 0, 0, u"x", false},
        {"a letter taken from a keyword rows long", 10, longWords, 0, 1, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        View->SetMaxLineLength(c.Wrap);
        View->SetText(c.Text);
        Layout();
        const int32_t row = s.GetCount() / 2;
        int32_t at = s.GetItem(row)->Offset + c.Column;
        if (c.What == std::string("a space that splits a keyword"))
            at = static_cast<int32_t>(s.GetBufferText().find(u"while", static_cast<size_t>(at))) + 2;
        if (c.Text == longWords) // at the keyword's end, or on its last letter
            at = static_cast<int32_t>(s.GetBufferText().find(longWord, static_cast<size_t>(at)) + longWord.size()) -
                 c.Removed;
        View->SetSelStart(at);
        View->ScrollCaret(ScrollFlag::Centre);
        PaintNow();
        ::ValidateRect(View->Handle(), nullptr);
        const int32_t caretY = View->HeaderHeight() + (s.Caret().Y - View->TopRow()) * View->LineHeight();
        View->SetSelStart(at);
        View->SetSelLength(c.Removed);
        View->InsertText(c.Inserted);
        const int bottom = View->ClientHeight() - View->LineHeight() / 2;
        EXPECT_TRUE(Dirty(View->TextLeft() + 4, caretY + 2)) << "the caret's row repaints";
        EXPECT_EQ(!Dirty(View->TextLeft() + 4, bottom), c.FarRowsStay) << "the bottom row";
        PaintNow();
        const std::vector<TColor> partial = BackPixelsBelowHeader(*View);
        View->Invalidate();
        PaintNow();
        EXPECT_TRUE(partial == BackPixelsBelowHeader(*View)) << "the screen differs from a whole paint";
    }
}

TEST_F(NotePadNotifyTest, TheSecondPaneIsHandledFirst)
{
    Apply();
    View->SetText(u"abc");
    TNotePadView second(nullptr);
    second.SetParent(Host.get());
    second.SetBounds(0, 320, 400, 100);
    second.SetPartner(View);
    Record(*View);
    second.OnChanged = [this](TNotePadView&) { Log.push_back("second Changed"); };
    View->InsertChar(u'x');
    const auto first = std::find(Log.begin(), Log.end(), "Changed");
    const auto other = std::find(Log.begin(), Log.end(), "second Changed");
    ASSERT_NE(first, Log.end());
    ASSERT_NE(other, Log.end());
    EXPECT_LT(other, first);
}

TEST_F(NotePadNotifyTest, TheBracketPairAtTheCaretIsTracked)
{
    Apply();
    View->SetText(u"f(a[1])\nx");
    View->SetSelStart(1);
    EXPECT_TRUE(View->BracketShown);
    EXPECT_EQ(View->BracketCol1, 1);
    EXPECT_EQ(View->BracketCol2, 6);
    View->SetSelStart(8);
    EXPECT_FALSE(View->BracketShown);
    Apply([](TNotePadOptions& o) { o.HighlightMatchingBrackets = false; });
    View->SetSelStart(1);
    EXPECT_FALSE(View->BracketShown);
}

} // namespace
