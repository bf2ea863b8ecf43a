// The workspace file and its side files over a recording set of windows: which keys each document
// gets, when side files are made, kept and deleted, names relative to the program, cancelling, the
// progress window's second, and a restore that keeps what it could not bring back.
#include "app/shell/Workspace.h"

#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct FakeDocument {
    TWorkspaceDocument State;
    String Text;
    bool FailText = false; // the text copy cannot be saved
    bool FailUndo = false; // the history cannot be written
    int UndoSteps = 1;     // progress calls while the history is written
};

struct OpenCall {
    intptr_t Window;
    TWorkspaceDocument State;
    String TextFile, UndoFile;
    double FileDate;
};

class FakeWindows final : public IWorkspaceWindows {
public:
    std::vector<std::vector<FakeDocument>> Windows;
    std::vector<TWorkspaceWindow> Placements;

    int WindowCount() override { return static_cast<int>(Windows.size()); }
    TWorkspaceWindow CaptureWindow(int window) override
    {
        return window < static_cast<int>(Placements.size()) ? Placements[window] : TWorkspaceWindow{};
    }
    int TabCount(int window) override { return static_cast<int>(Windows[window].size()); }
    TWorkspaceDocument Document(int window, int tab) override { return Windows[window][tab].State; }
    FakeDocument& Find(TDocumentId id)
    {
        for (auto& w : Windows)
            for (auto& d : w)
                if (d.State.Id == id)
                    return d;
        throw std::logic_error("no such document");
    }
    bool SaveTextCopy(TDocumentId document, const String& path) override
    {
        FakeDocument& d = Find(document);
        if (d.FailText)
            return false;
        return ReplaceFileContents(path, StringToUtf8(d.Text));
    }
    void SaveUndoHistory(TDocumentId document, const String& path, const TWorkspaceUndoProgress& progress) override
    {
        FakeDocument& d = Find(document);
        for (int i = 0; i < d.UndoSteps; ++i) {
            bool abort = false;
            if (progress)
                progress(i * 100, d.UndoSteps * 100, abort);
            if (abort)
                throw std::runtime_error("aborted");
        }
        if (d.FailUndo)
            throw std::runtime_error("disk full");
        if (!ReplaceFileContents(path, "history"))
            throw std::runtime_error("cannot write");
    }

    // Restoring.
    std::vector<String> Refused;  // PrepareFileToOpen says no to these
    std::vector<String> Unopened; // OpenDocument fails for these
    std::vector<String> Raising;  // OpenDocument raises for these
    bool FinishRaises = false;    // FinishWindow raises for every window
    bool HoldAll = true;          // documents hold the text of their side file
    std::vector<std::string> RestoreErrors; // what ReportRestoreError was given, by the error's text
    std::vector<OpenCall> Opens;
    std::map<intptr_t, std::pair<TWorkspaceDocument, bool>> Applied;
    struct Finished {
        intptr_t Window;
        TWorkspaceWindow State;
        bool Placement;
        intptr_t Active;
    };
    std::vector<Finished> Finishes;
    intptr_t NextWindow = 100, NextDocument = 1;

    bool PrepareFileToOpen(String& path) override
    {
        return std::find(Refused.begin(), Refused.end(), path) == Refused.end();
    }
    TDocumentId OpenDocument(TWindowId& window, const TWorkspaceDocument& state, double fileDate,
                             const String& textFile, const String& undoFile) override
    {
        if (std::find(Unopened.begin(), Unopened.end(), state.FileName) != Unopened.end())
            return {};
        if (std::find(Raising.begin(), Raising.end(), state.FileName) != Raising.end())
            throw std::runtime_error("cannot make the editor");
        if (!window)
            window = TWindowId(NextWindow++);
        Opens.push_back({window.Value(), state, textFile, undoFile, fileDate});
        return TDocumentId(NextDocument++);
    }
    bool HoldsText(TDocumentId, const String& textFile) override
    {
        return HoldAll && FileExistsSafe(textFile);
    }
    // The side files each document keeps; forgotten by all when a save replaced them.
    std::map<intptr_t, std::vector<String>> Kept;
    int Replaced = 0;
    void KeepSideFiles(TDocumentId document, const String& textFile, const String& undoFile) override
    {
        Kept[document.Value()] = {textFile, undoFile};
    }
    void SideFilesReplaced() override
    {
        ++Replaced;
        Kept.clear();
    }
    void ApplyDocument(TDocumentId document, const TWorkspaceDocument& state, bool restoredText) override
    {
        Applied[document.Value()] = {state, restoredText};
    }
    TWorkspaceWindow CurrentWindow(TWindowId) override
    {
        TWorkspaceWindow current;
        current.Left = 11, current.Top = 22, current.Width = 333, current.Height = 444, current.PixelsPerInch = 96;
        return current;
    }
    void FinishWindow(TWindowId window, const TWorkspaceWindow& state, bool placement,
                      TDocumentId active) override
    {
        Finishes.push_back({window.Value(), state, placement, active.Value()});
        if (FinishRaises)
            throw std::runtime_error("cannot show the window");
    }
    void ReportRestoreError(std::exception_ptr error) override
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            RestoreErrors.push_back(e.what());
        }
    }
};

