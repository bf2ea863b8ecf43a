// Saves while a long edit, undo or redo holds the document's text: the progress reports of the run
// let the auto-save timer's message, plug-ins and macros run in its middle. Nothing is written then;
// an auto-save that came due is made once the run has ended or been cancelled, on the text as it
// then stands, and the document counts as saved only when its file holds its text.
#include "DocumentFormFixture.h"

#include "app/document/DocumentMessages.h"
#include "app/shell/ProgressForm.h"
#include "base/FileSystem.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/NotePadView.h"
#include "framework/ActnList.h"
#include "framework/Button.h"

#include <windows.h>

#include <functional>

namespace {

using HeldTextSaveTest = DocumentFormTest;

// Every reading 600 ms after the last: each step of a run reports its progress.
int64_t ReportingClock()
{
    static int64_t now = 0;
    return now += 600;
}

constexpr int Lines = 40;

String Repeated(const char16_t* line)
{
    String text;
    for (int i = 0; i < Lines; ++i)
        text += line;
    return text;
}

std::string Utf8Of(const String& text) { return std::string(text.begin(), text.end()); } // ASCII only

// A caret at the start of every line of the document.
void CaretOnEveryLine(TEditorForm& doc)
{
    TNotePadStrings& store = doc.NotePad->Strings();
    store.SetCaretOffset(0);
    store.SetAnchorOffset(0);
    for (int i = 1; i < Lines; ++i)
        doc.NotePad->AddCursorToNextLine();
}

// Runs run with every step reporting; hook sees each report (after the form's own handler, which
// pumps the messages).
void RunReporting(TEditorForm& doc, const std::function<void()>& run, const std::function<void(int report)>& hook)
{
    TNotePadStrings& store = doc.NotePad->Strings();
    const auto formHandler = store.OnProgress;
    int reports = 0;
    store.TickCount = ReportingClock;
    store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
        hook(++reports);
        formHandler(sender, kind, index, count);
    };
    run();
    store.OnProgress = formHandler;
    store.TickCount = TNotePadStrings::SteadyTickCount;
    EXPECT_GE(reports, 2) << "the run reported its progress";
}

