// Saving when something outside goes wrong: a file another program changed, a backup that cannot be
// made, a write that fails while the file is locked, an auto-save that cannot write.
#include "DocumentFormFixture.h"

#include "app/document/DocumentFiles.h"
#include "app/document/DocumentTexts.h"
#include "app/settings/ProgramSettings.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "framework/Timer.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <utility>

namespace {

using SavingFaultsTest = DocumentFormTest;

// Another program's write: new contents, and the time the document remembers moved by seconds
// (0: the time is put back to what it was, as a write within the time's resolution looks).
void WriteOutside(const String& fileName, std::string_view bytes, int seconds)
{
    TDateTime before = 0;
    ASSERT_TRUE(FileAge(fileName, before));
    ASSERT_TRUE(ReplaceFileContents(fileName, bytes));
    ASSERT_TRUE(FileSetDate(fileName, before + seconds / 86400.0));
}

bool StartsWith(const String& text, const char16_t* prefix) { return text.rfind(prefix, 0) == 0; }

String StatusText(FakeWindow& window) { return window.Status->Panels()[0].Text(); }

TEST_F(SavingFaultsTest, AFileChangedOutsideBetweenTwoAutoSavesGoesToTheAutoSaveFolder)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = false; // save in place
    const String name = File("outside.txt", "v1");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"a");
    doc->VMAutoSave();
    ASSERT_EQ(FileBytes(name), "av1") << "the first auto-save writes the file itself";
    EXPECT_FALSE(doc->NotePad->Modified());

    // Changed by another program, in time and size, and in size only within the time's resolution.
    for (const int seconds : {3, 0}) {
        const std::string theirs = seconds ? "theirs" : "theirs, longer";
        WriteOutside(name, theirs, seconds);
        doc->NotePad->InsertText(u"b");
        doc->VMAutoSave();
        EXPECT_EQ(FileBytes(name), theirs) << seconds << ": the other program's text stays";
        ASSERT_FALSE(doc->AutoSaveFileName().empty()) << seconds;
        EXPECT_EQ(FileBytes(doc->AutoSaveFileName()), seconds ? "abv1" : "abbv1") << seconds;
        EXPECT_TRUE(doc->NotePad->Modified()) << seconds;
        EXPECT_TRUE(Questions.empty()) << seconds << ": a timer never asks";
    }

    // Saving by hand asks with the change question's words; No writes nothing, Yes overwrites.
    Answers = {IDNO};
    EXPECT_FALSE(doc->Save(false));
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], Format(DocumentTexts::OverwriteChanged, {name}));
    EXPECT_EQ(FileBytes(name), "theirs, longer");
    EXPECT_TRUE(doc->NotePad->Modified());
    Answers = {IDYES};
    EXPECT_TRUE(doc->Save(false));
    EXPECT_EQ(FileBytes(name), "abbv1");
    // Written by the document itself: the next save asks nothing.
    doc->NotePad->InsertText(u"c");
    EXPECT_TRUE(doc->Save(false));
    EXPECT_EQ(Questions.size(), 2u);
}

