// The document form's editor events in real windows: plug-in events and event-macro timers, typed
// keys recorded into the window's macro, the wheel and the ruler, dropped files, a discarded opening,
// the wrap column across documents, the history entry and the script tag.
#include "DocumentFormFixture.h"

#include "app/settings/SettingsFileAccess.h"
#include "app/shell/HistoryFile.h"
#include "base/IniFile.h"
#include "editor/input/NotePadEx.h"
#include "framework/Timer.h"

#include <windows.h>

#include <algorithm>

namespace {

// Drives document forms in real windows with messages and direct calls, then checks what reached
// their surroundings: plug-in events, macro requests, recorded script lines, options and the
// history. Plug-in events are counted straight after a call, while the hook installed here logs
// requests that arrive as window messages, for which a test usually has to pump. The logs grow
// across steps, so a test that needs exact counts clears them first.
class DocumentEventsTest : public DocumentFormTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the hook is attached to the fixture's window.
        DocumentFormTest::SetUp();
        // The event-macro requests the window receives.
        Window->Window->AddWindowProcHook([this](TMessage& message, const std::function<void(TMessage&)>& next) {
            if (message.Msg == VM_RUNEVENTMACROS)
                MacroRequests.push_back(static_cast<int32_t>(message.WParam));
            if (message.Msg == VM_NOTIFYPLUGINS)
                PluginNotices.push_back(static_cast<int32_t>(message.WParam));
            // The hook only watches: each message goes on, so the window still handles it as
            // usual.
            next(message);
        });
    }
    void Type(TEditorForm* doc, const String& text)
    {
        // SendMessageW returns once the character has been handled, so callers can check its
        // direct effects without pumping. One message goes out for each UTF-16 unit, with no
        // WM_KEYDOWN before it.
        for (char16_t c : text)
            ::SendMessageW(doc->NotePad->Handle(), WM_CHAR, c, 1);
    }
    std::vector<int32_t> MacroRequests;
    std::vector<int32_t> PluginNotices;
};

TEST_F(DocumentEventsTest, CaretAndSelectionEventsReachThePluginsAtOnce)
{
    TEditorForm* doc = Open();
    // Six characters, so that the selections below, up to one character at position 4, lie within
    // the text.
    doc->NotePad->InsertText(u"abcdef");
    Pump();
    Main_->PluginEvents.clear();
    // The control's own caret events, as a user's moves raise them.
    const auto move = [&](int32_t start, int32_t length) {
        doc->NotePad->Select(start, length);
        Pump();
    };
    move(2, 0);
    EXPECT_GE(Events(HostEvent::HE_CARETMOVED), 1);
    EXPECT_EQ(Events(HostEvent::HE_SELCHANGED), 0) << "a caret moving without a selection is no selection change";
    move(2, 1);
    EXPECT_EQ(Events(HostEvent::HE_SELCHANGED), 1);
    // The same length elsewhere is a change too.
    move(4, 1);
    // The log is not cleared between the moves, so 2 means one more change than before.
    EXPECT_EQ(Events(HostEvent::HE_SELCHANGED), 2);
}

TEST_F(DocumentEventsTest, TypedCharactersRunTheCharacterMacroOnceAfterTheLast)
{
    // The value is put together unsigned and then cast, because 0x80000000 lies above the largest
    // int32_t.
    Main_->Program.Macro.MacroEvents = static_cast<int32_t>(0x80000000u | HostEvent::HE_CHAR);
    Main_->Program.Macro.CharDelay = 100;
    TEditorForm* doc = Open();
    doc->UpdateTimerIntervals();
    Main_->PluginEvents.clear();
    Type(doc, u"abcdefghij");
    EXPECT_EQ(Events(HostEvent::HE_CHAR), 10) << "every character reaches the plug-ins at once";
    EXPECT_TRUE(doc->CharTimer->Enabled());
    EXPECT_EQ(doc->CharTimer->Interval(), 100u);
    // The request comes from the timer, so messages must be pumped until the window gets it. The
    // exact comparison that follows shows that ten characters made one request, not ten.
    ASSERT_TRUE(PumpUntil([&] { return !MacroRequests.empty(); }));
    EXPECT_EQ(MacroRequests, std::vector<int32_t>{HostEvent::HE_CHAR});
    EXPECT_FALSE(doc->CharTimer->Enabled()) << "one shot: nothing more comes";

    // Backspace and Escape reach no plug-in; a read-only document restarts no timer.
    Main_->PluginEvents.clear();
    Type(doc, u"\b\x1b");
    EXPECT_EQ(Events(HostEvent::HE_CHAR), 0);
    doc->NotePad->SetReadOnly(true);
    Type(doc, u"z");
    // Read-only stops the macro timer but not the plug-in event: the z is still reported once.
    EXPECT_EQ(Events(HostEvent::HE_CHAR), 1);
    EXPECT_FALSE(doc->CharTimer->Enabled());
}

