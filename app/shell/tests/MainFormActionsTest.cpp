// The main form's application actions under the system: command ids, the hook on the application
// window (this thread's messages run, another thread's are refused), the clipboard history from the
// real clipboard, and the tray icon's menus opened from the icon's mouse messages.
#include "app/shell/MainForm.h"

#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellGlobals.h"
#include "app/shell/tests/DialogPresser.h"
#include "base/TextServices.h"
#include "editor/input/Clipboard.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/Timer.h"
#include "framework/TrayIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Counts the save-all walks the main form asks for.
class RecordingWindows final : public IMainFormWindows, public ICloseAllHost {
public:
    int Walks = 0;
    bool QueryEndSession() override { return true; }
    void UpdateSystemFonts() override {}
    ICloseAllHost* CloseAllHost() override { return this; }
    std::vector<TDocumentEntry> DocumentEntries() override { return {{7, u"C:\\docs\\a&b.txt"}, {8, u"無題1"}}; }

    std::vector<TWindowId> Windows() override { return {}; }
    std::vector<TWindowId> WindowsByActivation() override
    {
        ++Walks;
        return {};
    }
    bool OnCurrentDesktop(TWindowId) override { return true; }
    bool Enabled(TWindowId) override { return true; }
    std::vector<TDocumentId> Documents(TWindowId) override { return {}; }
    bool Modified(TDocumentId) override { return false; }
    bool ReadOnly(TDocumentId) override { return false; }
    bool Worth(TDocumentId) override { return false; }
    bool Save(TDocumentId) override { return true; }
    bool AskToClose(TDocumentId) override { return true; }
    void RememberActiveTab(TWindowId) override {}
    void Hide(TWindowId) override {}
    void SaveWorkspace() override {}
    bool StoredText(TDocumentId) override { return false; }
    void Close(TWindowId) override {}

    // Files the open dispatcher was asked for, with the window and encoding; each answer is an opaque
    // document the main form only hands back.
    struct TOpened {
        TChildForm* Window;
        String FileName;
        TFileEncoding Encoding;
        bool ReadOnly = false;
    };
    std::vector<TOpened> Opened;
    char Answers[8]{};
    TEditorForm* OpenFile(const TOpenFileArgs& request) override
    {
        Opened.push_back({request.Window, request.FileName, request.Encoding});
        return reinterpret_cast<TEditorForm*>(&Answers[Opened.size() - 1]);
    }
    // The focused window, and the activation events the main form passed to the windows.
    TChildForm* Focused = nullptr;
    std::vector<std::pair<TChildForm*, bool>> Activations;
    TChildForm* FocusedWindow() const override { return Focused; }
    void ApplicationActivation(TChildForm* window, bool activated) override
    {
        Activations.emplace_back(window, activated);
    }
    void ApplyOpenedReadOnly(TEditorForm* document, bool readOnly) override
    {
        Opened[static_cast<size_t>(reinterpret_cast<char*>(document) - Answers)].ReadOnly = readOnly;
    }
};

// Ends the menu that is about to track, from inside its loop.
void CloseMenuSoon()
{
    ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        ::EndMenu();
    });
}

template <class Condition> bool PumpUntil(Condition condition)
{
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > 10000)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    }
    return true;
}

class MainFormActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        const String library = (ProgramDirectory() / "veskres.dll").u16string();
        BitmapLibrary = ::LoadLibraryExW(WStr(library), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        Form = CreateForm<TVeskForm>(&Root, TMainFormStart{}, &Windows);
    }
    void TearDown() override
    {
        Root.FreeComponent(Form);
        if (BitmapLibrary)
            ::FreeLibrary(BitmapLibrary);
        BitmapLibrary = nullptr;
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    TestFolder Folder;
    TComponent Root{nullptr};
    RecordingWindows Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(MainFormActionsTest, EveryCommandIdReachesItsAction)
{
    const struct {
        int Id;
        const char16_t* Name;
    } ids[] = {{2048, u"FileNewAction"},          {2049, u"FileNewPasteAction"},
               {2050, u"FileNewPasteQuotesAction"}, {2051, u"FileOpenAction"},
               {2052, u"FileFindInFilesAction"},  {2216, u"FileReplaceInFilesAction"},
               {2053, u"FileSaveAllAction"},      {2265, u"FileSaveCloseAllDesktopAction"},
               {2266, u"FileCloseAllDesktopAction"}, {2054, u"FileSaveCloseAllAction"},
               {2055, u"FileCloseAllAction"},     {2056, u"WindowCascadeAction"},
               {2057, u"WindowTileHorzAction"},   {2058, u"WindowTileVertAction"},
               {2059, u"WindowMinimizeAllAction"}, {2060, u"WindowCloseTrayIconAction"}};
    for (const auto& id : ids) {
        TAction* action = Form->ActionOfCommandId(id.Id);
        ASSERT_NE(action, nullptr) << id.Id;
        EXPECT_EQ(action->Name, id.Name);
    }
    EXPECT_EQ(Form->ActionOfCommandId(0), nullptr) << "the two without an id are reached by their items only";
    EXPECT_EQ(Form->ActionOfCommandId(2061), nullptr);
    EXPECT_EQ(Form->WindowExitAction->HelpContext, 0);
    EXPECT_EQ(Form->FileRecentClosedFileAction->HelpContext, 0);
}

TEST_F(MainFormActionsTest, TheApplicationHookRunsCommandsOnlyFromThisThread)
{
    HWND application = Application().Handle();
    EXPECT_EQ(::SendMessageW(application, 0x812, 2053, 0), 0);
    EXPECT_EQ(Windows.Walks, 1) << "save all ran";
    EXPECT_EQ(::SendMessageW(application, 0x812, 4242, 0), 0) << "an unknown id does nothing";
    EXPECT_EQ(Windows.Walks, 1);

    // The same command sent from another thread (as another process would) is refused.
    std::atomic<bool> done = false;
    std::thread other([&] {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(application, 0x812, 2053, 0, SMTO_BLOCK, 5000, &result);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    other.join();
    EXPECT_EQ(Windows.Walks, 1) << "refused";
}

TEST_F(MainFormActionsTest, TheClipboardHistoryFollowsTheClipboardWithKinds)
{
    TStringList& history = MainState->ClipbrdList;
    history.Clear();
    ASSERT_TRUE(SetClipboardText(u"copied", false, false));
    Form->ClipbrdTimerTimer();
    ASSERT_TRUE(SetClipboardText(u"copied", false, false));
    Form->ClipbrdTimerTimer();
    ASSERT_EQ(history.Count(), 1) << "a repeat is ignored";
    ASSERT_TRUE(SetClipboardText(u"copied", true, false));
    Form->ClipbrdTimerTimer();
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Objects(0), ckLine);
    EXPECT_EQ(history.Objects(1), ckPlain);
    EXPECT_FALSE(Form->ClipbrdTimer->Enabled());
}

TEST_F(MainFormActionsTest, TheHistoryTakesThisProgramsCopyAsPlacedAndAnyOtherAsRead)
{
    // A copy of this program goes into the history without the clipboard being read back (reading a
    // whole large document back held up the window): it goes in even while another thread holds the
    // clipboard open, where a read must wait. It goes in as a read would give it: up to a NUL; and
    // a text another program placed afterwards is read.
    TStringList& history = MainState->ClipbrdList;
    history.Clear();
    const bool wasEnabled = Form->GetClipbrdEnabled();
    Form->SetClipbrdEnabled(true);
    const auto placeByHand = [this](const String& text) {
        ASSERT_TRUE(::OpenClipboard(Form->Handle()));
        ::EmptyClipboard();
        const size_t bytes = (text.size() + 1) * sizeof(char16_t);
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(block), text.c_str(), bytes);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_UNICODETEXT, block);
        ::CloseClipboard();
    };

    ASSERT_TRUE(SetClipboardText(u"mine", false, true));
    std::atomic<int> state = 0; // 1: the other thread holds the clipboard; 2: it may let go
    std::thread holder([&] {
        if (::OpenClipboard(nullptr)) {
            state = 1;
            while (state != 2)
                ::Sleep(5);
            ::CloseClipboard();
        }
        state = 3;
    });
    while (state == 0)
        ::Sleep(5);
    Form->ClipbrdTimerTimer();
    state = 2;
    holder.join();
    ASSERT_EQ(history.Count(), 1) << "taken at once, not waiting for the clipboard";
    EXPECT_EQ(history[0], u"mine");
    EXPECT_EQ(history.Objects(0), ckBox);

    ASSERT_TRUE(SetClipboardText(String(u"up to\0here", 10), true, false));
    Form->ClipbrdTimerTimer();
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history[0], u"up to");
    EXPECT_EQ(history.Objects(0), ckLine);

    ASSERT_TRUE(SetClipboardText(u"placed", false, false));
    placeByHand(u"another's");
    Form->ClipbrdTimerTimer();
    ASSERT_EQ(history.Count(), 3);
    EXPECT_EQ(history[0], u"another's") << "the text placed last, read";
    EXPECT_EQ(history.Objects(0), ckPlain);

    Form->SetClipbrdEnabled(wasEnabled);
    Form->ClipbrdTimer->SetEnabled(false);
}

