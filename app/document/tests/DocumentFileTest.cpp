// The document form with real files: every encoding opened, edited and saved back byte for byte,
// the large-file texts, backups, the lost-character question, read-only files, auto-save, change
// detection and reload, and the mended faults of each.
#include "DocumentFormFixture.h"

#include "app/document/DocumentFiles.h"
#include "app/document/DocumentRules.h"
#include "app/document/DocumentTexts.h"
#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/SaveTextFile.h"
#include "framework/Timer.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using DocumentFileTest = DocumentFormTest;

void SetAttributes(const String& fileName, DWORD attributes)
{
    ::SetFileAttributesW(reinterpret_cast<const wchar_t*>(fileName.c_str()), attributes);
}

DWORD Attributes(const String& fileName)
{
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(fileName.c_str()));
}

// The file's last-write time moved by seconds (so a change test sees it).
void Touch(const String& fileName, int seconds)
{
    TDateTime t = 0;
    ASSERT_TRUE(FileAge(fileName, t));
    ASSERT_TRUE(FileSetDate(fileName, t + seconds / 86400.0));
}

TEST_F(DocumentFileTest, EveryEncodingOpensAndSavesBackByteForByte)
{
    struct Case {
        TFileEncoding encoding;
        const char16_t* extra; // characters the encoding holds
        bool detected;         // detection names it without being told
    } cases[] = {
        {feUTF16LEBOM, u"日本😀", true},       {feUTF16LENoBOM, u"日本😀", false},  {feUTF16BEBOM, u"日本😀", true},
        {feUTF16BENoBOM, u"日本😀", false},    {feUTF8BOM, u"日本😀", true},       {feUTF8NoBOM, u"日本😀", true},
        {feUTF7, u"日本", false},              {feArabic, u"\u0628", false},       {feBaltic, u"\u0105", false},
        {feCentralEuropean, u"\u0159", false}, {feChineseSimplified, u"中", false}, {feChineseTraditional, u"中", false},
        {feCyrillic, u"\u0416", false},        {feGreek, u"\u03a9", false},        {feHebrew, u"\u05e9", false},
        {feEUC, u"日本語", true},              {feJIS, u"日本語", true},           {feShiftJIS, u"日本語", true},
        {feKorean, u"\ud55c", false},          {feThai, u"\u0e01", false},         {feTurkish, u"\u015f", false},
        {feVietnamese, u"\u0111", false},      {feWesternEuropean, u"\u00e9", false},
    };
    ASSERT_EQ(std::size(cases), SaveDialogEncodings().size()) << "every encoding a file can be saved in";
    int n = 0;
    for (const Case& c : cases) {
        const String text = String(u"line one ") + c.extra + u"\r\nline two\r\n";
        const String name = File("enc" + std::to_string(n++) + ".txt", EncodeTextFile(text, c.encoding));
        // UTF-16 without a byte-order mark has bytes below 8: the form asks whether to go on.
        const bool asks = c.encoding == feUTF16LENoBOM || c.encoding == feUTF16BENoBOM;
        Questions.clear();
        Answers = {IDOK};
        TEditorForm* doc = Open(name, c.detected ? feNone : c.encoding);
        EXPECT_EQ(Questions.size(), asks ? 1u : 0u) << int(c.encoding);
        Questions.clear();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Encoding(), c.encoding) << int(c.encoding);
        EXPECT_EQ(doc->NotePad->GetTextCRLF(), text) << int(c.encoding);
        doc->NotePad->SetSelStart(0);
        doc->NotePad->InsertText(u"x");
        ASSERT_TRUE(doc->Save(false)) << int(c.encoding);
        EXPECT_EQ(FileBytes(name), EncodeTextFile(u"x" + text, c.encoding)) << int(c.encoding);
        EXPECT_FALSE(doc->NotePad->Modified());
        EXPECT_TRUE(Questions.empty()) << int(c.encoding);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

TEST_F(DocumentFileTest, TheLoadingTextsAppearAboveTenMegabytesOnly)
{
    const auto loads = [&](size_t size) {
        Window->Panel0Texts.clear();
        const String name = File("big" + std::to_string(size) + ".txt", std::string(size, 'a'));
        TEditorForm* doc = Open(name);
        EXPECT_EQ(doc->NotePad->GetTextLength(), static_cast<int32_t>(size));
        const auto& texts = Window->Panel0Texts;
        return std::find(texts.begin(), texts.end(), u"読み込み中...") != texts.end();
    };
    EXPECT_FALSE(loads(10485760));
    EXPECT_TRUE(loads(10485761));
    EXPECT_TRUE(Window->Status->Panels()[0].Text().empty()) << "cleared after the load";
}

TEST_F(DocumentFileTest, AUtf8FileOpensWithItsTextLineEndingAndNoUndoWhateverItsBreaks)
{
    // Long enough for the decoder to cut it into many pieces, with Japanese and four-byte characters
    // spread over them; the breaks and the mark vary.
    std::vector<std::string> lines;
    for (int i = 0; i < 12000; ++i)
        lines.push_back("line " + std::to_string(i) + (i % 3 ? " 日本語のテキスト" : " ascii only") +
                        (i % 97 == 0 ? " \xF0\x9F\x98\x80" : ""));
    lines.push_back("no break at the end");
    struct Case {
        const char* name;
        const char* lineBreak;
        TLineEnding lineEnding;
        bool mark;
    } cases[] = {
        {"crlf", "\r\n", leCRLF, false},
        {"lf", "\n", leLF, false},
        {"cr", "\r", leCR, true},
        {"crlf-bom", "\r\n", leCRLF, true},
    };
    const size_t typedLine = lines.size() / 2;
    for (const Case& c : cases) {
        std::string bytes = c.mark ? "\xEF\xBB\xBF" : "", typed = bytes, lf;
        for (size_t i = 0; i < lines.size(); ++i) {
            const char* end = i + 1 < lines.size() ? c.lineBreak : "";
            bytes += lines[i] + end;
            typed += (i == typedLine ? "x" : "") + lines[i] + end;
            lf += lines[i] + (*end ? "\n" : "");
        }
        const String name = File(std::string("utf8-") + c.name + ".txt", bytes);
        TEditorForm* doc = Open(name);
        ASSERT_NE(doc, nullptr) << c.name;
        const String expected = Utf8ToString(lf);
        EXPECT_EQ(doc->NotePad->GetTextLF(), expected) << c.name;
        EXPECT_EQ(doc->Encoding(), c.mark ? feUTF8BOM : feUTF8NoBOM) << c.name;
        EXPECT_EQ(doc->LineEnding(), c.lineEnding) << c.name;
        EXPECT_FALSE(doc->NotePad->Modified()) << c.name;
        EXPECT_FALSE(doc->NotePad->GetCanUndo()) << c.name << ": the opened text is no step to undo";

        // A key typed in the middle of the loaded text undoes to the file's text and redoes.
        size_t at = 0;
        for (size_t i = 0; i < typedLine; ++i)
            at = expected.find(u'\n', at) + 1;
        doc->NotePad->SetSelStart(static_cast<int32_t>(at));
        doc->NotePad->InsertText(u"x");
        doc->NotePad->Undo();
        EXPECT_EQ(doc->NotePad->GetTextLF(), expected) << c.name;
        EXPECT_FALSE(doc->NotePad->GetCanUndo()) << c.name;
        doc->NotePad->Redo();
        ASSERT_TRUE(doc->Save(false)) << c.name;
        // Saved back in its encoding and line ending: only the typed character differs.
        EXPECT_TRUE(FileBytes(name) == typed) << c.name;
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

TEST_F(DocumentFileTest, NumberedBackupsRotateAtTheConfiguredCount)
{
    Options().BackupSaveToSameFolder = true;
    Options().BackupRenameIfSameNameExists = true;
    Options().BackupMaxCount = 3;
    const String name = File("r.txt", "v0");
    TEditorForm* doc = Open(name);
    for (int save = 1; save <= 5; ++save) {
        doc->NotePad->SelectAll();
        doc->NotePad->SetSelText(String{u'v', static_cast<char16_t>(u'0' + save)});
        ASSERT_TRUE(doc->Save(false));
    }
    const auto backup = [&](int n) { return (Folder.Path() / ("Backup-r.txt.~" + std::to_string(n) + "~")); };
    EXPECT_EQ(ReadAll(backup(1)), "v4") << "the newest backup is number 1";
    EXPECT_EQ(ReadAll(backup(2)), "v3");
    EXPECT_EQ(ReadAll(backup(3)), "v2");
    EXPECT_FALSE(std::filesystem::exists(backup(4)));
    EXPECT_EQ(FileBytes(name), "v5");
}

// A character the file's encoding cannot hold is asked about before anything is written: "No" leaves
// the file and the document as they were. For UTF-8 that is a surrogate without its other half, which
// the writer would turn into U+FFFD.
TEST_F(DocumentFileTest, ACharacterTheCodePageCannotHoldIsAskedAboutAndNoWritesNothing)
{
    const struct {
        const char* name;
        const char* file;
        TFileEncoding encoding;
        String added;
    } cases[] = {
        {"e acute in Shift_JIS", "sjis.txt", feShiftJIS, u"caf\u00e9"},
        {"a lone high surrogate in UTF-8", "utf8.txt", feUTF8NoBOM, u"a\xD800" u"b"},
        {"a lone low surrogate in UTF-8 with its mark", "utf8bom.txt", feUTF8, u"\xDC00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Questions.clear();
        const std::string original = EncodeTextFile(u"日本", c.encoding);
        const String name = File(c.file, original);
        TEditorForm* doc = Open(name, c.encoding);
        doc->NotePad->InsertText(c.added);
        const String text = doc->NotePad->GetText();
        Answers = {IDNO};
        EXPECT_FALSE(doc->Save(false));
        ASSERT_EQ(Questions.size(), 1u);
        EXPECT_EQ(Questions[0].find(u"この文書は、保存用に選択されたエンコードで保存すると失われてしまう"), 0u);
        EXPECT_EQ(FileBytes(name), original) << "nothing written";
        EXPECT_TRUE(doc->NotePad->Modified());
        EXPECT_EQ(doc->NotePad->GetText(), text) << "the document keeps the character";

        Answers = {IDYES};
        EXPECT_TRUE(doc->Save(false));
        EXPECT_NE(FileBytes(name), original);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

// The clean-ups of a save (trailing white space, the final line break) come after the lost-character
// question: "No" leaves the document exactly as it was, its text, modified flag and undo, whichever
// save asked. "Yes" then saves with the clean-ups done.
TEST_F(DocumentFileTest, NoToTheLostCharacterQuestionLeavesTheCleanUpsUndone)
{
    const struct {
        const char* name;
        bool asks; // false: nobody answers, the question fails the save
        std::function<bool(TEditorForm& doc, const String& file)> save;
    } cases[] = {
        {"Save", true, [](TEditorForm& doc, const String&) { return doc.Save(false); }},
        {"Save As in the file's encoding", true,
         [this](TEditorForm& doc, const String& file) {
             SaveAsAnswers.push_back([file](TEditorForm&, TSaveAsChoice& choice) {
                 choice.FileName = file;
                 choice.EncodingIndex = SaveDialogEncodingIndex(feShiftJIS);
                 return true;
             });
             return doc.SaveAs();
         }},
        {"a plug-in's save under another name", false,
         [](TEditorForm& doc, const String& file) { return doc.SaveUnasked(file + u".other"); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = "one  \r\ntwo\t";
        const String name = File("clean" + std::to_string(n++) + ".txt", original);
        TEditorForm* doc = Open(name, feShiftJIS);
        doc->TrimTrailingWhiteSpace = true;
        doc->InsertFinalNewLine = 1;
        doc->NotePad->SetSelStart(0);
        doc->NotePad->InsertText(u"caf\u00e9 "); // not in Shift_JIS
        const String text = doc->NotePad->GetText();
        ASSERT_TRUE(doc->NotePad->Modified());

        Questions.clear();
        Answers = {IDNO};
        EXPECT_FALSE(c.save(*doc, name));
        EXPECT_EQ(Questions.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(FileBytes(name), original) << "nothing written";
        EXPECT_EQ(doc->NotePad->GetText(), text) << "no clean-up ran";
        EXPECT_TRUE(doc->NotePad->Modified());
        doc->NotePad->Undo();
        EXPECT_EQ(doc->NotePad->GetTextCRLF(), u"one  \r\ntwo\t") << "the newest undo step is still the typing";
        EXPECT_FALSE(doc->NotePad->GetCanUndo());
        doc->NotePad->Redo();

        if (c.asks) {
            Answers = {IDYES};
            EXPECT_TRUE(c.save(*doc, name));
            EXPECT_EQ(doc->NotePad->GetTextLF(), u"caf\u00e9 one\ntwo\n") << "the clean-ups ran";
            const std::string bytes = FileBytes(name);
            EXPECT_EQ(bytes.substr(0, 3), "caf");
            EXPECT_TRUE(bytes.ends_with(" one\r\ntwo\r\n")) << bytes;
        }
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

// A lone surrogate read from UTF-16 is kept by a UTF-16 save without a question; saving it as UTF-8
// under another name asks, and "No" makes no file.
TEST_F(DocumentFileTest, ALoneSurrogateFromUtf16IsKeptInUtf16AndAskedAboutForUtf8)
{
    const String text = u"a\xD800" u"b";
    const std::string original = EncodeTextFile(text, feUTF16LE);
    const String name = File("lone16.txt", original);
    TEditorForm* doc = Open(name);
    ASSERT_EQ(doc->NotePad->GetText(), text);
    doc->NotePad->InsertText(u"c");
    EXPECT_TRUE(doc->Save(false));
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(FileBytes(name), EncodeTextFile(u"c" + text, feUTF16LE));

    const String utf8 = PathText(Folder.Path() / "lone8.txt");
    Answers = {IDNO};
    EXPECT_FALSE(doc->SaveToFile(utf8, feUTF8NoBOM, 0xFF, false));
    EXPECT_EQ(Questions.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(utf8))) << "no file written";
    EXPECT_EQ(doc->FileName(), name);
    EXPECT_EQ(doc->NotePad->GetText(), u"c" + text);
}

TEST_F(DocumentFileTest, AReadOnlyFileOpensReadOnlyAndGoesToSaveAs)
{
    const String name = File("ro.txt", "locked");
    SetAttributes(name, FILE_ATTRIBUTE_READONLY);
    TEditorForm* doc = Open(name);
    EXPECT_TRUE(doc->NotePad->ReadOnly());
    const String target = (Folder.Path() / "copy.txt").u16string();
    SaveAsAnswers.push_back([&](TEditorForm&, TSaveAsChoice& choice) {
        EXPECT_EQ(choice.FileName, name);
        choice.FileName = target;
        return true;
    });
    doc->NotePad->SetReadOnly(false);
    doc->NotePad->InsertText(u"+");
    EXPECT_TRUE(doc->Save(false));
    EXPECT_EQ(SaveAsDialogs, 1);
    EXPECT_EQ(FileBytes(name), "locked") << "a read-only file is never overwritten";
    EXPECT_EQ(FileBytes(target), "+locked");
    EXPECT_EQ(doc->FileName(), target);
    EXPECT_FALSE(doc->NotePad->ReadOnly());
    SetAttributes(name, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DocumentFileTest, SaveAsPreselectsTheNearestEncodingForOneWithoutAnEntry)
{
    const String name = File("u8.txt", "\xEF\xBB\xBFtext");
    TEditorForm* doc = Open(name);
    doc->SetEncoding(feUTF8); // as a script may set it
    int offered = -2;
    SaveAsAnswers.push_back([&](TEditorForm&, TSaveAsChoice& choice) {
        offered = choice.EncodingIndex;
        choice.FileName = (Folder.Path() / "u8-copy.txt").u16string();
        return true;
    });
    EXPECT_TRUE(doc->SaveAs());
    ASSERT_GE(offered, 0);
    EXPECT_EQ(SaveDialogEncodings()[static_cast<size_t>(offered)], feUTF8BOM);
    EXPECT_EQ(ReadAll(Folder.Path() / "u8-copy.txt"), "\xEF\xBB\xBFtext");
}

TEST_F(DocumentFileTest, AutoSaveArmsFromTheFirstChangeAndWritesACopy)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveInterval = 5;
    Options().AutoSaveToFolder = true;
    Options().AutoSaveFolder = (Folder.Path() / "auto").u16string();
    const String name = File("as.txt", "start");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"1");
    EXPECT_TRUE(doc->AutoSaveTimer->Enabled());
    EXPECT_EQ(doc->AutoSaveTimer->Interval(), 300000u) << "five minutes after the first change";
    doc->NotePad->InsertText(u"2");
    EXPECT_EQ(doc->AutoSaveTimer->Interval(), 300000u);

    // The timer ran out: the copy follows through the form's message.
    doc->AutoSaveTimerTimer();
    EXPECT_FALSE(doc->AutoSaveTimer->Enabled());
    const auto copy = Folder.Path() / "auto" / "as.txt";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(copy); }));
    EXPECT_EQ(ReadAll(copy), "12start");
    EXPECT_EQ(FileBytes(name), "start") << "a copy leaves the document's file alone";
    EXPECT_TRUE(doc->NotePad->Modified());
    EXPECT_EQ(doc->FileName(), name);

    // Without an interval, every change restarts the delay.
    Options().AutoSaveInterval = 0;
    Options().AutoSaveDelay = 1000;
    doc->NotePad->InsertText(u"3");
    EXPECT_EQ(doc->AutoSaveTimer->Interval(), 1000u);
    EXPECT_TRUE(doc->AutoSaveTimer->Enabled());
}

// The auto-save copy is the user's text after a crash: where the document's encoding cannot hold a
// character the copy is written in UTF-8 (UTF-16 for a lone surrogate) with its mark, and opening it
// gives back the text exactly. A text the encoding holds keeps the encoding.
TEST_F(DocumentFileTest, AnAutoSaveCopyKeepsEveryCharacterTheEncodingCannotHold)
{
    const struct {
        const char* name;
        bool inPlace; // the copy is the one a save in place that would ask leaves
        TFileEncoding encoding;
        String added;
        std::string mark; // the copy's first bytes
    } cases[] = {
        {"e acute in Shift_JIS", false, feShiftJIS, u"caf\u00e9 ", "\xEF\xBB\xBF"},
        {"an emoji in Western European, in place", true, feWesternEuropean, u"\U0001F600 ", "\xEF\xBB\xBF"},
        {"a lone surrogate in UTF-8", false, feUTF8NoBOM, u"\xD800 ", "\xFF\xFE"},
        {"Japanese in Shift_JIS stays Shift_JIS", false, feShiftJIS, u"\u65e5\u672c ", "\x93\xfa\x96\x7b"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options().AutoSaveEnabled = true;
        Options().AutoSaveToFolder = !c.inPlace;
        Options().AutoSaveFolder = (Folder.Path() / "copies").u16string();
        const std::string original = "line\r\n";
        const String name = File("kept" + std::to_string(n++) + ".txt", original);
        TEditorForm* doc = Open(name, c.encoding);
        doc->NotePad->SetSelStart(0);
        doc->NotePad->InsertText(c.added);
        const String text = doc->NotePad->GetText();
        Questions.clear();
        doc->VMAutoSave();
        EXPECT_TRUE(Questions.empty());
        EXPECT_EQ(FileBytes(name), original);
        const String copy = c.inPlace ? doc->AutoSaveFileName() : PathText(Folder.Path() / "copies") + u"\\" + ExtractFileName(name);
        ASSERT_TRUE(FileExistsSafe(copy)) << "a copy was written";
        EXPECT_EQ(FileBytes(copy).substr(0, c.mark.size()), c.mark);
        TEditorForm* reopened = Open(copy);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->NotePad->GetText(), text) << "every character came back";
        reopened->BeforeDestruction();
        Root.FreeComponent(reopened);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

TEST_F(DocumentFileTest, AnAutoSaveCopyNeverOverwritesTheDocumentsOwnFile)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = true;
    Options().AutoSaveFolder = Folder.Name(); // the document's own folder
    const String name = File("own.txt", "saved");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"unsaved ");
    doc->VMAutoSave();
    EXPECT_EQ(FileBytes(name), "saved");
    EXPECT_EQ(FileBytes(name + u".~1~"), "unsaved saved");
}

TEST_F(DocumentFileTest, AutoSaveNeverAsksAndKeepsACopyWhereASaveWouldAsk)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = false; // save in place
    const String name = File("ask.txt", "x");
    SetAttributes(name, FILE_ATTRIBUTE_READONLY);
    TEditorForm* doc = Open(name);
    doc->NotePad->SetReadOnly(false);
    doc->NotePad->InsertText(u"y");
    doc->VMAutoSave();
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(SaveAsDialogs, 0);
    ASSERT_FALSE(doc->AutoSaveFileName().empty()) << "kept in the auto-save folder instead";
    const String copy = doc->AutoSaveFileName();
    EXPECT_EQ(FileBytes(copy), "yx");
    EXPECT_EQ(FileBytes(name), "x");
    SetAttributes(name, FILE_ATTRIBUTE_NORMAL);

    // After a save the copy is gone, even while unsaved copies are kept.
    Options().AutoSaveKeepUnsavedChanges = true;
    ASSERT_TRUE(doc->Save(false));
    EXPECT_FALSE(FileExistsSafe(copy));
    EXPECT_TRUE(doc->AutoSaveFileName().empty());
}

TEST_F(DocumentFileTest, AnAutoSaveDuringTheCloseQuestionNeverWritesTheTextDeclined)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveToFolder = false; // save in place
    const String name = File("declined.txt", "kept");
    TEditorForm* doc = Open(name);
    const auto edit = [doc](const char16_t* text) {
        doc->NotePad->SetSelStart(0);
        doc->NotePad->InsertText(text);
    };
    edit(u"unwanted ");
    // The timer fires while the question is up: the question's modal loop dispatches its message.
    int answer = IDNO;
    DocumentUi().MessageBox = [&](const String& text, unsigned) {
        Questions.push_back(text);
        doc->AutoSaveTimerTimer();
        Pump();
        return answer;
    };
    EXPECT_TRUE(doc->CloseQuery());
    EXPECT_EQ(FileBytes(name), "kept");
    // Another document's Cancel stops the window's close and this one stays open: later ticks still
    // write nothing, until the user edits it again.
    doc->VMAutoSave();
    EXPECT_EQ(FileBytes(name), "kept");
    edit(u"wanted ");
    doc->VMAutoSave();
    EXPECT_EQ(FileBytes(name), "wanted unwanted kept");

    // Cancel keeps the document: the auto-save waits for the answer and runs after it.
    edit(u"more ");
    answer = IDCANCEL;
    EXPECT_FALSE(doc->CloseQuery());
    EXPECT_EQ(FileBytes(name), "wanted unwanted kept");
    EXPECT_TRUE(PumpUntil([&] { return FileBytes(name) == "more wanted unwanted kept"; }));
    EXPECT_EQ(Questions.size(), 2u);
}

TEST_F(DocumentFileTest, AChangedFileReloadsSilentlyWhenUnmodifiedAndAsksOtherwise)
{
    Options().CheckFileChanged = 3;
    const String name = File("w.txt", "abcdef\nsecond line\n");
    TEditorForm* doc = Open(name);
    doc->NotePad->SetSelStart(4);
    File("w.txt", "ABCDEF\nsecond line\nthird\n");
    Touch(name, 3);
    ::PostMessageW(doc->Handle(), VM_FILECHANGED, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return doc->NotePad->GetTextLF() == u"ABCDEF\nsecond line\nthird\n"; }));
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(doc->NotePad->GetSelStart(), 4) << "the caret stays where it was";
    EXPECT_FALSE(doc->NotePad->Modified());

    // A file touched within 250 ms is no change.
    const TDateTime seen = doc->FileDate();
    doc->VMFileChanged();
    EXPECT_EQ(doc->FileDate(), seen);

    // Modified: asked; No stops the questions.
    doc->NotePad->InsertText(u"!");
    Touch(name, 5);
    Answers = {IDNO};
    doc->VMFileChanged();
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0].find(u"外部でファイルが変更されています。読み直しますか?"), 0u);
    EXPECT_EQ(doc->FileDate(), 0.0);
    Touch(name, 9);
    doc->VMFileChanged();
    EXPECT_EQ(Questions.size(), 1u) << "no more questions after No";
}