class FakeProgress final : public IWorkspaceProgress {
public:
    uint32_t Now = 5000;
    uint32_t Step = 0; // milliseconds each call to Ticks moves on
    bool IsShown = false;
    int Shows = 0;
    std::vector<String> Messages;
    std::vector<std::pair<int, int>> Bars;
    std::function<void()> OnProcess;

    uint32_t Ticks() override { return Now += Step; }
    bool Shown() override { return IsShown; }
    void Show() override { IsShown = true, ++Shows; }
    void SetMessage(const String& text) override { Messages.push_back(text); }
    void SetBar(int32_t maximum, int32_t position) override { Bars.emplace_back(maximum, position); }
    void ProcessMessages() override
    {
        if (OnProcess)
            OnProcess();
    }
};

// The workspace asked about the fake's documents by their values.
class TestWorkspace final : public TWorkspace {
public:
    using TWorkspace::TWorkspace;
    bool StoredText(intptr_t document) const { return TWorkspace::StoredText(TDocumentId(document)); }
};

class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest()
        : Program((Folder.Path() / "prog").u16string()), Settings((Folder.Path() / "settings").u16string()),
          Space(Windows, Program, Settings)
    {
        std::filesystem::create_directories(Folder.Path() / "prog");
        std::filesystem::create_directories(Folder.Path() / "settings");
    }

    // A document of the fake windows.
    FakeDocument& Add(size_t window, const String& fileName, bool modified, const String& text = u"unsaved")
    {
        if (Windows.Windows.size() <= window)
            Windows.Windows.resize(window + 1);
        FakeDocument d;
        d.State.Id = TDocumentId(++LastId);
        d.State.FileName = fileName;
        d.State.Modified = modified;
        d.State.ModeName = u"C++";
        d.State.Encoding = 3;
        d.State.WrapMode = 2;
        d.State.LineMargin = 72;
        d.State.Position = 5;
        d.State.Vertical = true;
        d.State.Marks = {1, 4};
        d.Text = text;
        Windows.Windows[window].push_back(d);
        return Windows.Windows[window].back();
    }
    String InProgram(const char* name) const { return (Folder.Path() / "prog" / name).u16string(); }
    String Elsewhere(const char* name) const { return (Folder.Path() / "other" / name).u16string(); }
    std::unique_ptr<TMemIniFile> Ini() const { return std::make_unique<TMemIniFile>(Space.FileName()); }
    std::vector<String> SideFiles() const
    {
        std::vector<String> names;
        if (std::filesystem::exists(Folder.Path() / "settings" / "Workspace"))
            for (auto& entry : std::filesystem::directory_iterator(Folder.Path() / "settings" / "Workspace"))
                names.push_back(entry.path().u16string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder Folder;
    String Program, Settings;
    FakeWindows Windows;
    TestWorkspace Space;
    TWorkspaceOptions Keep{true, 0, 80};
    TWorkspaceOptions NoKeep{false, 0, 80};
    intptr_t LastId = 0;
};

TEST_F(WorkspaceTest, KeysPerDocumentFollowTheKeepUndoOptionAndTheModifiedState)
{
    Add(0, InProgram("plain.txt"), false);
    Add(0, {}, true, u"untitled text");
    Add(0, InProgram("changed.txt"), true, u"changed text");
    Add(1, {}, true); // a window of untitled documents only
    TWorkspaceWindow w;
    w.Left = 10, w.Top = 20, w.Width = 300, w.Height = 200, w.PixelsPerInch = 144, w.ZenMode = true;
    w.PaintBox3Width = 77;
    Windows.Placements = {w, w};

    // Without keeping the text: untitled documents are left out, nothing is stored, no side folder.
    ASSERT_TRUE(Space.Save(NoKeep, nullptr));
    auto ini = Ini();
    EXPECT_EQ(ini->ReadInteger(u"Forms", u"Count", -1), 2);
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form0", u"Count", -1), 2);
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form1", u"Count", -1), 0);
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form0", u"PixelsPerInch", 0), 144);
    EXPECT_TRUE(ini->ReadBool(u"Forms\\Form0", u"ZenMode", false));
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form0", u"PaintBox3Width", 0), 77);
    EXPECT_EQ(ini->ReadString(u"Forms\\Form0\\Editor1", u"FileName", {}), u"changed.txt");
    EXPECT_FALSE(ini->ValueExists(u"Forms\\Form0\\Editor1", u"TempFileName"));
    EXPECT_FALSE(ini->ValueExists(u"Forms\\Form0\\Editor1", u"Position"));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "settings" / "Workspace"));
    EXPECT_FALSE(Space.StoredText(3));

    // Keeping it: every document is written; the modified ones with their text, caret and marks.
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    ini = Ini();
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form0", u"Count", -1), 3);
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form1", u"Count", -1), 1);
    EXPECT_EQ(ini->ReadString(u"Forms\\Form0\\Editor0", u"FileName", {}), u"plain.txt");
    EXPECT_FALSE(ini->ValueExists(u"Forms\\Form0\\Editor0", u"TempFileName"));
    EXPECT_EQ(ini->ReadString(u"Forms\\Form0\\Editor1", u"FileName", {}), u"");
    EXPECT_EQ(ini->ReadString(u"Forms\\Form0\\Editor1", u"ModeName", {}), u"C++");
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form0\\Editor1", u"Position", -1), 5);
    EXPECT_EQ(ini->ReadInteger(u"Forms\\Form0\\Editor1\\Marks", u"Mark1", -1), 4);
    EXPECT_FALSE(ini->ValueExists(u"Forms\\Form0\\Editor1", u"FileDate")) << "untitled: no file date";
    const String temp = ini->ReadString(u"Forms\\Form0\\Editor1", u"TempFileName", {});
    EXPECT_EQ(temp.substr(0, 2), u"..") << "relative to the program's folder";
    EXPECT_EQ(ReadAll(std::filesystem::path(Space.ResolveName(temp).c_str())), "untitled text");
    EXPECT_FALSE(ini->ReadString(u"Forms\\Form0\\Editor2", u"UndoFileName", {}).empty());
    EXPECT_TRUE(Space.StoredText(2));
    EXPECT_TRUE(Space.StoredText(3));
    EXPECT_FALSE(Space.StoredText(1)) << "unmodified: nothing to store";
    EXPECT_EQ(SideFiles().size(), 6u);
}

