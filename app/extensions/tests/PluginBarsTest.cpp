// The plug-in side bars and tool-bar bands in a real editor window with the test plug-in: the size
// rule on a table of client sizes, the close reasons and their events, band visibility, bands laid
// out in index order at the first show, removal destroying the plug-in's window, the drop text, and
// what the window's end does to bars and bands.
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginBars.h"
#include "app/extensions/PluginHost.h"

#include "app/document/EditorForm.h"
#include "editor/input/NotePadEx.h"

#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "framework/Application.h"
#include "framework/ActnList.h"
#include "framework/CoolBar.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "framework/Panel.h"
#include "framework/Splitter.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/PanelEx.h"

#include "app/window/tests/WindowTestSupport.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Drives the side bars and cool-bar bands of a real editor window through a test plug-in and
// compares what the plug-in reports with what the window holds. SetUp names the exchange files in
// environment variables, Start loads the plug-ins and opens the window, and only then can Run pass
// message cases to the plug-in and read its results. Events the plug-in hears go to a log that
// Logged filters; the log grows over a test, so event counts add up from one step to the next.
// TearDown closes the windows while the plug-ins are still loaded and unloads them afterwards.
class PluginBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        Host = std::make_unique<TPluginHost>();
        LogPath = FreshTempFile(u"VeskPluginBars.log");
        CasesPath = FreshTempFile(u"VeskPluginBarCases.txt");
        ResultsPath = FreshTempFile(u"VeskPluginBarResults.txt");
        SetEnv(L"VESK_TESTPLUGIN_LOG", LogPath);
        SetEnv(L"VESK_TESTPLUGIN_CASES", CasesPath);
        SetEnv(L"VESK_TESTPLUGIN_RESULTS", ResultsPath);
        // The environment belongs to the process, so the band requests are reset for each test;
        // the values "5,1" and "3,1" set by the index order test would otherwise reach the tests
        // after it.
        SetEnv(L"VESK_TESTPLUGIN_BANDS_Full", u"");
        SetEnv(L"VESK_TESTPLUGIN_BANDS_NoDark", u"");
    }

    // Loads the plug-ins and opens a window (its first show sends HE_CREATEFRAME).
    void Start(std::initializer_list<const char16_t*> plugins = {u"TestPlugin.dll"})
    {
        // The order of the names matters: Run sends its cases to item 0, so the plug-in that is to
        // carry them out comes first.
        for (const char16_t* name : plugins)
            PluginItems->Add(TestPluginPath(name));
        // The plug-ins are loaded before the window opens, or they would miss the frame event of
        // its first show.
        StartPlugins(nullptr, false, Application().Handle());
        Windows = std::make_unique<TEditorWindows>();
        Windows->SetServices({Host.get()});
        TEditorForm* doc =
            Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(doc, nullptr);
        Window = Windows->WindowOfDocument(doc);
        ASSERT_NE(Window, nullptr);
        // Open can return while the window is still initializing; the rest of that work needs
        // messages, so the tests start on a window that has settled.
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
    }

    void CloseWindows()
    {
        // A test that failed before a window was opened may leave no list at all.
        if (!ChildForms)
            return;
        // Goes over a copy of the list, since a window that closes leaves ChildForms and would
        // upset an iteration over the list itself.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // The end of a window may take further messages, so the pointer is dropped only after the
        // list has had its chance to run empty.
        PumpUntil([] { return ChildForms->Count() == 0; });
        Window = nullptr;
    }

    void TearDown() override
    {
        // Does nothing more when the test has closed its windows itself, as the list is then
        // empty. It comes first because closing still sends events to the plug-ins, and because
        // Windows holds a bare pointer to Host.
        CloseWindows();
        Windows.reset();
        ClosePlugins(Application().Handle());
        Host.reset();
        // State is a member of the fixture, so the global must not point at it once the test is
        // over.
        MainState = nullptr;
    }

    // Runs message cases (name|message|wParam|lParam) through the plug-in's command; results by name.
    std::map<std::string, std::string> Run(const std::string& cases)
    {
        // Each case is one line ended by a line feed. The name before the first bar becomes the
        // key of the result, so names within one call must differ and must not contain an equals
        // sign.
        WriteUtf8(CasesPath, cases);
        ::DeleteFileW(reinterpret_cast<const wchar_t*>(ResultsPath.c_str()));
        // The results are read right after this call, without pumping messages, so they have to be
        // on disk when the command returns. The old results file was deleted first so that a
        // command that writes nothing cannot pass off the results of the call before.
        PluginItems->GetItem(0)->OnCommand(Window->Handle());
        std::map<std::string, std::string> results;
        // Splits at the first equals sign only, because the values contain more of them: "open=7
        // bar=1A client=2B" gives the key "open" and the value "7 bar=1A client=2B".
        for (const std::string& line : ReadLines(ResultsPath))
            if (const size_t equals = line.find('='); equals != std::string::npos)
                results[line.substr(0, equals)] = line.substr(equals + 1);
        return results;
    }

    // The log lines that begin with prefix (after the variant), in order.
    std::vector<std::string> Logged(const std::string& prefix)
    {
        std::vector<std::string> lines;
        for (const std::string& line : ReadLines(LogPath)) {
            // The variant is the first word of a line and is cut off, so "Full E 8 x" is compared
            // and returned as "E 8 x". The prefix is a plain text match: "E 8" also finds "E
            // 80000", and a blank at its end makes it match the whole number.
            const size_t blank = line.find(' ');
            if (blank != std::string::npos && line.compare(blank + 1, prefix.size(), prefix) == 0)
                lines.push_back(line.substr(blank + 1));
        }
        return lines;
    }

    // Reads the hexadecimal digits right after key and stops at the first other character, such as
    // the blank before the next field. A result without the key gives null.
    static HWND HandleIn(const std::string& result, const char* key)
    {
        const size_t at = result.find(key);
        return at == std::string::npos ? nullptr
                                       : reinterpret_cast<HWND>(std::stoull(result.substr(at + strlen(key)), nullptr, 16));
    }

    // Makes the window's client panel exactly width x height, and says whether it got there. The
    // window grows by what the panel lacks, until the panel has the size: the bars above and below it
    // may settle some messages after the window's size changed, and a fixed number of tries once
    // left the panel short on a loaded machine.
    bool SizeClientPanel(int width, int height)
    {
        return PumpUntil([&] {
            TPanel* panel = Window->ClientPanel();
            const int dw = width - panel->Width(), dh = height - panel->Height();
            if (dw == 0 && dh == 0)
                return true;
            // With 1000 wanted and a panel of 960, dw is 40 and the window becomes 40 wider; a
            // panel that is too large gives a negative difference and shrinks the window.
            // Returning false has the panel measured again after more messages.
            Window->SetBounds(Window->Left(), Window->Top(), Window->Width() + dw, Window->Height() + dh);
            return false;
        });
    }

    TMainState State;
    std::unique_ptr<TPluginHost> Host;
    std::unique_ptr<TEditorWindows> Windows;
    TChildForm* Window = nullptr;
    String LogPath, CasesPath, ResultsPath;
};

