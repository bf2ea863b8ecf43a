// The program-wide command rules: the clipboard history's kinds, repeats and size; cascade and tile
// rectangles over window counts, DPIs and work areas; save all and the close-all family over a
// recording set of windows (dialogs, refused questions, desktops, the workspace).
#include "app/shell/ProgramCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Exercises the command rules as plain functions, with no real window, clipboard or file. The
// history and rectangle tests pass values in and compare what comes back. The close and save tests
// run RunCloseAll and RunSaveAll against FakeHost: its sets of numbers are the input, and its Log
// is the result, so the order of the steps is checked along with the outcome. The tests on the
// CloseAllTest fixture start from the same three windows, with documents 11 and 20 modified, and
// change only what their rule needs.
TEST(ClipboardHistoryTest, KeepsKindsIgnoresARepeatAndHoldsSixteen)
{
    TStringList history;
    EXPECT_TRUE(AddToClipboardHistory(history, u"a", ckPlain, 0));
    EXPECT_FALSE(AddToClipboardHistory(history, u"a", ckPlain, 0)) << "the same text and kind";
    EXPECT_TRUE(AddToClipboardHistory(history, u"a", ckLine, 0)) << "the same text as a line";
    ASSERT_EQ(history.Count(), 2);
    // New entries go in at index 0, and the kind travels in the object slot beside its text.
    EXPECT_EQ(history.Objects(0), ckLine);
    EXPECT_EQ(history.Objects(1), ckPlain);
    EXPECT_FALSE(AddToClipboardHistory(history, u"", ckPlain, 0));
    // The last argument limits the length and includes its own value: "too long" has 8 characters
    // against 3 and is refused, "fits" has 4 against 4 and is kept. A limit of 0 refuses nothing
    // here.
    EXPECT_FALSE(AddToClipboardHistory(history, u"too long", ckPlain, 3));
    EXPECT_TRUE(AddToClipboardHistory(history, u"fits", ckBox, 4));
    // The loop adds "text A" to "text T", 20 entries. Sixteen stay with the newest first, so index
    // 0 is T, index 15 is E, and A to D are gone along with the earlier entries.
    for (int i = 0; i < 20; ++i)
        AddToClipboardHistory(history, u"text " + String(1, char16_t(u'A' + i)), ckPlain, 0);
    ASSERT_EQ(history.Count(), ClipboardHistorySize);
    EXPECT_EQ(history[0], u"text T");
    EXPECT_EQ(history[15], u"text E") << "the oldest went";
}

