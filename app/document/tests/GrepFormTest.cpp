// Find and replace in files through a document form in real windows with real files: the results as
// links with their summary, Cancel while listing and while searching, replace with backups, hidden and
// read-only files, the lost-character test, the save question, closing the document mid-run and the
// run's end event.
#include "DocumentFormFixture.h"

#include "app/document/DocumentTexts.h"
#include "app/document/EditorFormSearch.h"
#include "app/document/GrepRules.h"
#include "app/shell/MainState.h"
#include "app/shell/ProgressForm.h"
#include "base/Exception.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/GrepThread.h"
#include "engine/text/NotePadStrings.h"
#include "framework/ActnList.h"
#include "framework/Thread.h"

#include <windows.h>

#undef FindText
#undef ReplaceText

namespace {

class GrepFormTest : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        MainState = &State;
        FindState() = TFindState();
        O.FindMaskText = u"*.txt";
        O.FindDirText = Folder.Name();
        O.FindRecursive = true;
        O.ReplaceBackup = false;
    }
    void TearDown() override
    {
        FindState() = TFindState();
        MainState = nullptr;
        DocumentFormTest::TearDown();
    }
    // Serves the workers' calls until the run's event is set.
    bool WaitRun(HANDLE done, int timeoutMs = 20000)
    {
        const bool ended = PumpUntil(
            [done] {
                CheckSynchronize();
                return ::WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
            },
            timeoutMs);
        Pump();
        return ended;
    }
    String Path(const char* relative) const { return (Folder.Path() / relative).u16string(); }
    std::vector<String> Lines(TEditorForm& doc) const
    {
        std::vector<String> lines;
        const String text = doc.NotePad->GetTextLF();
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        return lines;
    }
    TMainState State;
    TSearchSettings& O = State.Settings.Search;
};

TEST_F(GrepFormTest, ResultsFillTheDocumentAsLinksWithTheirSummary)
{
    File("a.txt", "a cat\r\nno\r\ncat cat\r\n");
    File("sub/b.txt", "dog\ncat\n");
    File("c.log", "cat\n");
    State.Settings.MaxThreads = 4;
    O.FindText = u"cat";
    O.FindDirText = Folder.Name() + u"|" + Path("gone");
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->FindInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    const String a = Path("a.txt"), b = Path("sub\\b.txt");
    EXPECT_EQ(Lines(*doc), (std::vector<String>{MissingFolderLine(Path("gone")), a + u"(1): a cat", a + u"(3): cat cat",
                                                b + u"(2): cat"}))
        << "the missing folder's line stays, then the files in list order, one line per matching line";
    EXPECT_TRUE(doc->NotePad->FileNameLinks());
    EXPECT_TRUE(doc->GrepResult());
    EXPECT_EQ(doc->GrepFindText(), u"cat");
    EXPECT_FALSE(doc->NotePad->Modified());
    EXPECT_FALSE(doc->NotePad->Strings().CanUndo()) << "the preview's insertions are no undo steps";
    EXPECT_EQ(doc->StatusMessage(), FindInFilesSummary(3, 2)) << "matching lines, not matches, over files searched";
    EXPECT_FALSE(doc->GrepRunning());
    ::CloseHandle(done);

    // A file opened into the results makes them no results: nothing of the search that made them stays.
    const String opened = File("opened.log", "plain\n");
    doc->OpenFile(opened, feNone, {}, 0, {}, {});
    EXPECT_EQ(doc->FileName(), opened);
    EXPECT_FALSE(doc->GrepResult());
    EXPECT_EQ(doc->GrepFindText(), u"");
    EXPECT_EQ(doc->GrepFileMask(), u"");
    EXPECT_EQ(doc->GrepFolder(), u"");
}