TEST_F(PluginBarsTest, SideBarSizesFollowTheRuleOnATable)
{
    Start();
    ASSERT_TRUE(SizeClientPanel(1000, 800));
    ASSERT_EQ(Window->ClientPanel()->Width(), 1000);
    ASSERT_EQ(Window->ClientPanel()->Height(), 800);
    TPluginBars& bars = PluginBarsOf(*Window);
    TChildFormSettings& layout = Window->LayoutSettings();
    const struct {
        const char* Name;
        // 0 is left, 1 top, 2 right and 3 bottom; the kept array below is indexed the same way.
        int Side;
        int Kept;
        int OppositeKept; // -1: no bar on the opposite side
        // A bar may take at most three quarters of the panel's width or height, less the bar
        // opposite. In the panel of 1000 by 800, a left bar alone gets 1000 * 3/4 = 750, beside a
        // right bar of 200 it gets 800 * 3/4 = 600, and a bottom bar beside a top bar of 100 gets
        // 700 * 3/4 = 525. Smaller sizes stay as they are, and zero or less becomes 180.
        int Expected;
    } cases[] = {
        {"left within the limit", 0, 180, -1, 180},
        {"left beside a right bar of 200", 0, 900, 200, 600},
        {"left alone, too wide", 0, 900, -1, 750},
        {"right beside a left bar", 2, 990, 300, 525},
        {"top, too high", 1, 700, -1, 600},
        {"bottom beside a top bar of 100", 3, 700, 100, 525},
        // No size kept: the default 180 pixels (the required start size), not a share of the window.
        {"left with no size kept", 0, 0, -1, 180},
        {"bottom with no size kept", 3, 0, -1, 180},
        {"negative size from the settings", 0, -40, -1, 180},
    };
    // Pointers into the window's own settings, so a write here is what the next bar finds when it
    // opens, and a read shows what the bar stored.
    int32_t* kept[] = {&layout.LeftBarWidth, &layout.TopBarHeight, &layout.RightBarWidth, &layout.BottomBarHeight};
    for (const auto& c : cases) {
        // Each case starts without bars, since one left from the case before would lower the
        // limit. In the first case nothing is open yet, so CloseSide is also called for empty
        // sides.
        for (int side = 0; side < 4; ++side)
            bars.CloseSide(side, BarClosedByMessage);
        // Opposite sides are two apart: the bottom, 3, gives 5 % 4 = 1, the top.
        const int opposite = (c.Side + 2) % 4;
        if (c.OppositeKept >= 0) {
            *kept[opposite] = c.OppositeKept;
            // The opposite bar opens first, so that its size already counts when the bar under
            // test is fitted in.
            Run("open|828|0|bar:" + std::to_string(opposite) + ",opposite\n");
            ASSERT_NE(bars.SidePanel(opposite), nullptr) << c.Name;
        }
        *kept[c.Side] = c.Kept;
        const auto results = Run("open|828|0|bar:" + std::to_string(c.Side) + ",side\n");
        TPanelEx* panel = bars.SidePanel(c.Side);
        ASSERT_NE(panel, nullptr) << c.Name;
        // The value starts with the bar id in decimal and goes on with the handles; stoll stops at
        // the blank after the number.
        EXPECT_EQ(std::stoll(results.at("open")), static_cast<long long>(panel->SequenceNumber()))
            << c.Name << ": the result is the bar id";
        const int got = c.Side == 0 || c.Side == 2 ? panel->Width() : panel->Height();
        EXPECT_EQ(got, c.Expected) << c.Name;
        // The limited size is written back: the 900 put in for the left bar alone reads 750
        // afterwards.
        EXPECT_EQ(*kept[c.Side], c.Expected) << c.Name << ": the kept size is the size the bar got";
        ASSERT_NE(bars.SideSplitter(c.Side), nullptr) << c.Name;
        EXPECT_EQ(bars.SideSplitter(c.Side)->MinSize, 20);
        // The plug-in is told the handle of the panel itself, and its window is a direct child of
        // that panel.
        EXPECT_EQ(HandleIn(results.at("open"), "bar="), panel->Handle()) << c.Name;
        const HWND client = HandleIn(results.at("open"), "client=");
        EXPECT_EQ(::GetParent(client), panel->Handle()) << c.Name;
        RECT r{};
        ::GetClientRect(client, &r);
        EXPECT_EQ(r.right, panel->ClientWidth()) << c.Name << ": the plug-in window fills the panel";
        EXPECT_EQ(r.bottom, panel->ClientHeight()) << c.Name;
    }
}