// No to the reload question stops the questions at activation only: a save still sees a change made
// on disk after the answer (not the one declined), and so does the later of two saves of one file.
TEST_F(SavingFaultsTest, AfterNoToTheReloadQuestionASaveStillAsksAboutLaterChanges)
{
    Options().CheckFileChanged = 1;
    const String name = File("declined.txt", "v1");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"mine ");
    WriteOutside(name, "v1 theirs", 3);
    Answers = {IDNO};
    doc->VMFileChanged();
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0].find(u"外部でファイルが変更されています。"), 0u);
    WriteOutside(name, "v1 theirs again", 6);
    doc->VMFileChanged();
    EXPECT_EQ(Questions.size(), 1u) << "activation asks no more after No";

    Answers = {IDNO};
    EXPECT_FALSE(doc->Save(false)) << "the change after the answer was overwritten unasked";
    ASSERT_EQ(Questions.size(), 2u);
    EXPECT_EQ(Questions[1], Format(DocumentTexts::OverwriteChanged, {name}));
    EXPECT_EQ(FileBytes(name), "v1 theirs again");
    Answers = {IDYES};
    EXPECT_TRUE(doc->Save(false));
    EXPECT_EQ(FileBytes(name), "mine v1");
    EXPECT_EQ(doc->FileDate(), 0.0) << "still no questions at activation";
    doc->NotePad->InsertText(u"+");
    EXPECT_TRUE(doc->Save(false)) << "its own write is no change";
    EXPECT_EQ(Questions.size(), 3u);

    // Another instance's document of the file saves: the declined document's next save asks.
    TEditorForm* other = OpenAsAnotherInstance(name);
    ASSERT_NE(other, doc);
    other->NotePad->InsertText(u"other's ");
    EXPECT_TRUE(other->Save(false));
    doc->NotePad->InsertText(u"-");
    Answers = {IDNO};
    EXPECT_FALSE(doc->Save(false)) << "the other instance's save was overwritten unasked";
    ASSERT_EQ(Questions.size(), 4u);
    EXPECT_EQ(Questions[3], Format(DocumentTexts::OverwriteChanged, {name}));
    EXPECT_EQ(FileBytes(name), "other's mine +v1");
}

// The identity of the file behind a handle: volume and index.
std::pair<DWORD, uint64_t> FileIdentity(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return {0, 0};
    return {info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

std::pair<DWORD, uint64_t> FileIdentity(const String& fileName)
{
    const HANDLE h = ::CreateFileW(WStr(fileName), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {0, 0};
    const auto id = FileIdentity(h);
    ::CloseHandle(h);
    return id;
}

// The writes into one file stop half-way with a full disk; every other write goes through.
std::pair<DWORD, uint64_t> HalfWrittenFile;
int HalfWrite(void* file, const void* data, unsigned long count, unsigned long* written)
{
    if (FileIdentity(static_cast<HANDLE>(file)) != HalfWrittenFile)
        return ::WriteFile(static_cast<HANDLE>(file), data, count, written, nullptr);
    ::WriteFile(static_cast<HANDLE>(file), data, count / 2, written, nullptr);
    ::SetLastError(ERROR_DISK_FULL);
    return 0;
}

// A file of two names is written in place; when both the write and putting the old contents back stop
// half-way, the message names the copy of the old contents. The save does not start the write again:
// that would write over the half-written file once more and name a copy of it instead.
TEST_F(SavingFaultsTest, AWriteInPlaceThatCannotBePutBackIsNotTriedAgainAndNamesTheOldContents)
{
    const std::string old = "the old contents, which must not be lost\r\n";
    const String name = File("linked.txt", old);
    ASSERT_TRUE(::CreateHardLinkW(WStr((Folder.Path() / "second name.txt").u16string()), WStr(name), nullptr));
    TEditorForm* doc = Open(name);
    doc->NotePad->SetSelStart(0);
    doc->NotePad->InsertText(u"NEW TEXT, LONGER THAN THE OLD ONE AND WRITTEN ONLY HALF-WAY: ");
    HalfWrittenFile = FileIdentity(name);
    const TWriteFileCall systemWrite = std::exchange(WriteFileCall, HalfWrite);
    Answers = {IDOK, IDOK};
    const bool saved = doc->Save(false);
    WriteFileCall = systemWrite;
    EXPECT_FALSE(saved);
    EXPECT_TRUE(doc->NotePad->Modified());
    ASSERT_EQ(Questions.size(), 1u);
    const String& message = Questions[0];
    EXPECT_NE(message.find(u"元の内容は次のファイルに残してあります"), String::npos) << StringToUtf8(message);
    // The copies a save keeps are read-only; exactly one, holding the old contents, is named.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
        if (IsReplacementFileName(entry.path().filename().u16string()))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the write was started again and kept a second copy";
    EXPECT_NE(message.find(kept[0].filename().u16string()), String::npos) << StringToUtf8(message);
    EXPECT_EQ(ReadAll(kept[0]), old);
    for (const auto& path : kept)
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SavingFaultsTest, AnAutoSaveThatCannotWriteIsReportedOnceAndTriedAgain)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveInterval = 5;
    Options().AutoSaveToFolder = true;
    // A file where the auto-save folder should be: the folder cannot be made.
    const String blocker = File("auto", "not a folder");
    Options().AutoSaveFolder = blocker;
    const String name = File("retry.txt", "text");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"+");
    doc->AutoSaveTimer->SetEnabled(false);

    doc->VMAutoSave();
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(Errors.empty()) << "no box from a timer";
    EXPECT_TRUE(StartsWith(StatusText(*Window), u"自動保存できませんでした"));
    EXPECT_TRUE(doc->AutoSaveTimer->Enabled()) << "tried again at the next interval";
    EXPECT_EQ(doc->AutoSaveTimer->Interval(), 300000u);

    Window->Status->Panels()[0].SetText({});
    doc->VMAutoSave();
    EXPECT_TRUE(StatusText(*Window).empty()) << "reported once";
    EXPECT_TRUE(doc->AutoSaveTimer->Enabled());

    ASSERT_TRUE(RemoveFile(blocker));
    Window->Status->Panels()[0].SetText(u"old report");
    doc->VMAutoSave();
    EXPECT_EQ(ReadAll(Folder.Path() / "auto" / "retry.txt"), "+text");
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(StatusText(*Window).empty()) << "the report goes once an auto-save succeeds";

    // A later failure is reported again.
    ASSERT_TRUE(RemoveFile((Folder.Path() / "auto" / "retry.txt").u16string()));
    std::filesystem::create_directories(Folder.Path() / "auto" / "retry.txt");
    doc->VMAutoSave();
    EXPECT_TRUE(StartsWith(StatusText(*Window), u"自動保存できませんでした"));
}

TEST_F(SavingFaultsTest, AnAutoSaveInPlaceWhoseBackupFailsKeepsACopyAndAsksNothing)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = false;
    Options().BackupSaveToFolder = true;
    Options().BackupFolder = File("bak", "not a folder");
    const String name = File("inplace.txt", "old");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"new ");
    doc->VMAutoSave();
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(FileBytes(name), "old") << "never written without its backup";
    ASSERT_FALSE(doc->AutoSaveFileName().empty());
    EXPECT_EQ(FileBytes(doc->AutoSaveFileName()), "new old");
    EXPECT_TRUE(StartsWith(StatusText(*Window), u"自動保存できませんでした"));
    EXPECT_TRUE(doc->NotePad->Modified());
}