// Saving again erases the earlier sections; the side files it no longer names go, and only ours.
TEST_F(WorkspaceTest, ASaveSweepsOnlyItsOwnStaleSideFiles)
{
    Add(0, {}, true);
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    const auto first = SideFiles();
    ASSERT_EQ(first.size(), 2u);
    Folder.Write("settings/Workspace/notes.txt", "mine");
    Folder.Write("other/vetAAAA.tmp", "outside");

    Windows.Windows[0][0].State.Modified = false;
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    auto ini = Ini();
    EXPECT_FALSE(ini->SectionExists(u"Forms\\Form0\\Editor0\\Marks"));
    const auto after = SideFiles();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(ExtractFileName(after[0]), u"notes.txt");
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() / "other" / "vetAAAA.tmp"));
}

// When only the history cannot be written the text still comes back (without its history).
TEST_F(WorkspaceTest, AFailedHistoryKeepsTheTextAndItsKeys)
{
    Add(0, {}, true).FailUndo = true;
    Add(0, {}, true).FailText = true;
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    auto ini = Ini();
    const String temp = ini->ReadString(u"Forms\\Form0\\Editor0", u"TempFileName", {});
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(FileExistsSafe(Space.ResolveName(temp)));
    EXPECT_FALSE(ini->ValueExists(u"Forms\\Form0\\Editor0", u"UndoFileName"));
    EXPECT_TRUE(ini->ValueExists(u"Forms\\Form0\\Editor0", u"Position"));
    EXPECT_TRUE(Space.StoredText(1));
    // A text that could not be saved is not stored: that document keeps its save question.
    EXPECT_FALSE(ini->ValueExists(u"Forms\\Form0\\Editor1", u"TempFileName"));
    EXPECT_FALSE(Space.StoredText(2));
    EXPECT_EQ(SideFiles().size(), 1u);
}

TEST_F(WorkspaceTest, AWorkspaceThatCannotBeWrittenStoresNothing)
{
    Add(0, {}, true);
    Folder.Write("settings/Workspace", "a file where the folder should be");
    EXPECT_FALSE(Space.Save(Keep, nullptr));
    EXPECT_FALSE(Space.StoredText(1));
}

// Cancelling in the progress window: the document being written and the later ones keep only the
// keys that are always written; their side files go.
TEST_F(WorkspaceTest, CancelKeepsOnlyTheAlwaysWrittenKeys)
{
    Add(0, {}, true).UndoSteps = 3;
    Add(0, {}, true).UndoSteps = 3;
    Add(1, InProgram("later.txt"), true);
    FakeProgress progress;
    progress.Step = 400;
    int calls = 0;
    progress.OnProcess = [&] {
        if (++calls == 5) // in the second document's history
            Space.Cancel();
    };
    ASSERT_TRUE(Space.Save(Keep, &progress));
    auto ini = Ini();
    EXPECT_TRUE(ini->ValueExists(u"Forms\\Form0\\Editor0", u"TempFileName"));
    EXPECT_TRUE(Space.StoredText(1));
    for (const char16_t* section : {u"Forms\\Form0\\Editor1", u"Forms\\Form1\\Editor0"}) {
        EXPECT_TRUE(ini->ValueExists(section, u"ModeName")) << StringToUtf8(section);
        EXPECT_FALSE(ini->ValueExists(section, u"TempFileName")) << StringToUtf8(section);
        EXPECT_FALSE(ini->ValueExists(section, u"Position")) << StringToUtf8(section);
    }
    EXPECT_FALSE(Space.StoredText(2));
    EXPECT_FALSE(Space.StoredText(3));
    EXPECT_EQ(SideFiles().size(), 2u) << "only the first document's";
}

