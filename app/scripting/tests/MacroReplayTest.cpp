// The Macros commands over the program's own object model: typing recorded in one document runs back
// into another, a failed search ends the run dialog's macro when its flag says so, the editor
// object's Tag is the window's own dictionary, the events dialog's delays reach open documents, and
// a macro saved as a file tells why a write failed.
#include "ObjectRunFixture.h"

#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroForms.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroTexts.h"
#include "app/window/MacroHooks.h"
#include "app/document/MainServices.h"
#include "app/window/tests/DialogDriver.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Timer.h"

#include <commctrl.h>

namespace {

class MacroReplayTest : public ObjectRunFixture {
protected:
    void SetUp() override
    {
        ObjectRunFixture::SetUp();
        Windows->SetServices({nullptr, &Macros});
        MacroCommandUi().MessageBox = [this](TChildForm&, const String& text, UINT) {
            Asked.push_back(text);
            return IDOK;
        };
        ScriptErrorBox = [this](TChildForm&, const String& text, UINT) {
            Asked.push_back(text);
            return IDNO;
        };
    }
    void TearDown() override
    {
        ConnectMacros();
        MacroCommandUi().MessageBox = nullptr;
        ScriptErrorBox = [](TChildForm&, const String&, UINT) { return IDOK; };
        FindStopMacro() = false;
        ObjectRunFixture::TearDown();
    }
    TMacroSettings& M() { return ChildFormHost->Settings().Macro; }
    TMacroHost Macros;
    void Execute(TChildForm& window, const char16_t* action)
    {
        TAction* a = window.Action(action);
        ASSERT_NE(a, nullptr) << StringToUtf8(action);
        ASSERT_TRUE(a->Execute()) << StringToUtf8(action);
    }
    void Type(const char16_t* text)
    {
        for (const char16_t* c = text; *c; ++c)
            ::SendMessageW(Pad->Handle(), WM_CHAR, *c, 1);
    }
    void Key(WPARAM vk)
    {
        ::SendMessageW(Pad->Handle(), WM_KEYDOWN, vk, 1);
        ::SendMessageW(Pad->Handle(), WM_KEYUP, vk, 0xC0000001);
    }

    std::vector<String> Asked;
};

TEST_F(MacroReplayTest, RecordedTypingRunsBackIntoAnotherDocument)
{
    // Windows made now have the Macros commands bound.
    TEditorForm* first = NewDocumentWindow();
    ASSERT_NE(first, nullptr);
    Window = Windows->WindowOfDocument(first);
    Pad = first->NotePad;
    Pad->LoadText(u""); // the control starts from a loaded text, as the windows' documents do
    ::SetFocus(Pad->Handle());
    Execute(*Window, u"MacrosRecordAction");
    ASSERT_TRUE(Window->Recording());
    Type(u"ab");
    Key(VK_HOME);
    Type(u"x");
    Key(VK_END);
    Type(u"c");
    Execute(*Window, u"MacrosRecordAction");
    ASSERT_FALSE(Window->Recording());
    const String typed = Pad->GetText();
    ASSERT_EQ(typed, u"xabc");
    ASSERT_FALSE(M().QuickMacro.empty());

    TEditorForm* second = NewDocumentWindow();
    ASSERT_NE(second, nullptr);
    TChildForm* other = Windows->WindowOfDocument(second);
    ASSERT_NE(other, Window);
    second->NotePad->LoadText(u"");
    Execute(*other, u"MacrosRunAction");
    EXPECT_EQ(second->NotePad->GetText(), typed) << StringToUtf8(M().QuickMacro);
    EXPECT_TRUE(Asked.empty()) << StringToUtf8(Asked.front());

    // And again, from the run dialog's recorded-macro entry, into the same document.
    M().MacroText = SRecordedMacro;
    M().MacroFlags = 0;
    RunMacroText(*other);
    EXPECT_EQ(second->NotePad->GetText(), u"xxabcabc") << "the keys replay too: Home goes to the line's start";
    EXPECT_TRUE(Asked.empty());
}

TEST_F(MacroReplayTest, AFailedSearchEndsTheRepeatOnlyWithTheStopFlag)
{
    struct Case {
        int flags;
        const char16_t* expected;
    } cases[] = {
        {2, u"xxx"}, // the search fails each time, the run goes on and repeats
        {2 | 4, u""}, // the first failed search ends the macro and the repeat, without a box
    };
    for (const Case& c : cases) {
        Pad->LoadText(u"");
        M().MacroText = u"js:document.selection.Find(\"nowhere\", 0); document.selection.Text = \"x\";";
        M().MacroFlags = c.flags;
        M().MacroRepeat = 3;
        RunMacroText(*Window);
        EXPECT_EQ(Pad->GetText(), c.expected) << "flags " << c.flags;
        EXPECT_TRUE(Asked.empty()) << StringToUtf8(Asked.front());
        EXPECT_FALSE(FindStopMacro());
    }
}

TEST_F(MacroReplayTest, TheEditorsTagIsTheWindowsDictionary)
{
    TMacroRunResult result = Run(u"Editor.Tag(\"k\") = \"v\"\r\n", ecVBScript);
    ASSERT_FALSE(result.HasError) << Describe(result);
    TDispatch dictionary = GetWindowDictionary(*Window);
    EXPECT_EQ(dictionary.Get(u"Item", {TOleVariant(u"k")}).AsString(), u"v");
    dictionary.Call(u"Add", {TOleVariant(u"n"), TOleVariant(int32_t(7))});
    result = Run(u"Status = editor.Tag(\"n\") + \"/\" + editor.Tag.Count;");
    ASSERT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"7/2");
}

