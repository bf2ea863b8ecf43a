// The Edit, EditMove and bookmark commands of a real editor window on real documents under Wine: the
// statement each records, the refusal of every changing command on a read-only document, undo back
// to the saved state, the changed-line, go-to-line and bookmark walks over wrapped lines, the caret
// commands, GUID and date insertion, the window's action states following the document on view, and a
// colour string double-clicked and changed through the program's colour dialog.
#include "DialogDriver.h"
#include "app/shell/tests/ColourDialogDriver.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/ShellGlobals.h"
#include "app/common/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ActionTable.h"
#include "app/window/ChildForm.h"
#include "app/window/EditCommandRules.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindDialogTexts.h"
#include "app/window/MacroRecorder.h"
#include "base/DateTime.h"
#include "editor/input/Clipboard.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "engine/text/NotePadStrings.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/StatusBar.h"

#include "WindowTestSupport.h"
#include "base/tests/HeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>

namespace {

// Puts the text on the clipboard with its terminating null, which CF_UNICODETEXT readers rely on
// to find the end. The block has to be movable memory. Once SetClipboardData has taken it, the
// block belongs to the system, so it is not freed here. A failed ASSERT_TRUE leaves this helper
// alone: the calling test is marked failed but runs on with whatever the clipboard held before.
void SetClipboardText(const std::wstring& text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

// Gives an empty string both when the clipboard cannot be opened and when it holds no Unicode
// text, so a test comparing the result with expected words fails on the comparison in either case.
std::wstring ClipboardText()
{
    std::wstring text;
    if (!::OpenClipboard(nullptr))
        return text;
    // The handle stays the clipboard's own, so the characters are copied out before the unlock and
    // the close, and the block is not freed.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// The generic line of a command without a statement of its own.
String Generic(const char16_t* action)
{
    // The expected line comes from the same table entry the command is registered under, its id
    // and its hint, so a changed hint needs no change in the tests. An action missing from the
    // table gives "?", which shows up as a readable mismatch in the test instead of a null access.
    const TActionDef* def = FindActionDefByName(action);
    return def ? FormatRecordedCommand(def->CommandId, def->Hint) : String(u"?");
}

// Makes real windows on real files and gives the tests two ways to run a command: Execute respects
// the enabled state, RunHandler ignores it. The main form, the window list and the settings folder
// are static and live for the suite, while the documents and their folder belong to one test. Most
// helpers start from a document and reach its window through WindowOf, so a test rarely has to
// keep the window itself.
class EditCommandsTest : public ::testing::Test {
protected:
    // One main form for the whole suite (making it is the slow part); every test gets new windows.
    static void SetUpTestSuite()
    {
        // A process-wide flag: it is cleared here and once more in TearDownTestSuite, so a value
        // left by another suite does not reach these tests, nor one from here the suites that
        // follow.
        IniWriteFailed = false;
        SuiteFolder = new TestFolder;
        // The path is set before the main form is made, so from its creation on the settings file
        // is the one in the temporary folder and not that of a user.
        SetSettingsFilePath((SuiteFolder->Path() / "Vesk.ini").u16string());
        // Loaded as a data file, the library serves its resources without any of its code being
        // run. It is looked up beside the test program, so the working directory does not matter.
        BitmapLibrary = ::LoadLibraryExW(WStr((ProgramDirectory() / "veskres.dll").u16string()), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
        // The window list and the form refer to each other. The list has to exist first because
        // the form takes it as an argument; its MainForm can be filled in only once the form has
        // been made.
        Windows = new TEditorWindows;
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows);
        Windows->MainForm = Form;
        // Closing the last window must not end the program: later tests show modal dialogs.
        MainState->Settings.Options.TrayIcon = true;
    }
    // Undoes the set-up from the top down: the forms go while the window list they were handed
    // still exists, then the list, and the settings path is cleared before the folder it points
    // into is deleted.
    static void TearDownTestSuite()
    {
        FreeFormsAfter();
        delete Windows;
        SetSettingsFilePath({});
        delete SuiteFolder;
        IniWriteFailed = false;
    }
    // The windows and documents made after the main form go (the first start made a window too).
    void SetUp() override
    {
        CloseWindows();
        // Open puts a document into the first window it finds in ChildForms, so a window left by
        // an earlier test would receive this test's documents and bring its recorder and action
        // states along.
        ASSERT_EQ(ChildForms->Count(), 0);
        // A clipboard that stays busy fails the case: the warning box would wait for a click that never
        // comes.
        ClipboardWarning = [](const String& text) { ADD_FAILURE() << "clipboard warning: " << StringToUtf8(text); };
    }
    void TearDown() override
    {
        // The hook is global, so it is taken back here; otherwise a suite run later in the same
        // process would report its clipboard warnings through this fixture.
        ClipboardWarning = nullptr;
        CloseWindows();
    }
    static void CloseWindows()
    {
        // Passing the main form keeps it alive, as the next test needs it; TearDownTestSuite calls
        // the same function without a form.
        FreeFormsAfter(Form);
    }

    // A document of a file with this text, in the window of the documents opened before it.
    TEditorForm* Open(const char* name, const std::string& text)
    {
        // The first document of a test finds no window and passes null; each later one is handed
        // the window already there. That is why two calls of Open give two tabs of one window,
        // which the tests on the document on view depend on.
        TChildForm* window = ChildForms->Count() > 0 ? ChildForms->Get(0) : nullptr;
        TEditorForm* document = ShellMain->OpenFile(window, Folder.Write(name, text).u16string(), feNone, -1, -1,
                                                    false, {}, 0, {}, {}, true);
        if (document)
            Pump();
        // Null when the file could not be opened. The helpers below dereference the document
        // unchecked, so each test asserts the result before it goes on.
        return document;
    }
    // Needs a document that sits in a TChildForm: the result of the cast is dereferenced without a
    // test.
    static TChildForm& WindowOf(TEditorForm* document) { return *dynamic_cast<TChildForm*>(document->GetChildForm()); }
    static TNotePadEx& Editor(TEditorForm* document) { return *document->NotePad; }
    static String Text(TEditorForm* document) { return document->NotePad->GetText(); }
    // An offset into the whole text, counted in UTF-16 units from 0, with line breaks included.
    static int32_t Caret(TEditorForm* document) { return document->NotePad->Strings().GetCaretOffset(); }
    static int32_t CaretRow(TEditorForm* document) { return document->NotePad->Strings().GetCaretPoint().Y; }
    static void Pump()
    {
        // Handling one message may post another, so a single pass might leave follow-up work such
        // as the update of action states undone. A few passes let it settle before a test looks.
        for (int i = 0; i < 5; ++i)
            Application().ProcessMessages();
    }
    // Runs the action as a menu or key does: only when it is enabled.
    static bool Execute(TEditorForm* document, const char16_t* action)
    {
        // The result tells whether the action ran, not whether it had an effect: a search that
        // finds nothing still returns true. Wrapped in ASSERT_TRUE, it makes a wrongly disabled
        // command end the test at once.
        const bool ran = WindowOf(document).Action(action)->Execute();
        Pump();
        return ran;
    }
    // Runs the action's handler itself, whatever its state.
    static void RunHandler(TEditorForm* document, const char16_t* action)
    {
        // Calling OnExecute directly goes past the enabled check, so the handler's own refusal can
        // be tested, and commands that happen to be disabled can still be run. For a command with
        // a modal dialog, the call returns only after that dialog has closed.
        TAction* a = WindowOf(document).Action(action);
        a->OnExecute(*a);
        Pump();
    }
    static bool Enabled(TEditorForm* document, const char16_t* action)
    {
        return WindowOf(document).Action(action)->Enabled();
    }
    // A reference to the live list, not a snapshot: its size has to be noted before a command to
    // see what the command added. The recorder belongs to the window, so the list is shared by the
    // documents in it.
    static std::vector<String>& Recorded(TEditorForm* document) { return WindowOf(document).MacroRecorder().RecordedLines(); }
    // Wraps the document at ten columns.
    static void WrapAtTen(TEditorForm* document)
    {
        // The length is set before the mode that uses it. A line of 25 characters, such as "l3 a
        // long line that wraps", then takes three rows.
        Editor(document).SetMaxLineLength(10);
        Editor(document).SetWrapMode(TWrapMode::Columns);
        Pump();
    }

    // A member, so each test starts with an empty folder. It is destroyed after TearDown has
    // closed the windows, so the files are still there while their documents close.
    TestFolder Folder;
    // Raw pointers instead of static objects, so that the suite's set-up and tear-down decide the
    // moment and the order in which these are made and destroyed.
    static inline TestFolder* SuiteFolder = nullptr;
    static inline TEditorWindows* Windows = nullptr;
    static inline TVeskForm* Form = nullptr;
};

// Runs the commands of the table one after another on a single document and compares what the
// recorder added with the expected text. Handlers are called directly because several of these
// commands may be disabled at their turn; Undo, for one, comes first, when nothing has been
// changed yet, and is still recorded.
TEST_F(EditCommandsTest, EachCommandRecordsTheStatementOfItsRow)
{
    TEditorForm* document = Open("rows.txt", "one two\nthree four\nfive (six)\n");
    ASSERT_NE(document, nullptr);
    // Gives the paste rows something to insert. The cut and copy rows before them replace it with
    // text of their own.
    SetClipboardText(L"clip");
    WindowOf(document).MacroRecorder().Start();
    const String nl = u"\r\n";
    // The order of the rows matters, since the document is not reset between them.
    // EditInsertAction and EditReadOnlyAction stand twice because they toggle: the first run
    // records true, the second false and restores the state. Without the second read-only row, the
    // commands after it would run on a read-only document. The EditSelectCharAction row is spelled
    // out as a literal, so it checks the generic form without going through Generic.
    struct Row {
        const char16_t* Action;
        String Expected;
    } rows[] = {
        {u"EditUndoAction", u"document.Undo();"},
        {u"EditRedoAction", u"document.Redo();"},
        {u"EditCutAction", u"document.selection.Cut();"},
        {u"EditCutLineAction", u"document.selection.SelectLine();" + nl + u"document.selection.Cut();"},
        {u"EditCopyAction", u"document.selection.Copy();"},
        {u"EditCopyQuotesAction", u"document.selection.Copy(veCopyQuotes);"},
        {u"EditCopyLineAction", u"document.selection.SelectLine();" + nl + u"document.selection.Copy();"},
        {u"EditPasteAction", u"document.selection.Paste();"},
        {u"EditPasteQuotesAction", u"document.selection.Paste(veCopyQuotes);"},
        {u"EditDeleteAction", u"document.selection.Delete(1);"},
        {u"EditDeleteLeftAction", u"document.selection.DeleteLeft(1);"},
        {u"EditDeleteLineAction", u"document.selection.SelectLine();" + nl + u"document.selection.Delete(1);"},
        {u"EditDeleteRightLineAction",
         u"document.selection.EndOfLine(true, veLineLogical);" + nl + u"document.selection.Delete(1);"},
        {u"EditDeleteLeftLineAction",
         u"document.selection.StartOfLine(true, veLineLogical);" + nl + u"document.selection.Delete(1);"},
        {u"EditDeleteWordAction", u"document.selection.SelectWord();" + nl + u"document.selection.Delete(1);"},
        {u"EditDeleteRightWordAction", u"document.selection.WordRight(true, 1);" + nl + u"document.selection.Delete(1);"},
        {u"EditDeleteLeftWordAction", u"document.selection.WordLeft(true, 1);" + nl + u"document.selection.Delete(1);"},
        {u"EditSelectAllAction", u"document.selection.SelectAll();"},
        {u"EditSplitSelIntoLinesAction", Generic(u"EditSplitSelIntoLinesAction")},
        {u"EditAddCursorToNextLineAction", Generic(u"EditAddCursorToNextLineAction")},
        {u"EditAddCursorToPrevLineAction", Generic(u"EditAddCursorToPrevLineAction")},
        {u"EditDateTimeAction", u"document.selection.InsertDate(veDateDateTime);"},
        {u"EditCreateGuidAction", Generic(u"EditCreateGuidAction")},
        {u"EditDuplicateLineAction", u"document.selection.DuplicateLine();"},
        {u"EditCopyLinkAction", u"document.selection.CopyLink();"},
        {u"EditOpenLinkAction", u"document.selection.OpenLink();"},
        {u"EditGoToFileAction", Generic(u"EditGoToFileAction")},
        {u"EditGoToChangedAction", Generic(u"EditGoToChangedAction")},
        {u"EditNextChangedAction", Generic(u"EditNextChangedAction")},
        {u"EditPrevChangedAction", Generic(u"EditPrevChangedAction")},
        {u"EditToggleImeAction", Generic(u"EditToggleImeAction")},
        {u"EditInsertAction", u"document.selection.OverwriteMode = true;"},
        {u"EditInsertAction", u"document.selection.OverwriteMode = false;"},
        {u"EditReadOnlyAction", u"document.ReadOnly = true;"},
        {u"EditReadOnlyAction", u"document.ReadOnly = false;"},
        {u"EditCharRightAction", u"document.selection.CharRight(false, 1);"},
        {u"EditCharLeftAction", u"document.selection.CharLeft(false, 1);"},
        {u"EditWordRightAction", u"document.selection.WordRight(false, 1);"},
        {u"EditWordLeftAction", u"document.selection.WordLeft(false, 1);"},
        {u"EditLineUpAction", u"document.selection.LineUp(false, 1);"},
        {u"EditLineDownAction", u"document.selection.LineDown(false, 1);"},
        {u"EditPageUpAction", u"document.selection.PageUp(false, 1);"},
        {u"EditPageDownAction", u"document.selection.PageDown(false, 1);"},
        {u"EditLineStartAction", u"document.selection.StartOfLine(false);"},
        {u"EditTextStartAction", u"document.selection.StartOfLine(false, veLineView | veLineHomeText);"},
        {u"EditLogicalLineStartAction", u"document.selection.StartOfLine(false, veLineLogical);"},
        {u"EditLineEndAction", u"document.selection.EndOfLine(false);"},
        {u"EditLogicalLineEndAction", u"document.selection.EndOfLine(false, veLineLogical);"},
        {u"EditDocumentStartAction", u"document.selection.StartOfDocument(false);"},
        {u"EditDocumentEndAction", u"document.selection.EndOfDocument(false);"},
        {u"EditGoToBracketAction", u"document.selection.GoToBracket();"},
        {u"EditCharRightExtendAction", u"document.selection.CharRight(true, 1);"},
        {u"EditCharLeftExtendAction", u"document.selection.CharLeft(true, 1);"},
        {u"EditWordRightExtendAction", u"document.selection.WordRight(true, 1);"},
        {u"EditWordLeftExtendAction", u"document.selection.WordLeft(true, 1);"},
        {u"EditLineUpExtendAction", u"document.selection.LineUp(true, 1);"},
        {u"EditLineDownExtendAction", u"document.selection.LineDown(true, 1);"},
        {u"EditPageUpExtendAction", u"document.selection.PageUp(true, 1);"},
        {u"EditPageDownExtendAction", u"document.selection.PageDown(true, 1);"},
        {u"EditLineStartExtendAction", u"document.selection.StartOfLine(true);"},
        {u"EditTextStartExtendAction", u"document.selection.StartOfLine(true, veLineView | veLineHomeText);"},
        {u"EditLogicalLineStartExtendAction", u"document.selection.StartOfLine(true, veLineLogical);"},
        {u"EditLineEndExtendAction", u"document.selection.EndOfLine(true);"},
        {u"EditLogicalLineEndExtendAction", u"document.selection.EndOfLine(true, veLineLogical);"},
        {u"EditDocumentStartExtendAction", u"document.selection.StartOfDocument(true);"},
        {u"EditDocumentEndExtendAction", u"document.selection.EndOfDocument(true);"},
        {u"EditGoToBracketExtendAction", u"document.selection.GoToBracket(true);"},
        {u"EditCharRightExtendBoxAction", Generic(u"EditCharRightExtendBoxAction")},
        {u"EditDocumentEndExtendBoxAction", Generic(u"EditDocumentEndExtendBoxAction")},
        {u"EditSelectCharAction", u"editor.ExecuteCommandByID(2808); // 文字の選択を開始"},
        {u"EditSelectBoxAction", Generic(u"EditSelectBoxAction")},
        {u"EditCancelSelectionAction", Generic(u"EditCancelSelectionAction")},
        {u"EditToggleBookmarkAction", Generic(u"EditToggleBookmarkAction")},
        {u"EditNextBookmarkAction", u"document.selection.NextBookmark();"},
        {u"EditPrevBookmarkAction", u"document.selection.PreviousBookmark();"},
        {u"EditClearBookmarkAction", Generic(u"EditClearBookmarkAction")},
    };
    for (const Row& row : rows) {
        // "one two" and its line break take 8 units, so offset 8 is the start of "three" in the
        // text as opened. Earlier rows have edited the text by the time later ones run, so the
        // selected word may then be another.
        Editor(document).Select(8, 5); // "three": every command has something to work on
        const size_t before = Recorded(document).size();
        RunHandler(document, row.Action);
        // One command adds exactly one entry, even where the entry holds two statements joined by
        // a line break, as for EditCutLineAction. This has to be an assertion: back() on an empty
        // list would be undefined.
        ASSERT_EQ(Recorded(document).size(), before + 1) << StringToUtf8(row.Action);
        EXPECT_EQ(Recorded(document).back(), row.Expected) << StringToUtf8(row.Action);
    }
    // Not recording: nothing is kept.
    WindowOf(document).MacroRecorder().Abandon();
    // The empty list shows two things at once: Abandon dropped the lines recorded so far, and the
    // handler added none afterwards.
    RunHandler(document, u"EditCharRightAction");
    EXPECT_TRUE(Recorded(document).empty());
}

TEST_F(EditCommandsTest, AReadOnlyDocumentRefusesEveryChangingCommand)
{
    TEditorForm* document = Open("ro.txt", "one two\nthree four\nfive\n");
    ASSERT_NE(document, nullptr);
    Editor(document).InsertText(u"x"); // something to undo
    Editor(document).Undo();           // and something to redo
    Editor(document).InsertText(u"y");
    // The inserted "y" moves the word by one: "yone two" and the line break take 9 units, so
    // "three" now starts at 9.
    Editor(document).Select(9, 5); // "three" after the "y"
    SetClipboardText(L"PASTE");
    ASSERT_TRUE(Execute(document, u"EditReadOnlyAction"));
    ASSERT_TRUE(Editor(document).ReadOnly());
    EXPECT_TRUE(WindowOf(document).Action(u"EditReadOnlyAction")->Checked());
    EXPECT_FALSE(Enabled(document, u"FileSaveAction")) << "a read-only document is not saved";

    // Started after the switch to read-only, so that toggle is not in the list and the counts
    // below hold only what follows.
    WindowOf(document).MacroRecorder().Start();
    const String text = Text(document);
    for (const char16_t* action :
         {u"EditUndoAction", u"EditRedoAction", u"EditCutAction", u"EditCutLineAction", u"EditPasteAction",
          u"EditPasteQuotesAction", u"EditDeleteAction", u"EditDeleteLeftAction", u"EditDeleteLineAction",
          u"EditDeleteRightLineAction", u"EditDeleteLeftLineAction", u"EditDeleteWordAction",
          u"EditDeleteRightWordAction", u"EditDeleteLeftWordAction", u"EditDateTimeAction", u"EditCreateGuidAction",
          u"EditDuplicateLineAction"}) {
        // Two barriers are tested for each command: the action is disabled, and its handler,
        // reached in spite of that, leaves the text as it was. Testing the state alone would miss
        // a handler that relies on the menu to stop it.
        EXPECT_FALSE(Enabled(document, action)) << StringToUtf8(action);
        RunHandler(document, action); // as a script or a stale key would reach it
        EXPECT_EQ(Text(document), text) << StringToUtf8(action);
    }
    EXPECT_TRUE(Recorded(document).empty()) << "refused commands record nothing";

    // Copying works on a read-only document.
    ASSERT_TRUE(Execute(document, u"EditCopyAction"));
    EXPECT_EQ(ClipboardText(), L"three");
    ASSERT_TRUE(Execute(document, u"EditCopyLineAction"));
    // Only the ten units of "three four" are compared, so the test does not depend on the line
    // break copied after them.
    EXPECT_EQ(ClipboardText().substr(0, 10), L"three four");
    EXPECT_EQ(Recorded(document).size(), 2u);

    ASSERT_TRUE(Execute(document, u"EditReadOnlyAction"));
    EXPECT_FALSE(Editor(document).ReadOnly());
    // The statement names the state after the toggle, so switching read-only off records false.
    EXPECT_EQ(Recorded(document).back(), u"document.ReadOnly = false;");
    EXPECT_TRUE(Enabled(document, u"EditCutAction"));
    EXPECT_TRUE(Enabled(document, u"FileSaveAction"));
}

TEST_F(EditCommandsTest, UndoBackToTheSavedStateClearsModifiedAndDisablesSave)
{
    TEditorForm* document = Open("undo.txt", "abc\n");
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(Enabled(document, u"FileSaveAction"));
    EXPECT_FALSE(Enabled(document, u"EditUndoAction"));
    // Undo with nothing to undo: recorded, nothing changes.
    WindowOf(document).MacroRecorder().Start();
    // Undo is disabled at this point, so Execute would do nothing; the handler is run directly to
    // show that it records its statement even with an empty history.
    RunHandler(document, u"EditUndoAction");
    EXPECT_EQ(Text(document), u"abc\n");
    ASSERT_EQ(Recorded(document).size(), 1u);

    Editor(document).InsertText(u"x");
    // The text was inserted through the editor and not through Execute, which pumps by itself, so
    // the messages are processed here before the action states are read.
    Pump();
    ASSERT_TRUE(Editor(document).Modified());
    EXPECT_TRUE(Enabled(document, u"FileSaveAction"));
    EXPECT_TRUE(Enabled(document, u"EditUndoAction"));
    ASSERT_TRUE(Execute(document, u"EditUndoAction"));
    EXPECT_EQ(Text(document), u"abc\n");
    EXPECT_FALSE(Editor(document).Modified());
    EXPECT_FALSE(Enabled(document, u"FileSaveAction")) << "back at the saved state";
    EXPECT_TRUE(Enabled(document, u"EditRedoAction"));
    // Modified follows the distance from the saved state, not the number of commands: redo steps
    // away from that state again, so the document is modified and can be saved once more.
    ASSERT_TRUE(Execute(document, u"EditRedoAction"));
    EXPECT_EQ(Text(document), u"xabc\n");
    EXPECT_TRUE(Editor(document).Modified());
    EXPECT_TRUE(Enabled(document, u"FileSaveAction"));
}

TEST_F(EditCommandsTest, ChangedLineCommandsFindUnsavedLinesWithoutWrapping)
{
    // Line 3 wraps over three rows at ten columns.
    TEditorForm* document = Open("changed.txt", "l0\nl1\nl2\nl3 a long line that wraps\nl4\n");
    ASSERT_NE(document, nullptr);
    WrapAtTen(document);
    TNotePadStrings& s = Editor(document).Strings();
    ASSERT_EQ(s.GetItem(5)->LogicalLine, 3) << "line 3 is rows 3 to 5";
    Editor(document).SetCaretLine(1);
    Editor(document).InsertText(u"+");
    // The edit goes into the last row of the wrapped line on purpose. Next and previous must land
    // on row 3, the first row of that line, while the jump to the last change must land on row 5,
    // where the edit is.
    Editor(document).Select(s.GetItem(5)->Offset + 2, 0);
    Editor(document).InsertText(u"+");
    ASSERT_TRUE(s.IsUnsavedChange(1) && s.IsUnsavedChange(3) && !s.IsUnsavedChange(2));
    WindowOf(document).MacroRecorder().Start();

    Editor(document).SetCaretRow(0);
    ASSERT_TRUE(Execute(document, u"EditNextChangedAction"));
    EXPECT_EQ(CaretRow(document), 1);
    ASSERT_TRUE(Execute(document, u"EditNextChangedAction"));
    EXPECT_EQ(CaretRow(document), 3) << "the first row of the wrapped line";
    ASSERT_TRUE(Execute(document, u"EditNextChangedAction"));
    EXPECT_EQ(CaretRow(document), 3) << "no wrap-around: the caret stays";
    EXPECT_EQ(WindowOf(document).StatusBar()->Panels()[0].Text(), NoChangedLineBelowText);
    EXPECT_EQ(Recorded(document).size(), 3u) << "recorded also when nothing was found";

    Editor(document).SetCaretRow(6); // line 4
    ASSERT_TRUE(Execute(document, u"EditPrevChangedAction"));
    EXPECT_EQ(CaretRow(document), 3) << "previous onto a line of three rows: its first row";
    ASSERT_TRUE(Execute(document, u"EditPrevChangedAction"));
    EXPECT_EQ(CaretRow(document), 1);
    ASSERT_TRUE(Execute(document, u"EditPrevChangedAction"));
    EXPECT_EQ(CaretRow(document), 1);
    EXPECT_EQ(WindowOf(document).StatusBar()->Panels()[0].Text(), NoChangedLineAboveText);

    // Saved lines are changed but no longer unsaved: nothing to go to.
    ASSERT_TRUE(document->Save(false));
    // From row 0 both edited lines lie below the caret, so staying on row 0 shows that saving
    // removed them from the walk.
    Editor(document).SetCaretRow(0);
    ASSERT_TRUE(Execute(document, u"EditNextChangedAction"));
    EXPECT_EQ(CaretRow(document), 0);

    // The last change: where the newest undo step changed the text.
    Editor(document).SetCaretRow(6);
    // This command looks at the undo history and not at the unsaved marks, so it still finds its
    // target after the save that left the next-changed command with nothing.
    ASSERT_TRUE(Execute(document, u"EditGoToChangedAction"));
    EXPECT_EQ(CaretRow(document), 5);
}

// Going to the last change reads where the newest step changed the text, and only that: the record of
// a change of most of a large text (a replace-all) holds two texts of megabytes, which a copy at every
// key press would take again.
TEST_F(EditCommandsTest, GoToChangedFindsTheLastChangeWithoutCopyingItsTexts)
{
    TEditorForm* document = Open("large.txt", "first\nsecond\n");
    ASSERT_NE(document, nullptr);
    // Each line is 99 letters and a break, 100 units. Repeated 20000 times, that is 2,000,000
    // units of two bytes, so one copy of the text takes about 4,000,000 bytes.
    String line(99, u'a');
    line += u'\n';
    String text;
    for (int i = 0; i < 20000; ++i)
        text += line; // two million units, four megabytes
    TNotePadStrings& store = Editor(document).Strings();
    // Removes nothing and inserts at 6, right after "first" and its line break.
    store.Replace(text, 6, 0);
    String replaced = text;
    std::replace(replaced.begin(), replaced.end(), u'a', u'b');
    // Replaces everything from offset 10 to the end, so this step's record holds a large removed
    // text as well as a large inserted one. Starting at 10 and not at 6 lets the final caret
    // position tell which of the two steps was used.
    store.Replace(replaced, 10, store.GetTextLength() - 10);
    // Puts the caret at the start, so that arriving at 10 can only be the work of the command.
    store.SetAnchorOffset(0);
    store.CollapseToAnchor(false);
    {
        // The counter has a block of its own, so the building of the texts above and the undo
        // below, which do need large blocks, stay out of the measurement.
        const THeapCounter heap;
        ASSERT_TRUE(Execute(document, u"EditGoToChangedAction"));
        // The limit is 1,048,576 bytes. A single copied text of about 4,000,000 bytes would exceed
        // it, while the small blocks taken by the command and the message handling do not come
        // near.
        EXPECT_LT(heap.LargestBlock(), size_t(1) << 20) << "no copy of the record's texts";
    }
    EXPECT_EQ(Caret(document), 10);
    // Takes back the large replacement, which leaves the insertion at 6 as the newest step still
    // applied. The caret is then sent to 0 again, since undoing may have moved it.
    Editor(document).Undo();
    store.SetAnchorOffset(0);
    store.CollapseToAnchor(false);
    {
        const THeapCounter heap;
        ASSERT_TRUE(Execute(document, u"EditGoToChangedAction"));
        EXPECT_LT(heap.LargestBlock(), size_t(1) << 20) << "nor the inserted text of the step before";
    }
    EXPECT_EQ(Caret(document), 6) << "the newest undo step: the first insertion";
}

TEST_F(EditCommandsTest, GoToLineCountsRowsOrLogicalLinesAndRecordsOnlyAfterOK)
{
    TEditorForm* document = Open("goto.txt", "aaaaaaaaaaaaaaaaaaaaaaaaa\nb\nc\n");
    ASSERT_NE(document, nullptr);
    WrapAtTen(document); // line 0 is rows 0 to 2
    WindowOf(document).MacroRecorder().Start();
    // DriveNextDialog stores only the pointer to the caption, so the string has to outlive the
    // timer that looks for the dialog. The cast works because wchar_t and char16_t are both 16
    // bits wide on Windows.
    const std::wstring caption(reinterpret_cast<const wchar_t*>(FindDialogTexts::GoToLineCaption));
    const auto goTo = [&](const wchar_t* typed, bool ok) {
        // The driver has to be set up before the command runs: the handler below does not return
        // while its modal dialog is open, and it is the timer, served by the dialog's own message
        // loop, that types the number and presses the button.
        DriveNextDialog(caption.c_str(), [typed, ok](HWND dialog) {
            ::SetWindowTextW(Children(dialog, L"Edit")[0], typed);
            ::SendMessageW(Button(dialog, ok ? L"OK" : reinterpret_cast<const wchar_t*>(FindDialogTexts::Cancel)),
                           BM_CLICK, 0, 0);
        });
        RunHandler(document, u"EditGoToLineAction");
        // Without this check, a command that never opened its dialog could pass the Cancel case,
        // where nothing is expected to move.
        EXPECT_TRUE(Driven);
    };
    goTo(L"2", true);
    EXPECT_EQ(CaretRow(document), 3) << "logical line 2";
    // SetOptions takes the whole set, so the current options are copied and one of them changed,
    // which leaves the others as they are.
    TNotePadOptions options = Editor(document).Options();
    options.LineColumnView = true;
    Editor(document).SetOptions(options);
    goTo(L"2", true);
    // The same number now counts displayed rows: the second row is row 1, still inside the wrapped
    // first line.
    EXPECT_EQ(CaretRow(document), 1) << "view row 2";
    EXPECT_EQ(Recorded(document).size(), 2u);
    goTo(L"5", false);
    EXPECT_EQ(CaretRow(document), 1) << "Cancel moves nothing";
    EXPECT_EQ(Recorded(document).size(), 2u) << "and records nothing";
    goTo(L"999", true);
    EXPECT_EQ(CaretRow(document), Editor(document).Strings().GetCount() - 1) << "past the end: the last row";
}

// A double click on a colour string opens the program's colour dialog with that colour; OK puts the
// colour chosen in its place as CSS text, in one undo step.
TEST_F(EditCommandsTest, ADoubleClickedColourStringTakesTheColourChosenInTheDialog)
{
    TEditorForm* document = Open("colour.css", "a { color: #FF0000; }\n");
    ASSERT_NE(document, nullptr);
    TNotePadEx& editor = Editor(document);
    TNotePadOptions options = editor.Options();
    options.ColorPicker = true;
    editor.SetOptions(options);
    Pump();
    // Counted from 0 the string covers columns 11 to 17, counted from 1 columns 12 to 18, so
    // column 14 is inside it either way.
    const TPoint at = editor.PosToClient(14, 0); // inside "#FF0000" (columns 12 to 18)
    // A few pixels are added so that the click falls inside the character's cell and not on its
    // edge.
    const LPARAM point = MAKELPARAM(at.X + 2, at.Y + 3);
    {
        // Made before the clicks, because the double click opens a modal dialog and SendMessage
        // does not return until it is closed. The four messages follow the order of a real double
        // click: down, up, double click, up.
        ColourDialogDriver driver(RGB(0, 0, 255), false);
        ::SendMessageW(editor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageW(editor.Handle(), WM_LBUTTONUP, 0, point);
        ::SendMessageW(editor.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        ::SendMessageW(editor.Handle(), WM_LBUTTONUP, 0, point);
        // Found and Shown are read only after the driver has finished. Shown must be red, the
        // colour of the clicked string, which proves that the dialog was opened with it and not
        // with a default.
        driver.Wait();
        Pump();
        EXPECT_TRUE(driver.Found) << "no colour dialog";
        EXPECT_EQ(driver.Shown, RGB(255, 0, 0));
    }
    EXPECT_EQ(Text(document), u"a { color: #0000ff; }\n");
    EXPECT_TRUE(Execute(document, u"EditUndoAction"));
    EXPECT_EQ(Text(document), u"a { color: #FF0000; }\n") << "one undo step";
}

TEST_F(EditCommandsTest, GoToFileOpensTheReferenceOnTheCaretsLineAtItsLine)
{
    const String target = Folder.Write("target.txt", "t1\nt2\nt3\nt4\n").u16string();
    // The second line holds the full path followed by "(3)", a file reference with a line number.
    // The first line holds none and is where the caret starts.
    TEditorForm* document = Open("refs.txt", "nothing here\n" + StringToUtf8(target) + "(3)\n");
    ASSERT_NE(document, nullptr);
    TChildForm& window = WindowOf(document);
    window.MacroRecorder().Start();
    ASSERT_TRUE(Execute(document, u"EditGoToFileAction"));
    EXPECT_EQ(window.GetActiveEditor(), document) << "no reference on the caret's line: nothing opens";

    Editor(document).SetCaretLine(1);
    ASSERT_TRUE(Execute(document, u"EditGoToFileAction"));
    TEditorForm* opened = window.GetActiveEditor();
    // An assertion, since the checks below are about the new document and would mean nothing if
    // the first one were still in front.
    ASSERT_NE(opened, document);
    EXPECT_EQ(opened->FileName(), target);
    EXPECT_EQ(CaretRow(opened), 2) << "at line 3";
    // The attempt that found no reference counts as well. The list can still be read through the
    // first document although another is in front, because the recorder is the window's.
    EXPECT_EQ(Recorded(document).size(), 2u);
}

TEST_F(EditCommandsTest, BookmarksToggleWithTheMainCursorsRuleAndWalkWithWrap)
{
    TEditorForm* document = Open("marks.txt", "a\nb\nc\nd\ne\n");
    ASSERT_NE(document, nullptr);
    TNotePadStrings& s = Editor(document).Strings();
    WindowOf(document).MacroRecorder().Start();
    Editor(document).SetCaretLine(1);
    ASSERT_TRUE(Execute(document, u"EditToggleBookmarkAction"));
    EXPECT_TRUE(s.IsBookmarked(1));
    ASSERT_TRUE(Execute(document, u"EditToggleBookmarkAction"));
    EXPECT_FALSE(s.IsBookmarked(1));
    EXPECT_EQ(Recorded(document).size(), 2u);

    // Next and previous without bookmarks: the caret stays, the statement is recorded.
    ASSERT_TRUE(Execute(document, u"EditNextBookmarkAction"));
    ASSERT_TRUE(Execute(document, u"EditPrevBookmarkAction"));
    EXPECT_EQ(CaretRow(document), 1);
    EXPECT_EQ(Recorded(document).size(), 4u);

    // Two cursors: the main cursor's line is bookmarked, the other's is not - only the marked one clears.
    Editor(document).SetCaretLine(2);
    ASSERT_TRUE(Execute(document, u"EditAddCursorToNextLineAction"));
    ASSERT_TRUE(Editor(document).IsMultiCursor());
    // Which of the two cursors is the main one is read from the caret and not assumed, so the test
    // holds whichever line the added cursor makes the main one.
    const int32_t mainLine = s.GetItem(CaretRow(document))->LogicalLine;
    const int32_t otherLine = mainLine == 2 ? 3 : 2;
    Editor(document).AddBookmark(mainLine);
    // The main cursor's line decides the new state for both lines. It is marked, so the state is
    // "cleared"; flipping each line by itself would have marked the other one.
    ASSERT_TRUE(Execute(document, u"EditToggleBookmarkAction"));
    EXPECT_FALSE(s.IsBookmarked(mainLine));
    EXPECT_FALSE(s.IsBookmarked(otherLine)) << "a line already in the target state stays";
    // Neither marked: both get one.
    ASSERT_TRUE(Execute(document, u"EditToggleBookmarkAction"));
    EXPECT_TRUE(s.IsBookmarked(2) && s.IsBookmarked(3));

    // Next from below the last bookmark wraps to the first; previous from above the first to the last.
    Editor(document).SetCaretLine(4);
    ASSERT_TRUE(Execute(document, u"EditNextBookmarkAction"));
    EXPECT_FALSE(Editor(document).IsMultiCursor()) << "moving leaves multi-cursor mode";
    EXPECT_EQ(CaretRow(document), 2);
    ASSERT_TRUE(Execute(document, u"EditNextBookmarkAction"));
    EXPECT_EQ(CaretRow(document), 3);
    Editor(document).SetCaretLine(0);
    ASSERT_TRUE(Execute(document, u"EditPrevBookmarkAction"));
    EXPECT_EQ(CaretRow(document), 3);

    ASSERT_TRUE(Execute(document, u"EditClearBookmarkAction"));
    EXPECT_FALSE(s.IsBookmarked(2) || s.IsBookmarked(3));
}

TEST_F(EditCommandsTest, CaretCommandsMoveEveryCursorAndCancelLeavesTheMainOne)
{
    TEditorForm* document = Open("move.txt", "one two\nthree four\n");
    ASSERT_NE(document, nullptr);
    Editor(document).Select(0, 0);
    // In this test EditMoveAction is run before each look at the cancel command's state; keep the
    // two together when adding checks.
    ASSERT_TRUE(Execute(document, u"EditMoveAction"));
    EXPECT_FALSE(Enabled(document, u"EditCancelSelectionAction")) << "nothing to cancel";
    EXPECT_TRUE(Enabled(document, u"EditDocumentEndExtendBoxAction"));
    WindowOf(document).MacroRecorder().Start();
    ASSERT_TRUE(Execute(document, u"EditCharLeftAction"));
    EXPECT_EQ(Caret(document), 0);
    EXPECT_EQ(Recorded(document).size(), 1u) << "recorded though the caret cannot move";
    ASSERT_TRUE(Execute(document, u"EditWordRightExtendAction"));
    // Only three units are compared, which leaves open whether the move by a word also takes the
    // space after it.
    EXPECT_EQ(Editor(document).GetSelText().substr(0, 3), u"one");
    ASSERT_TRUE(Execute(document, u"EditMoveAction"));
    EXPECT_TRUE(Enabled(document, u"EditCancelSelectionAction"));
    ASSERT_TRUE(Execute(document, u"EditDocumentEndAction"));
    EXPECT_EQ(Caret(document), Editor(document).GetTextLength());
    // The plain move drops the selection made by the extending one before it.
    EXPECT_EQ(Editor(document).GetSelLength(), 0);

    // Two cursors move together; cancel keeps the main caret only.
    Editor(document).Select(1, 0);
    ASSERT_TRUE(Execute(document, u"EditAddCursorToNextLineAction"));
    ASSERT_TRUE(Editor(document).IsMultiCursor());
    ASSERT_TRUE(Execute(document, u"EditCharRightAction"));
    // Two selections are still there after the step, so both cursors moved without merging into
    // one.
    ASSERT_EQ(Editor(document).Strings().Selections().Count(), 2);
    const int32_t main = Caret(document);
    ASSERT_TRUE(Execute(document, u"EditMoveAction"));
    EXPECT_TRUE(Enabled(document, u"EditCancelSelectionAction")) << "several cursors";
    ASSERT_TRUE(Execute(document, u"EditCancelSelectionAction"));
    EXPECT_FALSE(Editor(document).IsMultiCursor());
    EXPECT_EQ(Caret(document), main);
}

TEST_F(EditCommandsTest, GuidAndDateAreInsertedInTheirForms)
{
    TEditorForm* document = Open("insert.txt", "");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(Execute(document, u"EditCreateGuidAction"));
    const std::string guid = StringToUtf8(Text(document));
    // The document was empty, so the whole text must match: braces around groups of 8, 4, 4, 4 and
    // 12 upper-case hexadecimal digits.
    EXPECT_TRUE(std::regex_match(guid, std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")))
        << guid;

    Editor(document).SetText(u"");
    // The clock is read before and after the command, since the displayed time may change in
    // between; the inserted text has to equal one of the two readings.
    const String before = FormatDateTime(u"ddddd t", Now());
    ASSERT_TRUE(Execute(document, u"EditDateTimeAction"));
    const String after = FormatDateTime(u"ddddd t", Now());
    EXPECT_TRUE(Text(document) == before || Text(document) == after) << StringToUtf8(Text(document));
}

TEST_F(EditCommandsTest, TheWindowsActionsFollowTheDocumentOnView)
{
    TEditorForm* first = Open("first.txt", "abc\n");
    ASSERT_NE(first, nullptr);
    TEditorForm* second = Open("second.txt", "def\n");
    ASSERT_NE(second, nullptr);
    TChildForm& window = WindowOf(first);
    // Both documents share one window and so one set of actions, which is what lets the state of
    // one show up wrongly for the other.
    ASSERT_EQ(&window, &WindowOf(second));
    ASSERT_EQ(window.GetActiveEditor(), second);

    // The state of a document behind another tab leaves the window's actions alone.
    Editor(first).SetReadOnly(true);
    // The update is asked for explicitly, so the unchanged actions show that a document in the
    // background is turned away, not merely that no update took place.
    first->UpdateChildActions();
    EXPECT_TRUE(window.Action(u"EditCutAction")->Enabled());
    EXPECT_FALSE(window.Action(u"EditReadOnlyAction")->Checked());

    // Its tab brought forward: its state shows.
    window.ActivateEditor(first);
    Pump();
    EXPECT_FALSE(window.Action(u"EditCutAction")->Enabled());
    EXPECT_TRUE(window.Action(u"EditReadOnlyAction")->Checked());
    // Goes back to the writable document, so the disabled state must not stick to the window after
    // the read-only one has left the front.
    window.ActivateEditor(second);
    Pump();
    EXPECT_TRUE(window.Action(u"EditCutAction")->Enabled());

    // A selection enables the case conversions and the cancel command.
    EXPECT_FALSE(window.Action(u"EditUpperCaseAction")->Enabled());
    Editor(second).Select(0, 2);
    Pump();
    EXPECT_TRUE(window.Action(u"EditUpperCaseAction")->Enabled());
    EXPECT_TRUE(window.Action(u"EditCancelSelectionAction")->Enabled());
    EXPECT_TRUE(window.Action(u"FileCloseOthersAction")->Enabled()) << "two pages";
}

} // namespace
