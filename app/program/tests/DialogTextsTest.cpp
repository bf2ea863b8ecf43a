// Every dialog a user reaches from an editor window, walked control by control: no caption, label or
// list item is wider than its control, and no text runs into the control beside it. The dialogs open
// through their commands, in the program's dialog font at the screen's DPI. The symbol font of the
// frame and arrow buttons is there.
#include "app/document/EditorForm.h"
#include "app/program/OptionHooks.h"
#include "app/scripting/MacroCommands.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellGlobals.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindDialogs.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/PageControl.h"

#include "app/window/tests/DialogTexts.h"
#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs steps on the dialog that becomes the active window of this thread (other than the editor
// window) within the next minute (a first opening may take seconds on a loaded machine, and a dialog
// the timer gave up on would stay open until the run's time limit), from a timer inside the dialog's
// modal loop; a dialog left open is cancelled so that the command returns.
std::function<void(HWND)> Steps;
HWND NotThis = nullptr;
int Tries = 0;
bool Reached = false;

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND active = ::GetActiveWindow();
    if (active && active != NotThis && ::IsWindowVisible(active)) {
        ::KillTimer(nullptr, id);
        Reached = true;
        Steps(active);
        if (::IsWindow(active) && ::IsWindowVisible(active))
            ::PostMessageW(active, WM_CLOSE, 0, 0);
    } else if (++Tries > 3000) {
        ::KillTimer(nullptr, id);
    }
}

class DialogTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        MainState->Settings.Options.TrayIcon = true;
        FreeFormsAfter(Form);
        InstallOptionHooks();
        const String path = Folder.Write("a.txt", "text\n").u16string();
        TEditorForm* document = ShellMain->OpenFile(nullptr, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
        ASSERT_NE(document, nullptr);
        Window = dynamic_cast<TChildForm*>(document->GetChildForm());
        ASSERT_NE(Window, nullptr);
    }
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    // The command's modal dialog, walked by steps while it is up.
    void Modal(const char16_t* command, std::function<void(HWND)> steps)
    {
        SCOPED_TRACE(StringToUtf8(command));
        Steps = std::move(steps);
        NotThis = Window->Handle();
        Tries = 0;
        Reached = false;
        ::SetTimer(nullptr, 0, 20, Tick);
        Window->Action(command)->Execute();
        EXPECT_TRUE(Reached) << "the dialog never showed";
    }

    static void ExpectFits(HWND dialog, const std::string& name)
    {
        const std::vector<std::string> faults = DialogTexts::Clipped(dialog);
        EXPECT_TRUE(faults.empty()) << name << ":" << DialogTexts::Listed(faults);
    }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
    TChildForm* Window = nullptr;
};

TEST_F(DialogTextsTest, TheSearchDialogsTextsFit)
{
    for (const char16_t* command :
         {u"SearchFindAction", u"SearchReplaceAction", u"SearchFindInFilesAction", u"SearchReplaceInFilesAction"}) {
        ASSERT_TRUE(Window->Action(command)->Execute());
        PumpUntil([this] {
            const std::vector<TForm*> shown = Window->FindDialogs().Dialogs();
            return !shown.empty() && ::IsWindowVisible(shown[0]->Handle());
        });
        Application().ProcessMessages();
        std::vector<TForm*> dialogs = Window->FindDialogs().Dialogs();
        ASSERT_FALSE(dialogs.empty()) << StringToUtf8(command);
        for (TForm* dialog : dialogs) {
            ExpectFits(dialog->Handle(), StringToUtf8(command));
            dialog->Close();
        }
        PumpUntil([this] { return Window->FindDialogs().Dialogs().empty(); });
    }
}

