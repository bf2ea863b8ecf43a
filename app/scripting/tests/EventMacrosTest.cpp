// Event macros and command-line macro text in a real editor window with real documents and files:
// the document a macro acts on is the one whose event it is, the window takes no clicks while a macro
// runs in it, and the text given with a file runs in that file's document.
#include "ObjectRunFixture.h"

#include "app/common/FormLists.h"
#include "app/document/MainServices.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/ScriptObject.h"
#include "app/window/ChildFormHost.h"
#include "app/window/ToolBarLayout.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "ui/controls/ToolBarEx.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr int32_t BeforeSave = 0x800000;

std::string ReadBytes(const String& path)
{
    std::ifstream in(std::filesystem::path(reinterpret_cast<const wchar_t*>(path.c_str())), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class EventMacrosTest : public ObjectRunFixture {
protected:
    void SetUp() override
    {
        ObjectRunFixture::SetUp();
        Windows->SetServices({nullptr, &Macros});
        MacroItems().Clear();
        MacroCommandUi().MessageBox = [this](TChildForm&, const String& text, UINT) {
            Boxes.push_back(text);
            return IDOK;
        };
    }
    void TearDown() override
    {
        MacroItems().Clear();
        State.Settings.Macro.MacroEvents = 0;
        MacroCommandUi().MessageBox = nullptr;
        ObjectRunFixture::TearDown();
    }
    // An event macro of the list with that text, run on the events.
    void AddEventMacro(const char* name, const char* text, int32_t events)
    {
        TMacro& macro = MacroItems().Add();
        macro.SetFileName(PathText(Folder.Write(name, text)));
        macro.Events = MacroEventsEnabled | events;
        State.Settings.Macro.MacroEvents = MacroEventsOf(MacroItems());
    }
    // A document of a new file, as a tab of the test's window, with its text changed (not saved).
    TEditorForm* ModifiedFile(const char* name, const char* text, const String& edit)
    {
        const String path = PathText(Folder.Write(name, text));
        TEditorForm* document = Windows->Open(Window, path, feNone, -1, -1, false, u"", 0, u"", u"", true);
        if (document) {
            document->NotePad->SetText(edit);
            document->NotePad->SetModified(true);
        }
        return document;
    }

    TMacroHost Macros;
    TestFolder Folder;
};

// Save All saves the background tab too: its before-save macro must edit that tab, not the active one,
// or the file is written without the macro's change and the active one gets it twice.
TEST_F(EventMacrosTest, ABeforeSaveMacroEditsTheDocumentBeingSaved)
{
    AddEventMacro("mark.js", "document.Text = document.Text + \"+\" + document.Name;\r\n", BeforeSave);
    TEditorForm* a = ModifiedFile("a.txt", "alpha", u"alpha1");
    TEditorForm* b = ModifiedFile("b.txt", "beta", u"beta1");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Window->GetActiveEditor(), b) << "a is the background tab";

    Window->Action(u"FileSaveAllAction")->Execute();

    EXPECT_EQ(ReadBytes(a->FileName()), "alpha1+a.txt");
    EXPECT_EQ(ReadBytes(b->FileName()), "beta1+b.txt");
    EXPECT_FALSE(a->NotePad->Modified());
    EXPECT_FALSE(b->NotePad->Modified());
    EXPECT_EQ(EventEditorForm, nullptr) << "bound only while the event's macros run";
}

// The event document comes with the window's event message (its handle in lParam) and holds only for
// runs in that document's window: a macro another window runs meanwhile acts on its own document.
TEST_F(EventMacrosTest, TheEventDocumentHoldsForItsOwnWindowAndItsMessage)
{
    TEditorForm* a = ModifiedFile("a.txt", "alpha", u"alpha");
    TEditorForm* b = ModifiedFile("b.txt", "beta", u"beta");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    TEditorForm* other =
        Windows->Open(nullptr, PathText(Folder.Write("c.txt", "c")), feNone, -1, -1, false, u"", 0, u"", u"", true);
    ASSERT_NE(other, nullptr);
    TChildForm* otherWindow = Windows->WindowOfDocument(other);
    ASSERT_NE(otherWindow, Window);
    ASSERT_TRUE(PumpUntil([otherWindow] { return !otherWindow->IsInitializing(); }));
    {
        TEventMacroDocument bound(a);
        ASSERT_FALSE(Run(u"Status = document.Name;", ecJScript, otherWindow).HasError);
        EXPECT_EQ(Status(otherWindow), u"c.txt") << "another window's run: its own document";
        ASSERT_FALSE(Run(u"Status = document.Name;").HasError);
        EXPECT_EQ(Status(), u"a.txt") << "this window's run: the event's document, not the active b";
    }
    EXPECT_EQ(EventEditorForm, nullptr);

    // The delayed events reach the window as a message naming the document.
    AddEventMacro("caret.js", "Status = document.Name;\r\n", 0x200);
    Window->StatusBar()->Panels()[0].SetText(u"");
    ::SendMessageW(Window->Handle(), VM_RUNEVENTMACROS, 0x200, reinterpret_cast<LPARAM>(a->Handle()));
    EXPECT_EQ(Status(), u"a.txt");
    ::SendMessageW(Window->Handle(), VM_RUNEVENTMACROS, 0x200, 0);
    EXPECT_EQ(Status(), u"b.txt") << "no document named: the active one";
    EXPECT_EQ(EventEditorForm, nullptr);
}

// A click on Save while a before-save macro runs would save the document again in the middle of its
// save; the window refuses its clicks during a run as it refuses its keys.
TEST_F(EventMacrosTest, AClickOnSaveDuringABeforeSaveMacroIsRefused)
{
    AddEventMacro("slow.js", "Status = \"saving\"; document.Text = document.Text + \"!\";\r\n", BeforeSave);
    TEditorForm* a = ModifiedFile("a.txt", "alpha", u"alpha1");
    ASSERT_NE(a, nullptr);
    TToolBarEx* bar = Window->ToolBar(TWindowBar::Standard);
    ASSERT_NE(bar, nullptr);
    // The Standard bar's Save button (the test's settings file is empty: the bar is too).
    (void)AddToolBarActionButton(*bar, *Window->Action(u"FileSaveAction"));
    const int saveIndex = bar->ButtonCount() - 1;
    RECT r{};
    ::SendMessageW(bar->Handle(), TB_GETITEMRECT, static_cast<WPARAM>(saveIndex), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);

    // Before the run the button saves: the click reaches it.
    std::string onDiskDuringRun;
    bool clicked = false;
    ScriptMemberCalled = [&](TScriptObjectKind kind, int32_t) {
        if (kind != TScriptObjectKind::Window || clicked)
            return;
        clicked = true;
        ::PostMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
        Application().ProcessMessages();
        onDiskDuringRun = ReadBytes(a->FileName());
    };
    TAction* save = Window->Action(u"FileSaveAction");
    save->Update(); // the button is enabled for the modified document
    save->Execute();
    ScriptMemberCalled = nullptr;
    ASSERT_TRUE(clicked) << "the macro ran";
    EXPECT_EQ(onDiskDuringRun, "alpha") << "no save started inside the running save";
    EXPECT_EQ(ReadBytes(a->FileName()), "alpha1!");
    EXPECT_FALSE(a->NotePad->Modified());

    // After the run the same click saves as ever.
    a->NotePad->SetText(u"alpha2");
    a->NotePad->SetModified(true);
    MacroItems().Clear();
    State.Settings.Macro.MacroEvents = 0;
    save->Update();
    ::PostMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(PumpUntil([&] { return ReadBytes(a->FileName()) == "alpha2"; })) << "the button saves";
}

// "/m" with a file: the text runs in that file's document once it is open, with its engine prefix.
TEST_F(EventMacrosTest, MacroTextGivenWithAFileRunsInItsDocument)
{
    const String path = PathText(Folder.Write("m.txt", "text"));
    TOpenFileArgs request;
    request.Window = Window;
    request.FileName = path;
    request.MacroText = u"js:document.selection.Text = 'M';";
    TEditorForm* document = Windows->OpenFile(request);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->NotePad->GetText(), u"Mtext");
    EXPECT_TRUE(document->NotePad->Modified());
    EXPECT_EQ(ReadBytes(path), "text") << "typed in, not saved";

    // Opened again with a text: the file is read again and the text runs in the document found, here
    // in VBScript.
    document->NotePad->SetModified(false);
    request.MacroText = u"vbs:document.selection.Text = \"V\"";
    EXPECT_EQ(Windows->OpenFile(request), document);
    EXPECT_EQ(document->NotePad->GetText(), u"Vtext");
}
