// Loading plug-ins and the gating of calls: the full test plug-in, the one without GetIconDarkID and
// the one without PluginProc (refused with the exact text, kept in the list, never called); no call
// before HE_CREATE or after HE_CLOSE but HE_CLOSE itself; events in list order; the pre-translate
// question put to every plug-in; the folder scan.
#include "app/extensions/Plugin.h"

#include "app/shell/PluginDiscovery.h"
#include "base/TextServices.h"

#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PluginApi;

namespace {

// Fixture with a window to hand to the plug-ins and a log in which they record their calls. The
// plug-ins find the log through an environment variable, so SetUp sets it before a test loads the
// first one; the tests then judge what was called, and in which order, by comparing whole log
// lines.
class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogPath = FreshTempFile(u"VeskPluginHost.log");
        SetEnv(L"VESK_TESTPLUGIN_LOG", LogPath);
        // A message-only window is never shown; the calls just need a real handle to pass on.
        Window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the list is emptied by hand while the window
        // the plug-ins were given still exists.
        Items.Clear();
        ::DestroyWindow(Window);
    }
    // Reads the file anew at each call, so the result is what was logged up to that moment.
    std::vector<std::string> Log() const { return ReadLines(LogPath); }

    String LogPath;
    HWND Window = nullptr;
    TPluginItems Items;
};

// Turns the load exception into a text that can be compared; empty means that no load error was
// thrown. Any other exception passes through and fails the test.
String LoadErrorOf(TPluginItems& items, const String& path)
{
    try {
        items.Add(path);
    } catch (const EDLLLoadError& error) {
        return error.Message();
    }
    return {};
}

TEST_F(PluginHostTest, LoadingOutcomesOfTheThreeForms)
{
    // The order of these four loads fixes the indexes 0 to 3 used below.
    EXPECT_EQ(LoadErrorOf(Items, TestPluginPath(u"TestPlugin.dll")), u"");
    EXPECT_EQ(LoadErrorOf(Items, TestPluginPath(u"TestPluginNoDark.dll")), u"") << "GetIconDarkID is optional";
    EXPECT_EQ(LoadErrorOf(Items, TestPluginPath(u"TestPluginNoProc.dll")), u"Failed to lookup PluginProc.");
    EXPECT_EQ(LoadErrorOf(Items, TestPluginPath(u"Missing.dll")),
              u"You must have plugin installed to use this component.");
    ASSERT_EQ(Items.Count(), 4) << "the list keeps refused items: their settings entry stays";

    TPlugin& full = *Items.GetItem(0);
    EXPECT_TRUE(full.Usable());
    EXPECT_EQ(full.Caption(), u"Test plug-in");
    EXPECT_EQ(full.Hint(), u"Runs the test cases|Runs the cases of the test's case file against the window.");
    EXPECT_EQ(full.IDString().substr(0, 7), u"Plugins");
    EXPECT_NE(full.IDString(), Items.GetItem(1)->IDString());
    EXPECT_TRUE(Items.GetItem(1)->Usable());

    TPlugin& noProc = *Items.GetItem(2);
    EXPECT_FALSE(noProc.Usable());
    EXPECT_NE(noProc.LibHandle(), nullptr) << "the module stays loaded until its item goes";
    EXPECT_EQ(noProc.LoadError(), u"Failed to lookup PluginProc.");
    EXPECT_EQ(noProc.Caption(), u"") << "a refused plug-in is not asked for its caption";
    // No module could be loaded for this path, so there is no handle, unlike the refused plug-in
    // above.
    EXPECT_EQ(Items.GetItem(3)->LibHandle(), nullptr);
}

TEST_F(PluginHostTest, ARefusedPluginGetsNoCallNotEvenCreate)
{
    Items.Add(TestPluginPath(u"TestPlugin.dll"));
    EXPECT_THROW(Items.Add(TestPluginPath(u"TestPluginNoProc.dll")), EDLLLoadError);
    Items.CreateAll(Window);
    Items.OnEvents(Window, HE_CARETMOVED, 0);
    BOOL checked = FALSE;
    // These calls go straight to the item, so the refusal has to hold in TPlugin itself and not
    // just in the loops of the list.
    EXPECT_EQ(Items.GetItem(1)->QueryStatus(Window, checked), 0);
    Items.GetItem(1)->OnCommand(Window);
    Items.OnEvents(Window, HE_CLOSE, 0);
    // With start position 0, rfind can match at the beginning alone, so it gives 0 exactly when
    // the line starts with the name.
    for (const std::string& line : Log())
        EXPECT_NE(line.rfind("NoProc", 0), 0u) << line;
    EXPECT_EQ(Log(), (std::vector<std::string>{"Full E 1 7168", "Full E 200 0", "Full E 2 0"}));
}