// The workers measure each result line with the view's widths as they write it: the joined results
// are laid out from those lines, without a pass that reads them all again for their widths.
TEST_F(GrepFormTest, ResultsAreLaidOutFromTheLinesTheWorkersMeasured)
{
    const int32_t saved = LayoutLinesPerThread;
    LayoutLinesPerThread = 2; // a few lines count as a large text, laid out in parts
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "a cat " + std::to_string(i) + "\r\n";
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        File(name, text);
    State.Settings.MaxThreads = 4;
    O.FindText = u"cat";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    const int before = KnownLineLayouts();
    HANDLE done = doc->FindInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    ::CloseHandle(done);
    LayoutLinesPerThread = saved;
    EXPECT_EQ(KnownLineLayouts(), before + 1);
    const std::vector<String> lines = Lines(*doc);
    ASSERT_EQ(lines.size(), 80u);
    for (size_t k = 0; k < lines.size(); ++k) {
        const String line = Utf8ToString(std::to_string(k % 20 + 1) + "): a cat " + std::to_string(k % 20));
        EXPECT_TRUE(lines[k].ends_with(u"(" + line)) << StringToUtf8(lines[k]);
    }
    EXPECT_EQ(doc->NotePad->Strings().GetCount(), 81) << "one row per result line, and the empty last one";
}

TEST_F(GrepFormTest, NothingToSearchAndUnsavedText)
{
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    O.FindText = u"cat";
    O.FindMaskText.clear();
    EXPECT_EQ(doc->FindInFiles(), nullptr);
    EXPECT_EQ(doc->NotePad->SearchText(), u"cat") << "only the highlight changes";
    EXPECT_TRUE(doc->StatusMessage().empty());

    // Unsaved text gets the save question; Cancel keeps it and searches nothing.
    O.FindMaskText = u"*.txt";
    File("a.txt", "cat\n");
    doc->NotePad->SetText(u"my notes");
    doc->NotePad->SetModified(true);
    Answers = {IDCANCEL};
    EXPECT_EQ(doc->FindInFiles(), nullptr);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], Format(DocumentTexts::SaveChanges, {doc->GetUntitledName()}));
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"my notes");
    // No: the text is given up knowingly.
    Answers = {IDNO};
    HANDLE done = doc->FindInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    EXPECT_EQ(Lines(*doc), std::vector<String>{Path("a.txt") + u"(1): cat"});
    ::CloseHandle(done);
}

// A find in files whose folders are all missing lists no file: the failure lines are its results, put
// in as results are, so the document does not count as changed and closing it asks nothing.
TEST_F(GrepFormTest, AFindThatFindsNoFolderLeavesItsResultsUnchanged)
{
    O.FindText = u"cat";
    O.FindDirText = Path("gone") + u"|" + Path("lost");
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    doc->NotePad->SetText(u"earlier results\n");
    doc->NotePad->SetModified(false);
    EXPECT_EQ(doc->FindInFiles(), nullptr) << "no file, no worker";
    EXPECT_EQ(Lines(*doc), (std::vector<String>{MissingFolderLine(Path("gone")), MissingFolderLine(Path("lost"))}));
    EXPECT_FALSE(doc->NotePad->Modified());
    EXPECT_FALSE(doc->NotePad->Strings().CanUndo());
    EXPECT_EQ(doc->StatusMessage(), FindInFilesSummary(0, 0));
    Answers = {IDCANCEL}; // a question would keep the document
    EXPECT_TRUE(doc->CloseQuery());
    EXPECT_TRUE(Questions.empty()) << "closing asks nothing";
}

TEST_F(GrepFormTest, CancelWhileListingStartsNoWorker)
{
    for (int i = 0; i < 6; ++i)
        File("d" + std::to_string(i) + "/f.txt", "cat\n");
    O.FindText = u"cat";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    // Every entry is a report (the clock jumps); once the listing's progress shows, Cancel is pressed.
    bool cancelled = false;
    DocumentUi().TickCount = [&] {
        if (!cancelled && doc->ProgressForm() && doc->ProgressForm()->Visible()) {
            cancelled = true;
            doc->ProgressForm()->CancelAction->Execute();
        }
        return Clock += 600;
    };
    EXPECT_EQ(doc->FindInFiles(), nullptr) << "no worker, no event";
    EXPECT_FALSE(doc->GrepRunning());
    EXPECT_TRUE(doc->NotePad->GetTextLF().empty());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(doc->StatusMessage().substr(0, 2), u"0 ") << "0 matches in the files listed so far";
    EXPECT_FALSE(doc->ProgressForm()->Visible());
}