TEST_F(DocumentFileTest, AReloadKeepsTheSecondCaretInsideAShorterText)
{
    const String name = File("short.txt", "0123456789\n0123456789\n0123456789\n");
    TEditorForm* doc = Open(name);
    doc->Split(false);
    TNotePadStrings& store = doc->NotePad->Strings();
    store.FSavedCaret = TTextPosition::Create(5, 2, 27);
    store.FSavedAnchor = store.FSavedCaret;
    File("short.txt", "ab\n");
    ASSERT_TRUE(doc->Reload(name, feNone, {}));
    EXPECT_LE(store.FSavedCaret.Offset, store.GetTextLength());
    EXPECT_LT(store.FSavedCaret.Y, store.GetCount());
    EXPECT_LE(store.FSavedAnchor.Offset, store.GetTextLength());
}

// A file that passes the checks (its start is text) but is too large to read: the read fails after
// the checks.
String TooLargeFile(const TestFolder& folder)
{
    const std::filesystem::path path = folder.Path() / "huge.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "text at the start of a file too large to read";
    }
    std::filesystem::resize_file(path, 0x80000010ull); // sparse: no disk taken
    return path.u16string();
}

TEST_F(DocumentFileTest, AReadThatFailsAfterItsChecksLeavesTheDocumentAsItWas)
{
    const String name = File("keep.txt", "original");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"edited ");
    ASSERT_TRUE(doc->NotePad->GetCanUndo());
    const String huge = TooLargeFile(Folder);

    // Reload from a file that cannot be read whole.
    EXPECT_FALSE(doc->Reload(huge, feNone, {}));
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"edited original");
    EXPECT_EQ(doc->FileName(), name);
    EXPECT_TRUE(doc->NotePad->Modified());
    EXPECT_TRUE(doc->NotePad->GetCanUndo());

    // Opening it into the document (after saving it): the same.
    ASSERT_TRUE(doc->Save(false));
    doc->OpenFile(huge, feNone, {}, 0, {}, {});
    EXPECT_EQ(Errors.size(), 2u);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"edited original");
    EXPECT_EQ(doc->FileName(), name);
    EXPECT_TRUE(doc->NotePad->GetCanUndo());
    std::filesystem::remove(std::filesystem::path(huge));
}

