// The workspace through real editor windows and documents with real files: saved, every window
// closed, restored; the unsaved text comes back with its caret, bookmarks and a working Undo, the
// windows with their placement and active tabs; a document whose file vanished is asked about and,
// on No, skipped with its side files kept; the session's end saves it.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class WorkspaceWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        IniWriteFailed = false;
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        FreeFormsAfter(Form);
        ASSERT_EQ(ChildForms->Count(), 0);
        TOptions& options = MainState->Settings.Options;
        options.WorkspaceEnabled = options.WorkspaceKeepUndo = true;
        options.WorkspaceNoPromptExit = false;
    }
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    TEditorForm* Open(TChildForm* window, const char* name, const std::string& text)
    {
        const String path = Folder.Write(name, text).u16string();
        return ShellMain->OpenFile(window, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    static TChildForm* WindowOf(TEditorForm* document) { return dynamic_cast<TChildForm*>(document->GetChildForm()); }
    static TEditorForm* Find(const char* name)
    {
        for (TEditorForm* document : *EditorForms)
            if (ExtractFileName(document->FileName()) == Utf8ToString(name))
                return document;
        return nullptr;
    }
    static TEditorForm* FindUntitled()
    {
        for (TEditorForm* document : *EditorForms)
            if (document->FileName().empty())
                return document;
        return nullptr;
    }
    // Every window closed without questions, as a close-all after the workspace save does.
    static void CloseEverything()
    {
        while (ChildForms->Count() > 0) {
            const int before = ChildForms->Count();
            ChildForms->Get(0)->CloseByProgram();
            ASSERT_TRUE(PumpUntil([&] { return ChildForms->Count() < before; }));
        }
    }
    size_t SideFileCount() const
    {
        size_t count = 0;
        if (std::filesystem::exists(Folder.Path() / "Workspace"))
            for (auto& entry : std::filesystem::directory_iterator(Folder.Path() / "Workspace"))
                count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    // Every message box of the program that shows from now on is answered with id, and counted.
    static inline int Boxes = 0;
    static inline int Answer = IDNO;
    static void AnswerBoxes(int id)
    {
        Boxes = 0;
        Answer = id;
        ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            if (HWND box = ::FindWindowW(L"#32770", nullptr); box && ::IsWindowVisible(box)) {
                ++Boxes;
                ::PostMessageW(box, WM_COMMAND, Answer, 0);
            }
        });
    }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(WorkspaceWindowsTest, SaveThenRestoreBringsBackWindowsTabsAndUnsavedText)
{
    TEditorForm* plain = Open(nullptr, "plain.txt", "plain\n");
    ASSERT_NE(plain, nullptr);
    TChildForm* first = WindowOf(plain);
    TEditorForm* changed = Open(first, "changed.txt", "line one\nline two\nline three\n");
    const String original = changed->NotePad->GetText();
    changed->NotePad->SetSelStart(0);
    changed->NotePad->SetSelText(u"NEW ");
    changed->NotePad->SetSelStart(9);
    changed->NotePad->AddBookmark(2);
    changed->SetModeName(u"C++");
    changed->NotePad->SetWrapMode(TWrapMode::Columns);
    changed->NotePad->SetMaxLineLength(60);
    first->ActivateEditor(changed);
    first->SetBounds(60, 70, 640, 480);

    TEditorForm* scratch = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(scratch, nullptr);
    scratch->NotePad->SetSelText(u"scratch text");
    TChildForm* second = WindowOf(scratch);
    ASSERT_NE(first, second);
    second->SetBounds(200, 150, 500, 400);

    const String changedText = changed->NotePad->GetText();
    Windows->SaveWorkspace();
    ASSERT_FALSE(IniWriteFailed);
    EXPECT_TRUE(Windows->WorkspaceStoredText(changed));
    EXPECT_TRUE(Windows->WorkspaceStoredText(scratch));
    EXPECT_EQ(SideFileCount(), 4u);
    TMemIniFile ini((Folder.Path() / "Workspace.ini").u16string());
    EXPECT_EQ(ini.ReadInteger(u"Forms", u"Count", -1), 2);
    EXPECT_EQ(ini.ReadInteger(u"Forms\\Form0", u"Left", 0), 60);
    EXPECT_EQ(ini.ReadInteger(u"Forms\\Form0", u"Width", 0), 640);
    EXPECT_EQ(ini.ReadString(u"Forms\\Form0\\Editor1", u"ModeName", {}), u"C++");
    CloseEverything();

    Windows->RestoreWorkspace();
    ASSERT_EQ(ChildForms->Count(), 2);
    EXPECT_EQ(SideFileCount(), 4u) << "kept until the documents are saved or closed";
    TEditorForm* plainAgain = Find("plain.txt");
    TEditorForm* changedAgain = Find("changed.txt");
    TEditorForm* scratchAgain = FindUntitled();
    ASSERT_TRUE(plainAgain && changedAgain && scratchAgain);
    TChildForm* firstAgain = WindowOf(changedAgain);
    EXPECT_EQ(WindowOf(plainAgain), firstAgain);
    EXPECT_NE(WindowOf(scratchAgain), firstAgain);
    EXPECT_EQ(firstAgain->GetActiveEditor(), changedAgain);
    EXPECT_EQ(firstAgain->PageCount(), 2);
    EXPECT_EQ(firstAgain->DocumentAt(0), plainAgain) << "tab order kept";
    EXPECT_TRUE(firstAgain->Visible());
    EXPECT_EQ(firstAgain->Left(), 60);
    EXPECT_EQ(firstAgain->Top(), 70);
    EXPECT_EQ(firstAgain->Width(), 640);

    TNotePadEx& editor = *changedAgain->NotePad;
    EXPECT_EQ(editor.GetText(), changedText);
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.GetSelStart(), 9);
    EXPECT_TRUE(editor.Strings().IsBookmarked(2));
    EXPECT_EQ(changedAgain->GetModeName(), u"C++") << "the saved mode, not a macro";
    EXPECT_EQ(editor.WrapMode(), TWrapMode::Columns);
    EXPECT_EQ(editor.FixedWrapWidth(), 60);
    EXPECT_FALSE(plainAgain->NotePad->Modified());
    ASSERT_TRUE(editor.GetCanUndo());
    editor.Undo();
    EXPECT_EQ(editor.GetText(), original) << "Undo takes the typing back";
    EXPECT_EQ(scratchAgain->NotePad->GetText(), u"scratch text");
    EXPECT_TRUE(scratchAgain->NotePad->Modified());
}