// The tray icon's window gets the icon's mouse messages as the system sends them: a left click opens
// the file menu, a right click the window menu with one entry per document; a double click makes a
// new document and opens no menu.
TEST_F(MainFormActionsTest, TrayClicksOpenTheirMenus)
{
    Form->TrayIcon->SetVisible(true);
    HWND tray = Form->TrayIcon->Handle();
    static std::vector<int> counts;
    counts.clear();
    // Each menu that shows is counted and closed.
    Form->FilePopupMenu->OnPopup = [this](TPopupMenu&) {
        Form->FilePopupMenuPopup();
        counts.push_back(Form->FilePopupMenu->Items()->Count());
        CloseMenuSoon();
    };
    Form->WindowPopupMenu->OnPopup = [this](TPopupMenu&) {
        Form->WindowPopupMenuPopup();
        counts.push_back(Form->WindowPopupMenu->Items()->Count());
        CloseMenuSoon();
    };
    const auto click = [tray](UINT down, UINT up) {
        ::SendMessageW(tray, TTrayIcon::CallbackMessage, 0, down);
        ::SendMessageW(tray, TTrayIcon::CallbackMessage, 0, up);
    };
    click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    click(WM_RBUTTONDOWN, WM_RBUTTONUP);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], 13) << "the file menu's fixed items";
    EXPECT_EQ(counts[1], 7 + 3) << "a separator and the two documents";
    TMenuItem& items = *Form->WindowPopupMenu->Items();
    EXPECT_TRUE(items.Items(5)->IsLine());
    EXPECT_EQ(items.Items(6)->Caption(), u"&1 C:\\docs\\a&&b.txt");
    EXPECT_EQ(items.Items(7)->Tag, 8);

    ::SendMessageW(tray, TTrayIcon::CallbackMessage, 0, WM_LBUTTONDOWN);
    ::SendMessageW(tray, TTrayIcon::CallbackMessage, 0, WM_LBUTTONUP);
    ::SendMessageW(tray, TTrayIcon::CallbackMessage, 0, WM_LBUTTONDBLCLK);
    ::SendMessageW(tray, TTrayIcon::CallbackMessage, 0, WM_LBUTTONUP);
    EXPECT_EQ(counts.size(), 3u) << "the first click's menu only; the double click's release opens none";
    Form->TrayIcon->SetVisible(false);
}