TEST_F(PluginBarsTest, SideBarCloseReasonsAndEvents)
{
    Start();
    // The second bar asks for the side the first one holds and so replaces it. All three cases run
    // in one command, so the log afterwards holds the events of the whole sequence.
    auto results = Run("first|828|0|bar:0,One\n"
                       "second|828|0|bar:0,Two\n"
                       "bad side|828|0|bar:4,None\n");
    const int first = std::stoi(results.at("first"));
    const int second = std::stoi(results.at("second"));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // The blank belongs to the comparison: it shows that the id is exactly 0 and not a number that
    // begins with 0.
    EXPECT_EQ(results.at("bad side").substr(0, 2), "0 ") << "a side outside 0..3 opens nothing";
    EXPECT_FALSE(::IsWindow(HandleIn(results.at("first"), "client=")))
        << "a window left in the panel goes with it";
    EXPECT_TRUE(::IsWindow(HandleIn(results.at("second"), "client=")));
    // The reason in the event tells the ways of closing apart: 2 when another bar takes the side,
    // 0 when message 829 closes it, and 1 when the window closes.
    const std::string reason2 = "bar=" + std::to_string(first) + " pos=0 reason=2";
    ASSERT_EQ(Logged("E 40000").size(), 1u) << "only the replaced bar closed";
    EXPECT_NE(Logged("E 40000")[0].find(reason2), std::string::npos) << Logged("E 40000")[0];
    // One closing sends two events, 40000 and then 80000, with the same id, position and reason.
    ASSERT_EQ(Logged("E 80000").size(), 1u);
    EXPECT_NE(Logged("E 80000")[0].find(reason2), std::string::npos) << Logged("E 80000")[0];

    // The unknown id goes first, so any event it caused would be in the log by the time the real
    // closing is counted.
    results = Run("unknown|829|99999|0\nclose|829|" + std::to_string(second) + "|0\n");
    EXPECT_EQ(results.at("close"), "0");
    EXPECT_EQ(PluginBarsOf(*Window).SidePanel(0), nullptr);
    const auto closed = Logged("E 80000");
    // One entry is from the replaced bar and one from this closing.
    ASSERT_EQ(closed.size(), 2u) << "an unknown id closes nothing";
    EXPECT_NE(closed[1].find("bar=" + std::to_string(second) + " pos=0 reason=0"), std::string::npos) << closed[1];
}