// A file that cannot be read opens as no document of its name: the form made for it is left untitled,
// so that typing and Ctrl+S go to the save dialog instead of writing over the file. The message names
// the cause, and nothing asks first about characters that cannot be converted.
TEST_F(DocumentFileTest, AFileThatCannotBeReadLeavesNoDocumentBoundToItsName)
{
    struct LimitGuard {
        int32_t Saved = LoadedTextLimit;
        ~LimitGuard() { LoadedTextLimit = Saved; }
    } guard;
    LoadedTextLimit = 20; // a store that holds twenty characters: an over-limit file of a few bytes
    const String locked = File("locked.txt", "held by another program");
    const std::string thirty(30, 'a');
    const String overLimit = File("over.txt", thirty);
    const String huge = TooLargeFile(Folder); // more bytes than the loader reads (sparse)
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(locked.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const struct {
        const char* name;
        String file;
        String message;
        bool errorBox; // the application's error box, else a warning
    } cases[] = {
        {"held without sharing", locked,
         u"ファイルは別のプログラムが使用中のため、開けません。\r\n\r\n" + locked, false},
        {"longer than a store holds", overLimit,
         u"ファイルが大きすぎるため、開けません。\r\nファイルのサイズ: 30 バイト\r\n開けるサイズの上限: 20 文字\r\n\r\n" +
             overLimit,
         true},
        {"longer than the loader reads", huge,
         u"ファイルが大きすぎるため、開けません。\r\nファイルのサイズ: 2,147,483,664 バイト\r\n"
         u"開けるサイズの上限: 2,147,483,647 バイト\r\n\r\n" + huge,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Questions.clear();
        Errors.clear();
        TEditorForm* doc = Open(c.file);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(c.errorBox ? Errors : Questions, std::vector<String>{c.message});
        EXPECT_TRUE((c.errorBox ? Questions : Errors).empty()) << "one message, naming the cause";
        EXPECT_TRUE(doc->FileName().empty());
        EXPECT_EQ(Forms->FindByFileName(c.file), nullptr);
        doc->NotePad->InsertText(u"X");
        const int dialogs = SaveAsDialogs;
        EXPECT_FALSE(doc->Save(false)) << "the save dialog, cancelled";
        EXPECT_EQ(SaveAsDialogs, dialogs + 1);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
    ::CloseHandle(h);
    EXPECT_EQ(FileBytes(locked), "held by another program");
    EXPECT_EQ(FileBytes(overLimit), thirty);
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(huge)), 0x80000010ull);
    std::filesystem::remove(std::filesystem::path(huge));
}

// With unsaved changes, the question about a file changed outside says that they go and keeps them on
// Enter; a reload that is taken is one undo step away from them.
TEST_F(DocumentFileTest, TheReloadQuestionProtectsUnsavedChangesAndAReloadUndoes)
{
    Options().CheckFileChanged = 1;
    const String name = File("changing.txt", "first\n");
    TEditorForm* doc = Open(name);

    // Not modified: the question as it always was, Yes the default.
    File("changing.txt", "second\n");
    Touch(name, 3);
    Answers = {IDYES};
    doc->VMFileChanged();
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], u"外部でファイルが変更されています。読み直しますか?\r\n\r\n" + name);
    EXPECT_EQ(QuestionFlags[0] & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON1));
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"second\n");

    // Modified: the changes are named, and No is the default.
    doc->NotePad->SetSelStart(0);
    doc->NotePad->InsertText(u"precious ");
    File("changing.txt", "third\n");
    Touch(name, 6);
    Answers = {IDNO};
    doc->VMFileChanged();
    ASSERT_EQ(Questions.size(), 2u);
    EXPECT_EQ(Questions[1], u"外部でファイルが変更されています。読み直しますか?\r\n"
                            u"読み直すと、保存していない変更は失われます。\r\n\r\n" + name);
    EXPECT_EQ(QuestionFlags[1] & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON2));
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"precious second\n");

    // Yes: the file's text, not modified, and Undo gives the edits back.
    ASSERT_TRUE(doc->Reload(name, feNone, {}));
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"third\n");
    EXPECT_FALSE(doc->NotePad->Modified());
    doc->NotePad->Undo();
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"precious second\n");
    EXPECT_TRUE(doc->NotePad->Modified());
    doc->NotePad->Redo();
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"third\n");
    EXPECT_FALSE(doc->NotePad->Modified());
}