TEST(ArrangementTest, CascadeAndTileRectangles)
{
    const TRect area{0, 0, 1200, 900};
    const TRect offset{100, 50, 1300, 950}; // a second monitor's work area
    // A cascaded window takes two thirds of the area, 800 x 600 of 1200 x 900, and moves 26 pixels
    // right and down per index at 96 dpi. The step grows with the DPI (39 at 144, 52 at 192) but
    // the size does not. Index 9 at 192 dpi starts at 9 * 52 = 468 and would end at 1268 x 1068,
    // so it is cut to 1200 x 900. Index 10 begins a new run at the top, 300 pixels to the right.
    const struct {
        const char* Name;
        TArrangement How;
        // Index counts from 0. For tiles the Count divides one side of the area: 1200 / 7 is
        // 171.4, so the second of seven columns runs from 171 to 342 in whole pixels.
        int Index, Count, Dpi;
        TRect Area, Expected;
    } cases[] = {
        {"cascade first", TArrangement::Cascade, 0, 3, 96, area, {0, 0, 800, 600}},
        {"cascade third", TArrangement::Cascade, 2, 3, 96, area, {52, 52, 852, 652}},
        {"cascade at 144 dpi", TArrangement::Cascade, 1, 3, 144, area, {39, 39, 839, 639}},
        {"cascade eleventh back at the top", TArrangement::Cascade, 10, 12, 96, area, {300, 0, 1100, 600}},
        {"cascade twelfth one step on", TArrangement::Cascade, 11, 12, 96, area, {326, 26, 1126, 626}},
        {"cascade cut at the area", TArrangement::Cascade, 9, 10, 192, area, {468, 468, 1200, 900}},
        {"cascade on an offset area", TArrangement::Cascade, 1, 2, 96, offset, {126, 76, 926, 676}},
        {"tile top to bottom", TArrangement::TileHorz, 1, 3, 96, area, {0, 300, 1200, 600}},
        {"tile top to bottom offset", TArrangement::TileHorz, 0, 2, 96, offset, {100, 50, 1300, 500}},
        {"tile side by side", TArrangement::TileVert, 2, 3, 96, area, {800, 0, 1200, 900}},
        {"tile side by side uneven", TArrangement::TileVert, 1, 7, 120, area, {171, 0, 342, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangedBounds(c.How, c.Index, c.Count, c.Area, c.Dpi), c.Expected) << c.Name;
    // The second argument holds the frame's width on each side, which moves each edge outwards: 10
    // - 7 = 3 on the left, 110 + 7 = 117 on the right, 100 + 7 = 107 at the bottom, and the top
    // stays.
    EXPECT_EQ(WidenByFrame({10, 0, 110, 100}, {7, 0, 7, 7}), (TRect{3, 0, 117, 107}));
}

template <class Id>
std::vector<Id> Ids(const std::vector<intptr_t>& values)
{
    std::vector<Id> ids;
    for (intptr_t value : values)
        ids.push_back(Id(value));
    return ids;
}

// Windows 1..n, documents 10 * window + tab, kept by their values; everything the rules do is recorded.
class FakeHost final : public ICloseAllHost {
public:
    // The two orders differ on purpose: windows are hidden and closed in the order of All, while
    // questions and saves follow ByActivation from its end, where the most recent window stands.
    std::vector<intptr_t> All, ByActivation;
    // All these sets start empty, so unless a test says otherwise a window is enabled and on this
    // desktop, and a document is writable, worth keeping and agrees to close.
    std::set<intptr_t> OtherDesktop, Disabled, Refuse, FailSave, ReadOnlyDocs, Stored, Empty;
    std::map<intptr_t, std::vector<intptr_t>> Tabs;
    std::set<intptr_t> Dirty;
    std::vector<std::string> Log;

    // Also makes the new window the most recent one, until a test assigns ByActivation itself.
    void Window(intptr_t w, std::vector<intptr_t> documents)
    {
        All.push_back(w);
        ByActivation.push_back(w);
        Tabs[w] = std::move(documents);
    }
    std::vector<TWindowId> Windows() override { return Ids<TWindowId>(All); }
    std::vector<TWindowId> WindowsByActivation() override { return Ids<TWindowId>(ByActivation); }
    bool OnCurrentDesktop(TWindowId w) override { return !OtherDesktop.count(w.Value()); }
    bool Enabled(TWindowId w) override { return !Disabled.count(w.Value()); }
    std::vector<TDocumentId> Documents(TWindowId w) override { return Ids<TDocumentId>(Tabs[w.Value()]); }
    bool Modified(TDocumentId d) override { return Dirty.count(d.Value()) > 0; }
    bool ReadOnly(TDocumentId d) override { return ReadOnlyDocs.count(d.Value()) > 0; }
    bool Worth(TDocumentId d) override { return !Empty.count(d.Value()); }
    bool Save(TDocumentId d) override
    {
        // Logged before the outcome is known, so a failed attempt shows in the expected logs too.
        Log.push_back("save " + std::to_string(d.Value()));
        if (FailSave.count(d.Value()))
            return false;
        // Only a successful save clears the mark; this is why a saved document is not asked about
        // afterwards.
        Dirty.erase(d.Value());
        return true;
    }
    bool AskToClose(TDocumentId d) override
    {
        Log.push_back("ask " + std::to_string(d.Value()));
        return !Refuse.count(d.Value());
    }
    // Left out of the log, so the expected sequences say nothing about when it is called.
    void RememberActiveTab(TWindowId) override {}
    void Hide(TWindowId w) override { Log.push_back("hide " + std::to_string(w.Value())); }
    void SaveWorkspace() override { Log.push_back("workspace"); }
    bool StoredText(TDocumentId d) override { return Stored.count(d.Value()) > 0; }
    void Close(TWindowId w) override { Log.push_back("close " + std::to_string(w.Value())); }
    size_t Count(const std::string& entry) const { return std::count(Log.begin(), Log.end(), entry); }
};

class CloseAllTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.Window(1, {10, 11});
        Host.Window(2, {20});
        Host.Window(3, {30});
        Host.ByActivation = {2, 3, 1}; // window 1 most recently activated
        Host.Dirty = {11, 20};
    }
    FakeHost Host;
    TCloseAllFlags Flags;
};