// The editor takes the room of a closed side bar back at once, on each side, without waiting for the
// window to be resized.
TEST_F(PluginBarsTest, TheEditorTakesBackTheRoomOfAClosedSideBar)
{
    Start();
    ASSERT_TRUE(SizeClientPanel(1000, 800));
    TPanel* client = Window->ClientPanel();
    TPageControlEx* editor = Window->PageControlEx();
    ASSERT_NE(editor, nullptr);
    // Compares both the bounds the control keeps and the rectangle Windows reports, as a layout
    // that updates only one of them would leave the editor drawn at a wrong size.
    const auto fills = [&] {
        RECT r{};
        ::GetWindowRect(editor->Handle(), &r);
        return editor->Width() == client->ClientWidth() && editor->Height() == client->ClientHeight() &&
               r.right - r.left == client->ClientWidth() && r.bottom - r.top == client->ClientHeight();
    };
    ASSERT_TRUE(fills());
    for (int side = 0; side < 4; ++side) {
        const auto results = Run("open|828|0|bar:" + std::to_string(side) + ",Side\n");
        ASSERT_NE(PluginBarsOf(*Window).SidePanel(side), nullptr) << side;
        // Makes the check after closing mean something: it would pass without any layout if the
        // bar had never taken room.
        EXPECT_FALSE(fills()) << side << ": the bar takes its room";
        // The result holds the handles after the id, so the number is read out and written again
        // to give a clean wParam.
        Run("close|829|" + std::to_string(std::stoi(results.at("open"))) + "|0\n");
        ASSERT_EQ(PluginBarsOf(*Window).SidePanel(side), nullptr) << side;
        // No messages are pumped between the closing and this check, so a layout that waits for a
        // later message fails here.
        EXPECT_TRUE(fills()) << side << ": the editor " << editor->Left() << "," << editor->Top() << " "
                             << editor->Width() << "x" << editor->Height() << " in " << client->ClientWidth() << "x"
                             << client->ClientHeight();
    }
}