TEST_F(WorkspaceTest, TheProgressWindowShowsOnlyAfterASecond)
{
    Add(0, {}, true).UndoSteps = 4;
    Add(0, {}, true).UndoSteps = 4;
    FakeProgress quick;
    quick.Step = 10;
    ASSERT_TRUE(Space.Save(Keep, &quick));
    EXPECT_EQ(quick.Shows, 0);
    ASSERT_EQ(quick.Messages.size(), 2u);
    EXPECT_EQ(quick.Messages[1], u"2 / 2");
    // The bar steps past the value and back: maximum total, then total - 1.
    ASSERT_GE(quick.Bars.size(), 3u);
    EXPECT_EQ(quick.Bars[0], std::make_pair(400, 1));
    EXPECT_EQ(quick.Bars[1], std::make_pair(400, 0));
    EXPECT_EQ(quick.Bars[2], std::make_pair(399, 0));

    FakeProgress slow;
    slow.Step = 600;
    ASSERT_TRUE(Space.Save(Keep, &slow));
    EXPECT_EQ(slow.Shows, 1);
}

TEST_F(WorkspaceTest, NamesAreRelativeToTheProgramWithoutTheCurrentFolder)
{
    const String current = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(Settings));
    EXPECT_EQ(Space.StoredName(InProgram("a.txt")), u"a.txt");
    EXPECT_EQ(Space.ResolveName(u"a.txt"), InProgram("a.txt"));
    EXPECT_EQ(Space.ResolveName(Space.StoredName(Elsewhere("b.txt"))), Elsewhere("b.txt"));
    EXPECT_EQ(GetCurrentDir(), Settings) << "the current folder is left alone";
    ASSERT_TRUE(SetCurrentDir(current));
#ifdef _WIN32
    EXPECT_EQ(Space.StoredName(u"Q:\\x\\y.txt"), u"Q:\\x\\y.txt") << "another drive stays absolute";
#endif
}

TEST_F(WorkspaceTest, RestoreBringsBackWindowsDocumentsAndTextAndLeavesTheSideFilesToTheDocuments)
{
    Folder.Write("prog/two.txt", "on disk");
    Add(0, InProgram("one.txt"), false).State.Active = false;
    FakeDocument& changed = Add(0, InProgram("two.txt"), true, u"two unsaved");
    changed.State.Active = true;
    Add(1, {}, true, u"scratch");
    TWorkspaceWindow w;
    w.Left = -32000, w.Top = -32000, w.Maximized = true;
    TWorkspaceWindow normal;
    normal.Left = 40, normal.Top = 50, normal.Width = 600, normal.Height = 400, normal.PixelsPerInch = 120;
    Windows.Placements = {normal, w};
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    ASSERT_EQ(SideFiles().size(), 4u);

    Space.Restore(Keep);
    ASSERT_EQ(Windows.Opens.size(), 3u);
    EXPECT_EQ(Windows.Opens[0].State.FileName, InProgram("one.txt"));
    EXPECT_TRUE(Windows.Opens[0].TextFile.empty());
    EXPECT_EQ(Windows.Opens[1].State.ModeName, u"C++") << "the mode travels as the mode";
    EXPECT_FALSE(Windows.Opens[1].TextFile.empty());
    EXPECT_FALSE(Windows.Opens[1].UndoFile.empty());
    EXPECT_GT(Windows.Opens[1].FileDate, 0.0);
    EXPECT_EQ(Windows.Opens[0].Window, Windows.Opens[1].Window);
    EXPECT_NE(Windows.Opens[2].Window, Windows.Opens[0].Window);
    EXPECT_EQ(SideFiles().size(), 4u) << "deleted only once the documents are saved or closed";
    ASSERT_EQ(Windows.Kept.size(), 2u);
    EXPECT_EQ(Windows.Kept.at(2), (std::vector<String>{Windows.Opens[1].TextFile, Windows.Opens[1].UndoFile}));
    EXPECT_EQ(Windows.Kept.count(1), 0u) << "a document read from its own file keeps nothing";
    // The restored text gets caret, vertical writing and marks.
    const auto& applied = Windows.Applied.at(2);
    EXPECT_TRUE(applied.second);
    EXPECT_EQ(applied.first.Encoding, 3);
    EXPECT_EQ(applied.first.Position, 5);
    EXPECT_TRUE(applied.first.Vertical);
    EXPECT_EQ(applied.first.Marks, (std::vector<int32_t>{1, 4}));
    EXPECT_FALSE(Windows.Applied.at(1).second);
    ASSERT_EQ(Windows.Finishes.size(), 2u);
    EXPECT_TRUE(Windows.Finishes[0].Placement);
    EXPECT_EQ(Windows.Finishes[0].State.PixelsPerInch, 120);
    EXPECT_EQ(Windows.Finishes[0].Active, 2);
    EXPECT_FALSE(Windows.Finishes[1].Placement) << "a minimised window keeps its default placement";
    EXPECT_TRUE(Windows.Finishes[1].State.Maximized);
}