// Auto-save writes the text as it stands: a space or a line break just typed is not trimmed away
// under the caret. The clean-ups still run when the user saves.
TEST_F(SavingFaultsTest, AutoSaveInPlaceWritesTheTextWithoutTheCleanUps)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = false; // save in place
    const String name = File("typing.txt", "line\r\n");
    TEditorForm* doc = Open(name);
    doc->TrimTrailingWhiteSpace = true;
    doc->InsertFinalNewLine = 0; // remove the final line breaks
    doc->NotePad->SetSelStart(4);
    doc->NotePad->InsertText(u" "); // typed at the end of the line
    doc->NotePad->SetSelStart(doc->NotePad->GetTextLength());
    doc->NotePad->InsertText(u"\n"); // and an Enter at the end of the text
    const int32_t caret = doc->NotePad->GetSelStart();
    doc->VMAutoSave();
    EXPECT_EQ(FileBytes(name), "line \r\n\r\n");
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"line \n\n");
    EXPECT_EQ(doc->NotePad->GetSelStart(), caret);
    EXPECT_FALSE(doc->NotePad->Modified());

    doc->NotePad->SetSelStart(0);
    doc->NotePad->InsertText(u"x");
    ASSERT_TRUE(doc->Save(false));
    EXPECT_EQ(FileBytes(name), "xline") << "the user's save trims and removes the final breaks";
}