TEST_F(HeldTextSaveTest, AnAutoSaveDueInARunWaitsForItsEndAndWritesTheTextItLeaves)
{
    Options().AutoSaveEnabled = true;
    Options().AutoSaveInterval = 0;
    Options().AutoSaveDelay = 600000; // the timer's message is posted by the case, at the run's first report
    const String original = Repeated(u"line\n");
    const String typed = Repeated(u"xline\n");
    const String originalZ = original + u"z";
    const int64_t savedUnits = LargeHistoryStepUnits;
    LargeHistoryStepUnits = 16; // a deletion of everything runs under the progress window
    const struct {
        const char* name;
        bool toFolder;                              // the copy goes to the auto-save folder, else in place
        std::function<void(TEditorForm&)> before;   // unwatched
        std::function<void(TEditorForm&)> run;
        bool cancel;                                // Cancel at the second report
        const char16_t* after;                      // the text the run leaves (null: not checked here)
    } cases[] = {
        {"typing at every caret", false, CaretOnEveryLine, [](TEditorForm& d) { d.NotePad->InsertText(u"x"); },
         false, typed.c_str()},
        {"typing at every caret, cancelled", false, CaretOnEveryLine,
         [](TEditorForm& d) { d.NotePad->InsertText(u"x"); }, true, original.c_str()},
        {"typing cancelled after an unsaved edit", false,
         [](TEditorForm& d) {
             d.NotePad->SetSelStart(d.NotePad->GetTextLength());
             d.NotePad->InsertText(u"z");
             CaretOnEveryLine(d);
         },
         [](TEditorForm& d) { d.NotePad->InsertText(u"x"); }, true, originalZ.c_str()},
        {"undo of the typing", false,
         [](TEditorForm& d) {
             CaretOnEveryLine(d);
             d.NotePad->InsertText(u"x");
             ASSERT_TRUE(d.Save(false));
         },
         [](TEditorForm& d) { d.NotePad->Undo(); }, false, original.c_str()},
        {"undo of the typing, cancelled", false,
         [](TEditorForm& d) {
             CaretOnEveryLine(d);
             d.NotePad->InsertText(u"x");
             ASSERT_TRUE(d.Save(false));
         },
         [](TEditorForm& d) { d.NotePad->Undo(); }, true, nullptr},
        {"deleting every line", false, [](TEditorForm& d) { d.NotePad->SelectAll(); },
         [](TEditorForm& d) { d.NotePad->DeleteLine(); }, false, u""},
        {"typing at every caret, copy to the folder", true, CaretOnEveryLine,
         [](TEditorForm& d) { d.NotePad->InsertText(u"x"); }, false, typed.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options().AutoSaveToFolder = c.toFolder;
        Options().AutoSaveFolder = (Folder.Path() / "copies").u16string();
        const String name = File("held.txt", Utf8Of(original));
        TEditorForm* doc = Open(name);
        c.before(*doc);
        Pump();
        const std::string onDisk = FileBytes(name);
        const String copy = PathText(Folder.Path() / "copies") + u"\\held.txt";
        RunReporting(*doc, [&] { c.run(*doc); }, [&](int report) {
            if (report == 1)
                ::PostMessageW(doc->Handle(), VM_AUTOSAVE, 0, 0); // the timer's message, handled in the report
            EXPECT_EQ(FileBytes(name), onDisk) << "written in the middle of the run, at report " << report;
            EXPECT_FALSE(FileExistsSafe(copy)) << "a copy written in the middle of the run";
            if (c.cancel && report == 2) {
                TProgressForm* progress = doc->ProgressForm();
                ASSERT_TRUE(progress && progress->Visible());
                progress->CancelAction->Execute();
            }
        });
        const String after = doc->NotePad->GetText();
        if (c.after) {
            ASSERT_EQ(after, c.after);
        }
        const bool unsaved = after != String(onDisk.begin(), onDisk.end());
        if (c.toFolder) {
            EXPECT_TRUE(PumpUntil([&] { return FileExistsSafe(copy) && FileBytes(copy) == Utf8Of(after); }))
                << "the copy is made after the run";
            EXPECT_EQ(FileBytes(name), onDisk);
            EXPECT_TRUE(doc->NotePad->Modified()) << "a copy leaves the document unsaved";
        } else if (unsaved) {
            EXPECT_TRUE(PumpUntil([&] { return FileBytes(name) == Utf8Of(after); }))
                << "the auto-save is made after the run";
            EXPECT_FALSE(doc->NotePad->Modified());
        } else {
            Pump();
            EXPECT_EQ(FileBytes(name), onDisk);
            EXPECT_FALSE(doc->NotePad->Modified());
        }
        EXPECT_TRUE(Questions.empty());
        doc->NotePad->SetModified(false);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
        Pump();
        std::filesystem::remove(Folder.Path() / "copies" / "held.txt");
    }
    LargeHistoryStepUnits = savedUnits;
}

// What a plug-in, a macro or another window asks of the document in the middle of a run fails and
// writes nothing; closing it is refused without a question. Afterwards each works again.
TEST_F(HeldTextSaveTest, SavesAndClosesAskedInARunAreRefused)
{
    const String original = Repeated(u"line\n");
    const String name = File("asked.txt", Utf8Of(original));
    const String other = PathText(Folder.Path() / "other.txt");
    const struct {
        const char* name;
        std::function<bool(TEditorForm&)> ask;
    } cases[] = {
        {"save", [](TEditorForm& d) { return d.Save(false); }},
        {"a plug-in's save", [&](TEditorForm& d) { return d.SaveUnasked(name); }},
        {"a plug-in's save to another name", [&](TEditorForm& d) { return d.SaveUnasked(other); }},
        {"a copy (the workspace's)", [&](TEditorForm& d) { return d.SaveToFile(other, feUTF8BOM, 255, true); }},
        {"close", [](TEditorForm& d) { return d.CloseQuery(); }},
    };
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"z"); // unsaved: closing would ask
    CaretOnEveryLine(*doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = true;
        RunReporting(*doc, [&] { doc->NotePad->InsertText(u"x"); }, [&](int report) {
            if (report == 2)
                answered = c.ask(*doc);
        });
        EXPECT_FALSE(answered);
        EXPECT_EQ(FileBytes(name), Utf8Of(original));
        EXPECT_FALSE(FileExistsSafe(other));
        EXPECT_TRUE(Questions.empty());
        EXPECT_TRUE(doc->NotePad->Modified());
    }
    EXPECT_TRUE(doc->SaveUnasked(name)) << "free again once the run is over";
    EXPECT_EQ(FileBytes(name), Utf8Of(doc->NotePad->GetText()));
}