// Breaks of several kinds are all written as one kind by a save: told once when the file is read,
// with the kind a save will write.
TEST_F(DocumentFileTest, MixedLineEndingsAreToldAtOpeningWithTheEndingASaveWrites)
{
    const struct {
        const char* name;
        const char* bytes;
        const char16_t* told; // the ending named, or null when nothing is told
        const char* saved;
    } cases[] = {
        {"CR+LF then LF", "a\r\nb\nc", u"LF (UNIX)", "a\nb\nc"},
        {"LF then CR+LF", "a\nb\r\n", u"CR+LF (Windows)", "a\r\nb\r\n"},
        {"all three, a CR last", "a\r\nb\nc\r", u"CR (Macintosh)", "a\rb\rc\r"},
        {"CR+LF only", "a\r\nb\r\n", nullptr, "a\r\nb\r\n"},
        {"LF only", "a\nb", nullptr, "a\nb"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String name = File("mixed" + std::to_string(n++) + ".txt", c.bytes);
        Questions.clear();
        TEditorForm* doc = Open(name);
        ASSERT_NE(doc, nullptr);
        if (c.told)
            EXPECT_EQ(Questions, std::vector<String>{u"ファイルには種類の異なる改行 (CR+LF、LF、CR) が混在しています。保存すると、すべての改行が " +
                                                     String(c.told) + u" になります。\r\n\r\n" + name});
        else
            EXPECT_TRUE(Questions.empty());
        ASSERT_TRUE(doc->Save(false));
        EXPECT_EQ(FileBytes(name), c.saved);
        EXPECT_EQ(Questions.size(), c.told ? 1u : 0u) << "told once, not asked again at the save";
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
}

TEST_F(DocumentFileTest, OpeningIntoADocumentWithUnsavedChangesAsksFirst)
{
    TEditorForm* doc = Open();
    doc->NotePad->InsertText(u"precious");
    const String other = File("other.txt", "other");
    Answers = {IDCANCEL};
    doc->OpenFile(other, feNone, {}, 0, {}, {});
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], u"無題-1 への変更を保存しますか?");
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"precious");
    EXPECT_TRUE(doc->FileName().empty());

    Answers = {IDNO};
    doc->OpenFile(other, feNone, {}, 0, {}, {});
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"other");
    EXPECT_EQ(doc->FileName(), other);
}