TEST_F(DocumentEventsTest, SavingClearsTheModifiedStateAndRunsItsMacroAtOnce)
{
    Main_->Program.Macro.MacroEvents = static_cast<int32_t>(0x80000000u | HostEvent::HE_MODIFIED);
    const String name = File("m.txt", "m");
    TEditorForm* doc = Open(name);
    doc->NotePad->InsertText(u"x");
    ASSERT_TRUE(doc->Save(false));
    // This test never clears the log, so events raised by the opening could be in it too; only
    // lower bounds are checked.
    EXPECT_GE(Events(HostEvent::HE_MODIFIED), 2) << "modified, then saved";
    EXPECT_GE(Events(HostEvent::HE_FILESAVED), 1);
    ASSERT_TRUE(PumpUntil([&] { return MacroRequests.size() >= 2; }));
    EXPECT_EQ(MacroRequests[0], HostEvent::HE_MODIFIED);
}

TEST_F(DocumentEventsTest, TypedKeysAreRecordedIntoTheWindowsMacro)
{
    TEditorForm* doc = Open();
    Window->IsRecording = true;
    Type(doc, u"a\"\\");
    ::SendMessageW(doc->NotePad->Handle(), WM_CHAR, 0xD83D, 1);
    ::SendMessageW(doc->NotePad->Handle(), WM_CHAR, 0xDE00, 1);
    Type(doc, u"\r\b");
    // Seven WM_CHAR messages give six lines: the two surrogate halves are recorded as one
    // character, the quote and the backslash are escaped for the script, and Enter and Backspace
    // become method calls.
    const std::vector<String> expected = {
        u"document.selection.Text = \"a\";",     u"document.selection.Text = \"\\\"\";",
        u"document.selection.Text = \"\\\\\";",  u"document.selection.Text = \"😀\";",
        u"document.selection.NewLine(1);",        u"document.selection.DeleteLeft(1);",
    };
    EXPECT_EQ(Window->Recorded, expected);

    // Emptied because the next check compares the whole log, not just its last line.
    Window->Recorded.clear();
    ::SendMessageW(doc->NotePad->Handle(), WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(Window->Recorded, std::vector<String>{u"document.selection.StartOfLine(false);"});

    // Nothing from typing into a read-only document.
    Window->Recorded.clear();
    doc->NotePad->SetReadOnly(true);
    Type(doc, u"q");
    EXPECT_TRUE(Window->Recorded.empty());
}

TEST_F(DocumentEventsTest, CtrlWheelChangesTheFontOnlyWhenWheelFontIsOn)
{
    TEditorForm* doc = Open();
    Pump();
    int increases = 0;
    // A counter takes the place of the action's handler, so the test sees whether the wheel
    // reached the action.
    Window->Actions[u"ViewIncFontSizeAction"]->OnExecute = [&](TAction&) { ++increases; };
    // Wheel positions are screen coordinates, so a point inside the form is converted first.
    POINT p{10, 10};
    ::ClientToScreen(doc->Handle(), &p);
    // The result tells whether the form used the wheel itself; true goes together with one run of
    // the action.
    EXPECT_TRUE(doc->NotePadMouseWheel(false, true, TPoint{p.x, p.y}));
    EXPECT_EQ(increases, 1);
    EXPECT_FALSE(doc->NotePadMouseWheel(false, false, TPoint{p.x, p.y})) << "without Ctrl the view scrolls";
    Options().WheelFont = false;
    EXPECT_FALSE(doc->NotePadMouseWheel(false, true, TPoint{p.x, p.y}));
    EXPECT_EQ(increases, 1);
}

TEST_F(DocumentEventsTest, TheRulerSetsTheWrapColumnForOneOrEveryDocument)
{
    TEditorForm* a = Open();
    TEditorForm* b = Open();
    b->NotePadRulerMouseDown(5);
    EXPECT_NE(b->NotePad->WrapMode(), TWrapMode::Columns) << "a press below column 10 does nothing";
    // The refused press does not block the move that follows, and 9000 is cut to the upper limit
    // of 8000.
    b->NotePadRulerMouseMove(9000);
    EXPECT_EQ(b->NotePad->FixedWrapWidth(), 8000);
    EXPECT_EQ(a->NotePad->WrapMode(), TWrapMode::None) << "SyncWrap 0: this document only";
    // With SyncWrap 0 the program-wide option keeps its value as well, so new documents are not
    // affected.
    EXPECT_EQ(Options().WrapMode, 0);
    EXPECT_TRUE(Window->Actions[u"ViewWrapByCharAction"]->Checked());

    // The other setting tested: a press in b now changes a too and is written to the options.
    Options().SyncWrap = 2;
    b->NotePadRulerMouseDown(72);
    EXPECT_EQ(a->NotePad->WrapMode(), TWrapMode::Columns);
    EXPECT_EQ(a->NotePad->FixedWrapWidth(), 72);
    EXPECT_EQ(Options().WrapMode, 1);
    EXPECT_EQ(Options().LineMargin, 72) << "new documents start with it";
}

TEST_F(DocumentEventsTest, DroppedFilesLoadIntoAnEmptyDocumentThenOpenAsTabs)
{
    TEditorForm* doc = Open();
    const String f1 = File("d1.txt", "one"), f2 = File("d2.txt", "two"), f3 = File("d3.txt", "three");
    // The empty document takes the first file itself, so three files end in three documents, not
    // four.
    doc->NotePadDragDrop({f1, f2, f3});
    EXPECT_EQ(doc->FileName(), f1);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"one");
    EXPECT_EQ(EditorForms->Count(), 3);
    EXPECT_EQ(Main_->Opened.back(), f3);
}