// A surrogate without its other half (read from UTF-16, or typed) has no UTF-8 bytes: the unsaved
// text comes back from the workspace as it was, not with U+FFFD in its place.
TEST_F(WorkspaceWindowsTest, AnUnsavedLoneSurrogateComesBackAsItWas)
{
    TEditorForm* scratch = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(scratch, nullptr);
    const String text = u"a\xD800" u"b \xDC00 \xD83D\xDE00 end";
    scratch->NotePad->SetSelText(text);
    ASSERT_EQ(scratch->NotePad->GetText(), text);
    Windows->SaveWorkspace();
    ASSERT_FALSE(IniWriteFailed);
    ASSERT_TRUE(Windows->WorkspaceStoredText(scratch));
    CloseEverything();

    Windows->RestoreWorkspace();
    TEditorForm* again = FindUntitled();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->NotePad->GetText(), text);
    EXPECT_TRUE(again->NotePad->Modified());
}

// A restored text lives only in memory until the next workspace save: restoring again from the same
// folder, as the next start after a crash does, finds the same text.
TEST_F(WorkspaceWindowsTest, ARestoreWithoutACleanCloseFindsTheTextAgain)
{
    TEditorForm* scratch = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(scratch, nullptr);
    scratch->NotePad->SetSelText(u"kept across a crash");
    Windows->SaveWorkspace();
    ASSERT_EQ(SideFileCount(), 2u);
    CloseEverything();

    Windows->RestoreWorkspace();
    ASSERT_EQ(EditorForms->Count(), 1);
    TEditorForm* first = EditorForms->Get(0);
    EXPECT_EQ(first->NotePad->GetText(), u"kept across a crash");
    Windows->RestoreWorkspace();
    ASSERT_EQ(EditorForms->Count(), 2);
    TEditorForm* second = EditorForms->Get(0) == first ? EditorForms->Get(1) : EditorForms->Get(0);
    EXPECT_EQ(second->NotePad->GetText(), u"kept across a crash");
    EXPECT_TRUE(second->NotePad->Modified());
    EXPECT_EQ(SideFileCount(), 2u);
}