// A plug-in's save goes through the user's save: backups and the saved mark; where the user's save
// would ask, it writes nothing and asks nobody.
TEST_F(SavingFaultsTest, APluginsSaveSavesAsSaveAndFailsWhereSaveWouldAsk)
{
    Options().BackupSaveToSameFolder = true;
    const String name = File("plug.txt", "v1");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"a");
    EXPECT_TRUE(doc->SaveUnasked(name));
    EXPECT_EQ(FileBytes(name), "av1");
    EXPECT_EQ(ReadAll(Folder.Path() / "Backup-plug.txt"), "v1") << "the backup Save makes";
    EXPECT_FALSE(doc->NotePad->Modified());
    doc->BeforeDestruction();
    Root.FreeComponent(doc);

    const String blocker = File("bak", "not a folder");
    struct Case {
        const char* name;
        std::function<void(TEditorForm& form, const String& file)> setup;
    } cases[] = {
        {"changed by another program", [](TEditorForm&, const String& file) { WriteOutside(file, "theirs", 3); }},
        {"read-only", [](TEditorForm&, const String& file) { ASSERT_EQ(FileSetAttr(file, faReadOnly), 0); }},
        {"a backup that cannot be made",
         [&](TEditorForm&, const String&) {
             Options().BackupSaveToFolder = true;
             Options().BackupFolder = blocker;
         }},
        {"characters the encoding loses", [](TEditorForm& form, const String&) { form.NotePad->InsertText(u"日"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetProgramDefaults(Main_->Program, false, false, u"IPAGothic", -13);
        const String file = File("asked" + std::to_string(n++) + ".txt", "old");
        TEditorForm* asked = Open(file, feWesternEuropean);
        asked->NotePad->InsertText(u"new ");
        c.setup(*asked, file);
        const std::string onDisk = FileBytes(file);
        Questions.clear();
        QuestionFlags.clear();
        Answers = {IDYES, IDYES};
        EXPECT_FALSE(asked->SaveUnasked(file));
        EXPECT_EQ(FileBytes(file), onDisk) << "nothing written";
        EXPECT_TRUE(asked->NotePad->Modified());
        EXPECT_EQ(SaveAsDialogs, 0);
        for (const unsigned flags : QuestionFlags)
            EXPECT_EQ(flags & MB_TYPEMASK, static_cast<unsigned>(MB_OK)) << "told, never asked";
        FileSetAttr(file, 0);
        asked->BeforeDestruction();
        Root.FreeComponent(asked);
    }

    // Another name: written there, and the document takes it.
    TEditorForm* other = Open(File("first.txt", "text"));
    const String target = (Folder.Path() / "elsewhere.txt").u16string();
    other->NotePad->InsertText(u"more ");
    EXPECT_TRUE(other->SaveUnasked(target));
    EXPECT_EQ(FileBytes(target), "more text");
    EXPECT_EQ(other->FileName(), target);
    EXPECT_FALSE(other->NotePad->Modified());
}

TEST_F(SavingFaultsTest, TheLockOutlastsAFailedSaveAndAnAutoSaveCopy)
{
    Options().CheckFileChanged = 2;
    const String name = File("held.txt", "mine");
    TEditorForm* doc = Open(name);
    const auto writable = [&] {
        const HANDLE h = ::CreateFileW(WStr(name), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return h != INVALID_HANDLE_VALUE;
    };
    ASSERT_FALSE(writable());

    // A reader the lock lets in keeps the file from being replaced: the save fails.
    doc->NotePad->InsertText(u"+");
    const HANDLE reader = ::CreateFileW(WStr(name), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    Answers = {IDOK};
    EXPECT_FALSE(doc->Save(false));
    ::CloseHandle(reader);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(FileBytes(name), "mine");
    EXPECT_FALSE(writable()) << "still locked after the failed save";

    // An auto-save copy that cannot be written leaves the lock too.
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = true;
    Options().AutoSaveFolder = (Folder.Path() / "copies").u16string();
    std::filesystem::create_directories(Folder.Path() / "copies" / "held.txt"); // a folder where the copy goes
    doc->VMAutoSave();
    EXPECT_FALSE(StatusText(*Window).empty());
    EXPECT_FALSE(writable()) << "still locked after the failed copy";
    EXPECT_EQ(Questions.size(), 1u);
}

TEST_F(SavingFaultsTest, ABackupThatCannotBeMadeAsksAndNoWritesNothing)
{
    // The backup folder's place holds a file; the numbered copies cannot make room.
    const String blocker = File("bak", "not a folder");
    struct Case {
        const char* name;
        std::function<void(TOptions&)> setup;
        String reported;
    } cases[] = {
        {"folder", [&](TOptions& o) { o.BackupSaveToFolder = true; o.BackupFolder = blocker; }, blocker},
        {"rotation",
         [&](TOptions& o) {
             o.BackupSaveToSameFolder = true;
             o.BackupRenameIfSameNameExists = true;
             o.BackupMaxCount = 2;
             File("Backup-doc.txt.~1~", "newest");
             // The oldest copy cannot be deleted to make room.
             std::filesystem::create_directories(Folder.Path() / "Backup-doc.txt.~2~" / "inside");
         },
         (Folder.Path() / "Backup-doc.txt").u16string()},
    };
    for (const Case& c : cases) {
        SetProgramDefaults(Main_->Program, false, false, u"IPAGothic", -13);
        c.setup(Options());
        const String name = File("doc.txt", "old");
        TEditorForm* doc = Open(name);
        doc->NotePad->InsertText(u"new ");
        Questions.clear();
        Answers = {IDNO};
        EXPECT_FALSE(doc->Save(false)) << c.name;
        ASSERT_EQ(Questions.size(), 1u) << c.name;
        EXPECT_EQ(Questions[0], Format(DocumentTexts::SaveWithoutBackup, {c.reported})) << c.name;
        EXPECT_EQ(FileBytes(name), "old") << c.name << ": No writes nothing";
        EXPECT_TRUE(doc->NotePad->Modified()) << c.name;
        if (std::string(c.name) == "rotation") {
            EXPECT_EQ(ReadAll(Folder.Path() / "Backup-doc.txt.~1~"), "newest") << "the older copy stays";
        }

        Answers = {IDYES};
        EXPECT_TRUE(doc->Save(false)) << c.name;
        EXPECT_EQ(FileBytes(name), "new old") << c.name;
        if (std::string(c.name) == "rotation") {
            EXPECT_EQ(ReadAll(Folder.Path() / "Backup-doc.txt.~1~"), "newest");
        }
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

// Bytes the encoding could not decode: told at opening, asked again before a save in that encoding;
// Cancel keeps the file's bytes, going on writes the text as shown, and another encoding asks nothing.
TEST_F(SavingFaultsTest, BytesThatDidNotDecodeAreToldAtOpeningAndAskedAboutAtSaving)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string savedAfterYes; // empty: any bytes but the old ones
    } cases[] = {
        {"invalid UTF-8", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xFF\xFE broken \xE6\x97 end\n", ""},
        {"UTF-16LE of odd length", std::string("\xFF\xFE" "A\0B\0C", 7), std::string("\xFF\xFE" "A\0B\0", 6)},
        {"ISO-2022-JP of the old kanji set", "\x1B$@$\"$$\x1B(B abc\n", "\x1B$B$\"$$\x1B(B abc\n"},
    };
    for (const auto& c : cases) {
        Questions.clear();
        const String name = File("undecodable.txt", c.bytes);
        TEditorForm* doc = Open(name);
        ASSERT_EQ(Questions.size(), 1u) << c.name;
        EXPECT_EQ(Questions[0], Format(DocumentTexts::Undecodable, {name})) << c.name;

        // Saved unchanged: asked; Cancel writes nothing.
        EXPECT_FALSE(doc->Save(false)) << c.name;
        ASSERT_EQ(Questions.size(), 2u) << c.name;
        EXPECT_EQ(Questions[1], Format(DocumentTexts::UndecodableSave, {name})) << c.name;
        EXPECT_EQ(FileBytes(name), c.bytes) << c.name << ": Cancel keeps the file's bytes";

        // Another encoding is the user's own choice: nothing asked.
        const String other = (Folder.Path() / "as-utf16.txt").u16string();
        SaveAsAnswers.push_back([&](TEditorForm&, TSaveAsChoice& choice) {
            choice.FileName = other;
            choice.EncodingIndex = SaveDialogEncodingIndex(feUTF16BEBOM);
            return true;
        });
        Answers = {IDYES};
        const TFileEncoding opened = doc->Encoding();
        doc->NotePad->InsertText(u"+");
        if (opened != feUTF16BEBOM) {
            EXPECT_TRUE(doc->SaveAs()) << c.name;
            EXPECT_EQ(Questions.size(), 2u) << c.name;
            EXPECT_EQ(FileBytes(name), c.bytes) << c.name;
        }
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
        Answers.clear();

        // Going on knowingly writes the text as shown, and the next save asks nothing more.
        doc = Open(name);
        Answers = {IDYES};
        ASSERT_TRUE(doc->Save(false)) << c.name;
        EXPECT_EQ(Questions.size(), 4u) << c.name;
        if (c.savedAfterYes.empty()) {
            EXPECT_NE(FileBytes(name), c.bytes) << c.name;
        } else {
            EXPECT_EQ(FileBytes(name), c.savedAfterYes) << c.name;
        }
        EXPECT_TRUE(doc->Save(false)) << c.name;
        EXPECT_EQ(Questions.size(), 4u) << c.name;
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

// What a save must keep of the file it replaces, where the file system can hold it: a second data
// stream, the hidden attribute, the creation time. (Which call keeps them is pinned in the base tests,
// with a stand-in for the system's replace.)
TEST_F(SavingFaultsTest, SavingOverAFileKeepsItsStreamsAttributesAndCreationTime)
{
    const String name = File("identity.txt", "old");
    const HANDLE stream = ::CreateFileW(WStr(name + u":note"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (stream != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(stream, "kept", 4, &written, nullptr));
        ::CloseHandle(stream);
    }
    // A real stream is part of the file; a file system without streams may make a file of that name.
    const bool streams = stream != INVALID_HANDLE_VALUE &&
                         std::distance(std::filesystem::directory_iterator(Folder.Path()),
                                       std::filesystem::directory_iterator()) == 1;
    FILETIME created{};
    {
        SYSTEMTIME t{2001, 2, 0, 3, 4, 5, 6, 0};
        ASSERT_TRUE(::SystemTimeToFileTime(&t, &created));
        const HANDLE h = ::CreateFileW(WStr(name), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(::SetFileTime(h, &created, nullptr, nullptr));
        ::CloseHandle(h);
    }
    ::SetFileAttributesW(WStr(name), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    const DWORD attributes = ::GetFileAttributesW(WStr(name));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(WStr(name), GetFileExInfoStandard, &data));
    const bool creationTimes = ::CompareFileTime(&data.ftCreationTime, &created) == 0;
    std::printf("streams %d, creation times %d, hidden %d\n", streams, creationTimes,
                (attributes & FILE_ATTRIBUTE_HIDDEN) != 0);

    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"new ");
    ASSERT_TRUE(doc->Save(false));
    EXPECT_EQ(FileBytes(name), "new old");
    EXPECT_EQ(::GetFileAttributesW(WStr(name)), attributes);
    ASSERT_TRUE(::GetFileAttributesExW(WStr(name), GetFileExInfoStandard, &data));
    if (creationTimes) {
        EXPECT_EQ(::CompareFileTime(&data.ftCreationTime, &created), 0);
    }
    if (streams) {
        EXPECT_EQ(FileBytes(name + u":note"), "kept") << "the second stream survives the save";
    }
    ::SetFileAttributesW(WStr(name), FILE_ATTRIBUTE_NORMAL);
}

} // namespace

namespace {

using SavingTurnsTest = DocumentFormTest;

// Two documents of one file (two instances, say) saving at the same moment: the later save sees the
// earlier one and asks, as it does when the saves are seconds apart, instead of both writing and both
// saying "saved" while the file keeps one of the edits. Played by the second save starting while the
// first one's new file is complete and about to take the file's name.
TEST_F(SavingTurnsTest, TheLaterOfTwoSavesOfOneFileAtTheSameMomentAsks)
{
    const String name = File("shared.txt", "original");
    TEditorForm* first = Open(name);
    TEditorForm* second = OpenAsAnotherInstance(name);
    ASSERT_NE(first, second);
    first->NotePad->InsertText(u"first's edit, ");
    second->NotePad->InsertText(u"second's edit, ");

    bool secondSaved = true, played = false;
    OnReplacementWritten = [&](const String&, const String&) {
        if (std::exchange(played, true))
            return; // the second save's own write, should it get that far
        Answers = {IDNO};
        secondSaved = second->Save(false);
    };
    EXPECT_TRUE(first->Save(false));
    OnReplacementWritten = nullptr;
    EXPECT_FALSE(secondSaved) << "both said saved";
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], Format(DocumentTexts::OverwriteChanged, {name}));
    EXPECT_EQ(FileBytes(name), "first's edit, original");
    EXPECT_FALSE(first->NotePad->Modified());
    EXPECT_TRUE(second->NotePad->Modified()) << "the edit not written keeps its mark for the close";

    // Saved again later, the second asks again: the first's save is a change on disk.
    Answers = {IDNO};
    EXPECT_FALSE(second->Save(false));
    EXPECT_EQ(Questions.size(), 2u);
    EXPECT_EQ(FileBytes(name), "first's edit, original");
    Answers = {IDYES};
    EXPECT_TRUE(second->Save(false));
    EXPECT_EQ(FileBytes(name), "second's edit, original");
}

// A save of another machine on a shared folder knows nothing of this session's turns: it holds the
// file (played by a handle locking the turns' byte, as its turn does) from its check through its write.
// A save meanwhile waits for it, then asks instead of writing over it.
TEST_F(SavingTurnsTest, ASaveWhileAnotherMachineSavesTheFileAsks)
{
    const String name = File("network.txt", "original");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"mine, ");
    const HANDLE other = ::CreateFileW(WStr(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000;
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    Answers = {IDNO};
    EXPECT_FALSE(doc->Save(false)) << "written while another machine's save was going on";
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], Format(DocumentTexts::OverwriteChanged, {name}));
    EXPECT_EQ(FileBytes(name), "original");
    ::UnlockFileEx(other, 0, 1, 0, &at);
    ::CloseHandle(other);
    EXPECT_TRUE(doc->Save(false)) << "its save is over: nothing to ask";
    EXPECT_EQ(FileBytes(name), "mine, original");
}

// A binary file too large to be read at all is told as too large, not first as a file of characters
// the encoding cannot convert (a question whose answer changes nothing): at opening, reloading and
// inserting. The file is sparse: its 3 GiB take no disk.
TEST_F(SavingTurnsTest, AFileTooLargeToReadIsToldAsSuchBeforeItsBytesAreAskedAbout)
{
    const String name = File("huge.bin", std::string("\x01\x02\x03\x04 binary", 11));
    {
        HANDLE h = ::CreateFileW(WStr(name), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr); // where the volume has them
        LARGE_INTEGER size{};
        size.QuadPart = int64_t{3} << 30;
        EXPECT_TRUE(::SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
        EXPECT_TRUE(::SetEndOfFile(h));
        ::CloseHandle(h);
    }
    const String tooLarge = TooLargeToReadMessage(name, int64_t{3} << 30);
    ASSERT_FALSE(tooLarge.empty());
    EXPECT_NE(tooLarge.find(u"ファイルが大きすぎる"), String::npos);

    Answers = {IDOK, IDOK, IDOK};
    TEditorForm* doc = Open(name);
    EXPECT_TRUE(Questions.empty()) << (Questions.empty() ? std::string() : StringToUtf8(Questions[0]));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], tooLarge);
    EXPECT_TRUE(doc->FileName().empty()) << "nothing was read: no name to save over";

    doc->InsertFile(name, feNone);
    EXPECT_TRUE(Questions.empty());
    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[1], tooLarge);
    EXPECT_EQ(doc->NotePad->GetTextLength(), 0);
}

} // namespace