// The main form's own open dialog: it starts in the folder of "open from this folder", else the last
// folder opened, offers every mode with the user's filter and all files, preselects the entry of
// FilterIndex and keeps the chosen one's kind; the chosen files open in the chosen encoding even when no
// editor window exists, and the read-only box reaches each document.
TEST_F(MainFormActionsTest, TheOpenCommandUsesTheMainFormsOwnDialog)
{
    TProgramSettings& settings = MainState->Settings;
    settings.Options.FileFilter = u"*.txt;*.md";
    MainState->LastOpenDir = Folder.Name();
    const String a = Folder.Write("a.txt", "a").u16string(), b = Folder.Write("b.txt", "b").u16string();
    Windows.Opened.clear(); // the start's empty document

    std::vector<TMainOpenRequest> asked;
    TMainOpenRequest answer;
    bool choose = false;
    Form->RunOpenDialog = [&](TMainOpenRequest& request) {
        asked.push_back(request);
        if (!choose)
            return false;
        request.Files = answer.Files;
        request.FilterEntry = answer.FilterEntry;
        request.EncodingIndex = answer.EncodingIndex;
        request.ReadOnly = answer.ReadOnly;
        return true;
    };

    // Preselection by FilterIndex: 0 is the current mode's entry, which the main form has not.
    settings.FilterIndex = 2;
    Form->FileOpenAction->Execute();
    ASSERT_EQ(asked.size(), 1u);
    const String& filter = asked[0].Filter;
    const int entries = static_cast<int>(std::count(filter.begin(), filter.end(), u'|') + 1) / 2;
    EXPECT_EQ(entries, ModeItems().Count() + 2) << "every mode, the user's entry, all files";
    EXPECT_NE(filter.find(u"|*.txt;*.md|"), String::npos);
    EXPECT_EQ(asked[0].FilterEntry, entries) << "2: the last entry";
    EXPECT_EQ(asked[0].InitialDir, Folder.Name());
    EXPECT_EQ(settings.FilterIndex, 2) << "cancelled: nothing changes";
    EXPECT_TRUE(Windows.Opened.empty());

    settings.FilterIndex = 1;
    Form->OpenFromFolderDir = u"C:\\from";
    Form->FileOpenAction->Execute();
    EXPECT_EQ(asked.back().FilterEntry, entries - 1) << "1: the user's entry";
    EXPECT_EQ(asked.back().InitialDir, u"C:\\from");
    Form->OpenFromFolderDir.clear();
    settings.Options.FileFilter.clear();
    Form->FileOpenAction->Execute();
    EXPECT_EQ(asked.back().FilterEntry, 0) << "1 without a user's filter: as 0, the dialog's own";

    // What was chosen: a mode's entry, Shift_JIS, read-only, two files; no window is open.
    settings.Options.FileFilter = u"*.txt;*.md";
    choose = true;
    answer.Files = {a, b};
    answer.FilterEntry = 3;
    answer.EncodingIndex = static_cast<int>(std::find(OpenEncodings.begin(), OpenEncodings.end(), feShiftJIS) -
                                            OpenEncodings.begin());
    answer.ReadOnly = true;
    Form->FileOpenAction->Execute();
    EXPECT_EQ(settings.FilterIndex, 0) << "a mode's entry was chosen";
    ASSERT_EQ(Windows.Opened.size(), 2u);
    for (const auto& opened : Windows.Opened) {
        EXPECT_EQ(opened.Window, nullptr) << "no window: a new one";
        EXPECT_EQ(opened.Encoding, feShiftJIS);
        EXPECT_TRUE(opened.ReadOnly);
    }
    EXPECT_TRUE(SameText(Windows.Opened[0].FileName, a));
    EXPECT_TRUE(SameText(Windows.Opened[1].FileName, b));

    // The user's entry and all files set FilterIndex 1 and 2; the box off leaves documents writable.
    answer.Files = {a};
    answer.ReadOnly = false;
    answer.FilterEntry = entries - 1;
    Form->FileOpenAction->Execute();
    EXPECT_EQ(settings.FilterIndex, 1);
    EXPECT_FALSE(Windows.Opened.back().ReadOnly);
    answer.FilterEntry = entries;
    Form->FileOpenAction->Execute();
    EXPECT_EQ(settings.FilterIndex, 2);
}

// Without a replacement the command shows the system's item dialog with its own title; cancelling it
// opens nothing.
TEST_F(MainFormActionsTest, TheOpenCommandShowsTheSystemDialog)
{
    String title;
    Windows.Opened.clear(); // the start's empty document
    {
        DialogPresser cancel(L"#32770", WM_COMMAND, IDCANCEL, nullptr, [&title](HWND dialog) {
            wchar_t text[64]{};
            ::GetWindowTextW(dialog, text, 64);
            title = FromWStr(text);
            return !title.empty();
        });
        Form->FileOpenAction->Execute();
    }
    EXPECT_EQ(title, u"開く");
    EXPECT_TRUE(Windows.Opened.empty());
}

// The application's activation and deactivation reach the window with the focus; with none focused,
// activation tells no window.
TEST_F(MainFormActionsTest, ActivationReachesTheFocusedWindow)
{
    Form->ApplicationActivate();
    EXPECT_TRUE(Windows.Activations.empty());
    TChildForm* window = reinterpret_cast<TChildForm*>(&Windows.Answers[7]);
    Windows.Focused = window;
    Form->ApplicationActivate();
    Form->ApplicationDeactivate();
    EXPECT_EQ(Windows.Activations, (std::vector<std::pair<TChildForm*, bool>>{{window, true}, {window, false}}));
    Windows.Focused = nullptr;
}

} // namespace