// Until the next save a restored text lives only in memory: a run that ends without one (a crash, a
// power cut) leaves the workspace file and its side files as they were, and the next start brings the
// same text back. The next save replaces them: the old side files go and the documents forget them.
TEST_F(WorkspaceTest, ARunEndingWithoutASaveFindsTheRestoredTextAgain)
{
    Add(0, {}, true, u"scratch text");
    Add(0, InProgram("two.txt"), true, u"two unsaved");
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    const auto saved = SideFiles();
    ASSERT_EQ(saved.size(), 4u);
    Space.Restore(Keep);
    ASSERT_EQ(Windows.Kept.size(), 2u);

    // The next start, the first run having ended without a save.
    FakeWindows next;
    TWorkspace nextSpace(next, Program, Settings);
    nextSpace.Restore(Keep);
    ASSERT_EQ(next.Opens.size(), 2u);
    EXPECT_EQ(ReadAll(std::filesystem::path(next.Opens[0].TextFile.c_str())), "scratch text");
    EXPECT_EQ(ReadAll(std::filesystem::path(next.Opens[1].TextFile.c_str())), "two unsaved");
    EXPECT_EQ(SideFiles(), saved);

    ASSERT_TRUE(Space.Save(Keep, nullptr));
    EXPECT_EQ(Windows.Replaced, 2);
    EXPECT_TRUE(Windows.Kept.empty());
    const auto replaced = SideFiles();
    EXPECT_EQ(replaced.size(), 4u);
    for (const String& old : saved)
        EXPECT_EQ(std::count(replaced.begin(), replaced.end(), old), 0) << "replaced by the save's own";
}

// A document saved after the restore deletes its side files, but the workspace file still names them
// with the date of the file they were kept against until the next save of the workspace. When that
// save never comes (a crash), the next start reads the document from its own, newer file: the old
// date must not come with it, or the document takes its file for changed by another program (it asks
// to reload and its auto-save goes elsewhere than the file).
TEST_F(WorkspaceTest, ADocumentReadFromItsOwnFileGetsNoDateFromTheWorkspace)
{
    Folder.Write("prog/two.txt", "on disk");
    Add(0, InProgram("two.txt"), true, u"two unsaved");
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    ASSERT_GT(Ini()->ReadFloat(u"Forms\\Form0\\Editor0", u"FileDate", 0), 0.0);
    for (const String& side : SideFiles())
        std::filesystem::remove(std::filesystem::path(side.c_str()));

    Space.Restore(Keep);
    ASSERT_EQ(Windows.Opens.size(), 1u);
    EXPECT_TRUE(Windows.Opens[0].TextFile.empty());
    EXPECT_EQ(Windows.Opens[0].FileDate, 0.0) << "the document reads its file's own date";
}

// A document that does not come back keeps its side files for a later try.
// Counts come from the file and are believed only as far as its sections go: a hostile count opens
// no documents beyond the sections there (it used to open untitled ones without end), and a document
// number without its section opens nothing.
TEST_F(WorkspaceTest, CountsAreClampedToTheSectionsTheFileHolds)
{
    const auto path = Folder.Write("settings/Workspace.ini",
                                   "[Forms]\r\nCount=2147483647\r\n"
                                   "[Forms\\Form0]\r\nCount=2147483647\r\nLeft=10\r\n"
                                   "[Forms\\Form0\\Editor0]\r\nFileName=\r\nModeName=Text\r\n"
                                   "[Forms\\Form0\\Editor2]\r\nFileName=\r\nModeName=C++\r\n"
                                   "[Forms\\Form1]\r\nCount=-5\r\n"
                                   "[Forms\\Form1\\Editor0]\r\nFileName=\r\n"
                                   "[Forms\\Form7]\r\nCount=1\r\n"
                                   "[Forms\\Form7\\Editor0]\r\nFileName=\r\n");
    ASSERT_EQ(Space.FileName(), std::filesystem::path(path).make_preferred().u16string());
    Space.Restore(NoKeep);
    // Window 0 holds two editor sections, 0 and 2: numbers 0 and 1 are read, and 1 has no section.
    // Window 1 has a negative count; window 7 lies past the three windows the file holds.
    ASSERT_EQ(Windows.Opens.size(), 1u);
    EXPECT_EQ(Windows.Opens[0].State.ModeName, u"Text");
    EXPECT_EQ(Windows.Finishes.size(), 1u);
}

TEST_F(WorkspaceTest, RestoreKeepsTheSideFilesOfDocumentsThatDidNotComeBack)
{
    Add(0, InProgram("refused.txt"), true);
    Add(0, InProgram("unopened.txt"), true);
    Add(1, InProgram("unheld.txt"), true);
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    const auto before = SideFiles();
    ASSERT_EQ(before.size(), 6u);
    Windows.Refused = {InProgram("refused.txt")};
    Windows.Unopened = {InProgram("unopened.txt")};
    Windows.HoldAll = false;
    Space.Restore(Keep);
    // They go aside, out of the next save's reach.
    const auto aside = Folder.Path() / "settings" / "Workspace" / "Unrestored";
    for (const String& path : before)
        EXPECT_TRUE(std::filesystem::exists(aside / std::filesystem::path(path.c_str()).filename()))
            << StringToUtf8(path);
    ASSERT_EQ(Windows.Finishes.size(), 1u) << "a window none of whose documents opened is not made";
    ASSERT_EQ(Windows.Applied.size(), 1u);
    EXPECT_FALSE(Windows.Applied.begin()->second.second) << "text it does not hold is not taken as restored";
}

