// The editor window's key dispatch under Wine, with real key-down messages through the message loop:
// chords and a broken chord, secondary keys, the input method's processed key, the chord shown in
// the status bar and its time-out, keys eaten while a macro runs, the output bar's few commands,
// arrows turned in vertical writing and Alt with a caret key given to the editor.
#include "editor/input/NotePad.h"

#include "editor/input/Clipboard.h"

#include "MenuKeysFixture.h"

#include "app/window/ChildForm.h"
#include "app/window/OutputConsole.h"
#include "app/window/MacroHooks.h"
#include "FakeWindowServices.h"
#include "app/window/WindowMessages.h"
#include "framework/GdiHandle.h"

#include "app/settings/ProgramSettings.h"
#include "editor/input/FocusedNotePad.h"
#include "editor/input/NotePad.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/ShortCuts.h"
#include "framework/StatusBar.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Sets which keys the thread's keyboard state holds down (posted key messages carry no modifiers).
void HoldKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (int k : keys)
        state[k] = 0x80;
    ::SetKeyboardState(state);
}

// Posts a key press (down, then its character when the loop translates it) and lets the loop run it.
void PressKey(HWND wnd, WORD key, bool alt = false)
{
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const LPARAM data = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16) | (alt ? (1 << 29) : 0);
    ::PostMessageW(wnd, down, key, data);
    Application().ProcessMessages();
}

struct TKey {
    std::initializer_list<int> Held;
    WORD Key;
};

class WindowKeysTest : public MenuKeysFixture {
protected:
    void SetUp() override
    {
        MenuKeysFixture::SetUp();
        Window = NewShownWindow();
        Document = Documents.Add(*Window, u"keys.txt");
        Editor = Document->Editor;
        // Every action counts its runs instead of doing its work, and is enabled whatever the state.
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i) {
            TAction* action = Window->Actions()->Actions(i);
            action->SetEnabled(true);
            action->OnUpdate = nullptr;
            action->OnExecute = [this](TAction& a) { Ran.push_back(a.Name); };
        }
    }
    void TearDown() override
    {
        HoldKeys({});
        FocusedNotePad = nullptr;
        MenuKeysFixture::TearDown();
    }

    void Press(const std::vector<TKey>& keys)
    {
        for (const TKey& key : keys) {
            HoldKeys(key.Held);
            PressKey(Editor->Handle(), key.Key, false);
        }
        HoldKeys({});
    }

    TChildForm* Window = nullptr;
    TMenuKeysDocument* Document = nullptr;
    TNotePad* Editor = nullptr;
    std::vector<String> Ran;
};