TEST_F(PluginBarsTest, BandsShowRemoveAndTakeDroppedText)
{
    Start();
    TCoolBarEx* coolBar = Window->CoolBarControl();
    // The window has bands of its own, so added bands are counted against this number.
    const int designBands = coolBar->BandCount();
    // The band fields begin with visible, index and break, and end with the caption; this band
    // asks to be hidden at index 1 without a break.
    auto results = Run("drop size|83A|0|0\n"
                       "band|82D|0|band:0,1,0,120,Band\n");
    EXPECT_EQ(results.at("drop size"), "0") << "no drop yet";
    const int id = std::stoi(results.at("band"));
    TPluginBars& bars = PluginBarsOf(*Window);
    ASSERT_EQ(bars.BandPanels().size(), 1u);
    TPanelEx* panel = bars.BandPanels()[0];
    EXPECT_EQ(static_cast<int>(panel->SequenceNumber()), id);
    TCoolBand* band = bars.BandOf(panel);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(coolBar->BandCount(), designBands + 1);
    EXPECT_FALSE(band->Visible()) << "bVisible 0 leaves it hidden";
    EXPECT_EQ(band->Index(), 1);
    EXPECT_EQ(band->Text(), u"Band");
    const HWND client = HandleIn(results.at("band"), "client=");
    EXPECT_EQ(::GetParent(client), panel->Handle());

    // Only the first of the three cases changes anything: the second shows a band already shown
    // and the third names no band, so one event is expected.
    Run("show|82F|" + std::to_string(id) + "|1\nagain|82F|" + std::to_string(id) + "|1\nunknown|82F|99999|0\n");
    EXPECT_TRUE(band->Visible());
    const auto shown = Logged("E 200000");
    ASSERT_EQ(shown.size(), 1u) << "showing a shown band sends nothing";
    EXPECT_NE(shown[0].find("bar=" + std::to_string(id) + " visible=1 index=1 break=0"), std::string::npos) << shown[0];
    Run("hide|82F|" + std::to_string(id) + "|0\n");
    EXPECT_FALSE(band->Visible());
    ASSERT_EQ(Logged("E 200000").size(), 2u);
    EXPECT_NE(Logged("E 200000")[1].find("visible=0"), std::string::npos);

    // Hands the text over directly, with no drag by the mouse; the event carries the text, and the
    // plug-in can then fetch it with message 83A.
    bars.DropText(*panel, u"dropped text");
    const auto drops = Logged("E 10000000");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], "E 10000000 " + std::to_string(id) + " text=dropped text");
    results = Run("size|83A|0|0\ncut|83A|5|buf:5\n");
    // The twelve characters of "dropped text" and the terminating zero.
    EXPECT_EQ(results.at("size"), "13");
    // A buffer of 5 takes four characters and the zero. The two marks after it are still in place,
    // so nothing was written past the size.
    EXPECT_EQ(results.at("cut"), "0 [drop\\0~~]");

    results = Run("remove|82E|" + std::to_string(id) + "|0\n");
    EXPECT_EQ(results.at("remove"), "0");
    EXPECT_FALSE(::IsWindow(client)) << "removing the band destroys the plug-in's window";
    EXPECT_EQ(coolBar->BandCount(), designBands);
    EXPECT_TRUE(bars.BandPanels().empty());
    // The blank at the end of the prefix is needed: "E 100000" is also the beginning of "E
    // 10000000", the drop event already in the log.
    EXPECT_TRUE(Logged("E 100000 ").empty()) << "removal sends no event";
}

TEST_F(PluginBarsTest, BandsAddedAtFirstShowAreLaidOutInIndexOrder)
{
    // The first plug-in asks for position 5, the second for 3: the second is placed first.
    SetEnv(L"VESK_TESTPLUGIN_BANDS_Full", u"5,1");
    // Set before Start, because the plug-ins ask for their bands during the window's first show.
    SetEnv(L"VESK_TESTPLUGIN_BANDS_NoDark", u"3,1");
    Start({u"TestPlugin.dll", u"TestPluginNoDark.dll"});
    const auto added = Logged("B ");
    ASSERT_EQ(added.size(), 2u);
    TPluginBars& bars = PluginBarsOf(*Window);
    ASSERT_EQ(bars.BandPanels().size(), 2u);
    // The bands are told apart by caption, so the check does not depend on the order in which
    // BandPanels lists them.
    std::map<std::string, int> indexOf;
    for (TPanelEx* panel : bars.BandPanels()) {
        TCoolBand* band = bars.BandOf(panel);
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->Visible());
        indexOf[panel->Caption() == u"Full" ? "Full" : "NoDark"] = band->Index();
    }
    // Both bands end at the very position they asked for, although the plug-in that wants 5 was
    // loaded first.
    EXPECT_EQ(indexOf["NoDark"], 3);
    EXPECT_EQ(indexOf["Full"], 5);
}