// What raises while the workspace comes back is told to the user, not dropped in silence, and what
// comes after it still comes back.
TEST_F(WorkspaceTest, RestoreReportsWhatRaisesAndGoesOn)
{
    Add(0, InProgram("first.txt"), false);
    Add(0, InProgram("broken.txt"), false);
    Add(0, InProgram("last.txt"), false);
    Add(1, InProgram("other.txt"), false);
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    Windows.Raising = {InProgram("broken.txt")};
    Windows.FinishRaises = true;
    Space.Restore(Keep);
    EXPECT_EQ(Windows.RestoreErrors, (std::vector<std::string>{"cannot make the editor", "cannot show the window",
                                                               "cannot show the window"}));
    ASSERT_EQ(Windows.Opens.size(), 3u);
    EXPECT_EQ(Windows.Opens[1].State.FileName, InProgram("last.txt"));
    EXPECT_EQ(Windows.Finishes.size(), 2u) << "a window that raised does not stop the next";
}

// The workspace file is plain text: names it gives outside the folder "Workspace" are neither read
// nor deleted, and a history without its text is not laid over the file's own.
TEST_F(WorkspaceTest, SideFileNamesOutsideTheWorkspaceFolderAreIgnored)
{
    const auto outside = Folder.Write("other/vet1.tmp", "not ours");
    const auto outsideUndo = Folder.Write("other/veu1.tmp", "not ours");
    const auto wrongPrefix = Folder.Write("settings/Workspace/abc1.tmp", "not ours");
    const auto lonelyUndo = Folder.Write("settings/Workspace/veu2.tmp", "history");
    {
        TMemIniFile ini(Space.FileName());
        ini.WriteInteger(u"Forms", u"Count", 1);
        ini.WriteInteger(u"Forms\\Form0", u"Count", 3);
        ini.WriteString(u"Forms\\Form0\\Editor0", u"TempFileName", String(outside.u16string()));
        ini.WriteString(u"Forms\\Form0\\Editor0", u"UndoFileName", u"..\\other\\veu1.tmp");
        ini.WriteString(u"Forms\\Form0\\Editor1", u"TempFileName", String(wrongPrefix.u16string()));
        ini.WriteString(u"Forms\\Form0\\Editor2", u"TempFileName", u"..\\settings\\Workspace\\vet9.tmp");
        ini.WriteString(u"Forms\\Form0\\Editor2", u"UndoFileName", String(lonelyUndo.u16string()));
        ASSERT_TRUE(ini.UpdateFile());
    }
    Space.Restore(Keep);
    ASSERT_EQ(Windows.Opens.size(), 3u);
    for (const OpenCall& call : Windows.Opens) {
        EXPECT_TRUE(call.TextFile.empty());
        EXPECT_TRUE(call.UndoFile.empty());
    }
    for (const auto& path : {outside, outsideUndo, wrongPrefix})
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    // A history nothing took is ours but no document's: it goes aside with the others.
    EXPECT_TRUE(std::filesystem::exists(lonelyUndo.parent_path() / "Unrestored" / lonelyUndo.filename()));
    EXPECT_TRUE(Space.ResolveSideFile(String(lonelyUndo.u16string()), u"veu").size() > 0);
    EXPECT_TRUE(Space.ResolveSideFile(String(lonelyUndo.u16string()), u"vet").empty());
}

// The unsaved text of a document that does not come back at the next start, however it fails, is not
// deleted by the save that follows: it goes aside into a folder the user is told of once. A document
// that does come back keeps its side files where they were.
TEST_F(WorkspaceTest, UnsavedTextOfADocumentThatDoesNotComeBackOutlivesTheNextSave)
{
    const struct {
        const char* Name;
        std::function<void(FakeWindows&, const String& lost)> Arrange;
        bool BothAside;       // the document that comes back lost its text too
        bool TruncateFile;    // the workspace file lacks the lost document's section
        size_t Reports;       // what the user is told, the folder last
    } cases[] = {
        {"refused before opening", [](FakeWindows& w, const String& lost) { w.Refused = {lost}; }, false, false, 1},
        {"opened nothing", [](FakeWindows& w, const String& lost) { w.Unopened = {lost}; }, false, false, 1},
        {"opening raised", [](FakeWindows& w, const String& lost) { w.Raising = {lost}; }, false, false, 2},
        {"opened without its text", [](FakeWindows& w, const String&) { w.HoldAll = false; }, true, false, 1},
        {"section missing from the file", [](FakeWindows&, const String&) {}, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Folder.Path() / "settings");
        std::filesystem::create_directories(Folder.Path() / "settings");
        FakeWindows first;
        first.Windows = {{FakeDocument{}, FakeDocument{}}};
        for (intptr_t i = 0; i < 2; ++i) {
            FakeDocument& d = first.Windows[0][i];
            d.State.Id = TDocumentId(i + 1);
            d.State.FileName = InProgram(i == 0 ? "back.txt" : "lost.txt");
            d.State.Modified = true;
            d.Text = i == 0 ? u"comes back" : u"would be lost";
        }
        TWorkspace firstSpace(first, Program, Settings);
        ASSERT_TRUE(firstSpace.Save(Keep, nullptr));
        ASSERT_EQ(SideFiles().size(), 4u);
        if (c.TruncateFile) {
            TMemIniFile ini(Space.FileName());
            ini.EraseSection(u"Forms\\Form0\\Editor1");
            ASSERT_TRUE(ini.UpdateFile());
        }

        FakeWindows next;
        c.Arrange(next, InProgram("lost.txt"));
        TWorkspace nextSpace(next, Program, Settings);
        nextSpace.Restore(Keep);
        EXPECT_EQ(next.RestoreErrors.size(), c.Reports);
        if (!next.RestoreErrors.empty()) {
            EXPECT_NE(next.RestoreErrors.back().find("Workspace" + std::string(1, char(PathDelim)) + "Unrestored"),
                      std::string::npos)
                << "the user learns where the text is";
        }
        if (!c.BothAside) {
            ASSERT_EQ(next.Kept.size(), 1u);
            for (const String& path : next.Kept.begin()->second)
                EXPECT_TRUE(FileExistsSafe(path)) << "a restored document keeps its side files in place: "
                                                  << StringToUtf8(path);
        }

        // The next save names none of the old side files.
        ASSERT_TRUE(nextSpace.Save(Keep, nullptr));
        const auto aside = Folder.Path() / "settings" / "Workspace" / "Unrestored";
        std::vector<std::string> texts;
        if (std::filesystem::exists(aside))
            for (const auto& entry : std::filesystem::directory_iterator(aside))
                if (entry.path().filename().string().rfind("vet", 0) == 0)
                    texts.push_back(ReadAll(entry.path()));
        std::sort(texts.begin(), texts.end());
        const std::vector<std::string> expected =
            c.BothAside ? std::vector<std::string>{"comes back", "would be lost"}
                        : std::vector<std::string>{"would be lost"};
        EXPECT_EQ(texts, expected);
        ASSERT_TRUE(nextSpace.Save(Keep, nullptr));
        EXPECT_TRUE(std::filesystem::exists(aside)) << "later saves leave the folder alone";
    }
}