TEST_F(PluginHostTest, CallsReachAPluginOnlyBetweenCreateAndClose)
{
    TPlugin& plugin = Items.AddPlugin(TestPluginPath(u"TestPlugin.dll"));
    // Zeroed, so that a first character other than null would show that the plug-in wrote here.
    wchar_t name[256]{};
    plugin.OnEvents(Window, HE_CARETMOVED, 0);
    EXPECT_EQ(plugin.PluginProc(Window, PP_GETNAME, 256, reinterpret_cast<LPARAM>(name)), 0);
    EXPECT_EQ(name[0], L'\0') << "not called before HE_CREATE";
    EXPECT_FALSE(plugin.Active());

    Items.CreateAll(Window);
    EXPECT_TRUE(plugin.Active());
    // The answer is the length without the closing null: "Test plug-in" has 12 characters.
    EXPECT_EQ(plugin.PluginProc(Window, PP_GETNAME, 256, reinterpret_cast<LPARAM>(name)), 12);
    EXPECT_STREQ(name, L"Test plug-in");
    EXPECT_EQ(plugin.PluginProc(Window, PP_HASPROPERTIES, 0, 0), 2);
    plugin.OnEvents(Window, HE_CLOSE, 0);
    EXPECT_FALSE(plugin.Active());
    plugin.OnEvents(Window, HE_MODIFIED, 0);
    EXPECT_EQ(plugin.PluginProc(Window, PP_GETVERSION, 256, reinterpret_cast<LPARAM>(name)), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Full E 1 7168", "Full E 2 0"}))
        << "HE_CLOSE itself arrives; nothing before create or after close";
}

TEST_F(PluginHostTest, EventsGoOutInListOrderWithEachPluginsCommandId)
{
    Items.Add(TestPluginPath(u"TestPluginNoDark.dll"));
    Items.Add(TestPluginPath(u"TestPlugin.dll"));
    Items.CreateAll(Window);
    Items.OnEvents(Window, HE_CHANGED, 0);
    // The ids followed the positions at creation, 7168 for the first item and 7169 for the second.
    // The move puts the second item in front, so the next event reaches Full before NoDark.
    Items.Move(1, 0);
    Items.OnEvents(Window, HE_SCROLL, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"NoDark E 1 7168", "Full E 1 7169", "NoDark E 1000 0",
                                               "Full E 1000 0", "Full E 400 0", "NoDark E 400 0"}));
}

TEST_F(PluginHostTest, PreTranslateAsksEveryPluginAndDropsOnAnyOne)
{
    Items.Add(TestPluginPath(u"TestPluginNoDark.dll")); // answers 1 for the test's message
    Items.Add(TestPluginPath(u"TestPlugin.dll"));       // answers 0
    Items.CreateAll(Window);
    // The wParam 7 comes back in the log as the number after "P", which ties those lines to this
    // message.
    MSG msg{Window, WM_APP + 0x51, 7, 0, 0, {}};
    EXPECT_TRUE(Items.PreTranslate(Window, msg));
    const auto log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "NoDark P 7"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Full P 7"), 1) << "asked even after another answered 1";

    // The log was copied above, so the calls made through this second list do not enter the
    // counts.
    TPluginItems alone;
    alone.Add(TestPluginPath(u"TestPlugin.dll"));
    alone.CreateAll(Window);
    EXPECT_FALSE(alone.PreTranslate(Window, msg)) << "an answer other than 1 leaves the message";
}

TEST_F(PluginHostTest, FindIgnoresCaseAndTheFileNameDoesNotReloadWhenSame)
{
    TPlugin& plugin = Items.AddPlugin(TestPluginPath(u"TestPlugin.dll"));
    EXPECT_EQ(Items.Find(UpperCase(TestPluginPath(u"TestPlugin.dll"))), &plugin);
    EXPECT_EQ(Items.Find(u""), nullptr);
    // Created first, because an item that was never created would be inactive with or without a
    // reload.
    Items.CreateAll(Window);
    plugin.SetFileName(plugin.FileName());
    EXPECT_TRUE(plugin.Active()) << "setting the same name does not reload (which would end the plug-in's life)";
}

TEST_F(PluginHostTest, FolderScanKeepsOnlyDllsThatLoadWithEveryExport)
{
    LoadPluginsFrom(Items, TestFolder());
    std::vector<String> names;
    for (int i = 0; i < Items.Count(); ++i) {
        const String path = Items.FileName(i);
        // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
        // whole string.
        names.push_back(path.substr(path.find_last_of(u'\\') + 1));
    }
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<String>{u"TestPlugin.dll", u"TestPluginNoDark.dll"}))
        << "the plug-in without PluginProc and the other libraries of the folder are dropped";
}

} // namespace