TEST_F(DocumentFileTest, AReloadOfALockedFileRetriesThenLeavesTheDocument)
{
    const String name = File("locked.txt", "before");
    TEditorForm* doc = Open(name);
    File("locked.txt", "after, by another program");
    Touch(name, 3);
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Answers = {IDYES};
    doc->VMFileChanged();
    ::CloseHandle(h);
    EXPECT_EQ(Sleeps, std::vector<uint32_t>(6, 500u)) << "six more tries, half a second apart";
    ASSERT_EQ(Questions.size(), 2u);
    EXPECT_EQ(Questions[1], u"ファイルは別のプログラムが使用中のため、開けません。\r\n\r\n" + name);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"before");

    // The change was never read: a save asks before it overwrites it, and No writes nothing.
    doc->NotePad->InsertText(u"+");
    Answers = {IDNO};
    EXPECT_FALSE(doc->Save(false));
    ASSERT_EQ(Questions.size(), 3u);
    EXPECT_EQ(Questions[2], u"外部でファイルが変更されています。上書きしますか?\r\n\r\n" + name);
    EXPECT_EQ(FileBytes(name), "after, by another program");
}

TEST_F(DocumentFileTest, AFailedRetryPutsTheFilesAttributesBack)
{
    const String name = File("hidden.txt", "h");
    SetAttributes(name, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    if (!(Attributes(name) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "the file system keeps no hidden attribute here";
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"+");
    // Another program holds the file without sharing: both writes fail.
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Answers = {IDOK};
    EXPECT_FALSE(doc->Save(false));
    ::CloseHandle(h);
    EXPECT_TRUE(Attributes(name) & FILE_ATTRIBUTE_HIDDEN) << "the attributes cleared for the retry came back";
    EXPECT_EQ(FileBytes(name), "h");
    EXPECT_TRUE(doc->NotePad->Modified());
}

TEST_F(DocumentFileTest, AWorkspaceRestoreLoadsTheUnsavedTextWithItsUndoAndNoEvents)
{
    const String name = File("ws.txt", "on disk");
    // The workspace kept the unsaved text and its history.
    TEditorForm* before = Open(name);
    before->NotePad->InsertText(u"unsaved ");
    const String undo = (Folder.Path() / "ws.undo").u16string();
    before->NotePad->Strings().UndoList().SaveToFile(undo);
    const String text = File("ws.text", "unsaved on disk");
    before->BeforeDestruction();
    Root.FreeComponent(before);

    Main_->PluginEvents.clear();
    Main_->Recent.clear();
    TEditorForm* doc = Main_->OpenFile(Window.get(), name, feNone, -1, -1, false, {}, 0, text, undo, true);
    EXPECT_EQ(doc->FileName(), name) << "the document keeps its own name";
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"unsaved on disk");
    EXPECT_TRUE(doc->NotePad->Modified());
    EXPECT_TRUE(doc->NotePad->GetCanUndo());
    EXPECT_EQ(Events(HostEvent::HE_FILEOPENED), 0);
    EXPECT_TRUE(Main_->Recent.empty());
}

TEST_F(DocumentFileTest, InsertingAFileTypesItAtTheCaretAsOneStep)
{
    TEditorForm* doc = Open();
    doc->NotePad->InsertText(u"[]");
    doc->NotePad->SetSelStart(1);
    doc->InsertFile(File("ins.txt", "inner"), feNone);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"[inner]");
    EXPECT_TRUE(doc->FileName().empty()) << "an insertion leaves the name alone";
    doc->NotePad->Undo();
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"[]");
}