TEST_F(GrepFormTest, CancelWhileSearchingKeepsTheResultsSoFar)
{
    constexpr int Files = 1500;
    for (int i = 0; i < Files; ++i)
        File("d" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".txt", "a cat here\n");
    State.Settings.MaxThreads = 1;
    O.FindText = u"cat";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->FindInFiles();
    ASSERT_NE(done, nullptr);
    // The first preview line is in: Cancel.
    ASSERT_TRUE(PumpUntil([&] {
        CheckSynchronize();
        return !doc->NotePad->GetTextLF().empty();
    }));
    doc->ProgressForm()->CancelAction->Execute();
    ASSERT_TRUE(WaitRun(done));
    const auto lines = Lines(*doc);
    EXPECT_GT(lines.size(), 0u);
    EXPECT_LT(lines.size(), static_cast<size_t>(Files)) << "the worker stopped early";
    EXPECT_EQ(doc->StatusMessage(), FindInFilesSummary(static_cast<int>(lines.size()), Files));
    for (const String& line : lines)
        EXPECT_NE(line.find(u"(1): a cat here"), String::npos);
    ::CloseHandle(done);
}

TEST_F(GrepFormTest, ClosingTheDocumentMidRunEndsTheWorkersAndTheEventStaysValid)
{
    for (int i = 0; i < 400; ++i)
        File("f" + std::to_string(i) + ".txt", "cat\n");
    O.FindText = u"cat";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->FindInFiles();
    ASSERT_NE(done, nullptr);
    doc->BeforeDestruction();
    Root.FreeComponent(doc);
    EXPECT_EQ(::WaitForSingleObject(done, 5000), WAIT_OBJECT_0) << "the run's end is told to the holder";
    ::CloseHandle(done);
}

TEST_F(GrepFormTest, ReplaceSavesWithBackupsAndKeepsOrWarnsForAttributes)
{
    const String plain = File("plain.txt", "cat\r\n");
    File("plain.txt.~1~", "older");
    const String hidden = File("hidden.txt", "a cat\n");
    const String readOnly = File("ro.txt", "cat\n");
    const String western = File("w.txt", "cat\n");
    ASSERT_EQ(FileSetAttr(hidden, faHidden), 0);
    ASSERT_EQ(FileSetAttr(readOnly, faReadOnly), 0);
    O.FindMaskText = u"plain.txt;hidden.txt;ro.txt";
    O.FindText = u"cat";
    O.ReplaceText = u"dog";
    O.ReplaceBackup = true;
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->ReplaceInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    ::CloseHandle(done);
    EXPECT_EQ(ReadAll(Folder.Path() / "plain.txt"), "dog\r\n") << "the file's own line ending";
    EXPECT_EQ(ReadAll(Folder.Path() / "plain.txt.~2~"), "cat\r\n") << "the first free numbered backup";
    EXPECT_EQ(ReadAll(Folder.Path() / "plain.txt.~1~"), "older");
    EXPECT_EQ(ReadAll(Folder.Path() / "hidden.txt"), "a dog\n");
    EXPECT_NE(FileGetAttr(hidden) & faHidden, 0) << "a hidden file keeps its attributes";
    EXPECT_EQ(ReadAll(Folder.Path() / "ro.txt"), "cat\n") << "a read-only file stays intact";
    EXPECT_NE(std::find(Questions.begin(), Questions.end(), Format(DocumentTexts::FileAccessFailed, {readOnly})),
              Questions.end())
        << "the warning names the read-only file";
    EXPECT_TRUE(doc->NotePad->GetTextLF().empty()) << "replace writes no results";
    EXPECT_EQ(doc->StatusMessage(), ReplaceInFilesSummary(3, 3));

    // A replacement the file's encoding cannot hold leaves the file as it was.
    Questions.clear();
    O.FindMaskText = u"w.txt";
    O.ReplaceText = u"猫";
    O.ReplaceBackup = false;
    State.FindInFilesEncoding = feWesternEuropean;
    done = doc->ReplaceInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    ::CloseHandle(done);
    EXPECT_EQ(ReadAll(Folder.Path() / "w.txt"), "cat\n");
    EXPECT_EQ(Questions, std::vector<String>{Format(DocumentTexts::ReplaceWouldLoseCharacters, {western})});
    FileSetAttr(readOnly, 0);
    FileSetAttr(hidden, 0);
}