TEST_F(PluginBarsTest, TheToolBarsMenuListsTheBandsAndTogglesThem)
{
    Start();
    // The ampersand in the caption is deliberate: menus read a single one as the mark of an access
    // key.
    const int id = std::stoi(Run("band|82D|0|band:1,1,0,120,R&D\n").at("band"));
    TPluginBars& bars = PluginBarsOf(*Window);
    ASSERT_EQ(bars.BandPanels().size(), 1u);
    TCoolBand* band = bars.BandOf(bars.BandPanels()[0]);
    ASSERT_TRUE(band && band->Visible());
    // The View menu's tool-bars submenu, as the menu bar holds it.
    TMenuItem* menu = nullptr;
    // Searches the drop-down menus of the tool bars on the bands for the item tied to the action.
    // Bands that hold another kind of control fail the cast and are passed over.
    for (int i = 0; i < Window->CoolBarControl()->BandCount() && !menu; ++i)
        if (auto* bar = dynamic_cast<TToolBar*>(Window->CoolBarControl()->Bands(i).Control()))
            for (int b = 0; b < bar->ButtonCount() && !menu; ++b)
                if (TPopupMenu* popup = bar->Buttons(b)->DropdownMenu)
                    for (int k = 0; k < popup->Items()->Count(); ++k)
                        if (popup->Items()->Items(k)->Action() == Window->Action(u"ViewToolBarsAction"))
                            menu = popup->Items()->Items(k);
    ASSERT_NE(menu, nullptr);
    // Opens the submenu and looks the entry up anew on each call, so the caption and check mark
    // belong to the latest opening. Items with an action are skipped, as a plug-in band's entry
    // has none.
    const auto entry = [&]() -> TMenuItem* {
        Window->Action(u"ViewToolBarsAction")->Execute(); // the submenu opens
        TMenuItem* found = nullptr;
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Caption().ends_with(u" バー") && !menu->Items(i)->Action()) {
                // At the first match found is still null; a second entry with such a caption would
                // fail here.
                EXPECT_EQ(found, nullptr) << "one entry per band";
                found = menu->Items(i);
            }
        return found;
    };
    TMenuItem* item = entry();
    ASSERT_NE(item, nullptr);
    // The ampersand is doubled so that the menu shows it as a character.
    EXPECT_EQ(item->Caption(), u"R&&D バー");
    EXPECT_TRUE(item->Checked());

    // Choosing it hides the band as HM_SHOWBAND does, with its event; the next opening shows it so.
    item->Click();
    EXPECT_FALSE(band->Visible());
    const auto events = Logged("E 200000");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("bar=" + std::to_string(id) + " visible=0"), std::string::npos) << events[0];
    item = entry();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Checked());
    item->Click();
    EXPECT_TRUE(band->Visible());
    // One event from hiding and one from showing: a choice in the menu tells the plug-ins just as
    // the message does.
    EXPECT_EQ(Logged("E 200000").size(), 2u);
    // A band a message hid shows so too; a removed band has no entry.
    Run("hide|82F|" + std::to_string(id) + "|0\n");
    item = entry();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Checked());
    Run("remove|82E|" + std::to_string(id) + "|0\n");
    EXPECT_EQ(entry(), nullptr);
}

TEST_F(PluginBarsTest, ClosingTheWindowClosesBarsThenBandsThenTheFrame)
{
    Start();
    const auto results = Run("left|828|0|bar:0,L\nbottom|828|0|bar:3,B\nband|82D|0|band:1,2,1,80,X\n");
    const int left = std::stoi(results.at("left"));
    const int bottom = std::stoi(results.at("bottom"));
    const int band = std::stoi(results.at("band"));
    const HWND bandClient = HandleIn(results.at("band"), "client=");
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(LogPath.c_str()));
    // The log was deleted just before, so it now collects only what the closing sends, without the
    // events of opening the bars and the band.
    CloseWindows();
    // The bar and band events and the frame's end, in the order they came.
    std::vector<std::string> events, kinds;
    // Keeps four kinds of event and drops the others, which may come in between. The blank that
    // ends each kind keeps "E 8 " from matching "E 80000 ".
    for (const std::string& line : Logged("E "))
        for (const char* kind : {"E 40000 ", "E 80000 ", "E 100000 ", "E 8 "})
            if (line.rfind(kind, 0) == 0) {
                events.push_back(line);
                kinds.push_back(kind);
            }
    // The left bar's pair of events, the bottom bar's pair, the band and last the frame, so a
    // plug-in can still clean up its bars while the frame exists.
    const std::vector<std::string> expected = {"E 40000 ", "E 80000 ", "E 40000 ", "E 80000 ", "E 100000 ", "E 8 "};
    ASSERT_EQ(kinds, expected);
    EXPECT_NE(events[0].find("bar=" + std::to_string(left) + " pos=0 reason=1"), std::string::npos) << events[0];
    EXPECT_NE(events[2].find("bar=" + std::to_string(bottom) + " pos=3 reason=1"), std::string::npos) << events[2];
    // The event reports the band as it was requested, visible at index 2 with a break. Unlike
    // removal by message 82E, which sends nothing, the window's end does send event 100000.
    EXPECT_NE(events[4].find("bar=" + std::to_string(band) + " visible=1 index=2 break=1"), std::string::npos) << events[4];
    EXPECT_NE(events[4].find("reason=1"), std::string::npos) << events[4];
    EXPECT_FALSE(::IsWindow(bandClient));
}