TEST_F(DocumentEventsTest, ACancelledOpeningDiscardsTheNewTabWithoutTraces)
{
    TEditorForm* first = Open();
    // The length is given because the data holds a zero byte; without it the string would end
    // after three bytes.
    const String binary = File("bin.dat", std::string("\x01\x02\x03\x00\x05", 5));
    // The answer has to be queued before the call, since the question comes up while the file is
    // being opened.
    Answers = {IDCANCEL};
    Main_->PluginEvents.clear();
    TEditorForm* doc = Open(binary);
    ASSERT_TRUE(doc->Discarded());
    // The form is removed from the list only as messages are pumped. Discarded is therefore asked
    // before the wait, and doc is not used after it.
    ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(doc) < 0; }));
    EXPECT_EQ(Window->Pages->PageCount(), 1);
    EXPECT_EQ(Window->Pages->ActivePage(), first->TabSheet()) << "the previous tab is active again";
    EXPECT_TRUE(Main_->RecentClosed.empty());
    EXPECT_EQ(Events(HostEvent::HE_DOCCLOSE), 0);
}

TEST_F(DocumentEventsTest, BookmarksAndTheCaretComeBackFromTheHistoryFile)
{
    TMemIniFile history{String{}};
    // The program-wide pointer now refers to a local object, so it must be null again before this
    // test returns.
    HistoryIniFile = &history;
    Options().SaveHistory = false; // in memory only
    String text;
    for (int i = 0; i < 12; ++i)
        text += u"line\r\n";
    // Going from 16-bit units to bytes this way loses nothing only because the text is plain
    // ASCII.
    const String name = File("h.txt", std::string(text.begin(), text.end()));
    TEditorForm* doc = Open(name);
    doc->NotePad->Strings().SetBookmark(2);
    doc->NotePad->Strings().SetBookmark(9);
    doc->NotePad->SetSelStart(13);
    // The closing steps are called by hand before the form is freed; the history is read only
    // after both.
    doc->BeforeDestruction();
    Root.FreeComponent(doc);
    EXPECT_EQ(HistoryIniFile->ReadInteger(name, u"Mark0", -1), 2);
    EXPECT_EQ(HistoryIniFile->ReadInteger(name, u"Mark1", -1), 9);

    Options().SaveHistory = true;
    IniWriteFailed = true; // keeps the image from being written to disk
    TEditorForm* again = Open(name);
    EXPECT_EQ(again->NotePad->Strings().GetMarkedLines(), (std::vector<int32_t>{2, 9}));
    EXPECT_EQ(again->NotePad->GetSelStart(), 13);
    IniWriteFailed = false;
    again->BeforeDestruction();
    Root.FreeComponent(again);
    HistoryIniFile = nullptr;
}