TEST_F(WindowKeysTest, ChordsAndSecondaryKeysRunTheirActionAndABrokenChordRunsNothing)
{
    const struct {
        const char* Name;
        std::vector<TKey> Keys;
        const char16_t* Expected; // nullptr: nothing runs
    } cases[] = {
        {"Ctrl+K, M", {{{VK_CONTROL}, 'K'}, {{}, 'M'}}, u"ViewModeSelectAction"},
        {"Ctrl+K, Z", {{{VK_CONTROL}, 'K'}, {{}, 'Z'}}, u"ViewZenModeAction"},
        {"Ctrl+K, Ctrl+D", {{{VK_CONTROL}, 'K'}, {{VK_CONTROL}, 'D'}}, u"ToolsHTMLFormatAction"},
        {"Ctrl+K, Ctrl+R", {{{VK_CONTROL}, 'K'}, {{VK_CONTROL}, 'R'}}, u"HelpKeyboardMapAction"},
        {"Ctrl+R alone", {{{VK_CONTROL}, 'R'}}, u"SearchReplaceAction"},
        {"secondary chord Ctrl+K, Ctrl+U", {{{VK_CONTROL}, 'K'}, {{VK_CONTROL}, 'U'}}, u"EditUpperCaseAction"},
        {"secondary chord Ctrl+K, Ctrl+L", {{{VK_CONTROL}, 'K'}, {{VK_CONTROL}, 'L'}}, u"EditLowerCaseAction"},
        {"primary beside the chord", {{{VK_CONTROL, VK_SHIFT}, 'U'}}, u"EditUpperCaseAction"},
        {"secondary key Ctrl+W", {{{VK_CONTROL}, 'W'}}, u"FileCloseAction"},
        {"secondary key Ctrl+H", {{{VK_CONTROL}, 'H'}}, u"SearchReplaceAction"},
        {"broken chord Ctrl+K, X", {{{VK_CONTROL}, 'K'}, {{}, 'X'}}, nullptr},
        {"broken chord Ctrl+K, Ctrl+S", {{{VK_CONTROL}, 'K'}, {{VK_CONTROL}, 'S'}}, nullptr},
        {"second key of a chord alone", {{{}, 'M'}}, nullptr},
    };
    for (const auto& c : cases) {
        Ran.clear();
        Editor->SetText(u"");
        Press(c.Keys);
        if (c.Expected)
            EXPECT_EQ(Ran, std::vector<String>{c.Expected}) << c.Name;
        else
            EXPECT_TRUE(Ran.empty()) << c.Name;
        EXPECT_EQ(Window->Actions()->PendingChord(), 0) << c.Name << ": the chord has ended";
        // The second key of a chord, matched or not, never reaches the document.
        if (c.Keys.size() == 2) {
            EXPECT_EQ(Editor->GetText(), u"") << c.Name;
        }
    }
    // A key that is no shortcut is typed as ever.
    Editor->SetText(u"");
    Press({{{}, 'M'}});
    EXPECT_EQ(Editor->GetText(), u"m");
}

TEST_F(WindowKeysTest, TheInputMethodsProcessedKeyCompletesAChordByTheKeyThatIsDown)
{
    Press({{{VK_CONTROL}, 'K'}});
    ASSERT_NE(Window->Actions()->PendingChord(), 0);
    HoldKeys({'M'});
    PressKey(Editor->Handle(), VK_PROCESSKEY);
    HoldKeys({});
    EXPECT_EQ(Ran, std::vector<String>{u"ViewModeSelectAction"});
}

TEST_F(WindowKeysTest, APendingChordShowsInTheStatusBarAndEndsByItself)
{
    Press({{{VK_CONTROL}, 'K'}});
    EXPECT_EQ(Window->StatusBar()->Panels()[0].Text(), u"") << "nothing shows at once";
    ASSERT_TRUE(PumpUntil([&] { return Window->StatusBar()->Panels()[0].Text() == u"Ctrl+K"; }));
    EXPECT_NE(Window->Actions()->PendingChord(), 0);
    ASSERT_TRUE(PumpUntil([&] { return Window->Actions()->PendingChord() == 0; }));
    EXPECT_EQ(Window->StatusBar()->Panels()[0].Text(), u"");
    EXPECT_TRUE(Ran.empty());

    // A command run from anywhere ends a pending chord too.
    Press({{{VK_CONTROL}, 'K'}});
    Window->Action(u"FileSaveAction")->Execute();
    EXPECT_EQ(Window->Actions()->PendingChord(), 0);
    Press({{{}, 'M'}});
    EXPECT_EQ(Ran, std::vector<String>{u"FileSaveAction"}) << "M after the ended chord is typed";
    EXPECT_EQ(Editor->GetText(), u"m");
}

TEST_F(WindowKeysTest, KeysAreEatenWhileAMacroRuns)
{
    Window->SetMacroRunning(true);
    Press({{{VK_CONTROL}, 'S'}, {{}, 'A'}, {{VK_CONTROL}, 'K'}, {{}, 'M'}});
    EXPECT_TRUE(Ran.empty());
    EXPECT_EQ(Editor->GetText(), u"");
    EXPECT_EQ(Window->Actions()->PendingChord(), 0);
    Window->SetMacroRunning(false);
    Press({{{VK_CONTROL}, 'S'}});
    EXPECT_EQ(Ran, std::vector<String>{u"FileSaveAction"});
}