TEST_F(MacroReplayTest, TheEventsDialogsDelaysReachTheOpenDocumentsOnOk)
{
    ASSERT_NE(Main, nullptr);
    TMacroSettings& settings = Main->Settings().Macro;
    settings.CaretMovedDelay = 1000;
    Doc->UpdateTimerIntervals();
    TMacro macro;
    for (const bool ok : {false, true}) {
        DriveNextDialog(reinterpret_cast<const wchar_t*>(SMacroEventCaption), [ok](HWND dialog) {
            HWND list = Children(dialog, WC_LISTVIEWW).at(0);
            HWND bar = Children(dialog, TRACKBAR_CLASSW).at(0);
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(list, LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&item)); // the caret-moved row
            ::SendMessageW(bar, TBM_SETPOS, TRUE, 25);
            ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 25), reinterpret_cast<LPARAM>(bar));
            ::SendMessageW(Button(dialog, reinterpret_cast<const wchar_t*>(ok ? SOkButton : SCancelButton)), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(ExecuteMacroEventDialog(Window, &macro, settings), ok);
        EXPECT_EQ(Doc->CaretMovedTimer->Interval(), ok ? 2500u : 1000u) << (ok ? "OK" : "Cancel");
    }
}

// Saving the quick macro as a file: a write that fails (here a file another program holds open,
// reading and letting others write but not delete) is told in the system's words with the file's
// name, not as a missing path, and the file and the current macro stay as they were; a write that
// works makes the file the current macro.
TEST_F(MacroReplayTest, SavingTheMacroAsAFileTellsWhyAWriteFailed)
{
    TEditorForm* document = NewDocumentWindow();
    ASSERT_NE(document, nullptr);
    TChildForm* window = Windows->WindowOfDocument(document);
    TestFolder folder;
    const std::string old = "// another program's macro\r\n";
    folder.Write("held.js", old);
    const String file = folder.Name() + u"\\held.js";
    M().MacroFileName.clear();
    M().QuickMacro = u"js:Status = 1;";
    window->UpdateActions(document);
    struct TRestore {
        decltype(TMacroCommandUi::FileDialog) Dialog;
        ~TRestore() { MacroCommandUi().FileDialog = Dialog; }
    } restore{MacroCommandUi().FileDialog};
    MacroCommandUi().FileDialog = [&file](TChildForm&, bool save, String& fileName, int&, const String&) {
        fileName = file;
        return save;
    };

    HANDLE holder = ::CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Execute(*window, u"MacrosSaveAction");
    ::CloseHandle(holder);
    // The new file cannot take the name of one held open without delete sharing: the system calls
    // that a sharing violation or a denied access, depending on where the rename fails.
    ::SetLastError(ERROR_SHARING_VIOLATION);
    const String sharing = LastSystemErrorText();
    ::SetLastError(ERROR_ACCESS_DENIED);
    const String denied = LastSystemErrorText();
    ASSERT_EQ(Asked.size(), 1u);
    const String head = Format(SMacroUnwritable, {file}) + u"\r\n\r\n";
    EXPECT_TRUE(Asked[0] == head + sharing || Asked[0] == head + denied) << StringToUtf8(Asked[0]);
    EXPECT_EQ(ReadAll(folder.Path() / "held.js"), old);
    EXPECT_TRUE(M().MacroFileName.empty());
    EXPECT_EQ(M().QuickMacro, u"js:Status = 1;");

    Execute(*window, u"MacrosSaveAction");
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(ReadAll(folder.Path() / "held.js"), "\xEF\xBB\xBFjs:Status = 1;");
    EXPECT_EQ(M().MacroFileName, file);
}

} // namespace