// The "ReplaceStrict" setting picks how replace in files works through a file: in place, so that a
// match anchored at the line start sees the earlier replacement (the setting's start value), or in
// one pass over the text as read.
TEST_F(GrepFormTest, ReplaceFollowsTheStrictSetting)
{
    ASSERT_TRUE(O.ReplaceStrict) << "on by default";
    const struct {
        bool strict;
        const char* expected;
    } cases[] = {{true, "b"}, {false, "ab"}};
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strict ? "strict" : "single pass");
        File("a.txt", "aab");
        O.FindMaskText = u"a.txt";
        O.FindText = u"^a";
        O.FindRegEx = true;
        O.ReplaceText = String();
        O.ReplaceStrict = c.strict;
        HANDLE done = doc->ReplaceInFiles();
        ASSERT_NE(done, nullptr);
        ASSERT_TRUE(WaitRun(done));
        ::CloseHandle(done);
        EXPECT_EQ(ReadAll(Folder.Path() / "a.txt"), c.expected);
    }
}

// Replace in files never rewrites a file whose bytes did not decode: written back, every such byte
// would become the character shown for it, far from the match. The file is named in a warning.
TEST_F(GrepFormTest, ReplaceLeavesAFileWithBytesThatDoNotDecodeAndNamesIt)
{
    const std::string flawed = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E cat \xE6\x97\xA5\xE6\x9C\xAC \xFF end\n";
    const String bad = File("bad.txt", flawed);
    File("good.txt", "a cat\n");
    O.FindText = u"cat";
    O.ReplaceText = u"dog";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->ReplaceInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    ::CloseHandle(done);
    EXPECT_EQ(ReadAll(Folder.Path() / "bad.txt"), flawed);
    EXPECT_EQ(ReadAll(Folder.Path() / "good.txt"), "a dog\n");
    EXPECT_EQ(Questions, std::vector<String>{Format(DocumentTexts::ReplaceWouldLoseBytes, {bad})});
    EXPECT_EQ(doc->StatusMessage(), ReplaceInFilesSummary(1, 2)) << "the file left alone is not counted";
}