// A plug-in that edits the text when it hears that the document was saved leaves the file behind the
// text: the document stays unsaved (its mark shown, the next save or auto-save writes it).
TEST_F(HeldTextSaveTest, ATextChangedOnTheSavedEventStaysUnsaved)
{
    const String name = File("late.txt", "text");
    const String other = PathText(Folder.Path() / "late-as.txt");
    const struct {
        const char* name;
        std::function<bool(TEditorForm&)> save;
        const String& file;
    } cases[] = {
        {"save", [](TEditorForm& d) { return d.Save(false); }, name},
        {"a plug-in's save", [&](TEditorForm& d) { return d.SaveUnasked(name); }, name},
        {"save as", [](TEditorForm& d) { return d.SaveAs(); }, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorForm* doc = Open(name);
        doc->NotePad->InsertText(u"new ");
        SaveAsAnswers.push_back([&](TEditorForm&, TSaveAsChoice& choice) {
            choice.FileName = other;
            return true;
        });
        Main_->OnPluginEvent = [doc](int32_t event) {
            if (event == HostEvent::HE_FILESAVED)
                doc->NotePad->InsertText(u"late ");
        };
        EXPECT_TRUE(c.save(*doc));
        Main_->OnPluginEvent = nullptr;
        EXPECT_EQ(FileBytes(c.file), "new text");
        EXPECT_EQ(doc->NotePad->GetText(), u"new late text");
        EXPECT_TRUE(doc->NotePad->Modified()) << "shown as saved with a text its file does not hold";
        ASSERT_TRUE(doc->Save(false));
        EXPECT_EQ(FileBytes(c.file), "new late text");
        EXPECT_FALSE(doc->NotePad->Modified());
        SaveAsAnswers.clear();
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
        Pump();
        File("late.txt", "text");
    }
}

// Typing on while a run of typing holds the text: what is typed into the progress window goes in
// behind the run, at every caret, and Space there types a space instead of pressing Cancel. A
// cancelled run takes what was typed after it with it.
TEST_F(HeldTextSaveTest, KeysTypedInARunOfTypingGoInAfterIt)
{
    const String original = Repeated(u"line\n");
    const struct {
        const char* name;
        bool cancel; // Esc after the keys
        String after;
    } cases[] = {
        {"the run goes to its end", false, Repeated(u"xb line\n")},
        {"the run is cancelled", true, original},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorForm* doc = Open(File("typed-on.txt", Utf8Of(original)));
        CaretOnEveryLine(*doc);
        const HWND pane = doc->NotePad->Handle();
        RunReporting(*doc, [&] { ::SendMessageW(pane, WM_CHAR, 'x', 1); }, [&](int report) {
            if (report != 2)
                return; // the window shows from the first report on
            TProgressForm* progress = doc->ProgressForm();
            ASSERT_TRUE(progress && progress->Visible());
            // The keyboard is in the window's one control, its Cancel button.
            const HWND button = progress->CancelButton->Handle();
            ::PostMessageW(button, WM_CHAR, 'b', 1);
            ::PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
            ::PostMessageW(button, WM_KEYUP, VK_SPACE, 0xC0390001);
            if (c.cancel)
                ::PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        });
        EXPECT_TRUE(PumpUntil([&] { return doc->NotePad->GetText() == c.after; }))
            << Utf8Of(doc->NotePad->GetText());
        Pump();
        EXPECT_EQ(doc->NotePad->GetText(), c.after) << "typed twice, or after the cancel";
        doc->NotePad->SetModified(false);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
        Pump();
    }
}

// The check for changes on disk comes in the middle of a run (an activation posts it): the file's
// text is not read under the run, nor asked about; the check is made once the run is over.
TEST_F(HeldTextSaveTest, AFileChangeSeenInARunIsCheckedAfterIt)
{
    Options().CheckFileChanged = 1; // ask
    const String original = Repeated(u"line\n");
    const String name = File("changed.txt", Utf8Of(original));
    TEditorForm* doc = Open(name);
    CaretOnEveryLine(*doc);
    Pump();
    int questionsInRun = -1;
    RunReporting(*doc, [&] { doc->NotePad->InsertText(u"x"); }, [&](int report) {
        if (report == 1) {
            // Another program writes the file, a second later as the file system sees it.
            File("changed.txt", "outside\n");
            const HANDLE file = ::CreateFileW(WStr(name), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr);
            FILETIME time{};
            ::GetFileTime(file, nullptr, nullptr, &time);
            ULARGE_INTEGER later{{time.dwLowDateTime, time.dwHighDateTime}};
            later.QuadPart += 20'000'000;
            time = {later.LowPart, later.HighPart};
            ::SetFileTime(file, nullptr, nullptr, &time);
            ::CloseHandle(file);
            ::PostMessageW(doc->Handle(), VM_FILECHANGED, 0, 0);
        } else if (report == 3) {
            questionsInRun = static_cast<int>(Questions.size());
        }
    });
    EXPECT_EQ(questionsInRun, 0) << "asked in the middle of the run";
    EXPECT_EQ(doc->NotePad->GetText(), Repeated(u"xline\n"));
    Answers.push_back(IDNO);
    EXPECT_TRUE(PumpUntil([&] { return !Questions.empty(); })) << "no check after the run";
    EXPECT_EQ(doc->NotePad->GetText(), Repeated(u"xline\n")) << "reloaded against the answer";
    doc->NotePad->SetModified(false);
    doc->BeforeDestruction();
    Root.FreeComponent(doc);
    Pump();
}

} // namespace
