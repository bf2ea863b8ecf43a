// Real editor windows over real documents under the main form. The status bar: a document's message
// ends at the window's status-text timer, and after a tab closes every panel shows the document that
// took its place, whatever the closed one showed. Options: the main form's part (clipboard history,
// tray icon) follows the options dialog at once. The first window of a fresh start takes the place and
// size the system chooses.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellGlobals.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "editor/input/ClipbrdNotifier.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Screen.h"
#include "framework/Timer.h"
#include "framework/StatusBar.h"
#include "framework/TrayIcon.h"

#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#undef FindText
#undef ReplaceText

namespace {

class ProgramWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        BitmapLibrary = ::LoadLibraryExW(WStr((ProgramDirectory() / "veskres.dll").u16string()), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // Freeing the last window would end the program (a quit message that ends the next test's
        // modal loops) unless the program stays in the notification area.
        MainState->Settings.Options.TrayIcon = true;
        FreeFormsAfter(Form);
    }
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
    }
    TEditorForm* Open(TChildForm* window, const char* name, const std::string& text)
    {
        return ShellMain->OpenFile(window, Folder.Write(name, text).u16string(), feNone, -1, -1, false, {}, 0, {}, {},
                                   true);
    }
    static TChildForm* WindowOf(TEditorForm* document) { return dynamic_cast<TChildForm*>(document->GetChildForm()); }
    static std::array<String, 8> Panels(TChildForm* window)
    {
        std::array<String, 8> texts;
        for (int i = 0; i < 8; ++i)
            texts[static_cast<size_t>(i)] = window->StatusBar()->Panels()[i].Text();
        return texts;
    }
    static void PumpFor(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Application().ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(ProgramWindowsTest, ADocumentsMessageEndsAtTheStatusTextTimer)
{
    TEditorForm* document = Open(nullptr, "r.txt", "a b a\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    MainState->Settings.Search.FindText = u"a";
    MainState->Settings.Search.ReplaceText = u"c";
    ASSERT_EQ(document->ReplaceAll(), 2);
    EXPECT_EQ(window->StatusBar()->Panels()[0].Text(), u"2 個、置換されました。");
    EXPECT_TRUE(PumpUntil([&] { return window->StatusBar()->Panels()[0].Text().empty(); }))
        << "the message stays: " << StringToUtf8(window->StatusBar()->Panels()[0].Text());

    // An ended message does not come back when its tab is shown again.
    TEditorForm* other = Open(window, "o.txt", "o\n");
    ASSERT_EQ(WindowOf(other), window);
    window->ActivateEditor(document);
    EXPECT_EQ(window->StatusBar()->Panels()[0].Text(), u"");

    // A message the user cleared by hand before the tick stays cleared, and a later one gets its own
    // full interval.
    document->SetStatusMessage(u"one");
    window->StatusBarDblClick(1);
    EXPECT_EQ(window->StatusBar()->Panels()[0].Text(), u"");
    document->SetStatusMessage(u"two");
    EXPECT_TRUE(PumpUntil([&] { return window->StatusBar()->Panels()[0].Text().empty(); }));
}

TEST_F(ProgramWindowsTest, AfterATabClosesEveryPanelShowsTheDocumentThatTookItsPlace)
{
    // Line endings, encodings and text that differ from tab to tab; the caret of each at the end of its
    // first line, where the character panel names the line ending.
    TEditorForm* first = Open(nullptr, "crlf.txt", "first\r\nline\r\n");
    ASSERT_NE(first, nullptr);
    TChildForm* window = WindowOf(first);
    std::vector<TEditorForm*> documents{first};
    documents.push_back(Open(window, "lf.txt", "lf\nline two\n"));
    documents.push_back(Open(window, "cr.txt", "cr only\rend\r"));
    documents.push_back(Open(window, "utf16.txt", std::string("\xFF\xFEu\0t\0f\0\r\0\n\0", 12)));
    documents.push_back(Open(window, "crlf2.txt", "second crlf\r\n"));
    for (TEditorForm* document : documents) {
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(WindowOf(document), window);
        document->NotePad->SetSelStart(2);
    }
    PumpFor(100);

    while (window->PageCount() > 1) {
        TEditorForm* closing = window->GetActiveEditor();
        closing->NotePad->SetSelStart(static_cast<int>(closing->NotePad->GetText().find(u'\n')));
        window->Action(u"FileCloseAction")->Execute();
        PumpUntil([&] { return EditorForms->IndexOf(closing) < 0; });
        PumpFor(150); // the document's own 50 ms refresh, if one is still due
        TEditorForm* active = window->GetActiveEditor();
        ASSERT_NE(active, nullptr);
        const std::array<String, 8> shown = Panels(window);
        active->UpdateStatusBar();
        const std::array<String, 8> expected = Panels(window);
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(shown[static_cast<size_t>(i)], expected[static_cast<size_t>(i)])
                << "panel " << i << " after closing to " << StringToUtf8(active->FileName());
    }
}

TEST_F(ProgramWindowsTest, TheClipboardHistorySwitchedOnTakesTheNextCopyAtOnce)
{
    TEditorForm* document = Open(nullptr, "c.txt", "copy me\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TOptions& options = MainState->Settings.Options;
    ASSERT_FALSE(options.ClipbrdEnabled);
    MainState->ClipbrdList.Clear();
    const auto applyOptions = [&](bool clipboard, bool tray) {
        ShowOptionsDialog = [&options, clipboard, tray](TChildForm&, TShortCutMap&, const TOptionsStart&) {
            options.ClipbrdEnabled = clipboard;
            options.TrayIcon = tray;
            return true;
        };
        ASSERT_TRUE(window->ExecuteOptions());
        ShowOptionsDialog = nullptr;
    };
    applyOptions(true, !options.TrayIcon);
    EXPECT_EQ(Form->TrayIcon->Visible(), options.TrayIcon) << "the tray icon follows as well";

    document->NotePad->SelectAll();
    const DWORD beforeCopy = ::GetClipboardSequenceNumber();
    window->Action(u"EditCopyAction")->Execute();
    const DWORD afterCopy = ::GetClipboardSequenceNumber();
    // Where the copy stopped on its way to the history, should it not arrive.
    const auto route = [&] {
        std::ostringstream out;
        out << "; clipboard changes " << beforeCopy << " -> " << afterCopy << " -> " << ::GetClipboardSequenceNumber()
            << ", notifier in the chain " << Form->ClipbrdNotifier->InChain() << ", first viewer its window "
            << (::GetClipboardViewer() == Form->ClipbrdNotifier->Window()) << ", timer enabled "
            << Form->ClipbrdTimer->Enabled() << ", held open by " << ::GetOpenClipboardWindow()
            << ", the text there now \"" << StringToUtf8(ReadClipboardText(nullptr)) << "\"";
        return out.str();
    };
    EXPECT_TRUE(PumpUntil([] { return MainState->ClipbrdList.Count() > 0; })) << "no history until a restart"
                                                                               << route();
    if (MainState->ClipbrdList.Count() > 0) {
        EXPECT_EQ(MainState->ClipbrdList[0], u"copy me\n");
    }
    window->UpdateActions(document);
    EXPECT_TRUE(window->Action(u"ToolsClipbrdAction")->Enabled());

    // Switched off, the history is emptied and no longer collected.
    applyOptions(false, !options.TrayIcon);
    EXPECT_EQ(MainState->ClipbrdList.Count(), 0);
    window->Action(u"EditCopyAction")->Execute();
    PumpFor(300);
    EXPECT_EQ(MainState->ClipbrdList.Count(), 0);
}

// Another window may hold the clipboard open for a moment after a change (under Wine, the bridge to
// the X selection does): the history looks again rather than losing the copy. A delay of 0 means at
// once, not never.
TEST_F(ProgramWindowsTest, TheClipboardHistoryTakesACopyWhileTheClipboardIsHeldOpenAMoment)
{
    TOptions& options = MainState->Settings.Options;
    const int savedDelay = options.ClipbrdDelay;
    for (const int delay : {200, 0}) {
        SCOPED_TRACE(delay);
        options.ClipbrdDelay = delay;
        MainState->ClipbrdList.Clear();
        const std::u16string copied = u"held copy " + std::u16string(1, static_cast<char16_t>(u'0' + delay % 10));
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (copied.size() + 1) * sizeof(char16_t));
        ASSERT_NE(data, nullptr);
        auto* chars = static_cast<char16_t*>(::GlobalLock(data));
        std::copy(copied.begin(), copied.end(), chars);
        chars[copied.size()] = 0;
        ::GlobalUnlock(data);
        ::SetClipboardData(CF_UNICODETEXT, data);
        ::CloseClipboard();

        std::atomic<int> holding{0}; // 1 held, -1 could not open
        std::atomic<bool> release{false};
        std::thread holder([&] {
            HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            if (!::OpenClipboard(owner)) {
                holding = -1;
            } else {
                holding = 1;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::CloseClipboard();
            }
            ::DestroyWindow(owner);
        });
        while (holding == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(holding, 1) << "the other thread could not take the clipboard";
        Form->ClipboardChanged();
        PumpFor(std::max(delay, 1) + 250); // the timer has ticked and found the clipboard held
        const int whileHeld = MainState->ClipbrdList.Count();
        release = true;
        holder.join();
        EXPECT_EQ(whileHeld, 0);
        EXPECT_TRUE(PumpUntil([] { return MainState->ClipbrdList.Count() > 0; })) << "the copy was lost";
        if (MainState->ClipbrdList.Count() > 0) {
            EXPECT_EQ(MainState->ClipbrdList[0], String(copied));
        }
    }
    options.ClipbrdDelay = savedDelay;
    MainState->ClipbrdList.Clear();
}

TEST_F(ProgramWindowsTest, TheFirstWindowOfAFreshStartTakesThePlaceAndSizeTheSystemChooses)
{
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(probe, nullptr);
    RECT chosen{};
    ::GetWindowRect(probe, &chosen);
    ::DestroyWindow(probe);

    TEditorForm* document = Open(nullptr, "first.txt", "first\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    ASSERT_TRUE(window->Visible());
    RECT shown{};
    ::GetWindowRect(window->Handle(), &shown);
    EXPECT_EQ(shown.right - shown.left, chosen.right - chosen.left);
    EXPECT_EQ(shown.bottom - shown.top, chosen.bottom - chosen.top);
    EXPECT_EQ(shown.left, chosen.left);
    EXPECT_EQ(shown.top, chosen.top);
    const TRect wa = Screen().WorkAreaRect();
    EXPECT_GT(shown.right - shown.left, (wa.Right - wa.Left) / 2) << "not the small design size";

    // The next window cascades from it.
    MainState->Settings.TabsEnabled = false;
    TEditorForm* second = Open(nullptr, "second.txt", "second\n");
    MainState->Settings.TabsEnabled = true;
    ASSERT_NE(second, nullptr);
    RECT next{};
    ::GetWindowRect(WindowOf(second)->Handle(), &next);
    EXPECT_GT(next.left, shown.left);
    EXPECT_EQ(next.right - next.left, shown.right - shown.left);
}

} // namespace