TEST_F(WindowKeysTest, VerticalWritingTurnsTheArrowsForTheShortcuts)
{
    // Shift+Ctrl+Down finds the next occurrence; in vertical writing the key that moves down the
    // text is Left.
    Editor->SetVertical(true);
    Press({{{VK_CONTROL, VK_SHIFT}, VK_LEFT}});
    EXPECT_EQ(Ran, std::vector<String>{u"SearchNextWordAction"});
    Ran.clear();
    Press({{{VK_CONTROL, VK_SHIFT}, VK_DOWN}});
    EXPECT_TRUE(Ran.empty()) << "Down now stands for Right";
    Press({{{VK_CONTROL, VK_SHIFT}, VK_RIGHT}});
    EXPECT_EQ(Ran, std::vector<String>{u"SearchPrevWordAction"}) << "Right stands for Up";

    Ran.clear();
    Editor->SetVertical(false);
    Press({{{VK_CONTROL, VK_SHIFT}, VK_LEFT}});
    EXPECT_TRUE(Ran.empty());
    Press({{{VK_CONTROL, VK_SHIFT}, VK_DOWN}});
    EXPECT_EQ(Ran, std::vector<String>{u"SearchNextWordAction"});
}

TEST_F(WindowKeysTest, AltWithACaretKeyNoActionHoldsGoesToTheFocusedEditor)
{
    Editor->SetText(u"abc");
    Editor->SetSelStart(3);
    FocusedNotePad = Editor;
    HoldKeys({VK_MENU});
    PressKey(Editor->Handle(), VK_LEFT, true);
    HoldKeys({});
    EXPECT_EQ(Editor->Strings().GetCaretOffset(), 2) << "the editor moved its caret";
    EXPECT_TRUE(Ran.empty());

    // Alt with a key an action holds runs the action instead.
    HoldKeys({VK_MENU});
    PressKey(Editor->Handle(), '2', true);
    HoldKeys({});
    EXPECT_EQ(Ran, std::vector<String>{u"ViewOutputBarAction"});
    EXPECT_EQ(Editor->Strings().GetCaretOffset(), 2);
}

TEST_F(WindowKeysTest, TheOutputBarLeavesAllButItsElevenCommandsToItself)
{
    // The output bar by its name: its class's header cannot stand beside the editor control's.
    TWinControl* memo = nullptr;
    for (int i = 0; i < Window->ComponentCount() && !memo; ++i)
        if (Window->Components(i)->Name == u"Memo")
            memo = dynamic_cast<TWinControl*>(Window->Components(i));
    ASSERT_NE(memo, nullptr);
    memo->SetVisible(true);
    memo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == memo->Handle(); }));
    const struct {
        const char* Name;
        TKey Key;
        const char16_t* Expected;
    } cases[] = {
        {"Ctrl+S saves", {{VK_CONTROL}, 'S'}, u"FileSaveAction"},
        {"Ctrl+N", {{VK_CONTROL}, 'N'}, u"FileNewAction"},
        {"F10 goes to the file", {{}, VK_F10}, u"EditGoToFileAction"},
        {"Alt+2 hides the bar", {{VK_MENU}, '2'}, u"ViewOutputBarAction"},
        {"F6 next pane", {{}, VK_F6}, u"WindowNextPaneAction"},
        {"Ctrl+A is the bar's", {{VK_CONTROL}, 'A'}, nullptr},
        {"Ctrl+K starts no chord", {{VK_CONTROL}, 'K'}, nullptr},
        {"Ctrl+R is the bar's", {{VK_CONTROL}, 'R'}, nullptr},
    };
    for (const auto& c : cases) {
        Ran.clear();
        const bool alt = std::find(c.Key.Held.begin(), c.Key.Held.end(), VK_MENU) != c.Key.Held.end();
        HoldKeys(c.Key.Held);
        PressKey(memo->Handle(), c.Key.Key, alt);
        HoldKeys({});
        if (c.Expected)
            EXPECT_EQ(Ran, std::vector<String>{c.Expected}) << c.Name;
        else
            EXPECT_TRUE(Ran.empty()) << c.Name;
        EXPECT_EQ(Window->Actions()->PendingChord(), 0) << c.Name;
    }
    // The output bar's popup menu shows Ctrl+V beside its console paste, but the key stays the
    // bar's own: nothing is sent to a console.
    std::vector<String> sent;
    Window->OutputConsole().OnConsoleInput = [&](const String& line) { sent.push_back(line); };
    ASSERT_TRUE(SetClipboardText(u"x\r\ny", false, false));
    HoldKeys({VK_CONTROL});
    PressKey(memo->Handle(), 'V');
    HoldKeys({});
    EXPECT_TRUE(sent.empty());
}