// A process killed in the middle of a save leaves the folder as it was after the last file operation
// done. Each such folder, taken after every step of a first save (no workspace file yet) and of a later
// one (replacing a restored workspace), brings back at the next start either the old workspace or the
// new one, whole; every side file holding text that no document took goes aside, the user is told, and
// the saves of the next run leave it there. (A first save killed before its workspace file was written
// used to leave texts that the next start ignored and the next save deleted.)
TEST_F(WorkspaceTest, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewWorkspaceAndNoTextLost)
{
    namespace fs = std::filesystem;
    const fs::path settings = Folder.Path() / "settings";
    const auto sorted = [](std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto documents = [&](FakeWindows& windows, std::vector<const char*> texts) {
        windows.Windows = {{}};
        for (size_t i = 0; i < texts.size(); ++i) {
            FakeDocument d;
            d.State.Id = TDocumentId(static_cast<intptr_t>(100 + i));
            d.State.FileName = i == 1 ? InProgram("named.txt") : String();
            d.State.Modified = true;
            d.Text = Utf8ToString(texts[i]);
            windows.Windows[0].push_back(d);
        }
    };
    // The side files of a folder that hold something, by name, with their contents.
    const auto sideFiles = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file() && fs::file_size(entry.path()) > 0)
                    files[entry.path().filename().string()] = ReadAll(entry.path());
        return files;
    };
    const struct {
        const char* Name;
        std::vector<const char*> Old; // the workspace the save replaces (none: a first save)
        std::vector<const char*> New;
    } cases[] = {
        {"first save", {}, {"first text", "second text", "third text"}},
        {"later save", {"old one", "old two"}, {"new one", "new two", "new three"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(settings);
        fs::remove_all(Folder.Path() / "steps");
        fs::create_directories(settings);
        FakeWindows windows;
        TWorkspace space(windows, Program, Settings);
        if (!c.Old.empty()) {
            FakeWindows earlier;
            documents(earlier, c.Old);
            TWorkspace earlierSpace(earlier, Program, Settings);
            ASSERT_TRUE(earlierSpace.Save(Keep, nullptr));
            space.Restore(Keep); // this run's documents hold the old texts
            ASSERT_EQ(windows.Opens.size(), c.Old.size());
        }
        documents(windows, c.New);

        std::vector<fs::path> steps;
        std::string copyError;
        const auto takeStep = [&] {
            const fs::path to = Folder.Path() / "steps" / std::to_string(steps.size());
            try {
                fs::create_directories(to.parent_path());
                fs::copy(settings, to, fs::copy_options::recursive);
            } catch (const std::exception& e) {
                copyError = e.what();
                throw;
            }
            steps.push_back(to);
        };
        space.OnFileStep = takeStep;
        OnReplacementWritten = [&](const String&, const String&) { takeStep(); };
        const bool saved = space.Save(Keep, nullptr);
        OnReplacementWritten = nullptr;
        ASSERT_TRUE(saved) << copyError;
        ASSERT_GE(steps.size(), 6 * c.New.size()) << "made, copied and written, for the text and the history";

        std::vector<std::string> oldTexts(c.Old.begin(), c.Old.end()), newTexts(c.New.begin(), c.New.end());
        for (size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE("killed after step " + std::to_string(k));
            fs::remove_all(settings);
            fs::copy(steps[k], settings, fs::copy_options::recursive);
            const auto lying = sideFiles(settings / "Workspace");

            FakeWindows next;
            TWorkspace nextSpace(next, Program, Settings);
            nextSpace.Restore(Keep);
            std::vector<std::string> restored;
            std::set<std::string> taken;
            for (const OpenCall& open : next.Opens) {
                if (!open.TextFile.empty())
                    restored.push_back(ReadAll(fs::path(open.TextFile.c_str())));
                for (const String& side : {open.TextFile, open.UndoFile})
                    if (!side.empty())
                        taken.insert(fs::path(side.c_str()).filename().string());
            }
            const auto back = sorted(restored);
            EXPECT_TRUE(back == sorted(oldTexts) || back == sorted(newTexts))
                << "a workspace mixed or cut short: " << testing::PrintToString(back);

            std::map<std::string, std::string> untaken;
            for (const auto& [name, contents] : lying)
                if (taken.count(name) == 0)
                    untaken[name] = contents;
            const fs::path aside = settings / "Workspace" / "Unrestored";
            EXPECT_EQ(sideFiles(aside), untaken) << "every text nobody took goes aside, as it was";
            const bool told = std::any_of(next.RestoreErrors.begin(), next.RestoreErrors.end(),
                                          [](const std::string& e) { return e.find("Unrestored") != std::string::npos; });
            EXPECT_EQ(told, !untaken.empty());

            // The next run ends normally, twice: what went aside stays.
            documents(next, {"next run"});
            ASSERT_TRUE(nextSpace.Save(Keep, nullptr));
            ASSERT_TRUE(nextSpace.Save(Keep, nullptr));
            EXPECT_EQ(sideFiles(aside), untaken);
        }
    }
}

// A run that saves without having restored first (a start into the tray, the workspace turned on
// later) finds side files that no workspace file names, left by a killed save: its saves sweep only
// what the run itself made or took, so the text stays for the next start to put aside and tell of.
TEST_F(WorkspaceTest, ASaveWithoutARestoreLeavesSideFilesItDidNotMake)
{
    const auto leftover = Folder.Write("settings/Workspace/vetLEFT.tmp", "text of a killed save");
    Add(0, {}, true, u"this run");
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    Windows.Windows[0][0].Text = u"this run, later";
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    EXPECT_TRUE(std::filesystem::exists(leftover));
    EXPECT_EQ(SideFiles().size(), 3u) << "the leftover and the last save's two";

    FakeWindows next;
    TWorkspace nextSpace(next, Program, Settings);
    nextSpace.Restore(Keep);
    EXPECT_EQ(ReadAll(leftover.parent_path() / "Unrestored" / leftover.filename()), "text of a killed save");
    ASSERT_EQ(next.RestoreErrors.size(), 1u);
    EXPECT_NE(next.RestoreErrors[0].find("Unrestored"), std::string::npos);
}

// A file that is there but cannot be read while the object lives: held without sharing under Windows,
// elsewhere replaced by a link to a file whose reading fails.
class UnreadableFile {
public:
    explicit UnreadableFile(const String& path)
    {
#ifdef _WIN32
        FHandle = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(FHandle, INVALID_HANDLE_VALUE);
#else
        const std::filesystem::path file(path.c_str());
        std::filesystem::remove(file);
        std::filesystem::create_symlink("/proc/self/mem", file);
#endif
    }
    ~UnreadableFile()
    {
#ifdef _WIN32
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
#endif
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

private:
#ifdef _WIN32
    HANDLE FHandle = INVALID_HANDLE_VALUE;
#endif
};

// A workspace file that cannot be read at the next start may still name side files holding the last
// session's unsaved text: the save of that session must not sweep them away. They go aside with the
// file, into a folder the user is told of, and later saves leave that folder alone.
TEST_F(WorkspaceTest, AnUnreadableWorkspaceLosesNoUnsavedTextToTheNextSave)
{
    Add(0, {}, true, u"last session's text");
    ASSERT_TRUE(Space.Save(Keep, nullptr));
    ASSERT_EQ(SideFiles().size(), 2u);

    FakeWindows next;
    TWorkspace nextSpace(next, Program, Settings);
    {
        UnreadableFile unreadable(Space.FileName());
        nextSpace.Restore(Keep);
    }
    EXPECT_TRUE(next.Opens.empty());
    ASSERT_EQ(next.RestoreErrors.size(), 1u);
    const auto aside = Folder.Path() / "settings" / "Workspace" / "Unreadable";
    EXPECT_NE(next.RestoreErrors[0].find("Workspace" + std::string(1, char(PathDelim)) + "Unreadable"), std::string::npos) << "the user learns where they are";

    next.Windows = {{FakeDocument{}}};
    next.Windows[0][0].State.Id = TDocumentId(7);
    next.Windows[0][0].State.Modified = true;
    next.Windows[0][0].Text = u"this session's text";
    ASSERT_TRUE(nextSpace.Save(Keep, nullptr));
    ASSERT_TRUE(nextSpace.Save(Keep, nullptr));

    EXPECT_EQ(SideFiles().size(), 3u) << "the save's own two and the folder set aside";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside / "Workspace.ini")));
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(aside))
        if (entry.path().filename().string().rfind("vet", 0) == 0)
            texts.push_back(ReadAll(entry.path()));
    EXPECT_EQ(texts, (std::vector<std::string>{"last session's text"}));
    auto ini = Ini();
    EXPECT_EQ(ReadAll(std::filesystem::path(
                  Space.ResolveName(ini->ReadString(u"Forms\\Form0\\Editor0", u"TempFileName", {})).c_str())),
              "this session's text");
}

} // namespace