TEST_F(DocumentFileTest, CheckFileChanged2KeepsOtherWritersOut)
{
    Options().CheckFileChanged = 2;
    const String name = File("lock.txt", "mine");
    TEditorForm* doc = Open(name);
    const auto openForWrite = [&] {
        const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return h != INVALID_HANDLE_VALUE;
    };
    EXPECT_FALSE(openForWrite()) << "another program cannot write the file";
    doc->NotePad->InsertText(u"+");
    EXPECT_TRUE(doc->Save(false)) << "the document itself still saves";
    EXPECT_EQ(FileBytes(name), "+mine");
    EXPECT_FALSE(openForWrite()) << "locked again after the save";
    doc->UnlockFile();
    EXPECT_TRUE(openForWrite());
}

// The save dialog for real: a second thread finds this process's dialog, types the name and presses
// OK, as a user would.
TEST_F(DocumentFileTest, SaveAsThroughTheRealDialogWritesTheChosenFile)
{
    DocumentUi().SaveAsDialog = RunFileSaveDialog;
    TEditorForm* doc = Open();
    doc->NotePad->InsertText(u"Title line\nbody");
    const String target = (Folder.Path() / "chosen.txt").u16string();
    std::atomic<bool> typed{false};
    std::thread driver([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            struct Found {
                HWND Dialog = nullptr;
            } found;
            ::EnumWindows(
                [](HWND wnd, LPARAM data) {
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(wnd, &pid);
                    wchar_t cls[16] = {};
                    ::GetClassNameW(wnd, cls, 16);
                    if (pid == ::GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && ::IsWindowVisible(wnd)) {
                        reinterpret_cast<Found*>(data)->Dialog = wnd;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&found));
            HWND name = found.Dialog ? ::GetDlgItem(found.Dialog, 1152) : nullptr;
            if (name && ::IsWindowVisible(name)) {
                wchar_t proposed[MAX_PATH] = {};
                ::GetWindowTextW(name, proposed, MAX_PATH);
                EXPECT_EQ(String(reinterpret_cast<const char16_t*>(proposed)), u"Title line.txt")
                    << "the first line with the mode's extension";
                ::SetWindowTextW(name, reinterpret_cast<const wchar_t*>(target.c_str()));
                typed = true;
                ::PostMessageW(found.Dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(20);
        }
    });
    const bool saved = doc->SaveAs();
    driver.join();
    ASSERT_TRUE(typed);
    EXPECT_TRUE(saved);
    EXPECT_EQ(doc->FileName(), target);
    EXPECT_EQ(FileBytes(target), "Title line\r\nbody") << "UTF-8 without a mark, CR+LF: the document's own choices";
}

} // namespace