TEST_F(WindowKeysTest, AMenuHintShowsInTheSimplePanelAndGoesAgain)
{
    Application().SetHint(u"ファイルを保存します。");
    EXPECT_TRUE(Window->StatusBar()->SimplePanel());
    Application().SetHint(u"");
    EXPECT_FALSE(Window->StatusBar()->SimplePanel());
}

} // namespace

namespace {

// With "ImeTrueInline" on, the text being composed is committed before a plug-in message that reads
// or changes the document and before the event macros run; other messages leave it open.
TEST_F(WindowKeysTest, AnInlineCompositionIsCommittedBeforePluginMessagesAndEventMacros)
{
    Host.Program.Options.ImeTrueInline = true;
    Editor->SetImeTrueInline(true);
    Editor->SetText(u"ab");
    Editor->SetSelStart(1);
    ::SetForegroundWindow(Window->Handle());
    Editor->SetFocus();
    Application().ProcessMessages();
    bool handled = false, composingThen = false;
    String textThen;
    const auto seen = [&] {
        handled = true;
        composingThen = Editor->ImeComposing();
        textThen = Editor->GetText();
    };
    TFakeMacros macros;
    macros.OnRunEventMacros = [&](TChildForm&, int32_t) { seen(); };
    TFakePlugins plugins;
    plugins.OnWindowMessage = [&](TChildForm&, TMessage& message) {
        if (message.Msg != 0x81B && message.Msg != 0x80F && message.Msg != 0x804)
            return false;
        seen();
        message.Result = 0;
        return true;
    };
    Host.Hooked = {&plugins, &macros};
    struct TUnplug {
        TMenuKeysHost& Host;
        ~TUnplug() { Host.Hooked = {}; }
    } unplug{Host};
    const struct {
        const char* Name;
        UINT Message;
        bool Commits;
    } cases[] = {
        {"event macros", VM_RUNEVENTMACROS, true},
        {"HM_SETSELTEXT", 0x81B, true},
        {"HM_SETCARETPOS", 0x80F, true},
        {"a message that only reads a count", 0x804, false},
    };
    const wchar_t composed[] = L"かな";
    for (const auto& c : cases) {
        Editor->SetText(u"ab");
        Editor->SetSelStart(1);
        const ScopedInputContext context(Editor->Handle());
        ASSERT_NE(context.Get(), nullptr);
        ASSERT_TRUE(::ImmSetCompositionStringW(context.Get(), SCS_SETSTR, const_cast<wchar_t*>(composed), 4, nullptr, 0));
        ASSERT_TRUE(PumpUntil([&] { return Editor->ImeComposing(); })) << c.Name;
        handled = false;
        ::SendMessageW(Window->Handle(), c.Message, 0, 0);
        ASSERT_TRUE(handled) << c.Name;
        EXPECT_EQ(composingThen, !c.Commits) << c.Name;
        EXPECT_EQ(textThen, U("aかなb")) << c.Name << ": the composed text stands in the document either way";
        if (Editor->ImeComposing()) {
            ::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
            ASSERT_TRUE(PumpUntil([&] { return !Editor->ImeComposing(); }));
        }
    }
}

} // namespace