TEST_F(DialogTextsTest, TheOptionsDialogsPagesFit)
{
    int pages = 0;
    Modal(u"ToolsOptionsAction", [&](HWND dialog) {
        TPageControl* control = nullptr;
        ::EnumChildWindows(
            dialog,
            [](HWND window, LPARAM found) {
                if (auto* pc = dynamic_cast<TPageControl*>(TWinControl::FromHandle(window))) {
                    *reinterpret_cast<TPageControl**>(found) = pc;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&control));
        ASSERT_NE(control, nullptr);
        // The pages' tabs are hidden: the dialog's tree chooses them.
        for (int i = 0; i < control->PageCount(); ++i) {
            control->SetActivePageIndex(i);
            Application().ProcessMessages();
            ExpectFits(dialog, "page " + StringToUtf8(control->Pages(i)->Caption()));
            ++pages;
        }
    });
    EXPECT_GE(pages, 10);
}

TEST_F(DialogTextsTest, ThePrintAndSaveAsDialogsFit)
{
    Modal(u"FilePrintAction", [](HWND dialog) { ExpectFits(dialog, "print"); });
    // Of the Save As dialog the program lays out its choices (their pane) and fills the file-type
    // box; the rest is the system's (Wine's Cancel button is a few pixels short in Japanese).
    Modal(u"FileSaveAsAction", [](HWND dialog) {
        HWND pane = nullptr;
        ::EnumChildWindows(
            dialog,
            [](HWND w, LPARAM found) {
                if (DialogTexts::ClassOf(w) == L"FloatNotifySink" && !*reinterpret_cast<HWND*>(found))
                    *reinterpret_cast<HWND*>(found) = ::GetParent(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&pane));
        ASSERT_NE(pane, nullptr) << "the encoding and line-ending choices";
        ExpectFits(pane, "save as");
    });
}

// The system's texts are Japanese, as on the users' Windows: a message box's buttons and the file
// dialogs. The document's Save As and the macro file's Save As are the same item dialog, titled in
// Japanese.
TEST_F(DialogTextsTest, SystemTextsAndSaveDialogsAreJapanese)
{
    std::vector<std::wstring> buttons;
    Steps = [&](HWND box) {
        for (HWND b = ::GetWindow(box, GW_CHILD); b; b = ::GetWindow(b, GW_HWNDNEXT))
            if (DialogTexts::ClassOf(b) == L"Button")
                buttons.push_back(DialogTexts::TextOf(b));
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    };
    NotThis = Window->Handle();
    Tries = 0;
    Reached = false;
    ::SetTimer(nullptr, 0, 20, Tick);
    Application().MessageBox(u"?", u"Vesk", MB_YESNOCANCEL);
    ASSERT_TRUE(Reached);
    EXPECT_EQ(buttons, (std::vector<std::wstring>{L"はい(&Y)", L"いいえ(&N)", L"キャンセル"}));

    // The item dialog shows the folders in an explorer browser; the classic one does not.
    const auto itemDialog = [](HWND dialog) {
        HWND browser = nullptr;
        ::EnumChildWindows(
            dialog,
            [](HWND w, LPARAM found) {
                if (DialogTexts::ClassOf(w) == L"ExplorerBrowserControl")
                    *reinterpret_cast<HWND*>(found) = w;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&browser));
        return browser != nullptr;
    };
    std::wstring title;
    bool item = false;
    Modal(u"FileSaveAsAction", [&](HWND dialog) {
        title = DialogTexts::TextOf(dialog);
        item = itemDialog(dialog);
    });
    EXPECT_EQ(title, L"名前を付けて保存");
    EXPECT_TRUE(item);

    item = false;
    Steps = [&](HWND dialog) { item = itemDialog(dialog); };
    Tries = 0;
    Reached = false;
    ::SetTimer(nullptr, 0, 20, Tick);
    String name;
    int filter = 1;
    MacroCommandUi().FileDialog(*Window, true, name, filter, Folder.Path().u16string());
    ASSERT_TRUE(Reached);
    EXPECT_TRUE(item) << "the macro file's Save As is the program's own dialog";
}

// Caption buttons and the arrows of drop-down and scroll buttons are glyphs of the symbol font Marlett:
// when another face stands in for it they show letters ("0 1 r", "6").
TEST(DialogTexts, TheSymbolFontOfFrameButtonsIsThere)
{
    HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
    ASSERT_NE(font, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    EXPECT_STREQ(face, L"Marlett");
}

} // namespace