// From the most recent window back the order is 1, 3, 2, and only modified documents raise a
// question: 11, nothing for 30, then 20. The workspace is saved after the last window is hidden
// and before the first one closes.
TEST_F(CloseAllTest, CloseAllAsksMostRecentFirstThenHidesSavesWorkspaceAndCloses)
{
    TCloseAllOptions options;
    options.WorkspaceEnabled = true;
    ASSERT_TRUE(RunCloseAll(Host, options, Flags));
    const std::vector<std::string> expected{"ask 11", "ask 20", "hide 1", "hide 2", "hide 3", "workspace",
                                            "close 1", "close 2", "close 3"};
    EXPECT_EQ(Host.Log, expected);
    EXPECT_TRUE(Flags.ClosingAll);
}

TEST_F(CloseAllTest, StopsBeforeAnythingClosesOnADialogOrARefusal)
{
    Host.Disabled = {3};
    EXPECT_FALSE(RunCloseAll(Host, {}, Flags));
    EXPECT_TRUE(Host.Log.empty()) << "a modal dialog stops it before any question";

    Host.Disabled.clear();
    Host.Refuse = {20};
    Flags.SettingsReplacePending = true;
    TCloseAllOptions closeAll;
    closeAll.CloseAllCommand = true;
    EXPECT_FALSE(RunCloseAll(Host, closeAll, Flags));
    EXPECT_EQ(Host.Count("close 1") + Host.Count("hide 1"), 0u);
    EXPECT_FALSE(Flags.SettingsReplacePending) << "a refusal cancels the pending settings replacement";
    EXPECT_FALSE(Flags.ClosingAll);
}

// Document 30 comes before 20 in activation order, so its failure ends the run before 20 is tried.
TEST_F(CloseAllTest, SaveVariantsSaveWritableDocumentsAndStopAtAFailure)
{
    TCloseAllOptions save;
    save.Save = true;
    Host.Dirty.insert(30);
    Host.FailSave = {30};
    EXPECT_FALSE(RunCloseAll(Host, save, Flags));
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"save 11", "save 30"})) << "no question, nothing hidden or closed";
}

// What the save variants could not write (a modified read-only document) is asked about as in the
// close variants, after every save; its refusal stops the command with nothing closed, and only
// the workspace's stored text spares the question.
TEST_F(CloseAllTest, SaveVariantsAskAboutWhatTheyCouldNotSave)
{
    struct Case {
        const char* Name;
        bool DesktopOnly, Refused, Workspace;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"all", false, false, false,
         {"save 11", "ask 20", "hide 1", "hide 2", "hide 3", "close 1", "close 2", "close 3"}},
        {"all, refused", false, true, false, {"save 11", "ask 20"}},
        {"desktop", true, false, false, {"save 11", "ask 20", "hide 1", "hide 2", "close 1", "close 2"}},
        {"desktop, refused", true, true, false, {"save 11", "ask 20"}},
        {"all, stored by the workspace", false, false, true,
         {"save 11", "workspace", "hide 1", "hide 2", "hide 3", "close 1", "close 2", "close 3"}},
    };
    for (const Case& c : cases) {
        // Each case needs its own host, because the log and the cleared marks of one run would
        // spoil the next.
        FakeHost host;
        host.Window(1, {10, 11});
        host.Window(2, {20});
        host.Window(3, {30});
        host.ByActivation = {2, 3, 1};
        host.Dirty = {11, 20};
        host.ReadOnlyDocs = {20};
        if (c.DesktopOnly)
            host.OtherDesktop = {3};
        if (c.Refused)
            host.Refuse = {20};
        TCloseAllOptions options;
        options.Save = true;
        options.DesktopOnly = c.DesktopOnly;
        // All three options together move the workspace save ahead of the questions, so the rules
        // can tell which text is already stored.
        if (c.Workspace) {
            options.WorkspaceEnabled = options.WorkspaceKeepUndo = options.WorkspaceNoPromptExit = true;
            host.Stored = {20};
        }
        TCloseAllFlags flags;
        EXPECT_EQ(RunCloseAll(host, options, flags), !c.Refused) << c.Name;
        EXPECT_EQ(host.Log, c.Expected) << c.Name;
    }
}