// A long line makes "(\\w+\\s?)+;" give up under the engine's step limit. A find names the file and
// the line in its results and counts the file in its summary; a replace leaves that file whole, names
// it in a box and counts it; the other file of the run is searched and replaced as usual.
TEST_F(GrepFormTest, AFileWhoseRegExGaveUpIsToldAndNotWritten)
{
    std::string text = "int a = 1;\r\nint b = 2;\r\nint c = 3;\r\n";
    for (int i = 0; i < 5000; ++i)
        text += "ab ";
    text += "\r\nint d = 4;\r\nint e = 5;\r\nint f = 6;\r\n";
    const String stopped = File("a.txt", text);
    const String other = File("b.txt", "x = 1;\n");
    State.Settings.MaxThreads = 1;
    O.FindText = u"(\\w+\\s?)+;";
    O.FindRegEx = true;
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->FindInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    ::CloseHandle(done);
    EXPECT_EQ(Lines(*doc), (std::vector<String>{stopped + u"(1): int a = 1;", stopped + u"(2): int b = 2;",
                                                stopped + u"(3): int c = 3;",
                                                stopped + u"(4): " + String(GrepFindStoppedText),
                                                other + u"(1): x = 1;"}));
    EXPECT_EQ(doc->StatusMessage(), FindInFilesSummary(4, 2, 1));
    EXPECT_TRUE(Questions.empty()) << "the results say it";

    O.ReplaceText = u"X";
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "single pass");
        O.ReplaceStrict = strict;
        File("b.txt", "x = 1;\n");
        Questions.clear();
        done = doc->ReplaceInFiles();
        ASSERT_NE(done, nullptr);
        ASSERT_TRUE(WaitRun(done));
        ::CloseHandle(done);
        EXPECT_TRUE(ReadAll(Folder.Path() / "a.txt") == text) << "not a byte changed";
        EXPECT_EQ(ReadAll(Folder.Path() / "b.txt"), "x = X\n");
        EXPECT_EQ(Questions, std::vector<String>{ReplaceStoppedMessage({stopped + u"(4): " +
                                                                         String(GrepReplaceStoppedText)})});
        EXPECT_EQ(doc->StatusMessage(), ReplaceInFilesSummary(1, 2, 1));
    }
}

// Workers of a replace that fail at once (here every save raises an error) each write the line of
// their failure to results of their own, not into one object together; the failures are shown, as a
// replace has no results document, and no file counts as changed.
TEST_F(GrepFormTest, ReplaceWorkersThatFailSayWhyAndCountNoFile)
{
    std::vector<String> files;
    for (int i = 0; i < 8; ++i)
        files.push_back(File("f" + std::to_string(i) + ".txt", "cat\n"));
    const auto savedSave = DocumentUi().SaveReplacedFile;
    DocumentUi().SaveReplacedFile = [](const String&, StringView, TFileEncoding) -> bool {
        throw Exception(u"disk gone");
    };
    State.Settings.MaxThreads = 4;
    O.FindText = u"cat";
    O.ReplaceText = u"dog";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    for (int round = 0; round < 5; ++round) {
        Questions.clear();
        HANDLE done = doc->ReplaceInFiles();
        ASSERT_NE(done, nullptr);
        ASSERT_TRUE(WaitRun(done));
        ::CloseHandle(done);
        // Each of the four workers fails at the first of its two files.
        EXPECT_EQ(Questions, std::vector<String>(4, String(GrepWorkerFailedText) + u"disk gone ***"));
        EXPECT_EQ(doc->StatusMessage(), ReplaceInFilesSummary(0, 8));
    }
    DocumentUi().SaveReplacedFile = savedSave;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ReadAll(Folder.Path() / ("f" + std::to_string(i) + ".txt")), "cat\n");
}

TEST_F(GrepFormTest, AFailedRetryPutsTheAttributesBack)
{
    // Both saves of the file fail (as when another program holds it): the attributes cleared for the
    // retry come back.
    const String locked = File("locked.txt", "cat\n");
    ASSERT_EQ(FileSetAttr(locked, faHidden | faArchive), 0);
    const int before = FileGetAttr(locked);
    std::vector<int> attributesAtSave;
    DocumentUi().SaveReplacedFile = [&](const String& fileName, StringView, TFileEncoding) {
        attributesAtSave.push_back(FileGetAttr(fileName));
        return false;
    };
    O.FindText = u"cat";
    O.ReplaceText = u"dog";
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    HANDLE done = doc->ReplaceInFiles();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(WaitRun(done));
    ::CloseHandle(done);
    EXPECT_EQ(attributesAtSave.size(), 2u) << "saved, then retried with the attributes cleared";
    EXPECT_EQ(Questions, std::vector<String>{Format(DocumentTexts::FileAccessFailed, {locked})});
    EXPECT_EQ(ReadAll(Folder.Path() / "locked.txt"), "cat\n");
    EXPECT_EQ(FileGetAttr(locked), before) << "the attributes are back after the failed retry";
    FileSetAttr(locked, 0);
}

} // namespace