// A restored document lets go of its side files once it is saved, or closed with the user's answer;
// after a later workspace save has replaced them, closing it deletes nothing of that save.
TEST_F(WorkspaceWindowsTest, ARestoredTextGivesUpItsSideFilesWhenSavedClosedOrReplaced)
{
    TEditorForm* named = Open(nullptr, "named.txt", "on disk\n");
    named->NotePad->SetSelText(u"unsaved ");
    TEditorForm* scratch = ShellMain->OpenFile(WindowOf(named), {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    scratch->NotePad->SetSelText(u"scratch");
    Windows->SaveWorkspace();
    ASSERT_EQ(SideFileCount(), 4u);
    CloseEverything();

    Windows->RestoreWorkspace();
    TEditorForm* namedAgain = Find("named.txt");
    TEditorForm* scratchAgain = FindUntitled();
    ASSERT_TRUE(namedAgain && scratchAgain);
    ASSERT_TRUE(namedAgain->Save(false));
    EXPECT_EQ(ReadAll(Folder.Path() / "named.txt"), "unsaved on disk\n");
    EXPECT_EQ(SideFileCount(), 2u) << "the saved document's side files go";
    AnswerBoxes(IDNO);
    scratchAgain->Close();
    ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(scratchAgain) < 0; }));
    EXPECT_EQ(Boxes, 1) << "asked before it closed";
    EXPECT_EQ(SideFileCount(), 0u) << "No keeps nothing";
    CloseEverything();

    // Restored from a workspace saved again afterwards: that save's side files are its own.
    TEditorForm* again = Open(nullptr, "again.txt", "text\n");
    again->NotePad->SetSelText(u"edit ");
    Windows->SaveWorkspace();
    CloseEverything();
    Windows->RestoreWorkspace();
    TEditorForm* restored = Find("again.txt");
    ASSERT_NE(restored, nullptr);
    Windows->SaveWorkspace();
    ASSERT_EQ(SideFileCount(), 2u) << "the restore's side files replaced by the save's";
    AnswerBoxes(IDNO);
    restored->Close();
    ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(restored) < 0; }));
    EXPECT_EQ(SideFileCount(), 2u) << "the later save's side files are not the document's";
}

// Without keeping undo, an untitled document is not kept and a named one comes back from its file.
TEST_F(WorkspaceWindowsTest, WithoutKeepUndoOnlyNamedDocumentsComeBackFromDisk)
{
    MainState->Settings.Options.WorkspaceKeepUndo = false;
    TEditorForm* named = Open(nullptr, "named.txt", "from disk\n");
    named->NotePad->SetSelText(u"edit ");
    TEditorForm* untitled = ShellMain->OpenFile(WindowOf(named), {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    untitled->NotePad->SetSelText(u"lost");
    Windows->SaveWorkspace();
    EXPECT_FALSE(Windows->WorkspaceStoredText(named));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "Workspace"));
    CloseEverything();
    Windows->RestoreWorkspace();
    ASSERT_EQ(ChildForms->Count(), 1);
    ASSERT_EQ(EditorForms->Count(), 1);
    EXPECT_EQ(EditorForms->Get(0)->NotePad->GetText(), u"from disk\n");
}

// A file deleted since the save: the restore asks whether to make it; No skips the document, and
// its side files go aside into a folder the user is told of, out of the next save's reach.
TEST_F(WorkspaceWindowsTest, AVanishedFileIsAskedAboutAndKeepsItsSideFilesOnNo)
{
    TEditorForm* doomed = Open(nullptr, "doomed.txt", "soon gone\n");
    doomed->NotePad->SetSelText(u"unsaved ");
    Open(WindowOf(doomed), "stays.txt", "here\n");
    Windows->SaveWorkspace();
    ASSERT_EQ(SideFileCount(), 2u);
    CloseEverything();
    std::filesystem::remove(Folder.Path() / "doomed.txt");

    AnswerBoxes(IDNO);
    Windows->RestoreWorkspace();
    EXPECT_EQ(Boxes, 2) << "the question, then where the text went";
    // Where the text went is a notice, not an unexpected error: no crash report beside the settings.
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "Error"));
    ASSERT_EQ(EditorForms->Count(), 1);
    EXPECT_EQ(ExtractFileName(EditorForms->Get(0)->FileName()), u"stays.txt");
    Windows->SaveWorkspace();
    size_t aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(Folder.Path() / "Workspace" / "Unrestored"))
        aside += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(aside, 2u);
}

// The session's end with the workspace on saves it as closing the last window does: with all three
// options on, documents whose text it stored are not asked about.
TEST_F(WorkspaceWindowsTest, TheSessionEndSavesTheWorkspaceWithoutAskingAboutStoredText)
{
    MainState->Settings.Options.WorkspaceNoPromptExit = true;
    TEditorForm* document = Open(nullptr, "session.txt", "text\n");
    document->NotePad->SetSelText(u"unsaved ");
    AnswerBoxes(IDCANCEL);
    EXPECT_TRUE(Windows->QueryEndSession());
    EXPECT_EQ(Boxes, 0) << "no question was needed";
    EXPECT_TRUE(Windows->WorkspaceStoredText(document));
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() / "Workspace.ini"));
    EXPECT_EQ(SideFileCount(), 2u);
}

} // namespace