// Window 2 is elsewhere, so its modified document 20 does not hold up the command, and ClosingAll
// stays false because a window remains.
TEST_F(CloseAllTest, TheDesktopVariantTakesOnlyThisDesktopAndNeverTheWorkspace)
{
    Host.OtherDesktop = {2};
    TCloseAllOptions options;
    options.DesktopOnly = true;
    options.WorkspaceEnabled = true;
    ASSERT_TRUE(RunCloseAll(Host, options, Flags));
    EXPECT_EQ(Host.Count("close 2"), 0u);
    EXPECT_EQ(Host.Count("close 1") + Host.Count("close 3"), 2u);
    EXPECT_EQ(Host.Count("workspace"), 0u);
    EXPECT_FALSE(Flags.ClosingAll);

    // Without a desktop manager every window is on the current desktop: all of them close.
    FakeHost fallback;
    // Nothing is in OtherDesktop here, so the same options cover every window and the workspace is
    // saved after all.
    fallback.Window(1, {}), fallback.Window(2, {});
    TCloseAllFlags flags;
    ASSERT_TRUE(RunCloseAll(fallback, options, flags));
    EXPECT_EQ(fallback.Count("close 1") + fallback.Count("close 2"), 2u);
    EXPECT_EQ(fallback.Count("workspace"), 1u);
}

// With the three workspace options only the text the workspace stored closes without a question.
TEST_F(CloseAllTest, TheWorkspaceSparesOnlyTheQuestionsOfStoredText)
{
    TCloseAllOptions options;
    options.WorkspaceEnabled = options.WorkspaceKeepUndo = options.WorkspaceNoPromptExit = true;
    Host.Stored = {11};
    ASSERT_TRUE(RunCloseAll(Host, options, Flags));
    EXPECT_EQ(Host.Log.front(), "workspace") << "saved before the questions";
    EXPECT_EQ(Host.Count("ask 11"), 0u);
    EXPECT_EQ(Host.Count("ask 20"), 1u) << "its text was not stored";
    // Once only: the early save replaces the one that otherwise follows the hiding.
    EXPECT_EQ(Host.Count("workspace"), 1u);
}

// Activation order runs 3, 2, 1. Unlike the close commands, a disabled window is passed over
// rather than stopping the run, and the result is true although 30 and the read-only 21 stay
// modified.
TEST(SaveAllTest, SavesFromTheMostRecentWindowSkipsDisabledAndStopsAtAFailure)
{
    FakeHost host;
    host.Window(1, {10});
    host.Window(2, {20, 21});
    host.Window(3, {30});
    host.ByActivation = {1, 2, 3};
    host.Dirty = {10, 20, 21, 30};
    host.Disabled = {3};
    host.ReadOnlyDocs = {21};
    EXPECT_TRUE(RunSaveAll(host));
    EXPECT_EQ(host.Log, (std::vector<std::string>{"save 20", "save 10"}));
    host.Log.clear();
    // The first run cleared the marks of 20 and 10, so they are set again; now 20 fails first and
    // 10 is never tried.
    host.Dirty = {10, 20, 21, 30};
    host.FailSave = {20};
    EXPECT_FALSE(RunSaveAll(host));
    EXPECT_EQ(host.Log, (std::vector<std::string>{"save 20"}));
}

} // namespace