TEST_F(PluginBarsTest, APluginWindowDestroyedInItsPanelLeavesItEmpty)
{
    Start();
    const auto results = Run("open|828|0|bar:2,R\n");
    TPanelEx* panel = PluginBarsOf(*Window).SidePanel(2);
    ASSERT_NE(panel, nullptr);
    const HWND client = HandleIn(results.at("open"), "client=");
    ASSERT_EQ(panel->HostedWindow, client);
    ::DestroyWindow(client);
    // The panel has to forget the handle as soon as the window is destroyed; Windows may give the
    // same value to another window later.
    EXPECT_EQ(panel->HostedWindow, nullptr);
    // A real change of size, so the panel lays itself out once with no window to move.
    panel->SetBounds(panel->Left(), panel->Top(), panel->Width() + 10, panel->Height());
    EXPECT_FALSE(panel->HostedStillHere());
}

TEST_F(PluginBarsTest, ThePaneRingTakesInTheSideBars)
{
    // F6 and Shift+F6 go from the editor through the side bars, left, top, right, bottom, and back.
    Start();
    Window->Show();
    ::SetForegroundWindow(Window->Handle());
    // The right bar opens first, so the expected order, left before right, cannot come from the
    // order of opening.
    const auto results = Run("right|828|0|bar:2,R\nleft|828|0|bar:0,L\n");
    const HWND left = HandleIn(results.at("left"), "client="), right = HandleIn(results.at("right"), "client=");
    ASSERT_TRUE(left && right);
    TEditorForm* document = Window->GetActiveEditor();
    ASSERT_NE(document, nullptr);
    const HWND main = document->NotePad->Handle();
    // Starts each walk in the editor and records the real keyboard focus after each step. Three
    // steps visit both bars and return to the editor.
    const auto walk = [&](const char16_t* action) {
        ::SetFocus(main);
        std::vector<HWND> seen;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Window->Action(action)->Execute());
            seen.push_back(::GetFocus());
        }
        return seen;
    };
    EXPECT_EQ(walk(u"WindowNextPaneAction"), (std::vector<HWND>{left, right, main}));
    EXPECT_EQ(walk(u"WindowPrevPaneAction"), (std::vector<HWND>{right, left, main}));
}

TEST_F(PluginBarsTest, EachCloseQuestionTellsThePluginsOfTheDocumentItBringsForward)
{
    // A preview shows the document on view: while the close questions go from tab to tab, the
    // plug-ins hear of each document brought forward (the question's box runs the messages).
    Start();
    Window->Show();
    TEditorForm* first = Window->GetActiveEditor();
    ASSERT_NE(first, nullptr);
    TEditorForm* second =
        Windows->Open(Window, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
    ASSERT_NE(second, nullptr);
    // Both documents need unsaved changes, or closing would not ask about them.
    for (TEditorForm* document : {first, second}) {
        document->NotePad->SetText(u"unsaved");
        document->NotePad->SetModified(true);
    }
    // The second tab is in front at the start, so the question about the first has to switch tabs.
    Window->ActivateEditor(second);
    // Lets the events of opening and switching arrive now, so they are not counted as caused by
    // the closing.
    Application().ProcessMessages();
    std::vector<std::pair<TEditorForm*, size_t>> asked; // the document on view, the events heard by then
    // The replacement lambda refers to locals of this test, so the old function is put back right
    // after Close, before any assertion can end the test.
    const auto saved = DocumentUi().MessageBox;
    DocumentUi().MessageBox = [&](const String&, unsigned) {
        // Stands for the message loop of a real box; the number of events is taken only after it
        // has run.
        Application().ProcessMessages();
        asked.emplace_back(Window->GetActiveEditor(), Logged("E 8000 ").size());
        // No discards the changes and lets the closing go on to the next document.
        return IDNO;
    };
    const size_t before = Logged("E 8000 ").size();
    Window->Close();
    DocumentUi().MessageBox = saved;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, first);
    EXPECT_GT(asked[0].second, before) << "the first tab came forward: the plug-ins were told";
    EXPECT_EQ(asked[1].first, second);
    EXPECT_GT(asked[1].second, asked[0].second);
    PumpUntil([] { return ChildForms->Count() == 0; });
    // The window is gone, so the fixture must not keep its pointer; TearDown then finds an empty
    // list.
    Window = nullptr;
}

} // namespace