// The history file is plain text anybody may edit: whatever number stands in any of a file's keys, the
// file opens with its caret and bookmarks inside its text. "Mark0=2147483647" used to leave the file
// unopened, with a wrong message about too many windows.
TEST_F(DocumentEventsTest, AFileOpensWhateverNumbersItsHistoryHolds)
{
    TMemIniFile history{String{}};
    HistoryIniFile = &history;
    Options().SaveHistory = true;
    IniWriteFailed = true; // keeps the image from being written to disk
    const String name = File("hostile.txt", "one\r\ntwo\r\nthree\r\n"); // 4 lines, 14 units in the editor
    // The values sit on the edges: 14 is the last caret position and 15 is one past it, 4 is one
    // past the last line, and 2147483648 no longer fits an int32_t.
    const char16_t* values[] = {u"2147483647", u"2147483646", u"-2147483648", u"2147483648", u"14", u"15", u"4", u"-1"};
    // Three keys with eight values each make 24 openings of the same file.
    for (const char16_t* key : {u"Pos", u"Mark0", u"0"})
        for (const char16_t* value : values) {
            SCOPED_TRACE(StringToUtf8(String(key) + u"=" + value));
            // Closing the form in the round before may have written keys of its own; erasing the
            // section leaves just the one under test.
            history.EraseSection(name);
            history.WriteString(name, key, value);
            Answers.clear();
            Questions.clear();
            TEditorForm* doc = Open(name);
            ASSERT_NE(doc, nullptr);
            EXPECT_FALSE(doc->Discarded());
            EXPECT_TRUE(Questions.empty()) << StringToUtf8(Questions.empty() ? String() : Questions.back());
            ASSERT_NE(doc->NotePad, nullptr);
            EXPECT_EQ(doc->NotePad->GetTextLength(), 14) << "the file's text is there";
            EXPECT_GE(doc->NotePad->GetSelStart(), 0);
            EXPECT_LE(doc->NotePad->GetSelStart(), 14);
            for (const int32_t line : doc->NotePad->Strings().GetMarkedLines())
                EXPECT_LT(line, 4);
            doc->BeforeDestruction();
            Root.FreeComponent(doc);
            // Messages still queued from this document are handled before the next round opens the
            // file again.
            Pump();
        }
    IniWriteFailed = false;
    // Must happen before history goes out of scope, or the global pointer would dangle.
    HistoryIniFile = nullptr;
}

TEST_F(DocumentEventsTest, ModesByNameOrExtensionFallBackToText)
{
    TEditorForm* doc = Open(File("code.cpp", "int main() {}"));
    EXPECT_EQ(doc->GetModeName(), u"C++") << "by the file's extension";
    // Pumped before the log is cleared: notices still queued from the opening would otherwise land
    // in the emptied log.
    Pump();
    PluginNotices.clear();
    doc->SetModeName(u"No such mode");
    Pump();
    EXPECT_EQ(doc->GetModeName(), u"C++") << "an unknown name changes nothing";
    EXPECT_TRUE(PluginNotices.empty()) << "and posts nothing";
    // The same unknown name goes through the other setter, which changes the mode to Text and
    // posts exactly one notice.
    doc->SetModeOrText(u"No such mode");
    Pump();
    EXPECT_EQ(doc->GetModeName(), u"Text");
    EXPECT_EQ(PluginNotices, std::vector<int32_t>{HostEvent::HE_MODECHANGED});
    TEditorForm* other = Open(File("notes.zzz", "x"));
    EXPECT_EQ(other->GetModeName(), u"Text") << "an extension of no mode";
}

TEST_F(DocumentEventsTest, TheScriptTagIsOneDictionary)
{
    TEditorForm* doc = Open();
    TOleVariant first = doc->GetTag();
    first.AsDispatch().Put(u"Item", {TOleVariant(u"key")}, TOleVariant(u"value"));
    // The value was written through the first reference and is read through this one; two separate
    // dictionaries would not share the key.
    TOleVariant second = doc->GetTag();
    EXPECT_EQ(second.AsDispatch().Get(u"Item", {TOleVariant(u"key")}).AsString(), u"value");
}

TEST_F(DocumentEventsTest, TheRequestedLineAndColumnPlaceTheCaret)
{
    const String name = File("lc.txt", "first\r\nsecond line\r\nthird\r\n");
    TEditorForm* doc = Main_->OpenFile(Window.get(), name, feNone, 2, 4, true, {}, 0, {}, {}, true);
    // The first line takes 6 units with its break, and column 4 lies 3 units into the second line,
    // so the caret is at 9.
    EXPECT_EQ(doc->NotePad->GetSelStart(), 6 + 3) << "line 2, column 4";
    EXPECT_EQ(doc->NotePad->GetSelLength(), 0);
    EXPECT_TRUE(doc->NotePad->ReadOnly());
}

} // namespace
