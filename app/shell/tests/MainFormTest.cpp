// The hidden main form under the system: its start from an empty settings folder, what it writes at a
// normal end and at the end of a session, the session-end question to the editor windows, a colour
// scheme change, the spell checker's word file, private fonts and plug-ins found beside the program.
#include "app/shell/MainForm.h"

#include "app/settings/SettingsFileAccess.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/ShellGlobals.h"
#include "app/common/FormLists.h"
#include "app/shell/HistoryFile.h"
#include "app/shell/ImageLists.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellMessages.h"
#include "app/common/ShellTexts.h"
#include "app/common/TextHelpers.h"
#include "app/shell/tests/DialogPresser.h"
#include "base/TextServices.h"
#include "framework/Menus.h"
#include "base/IniFile.h"
#include "ui/controls/FileDialogsEx.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/HunSpell.h"
#include "engine/language/tests/TestFolder.h"
#include "editor/view/NotePadOptions.h"
#include "editor/view/SharedEngines.h"
#include "framework/Bitmap.h"
#include "framework/Graphic.h"
#include "framework/Graphics.h"
#include "framework/ImageList.h"

#include "framework/Application.h"
#include "framework/Form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

// Stands in for the editor windows the form asks and informs. It counts the calls, so a test can
// tell how often the form turned to the windows, and answers a session-end question with whatever
// AllowEnd holds at that moment. The form gets its address in Create, so the object has to outlive
// the form.
class FakeWindows final : public IMainFormWindows {
public:
    bool AllowEnd = true;
    int Queries = 0;
    int FontUpdates = 0;
    bool QueryEndSession() override
    {
        ++Queries;
        return AllowEnd;
    }
    void UpdateSystemFonts() override { ++FontUpdates; }
};

// Gives a test its own folder with the settings file in it and the bitmap library loaded, but no
// form. The test calls Create itself, because the form reads Vesk.ini while it is made: a test
// that needs certain settings has to write the file first.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global that outlives a test. It is cleared here and again in TearDown because one test
        // sets it on purpose and leaves it set.
        IniWriteFailed = false;
        SettingsFile = Folder.Path() / "Vesk.ini";
        SetSettingsFilePath(SettingsFile.u16string());
        const String library = (ProgramDirectory() / "veskres.dll").u16string();
        // Loaded as a data file, so its resources can be read but none of its code runs. The form
        // frees the library and clears this global during its start.
        BitmapLibrary = ::LoadLibraryExW(WStr(library), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(BitmapLibrary, nullptr);
    }
    void TearDown() override
    {
        // The form goes first: its end writes the settings, which needs the settings path still
        // set, and it holds a pointer to Windows.
        Free();
        // Still loaded here only if nothing took the library over, as when a test stopped before
        // its form was made.
        if (BitmapLibrary)
            ::FreeLibrary(BitmapLibrary);
        BitmapLibrary = nullptr;
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }
    // Makes the form as a child component of Root and remembers it in Form. Form holds one
    // pointer, so a test that wants a second form calls Free before it calls Create again.
    TVeskForm& Create()
    {
        Form = CreateForm<TVeskForm>(&Root, TMainFormStart{}, &Windows);
        return *Form;
    }
    // Ends the form as a normal program end would, settings write included. Clearing Form lets a
    // test call this in its body and TearDown call it once more without harm.
    void Free()
    {
        if (Form)
            Root.FreeComponent(Form);
        Form = nullptr;
    }
    // Looks at whether the file is there, not at what is in it, so it tells something only in a
    // test that has not written Vesk.ini itself.
    bool SettingsWritten() const { return std::filesystem::exists(SettingsFile); }

    TestFolder Folder;
    std::filesystem::path SettingsFile;
    TComponent Root{nullptr};
    FakeWindows Windows;
    // Does not own the form; Root does, and Free hands it back there.
    TVeskForm* Form = nullptr;
};

TEST_F(MainFormTest, EmptySettingsFolderStartsWithTheStartValuesAndExitWritesThem)
{
    TVeskForm& form = Create();
    // The cast matters: the IMain part of the form may lie at another address than the form
    // itself, so the comparison is made between two IMain pointers.
    EXPECT_EQ(ShellMain, static_cast<IMain*>(&form));
    ASSERT_NE(MainState, nullptr);
    const TProgramSettings& s = MainState->Settings;
    EXPECT_EQ(s.ThemeName, u"Windows Classic");
    EXPECT_EQ(s.FilterIndex, 2);
    EXPECT_EQ(s.Macro.MacroRepeat, 1);
    EXPECT_EQ(s.Macro.CharDelay, 1000);
    EXPECT_TRUE(s.TabsEnabled);
    EXPECT_EQ(MainState->FindDirection, 1);
    EXPECT_EQ(s.NotePadOptions.Font, form.DefaultEditorFont()) << "the editor font is the default editor font";
    // A negative height gives the size of the characters without the internal leading, a positive
    // one that of the whole cell; the sign is therefore part of the expected value.
    EXPECT_EQ(form.DefaultEditorFont()->Height(), -13);
    EXPECT_EQ(s.DefaultFontHeight, -13);
    EXPECT_NE(ChildForms, nullptr);
    EXPECT_NE(EditorFormsByActivation, nullptr);
    EXPECT_NE(RegExEngine, nullptr);
    EXPECT_NE(SpellChecker, nullptr);
    EXPECT_NE(HistoryIniFile, nullptr);
    EXPECT_EQ(BitmapLibrary, nullptr) << "the bitmap library is freed once the lists hold its pictures";
    // A lower bound, so that adding a picture to the library does not break the test. The next
    // line ties the exact number to the list.
    EXPECT_GT(form.ImageLists().BuiltInImageCount, 50);
    EXPECT_EQ(form.ImageLists().SmallImageList1->Count(), form.ImageLists().BuiltInImageCount);

    // The hidden top-level window where a second start finds the program.
    HWND found = ::FindWindowW(WStr(String(MainFormClassName)), nullptr);
    EXPECT_EQ(found, form.Handle());
    EXPECT_FALSE(::IsWindowVisible(form.Handle()));
    EXPECT_EQ(::GetParent(form.Handle()), nullptr);
    EXPECT_FALSE(SettingsWritten()) << "starting writes nothing";
    // The open dialogs offer the 21 encodings for opening, automatic detection first and chosen.
    ASSERT_EQ(form.OpenDialog->EncodingList().Count(), 21);
    EXPECT_EQ(form.OpenDialog->EncodingList()[0], String(EncodingNames[feNone]));
    EXPECT_EQ(form.OpenDialog->EncodingList()[15], String(EncodingNames[feShiftJIS]));
    EXPECT_EQ(form.OpenDialog->EncodingIndex(), 0);
    EXPECT_EQ(form.FileOpenDialog->EncodingList()[20], String(EncodingNames[feWesternEuropean]));

    // From here on s refers to settings that went with the form and must not be used. The globals
    // are compared with null after this, and the file is read back from disk.
    Free();
    EXPECT_EQ(ShellMain, nullptr);
    EXPECT_EQ(MainState, nullptr);
    EXPECT_EQ(ChildForms, nullptr);
    EXPECT_EQ(RegExEngine, nullptr);
    EXPECT_EQ(SpellChecker, nullptr);
    ASSERT_TRUE(SettingsWritten()) << "a normal end writes the settings";
    TMemIniFile ini(SettingsFile.u16string());
    EXPECT_TRUE(ini.SectionExists(u"Display"));
}

// The editor controls read the engine through the global while a window exchanges it: the global has
// to follow the main form's new engine, and go with the form.
TEST_F(MainFormTest, AnExchangedRegExEngineIsTheOneTheGlobalShows)
{
    Create();
    // Kept for its address alone. After the exchange the engine it points to is gone, so it may be
    // compared but not followed.
    const TCustomOnigRegEx* first = RegExEngine;
    ASSERT_NE(first, nullptr);
    ShellMain->ReplaceRegExEngine();
    EXPECT_NE(RegExEngine, nullptr);
    EXPECT_NE(RegExEngine, first) << "made before the old one is freed, so never at its address";
    Free();
    EXPECT_EQ(RegExEngine, nullptr);
}

TEST_F(MainFormTest, SettingsOfTheFileReplaceTheStartValues)
{
    // Has to come before Create. The height differs from the start value of -13, so the checks
    // below cannot pass by way of the defaults.
    Folder.Write("Vesk.ini", "[Common]\r\nIniVersion=2\r\n[Display]\r\nFontName=Consolas\r\nFontHeight=-20\r\n"
                             "[History]\r\nMaxRecentFile=3\r\n");
    TVeskForm& form = Create();
    EXPECT_EQ(form.DefaultEditorFont()->Name(), u"Consolas");
    EXPECT_EQ(form.DefaultEditorFont()->Height(), -20);
    EXPECT_EQ(MainState->Settings.Options.MaxRecentFile, 3);
    // Four files against a limit of 3: a new file goes to the front and the list is cut at its
    // end, so after the last add 4.txt stands at index 0 and the count is 3.
    for (const char16_t* file : {u"C:\\1.txt", u"C:\\2.txt", u"C:\\3.txt", u"C:\\4.txt"})
        form.AddRecentFile(file);
    EXPECT_EQ(MainState->Settings.RecentFileList.Count(), 3);
    EXPECT_EQ(MainState->Settings.RecentFileList[0], u"C:\\4.txt");
}

// An open does not wait for the shell's recent documents: they hear of the files at the next idle
// moments, in order, one per idle pass (hundreds opened at once kept the window from answering while
// the shell wrote all their shortcuts), and what is left when the form goes is not lost.
TEST_F(MainFormTest, RecentFilesReachTheShellWhenIdleOrAsTheFormGoes)
{
    TVeskForm& form = Create();
    std::vector<String> shell;
    // The callback writes into a local vector by reference. As the form still calls it for waiting
    // files when it goes, the test has to call Free itself while the vector lives; leaving that to
    // TearDown would be too late.
    form.AddToShellRecentDocuments = [&](const String& fileName) { shell.push_back(fileName); };
    form.AddRecentFile(u"C:\\a.txt");
    form.AddRecentFile(u"C:\\b.txt");
    EXPECT_TRUE(shell.empty()) << "written during the open";
    EXPECT_EQ(MainState->Settings.RecentFileList[0], u"C:\\b.txt") << "the program's own list changes at once";
    // Idle answers false to say that work is left, which makes the message loop call it again
    // instead of waiting for the next message. Here a.txt goes out and b.txt still waits.
    EXPECT_FALSE(Application().Idle()) << "another idle pass asked for while files wait";
    EXPECT_EQ(shell, (std::vector<String>{u"C:\\a.txt"})) << "one file per idle pass";
    Application().Idle();
    EXPECT_EQ(shell, (std::vector<String>{u"C:\\a.txt", u"C:\\b.txt"}));
    Application().Idle();
    EXPECT_EQ(shell.size(), 2u) << "each file once";
    // No idle pass follows this add, so the file can reach the shell only through the form's end.
    form.AddRecentFile(u"C:\\c.txt");
    Free();
    EXPECT_EQ(shell, (std::vector<String>{u"C:\\a.txt", u"C:\\b.txt", u"C:\\c.txt"}));
}

TEST_F(MainFormTest, SessionEndWritesSettingsOnlyWhenTheSessionReallyEnds)
{
    TVeskForm& form = Create();
    MainState->Settings.Options.SaveHistory = true;
    // An entry for a file that was never created. It gives the pruning something to remove, which
    // is why the history file is expected to exist afterwards without this section.
    HistoryIniFile->WriteInteger(Folder.Name() + u"\\gone.txt", u"Pos", 5);

    // Windows passes 0 as the first parameter when some program refused the end of the session,
    // and a nonzero value when the session does end. Both cases run on the same form, the refused
    // one first, since the other leaves files behind.
    EXPECT_EQ(::SendMessageW(form.Handle(), WM_ENDSESSION, 0, 0), 0);
    EXPECT_FALSE(SettingsWritten()) << "a cancelled session end writes nothing";
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "Vesk.his"));

    ::SendMessageW(form.Handle(), WM_ENDSESSION, 1, 0);
    EXPECT_TRUE(SettingsWritten());
    ASSERT_TRUE(std::filesystem::exists(Folder.Path() / "Vesk.his")) << "the history file is pruned and written";
    EXPECT_FALSE(TMemIniFile((Folder.Path() / "Vesk.his").u16string()).SectionExists(Folder.Name() + u"\\gone.txt"));
}

TEST_F(MainFormTest, SessionEndAsksTheEditorWindowsAboutUnsavedText)
{
    TVeskForm& form = Create();
    Windows.AllowEnd = false;
    EXPECT_EQ(::SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), FALSE) << "a cancelled save prompt keeps the session";
    Windows.AllowEnd = true;
    EXPECT_EQ(::SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    // One question for each of the two messages: the refusal is not remembered, and the second
    // message asks the windows afresh.
    EXPECT_EQ(Windows.Queries, 2);
}

TEST_F(MainFormTest, ColourSchemeChangeReloadsTheImageListsKeepingItemIcons)
{
    TVeskForm& form = Create();
    TSharedImageLists& lists = form.ImageLists();
    const int builtIn = lists.BuiltInImageCount;
    // The file does not exist, so the default picture is used, yet it still gets a place of its
    // own. The built-in pictures take the indexes 0 to builtIn - 1, so the first added one lands
    // at builtIn.
    const int item = lists.LoadIconFile(u"missing.ico", 0, DefaultToolImage);
    ASSERT_EQ(item, builtIn);

    ::SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_EQ(Windows.FontUpdates, 1) << "every editor window takes the system fonts anew";
    // The reload has to bring back the added picture as well as the built-in ones, because items
    // keep their picture by index.
    EXPECT_EQ(lists.SmallImageList1->Count(), builtIn + 1);
    EXPECT_EQ(lists.BuiltInImageCount, builtIn);
    ::SendMessageW(form.Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    // A settings change that has nothing to do with colours makes the windows take their fonts
    // anew too.
    EXPECT_EQ(Windows.FontUpdates, 2);
}

TEST_F(MainFormTest, SpellCheckerKeepsTheUsersWordsBesideTheSettings)
{
    TVeskForm& form = Create();
    ASSERT_NE(SpellChecker, nullptr);
    EXPECT_EQ(SpellChecker->UserWordFile, (Folder.Path() / "Vesk.dic").u16string());
    // A failed settings write is no reason to drop the user's words: the next write tries again.
    IniWriteFailed = true;
    // Makes the checker again while the flag is set; the one from Create was made with the flag
    // clear and would prove nothing.
    form.CreateSpellChecker();
    EXPECT_EQ(SpellChecker->UserWordFile, (Folder.Path() / "Vesk.dic").u16string());
}

// The dictionary the settings name is read beside the running program from its first idle on (the
// command line's documents have painted by then, and show their spelling marks when it is open); one
// whose files are missing turns spelling off at once. Editors that painted meanwhile paint again.
TEST_F(MainFormTest, StartOpensTheSettingsDictionaryFromItsFirstIdle)
{
    const struct {
        const char* dictionary;
        bool opened;
    } cases[] = {{"en_US", true}, {"xx_XX", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        Folder.Write("Vesk.ini", std::string("[Spelling]\r\nSpellEnabled=1\r\nSpellDictName=") + c.dictionary + "\r\n");
        Create();
        ASSERT_NE(SpellChecker, nullptr);
        EXPECT_FALSE(SpellChecker->Opened()) << "read before the first paint";
        // With the missing dictionary the setting is already off here, before any idle pass. With
        // the other one it stays on although nothing has been read yet.
        EXPECT_EQ(MainState->Settings.Options.SpellEnabled, c.opened);
        // An editor that has painted, as the command line's document has at the first idle.
        TForm window(nullptr);
        window.SetBounds(0, 0, 300, 200);
        window.Show();
        auto* editor = window.Make<TNotePadEx>();
        editor->SetParent(&window);
        editor->SetBounds(0, 0, 200, 100);
        // Lets the editor paint for real first. The ValidateRect after it empties the update
        // region, so an update region found later can come only from a new request to paint.
        Application().ProcessMessages();
        ::ValidateRect(editor->Handle(), nullptr);
        // The checker with the dictionary read replaces this one, so a changed global is the sign
        // that the read has been handed over.
        THunSpell* before = SpellChecker;
        Application().Idle();
        // Posted messages only: a paint handled here would hide whether the editor was told to paint.
        for (int i = 0; i < 1000 && SpellChecker == before && c.opened; ++i) {
            MSG msg;
            // The hand-over arrives as a posted message, so the queue has to be served while
            // waiting. The loop gives up after about ten seconds (1000 rounds of 10 ms) and is
            // skipped for the missing dictionary, where no exchange is expected.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE))
                ::DispatchMessageW(&msg);
            ::Sleep(10);
        }
        ASSERT_NE(SpellChecker, nullptr);
        EXPECT_EQ(SpellChecker->Opened(), c.opened);
        EXPECT_EQ(MainState->Settings.Options.SpellEnabled, c.opened);
        if (c.opened) {
            EXPECT_EQ(SpellChecker->Name(), u"en_US");
            const String text = u"hello teh world";
            ASSERT_TRUE(SpellChecker->FindMisspelling(text.c_str(), static_cast<int>(text.size()), 0,
                                                      static_cast<int>(text.size()), true));
            // Positions count from 1: "teh" starts at offset 6 of the text and is reported as 7,
            // with a length of 3.
            EXPECT_EQ(SpellChecker->MisspellPos(), 7);
            EXPECT_EQ(SpellChecker->MisspellLen(), 3);
            EXPECT_EQ(SpellChecker->UserWordFile, (Folder.Path() / "Vesk.dic").u16string());
            EXPECT_TRUE(::GetUpdateRect(editor->Handle(), nullptr, FALSE)) << "the editor paints its marks";
        }
        // Ends the form inside the round, so that the next round can write its own settings and
        // start a new form with them.
        Free();
    }
}

// A form that goes while its dictionary is being read waits for the read, and the read's message
// that comes after finds nothing to hand over.
TEST_F(MainFormTest, FormThatGoesDuringTheDictionaryReadEndsIt)
{
    Folder.Write("Vesk.ini", "[Spelling]\r\nSpellEnabled=1\r\nSpellDictName=en_US\r\n");
    Create();
    // Starts the read. Free follows at once, without serving messages, so that the form goes while
    // the read or its message is still under way.
    Application().Idle();
    Free();
    EXPECT_EQ(SpellChecker, nullptr);
    // Delivers the late message while no form exists. The second form then has to start with an
    // unopened checker, showing that nothing of the first read was carried over.
    Application().ProcessMessages();
    Create();
    EXPECT_FALSE(SpellChecker->Opened());
    Free();
}

// The spell checker takes "IgnoreUpperCase" from the settings file; it starts on.
TEST_F(MainFormTest, SpellCheckerTakesIgnoreUpperCaseFromTheSettings)
{
    const struct {
        const char* ini;
        bool expected;
    } cases[] = {
        {nullptr, true},
        {"[Spelling]\r\nIgnoreUpperCase=0\r\n", false},
        {"[Spelling]\r\nIgnoreUpperCase=1\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no settings file");
        // The end of the form in the round before wrote this file, and its values must not leak
        // into the next case. In the first round there is no file, and remove then just returns
        // false.
        std::filesystem::remove(SettingsFile);
        if (c.ini)
            Folder.Write("Vesk.ini", c.ini);
        Create();
        ASSERT_NE(SpellChecker, nullptr);
        EXPECT_EQ(SpellChecker->IgnoreUpperCase, c.expected);
        Free();
    }
}

TEST_F(MainFormTest, PrivateFontsAndPluginsBesideTheProgram)
{
    TVeskForm& form = Create();
    // A real font under two extensions and letter cases, and files that are not fonts.
    const std::filesystem::path font = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(font));
    std::filesystem::create_directories(Folder.Path() / "Fonts");
    std::filesystem::copy_file(font, Folder.Path() / "Fonts" / "a.ttf");
    std::filesystem::copy_file(font, Folder.Path() / "Fonts" / "b.TTF");
    std::filesystem::copy_file(font, Folder.Path() / "Fonts" / "c");
    Folder.Write("Fonts/d.txt", "text");
    form.LoadPrivateFonts(Folder.Name() + u"\\Fonts");
    std::vector<String> names;
    // Keeps the part after the last backslash, as the folder differs from run to run. The names
    // are sorted afterwards because a directory listing promises no order.
    for (const String& path : MainState->PrivateFontFiles)
        names.push_back(path.substr(path.rfind(u'\\') + 1));
    std::sort(names.begin(), names.end());
    // The extension decides, whatever its letter case: the copy named "c" is a real font but has
    // none, and d.txt has the wrong one.
    EXPECT_EQ(names, (std::vector<String>{u"a.ttf", u"b.TTF"}));

    // Two bytes are no loadable library, so the list has to take plug-ins by their file name
    // alone. The name x.dllx is there because a Windows search for *.dll can also match longer
    // extensions through short file names.
    Folder.Write("Plugins/X.DLL", "MZ");
    Folder.Write("Plugins/x.dllx", "MZ");
    IPluginList& plugins = *MainState->Settings.Plugins;
    const int before = plugins.Count();
    form.LoadPlugins(Folder.Name() + u"\\Plugins");
    // The second call meets a path that is already listed and must not add it again, hence one
    // entry more and not two.
    form.LoadPlugins(Folder.Name() + u"\\Plugins");
    ASSERT_EQ(plugins.Count(), before + 1);
    EXPECT_EQ(plugins.FileName(before), Folder.Name() + u"\\Plugins\\X.DLL");
}

// Copies a list into a vector, so that a test can compare the entries and their order in one step.
std::vector<String> Items(const TStringList& list)
{
    std::vector<String> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list[i]);
    return items;
}

TEST_F(MainFormTest, MissingRecentFileIsRemovedOnlyWhenTheUserSaysYes)
{
    TVeskForm& form = Create();
    TStringList& recent = MainState->Settings.RecentFileList;
    const String missing = Folder.Name() + u"\\gone.txt";
    recent.Add(u"C:\\first.txt");
    recent.Add(missing);

    // No presser is waiting here, so a question asked by mistake would leave the test standing at
    // an open box.
    form.OpenRecentItem(5, CMDID_RECENTFILE); // outside the list: nothing, no question
    {
        // The box holds up the call that opens it, so the presser has to be in place beforehand.
        // The braces end it before the next one starts, which answers differently.
        DialogPresser presser(L"#32770", WM_COMMAND, IDNO);
        form.OpenRecentItem(1, CMDID_RECENTFILE + 1);
        ASSERT_TRUE(presser.Found);
        EXPECT_NE(presser.Text.find(ShellTexts::RecentPathNotFoundRemove), String::npos);
        EXPECT_NE(presser.Text.find(missing), String::npos);
    }
    EXPECT_EQ(recent.Count(), 2) << "No keeps the entry";
    {
        DialogPresser presser(L"#32770", WM_COMMAND, IDYES);
        form.OpenRecentItem(1, CMDID_RECENTFILE + 1);
    }
    EXPECT_EQ(Items(recent), (std::vector<String>{u"C:\\first.txt"}));
}

TEST_F(MainFormTest, ContextMenuOfARecentEntryPinsUnpinsAndRemoves)
{
    TVeskForm& form = Create();
    TProgramSettings& s = MainState->Settings;
    // Add appends, so the order is a, b, c. AddRecentFile would put each file in front and turn
    // the order round.
    for (const char16_t* file : {u"C:\\a.txt", u"C:\\b.txt", u"C:\\c.txt"})
        s.RecentFileList.Add(file);
    s.PinnedFileList.Add(u"C:\\p.txt");

    // The entry as the tray's file menu would make it: its command id and its index.
    TMenuItem* entry = form.Make<TMenuItem>();
    // Points the entry at a list item, shows its context menu and has the presser cancel it at
    // once. The choice is then made with Click on the menu items, which act on the entry the menu
    // was last shown for. Returns whether a menu appeared.
    const auto openMenuOn = [&](int commandId, int index) {
        entry->HelpContext = commandId;
        entry->Tag = index;
        DialogPresser closer(L"#32768", WM_CANCELMODE, 0, PopupListWindow());
        form.ShowMenuItemPopup(*entry);
        return closer.Found.load();
    };
    // A change to the lists asks for the file menu again; the request is taken out of the queue here,
    // as no menu of the tray is open for it to come back to.
    const auto fileMenuRequested = [&] {
        MSG msg;
        bool requested = false;
        // Takes out all waiting requests, not just the first, so that none is left over to be
        // counted for the next action.
        while (::PeekMessageW(&msg, form.Handle(), VM_POPUPFILEMENU, VM_POPUPFILEMENU, PM_REMOVE))
            requested = true;
        return requested;
    };

    ASSERT_TRUE(openMenuOn(CMDID_RECENTFILE + 1, 1)) << "the context menu was shown";
    EXPECT_TRUE(form.PinToListPopupMenuItem->Enabled());
    EXPECT_FALSE(form.UnpinFromListPopupMenuItem->Enabled());
    form.PinToListPopupMenuItem->Click();
    EXPECT_TRUE(fileMenuRequested());
    EXPECT_EQ(Items(s.RecentFileList), (std::vector<String>{u"C:\\a.txt", u"C:\\c.txt"}));
    // The pinned file leaves the recent list and goes to the front of the pinned one, which moves
    // p.txt to index 1. That is the index the next menu is opened on.
    EXPECT_EQ(Items(s.PinnedFileList), (std::vector<String>{u"C:\\b.txt", u"C:\\p.txt"}));

    ASSERT_TRUE(openMenuOn(CMDID_PINNEDFILE + 1, 1));
    EXPECT_FALSE(form.PinToListPopupMenuItem->Enabled());
    EXPECT_TRUE(form.UnpinFromListPopupMenuItem->Enabled());
    form.UnpinFromListPopupMenuItem->Click();
    EXPECT_TRUE(fileMenuRequested());
    EXPECT_EQ(Items(s.PinnedFileList), (std::vector<String>{u"C:\\b.txt"}));
    // Unpinning works the same way back: p.txt becomes the first recent file, so the removal below
    // at index 0 hits it.
    EXPECT_EQ(Items(s.RecentFileList), (std::vector<String>{u"C:\\p.txt", u"C:\\a.txt", u"C:\\c.txt"}));

    ASSERT_TRUE(openMenuOn(CMDID_RECENTFILE, 0));
    form.RemovePopupMenuItem->Click();
    EXPECT_TRUE(fileMenuRequested());
    EXPECT_EQ(Items(s.RecentFileList), (std::vector<String>{u"C:\\a.txt", u"C:\\c.txt"}));

    // A list that changed since: an index outside it does nothing.
    ASSERT_TRUE(openMenuOn(CMDID_RECENTFILE + 7, 7));
    // Index 7 in a list of two entries. Both commands have to check the index when they run, not
    // when the menu opens.
    form.RemovePopupMenuItem->Click();
    form.PinToListPopupMenuItem->Click();
    EXPECT_FALSE(fileMenuRequested()) << "nothing changed, so no menu comes back";
    EXPECT_EQ(s.RecentFileList.Count(), 2);
    EXPECT_EQ(s.PinnedFileList.Count(), 1);

    // Other menu entries have no context menu.
    entry->HelpContext = CMDID_RECENTCLOSEDFILE;
    // Again no presser is waiting: a menu shown here would hold up the test.
    form.ShowMenuItemPopup(*entry);
}

TEST_F(MainFormTest, ExplorerOfARecentEntryComesFromTheWindowsFolder)
{
    TVeskForm& form = Create();
    wchar_t windows[MAX_PATH];
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const TExplorerCommand command = ExplorerSelectCommand(u"C:\\dir\\a b.txt");
    // Compared without regard to letter case, since Windows may spell its own folder either way.
    EXPECT_TRUE(SameText(command.Program, FromWStr(windows) + u"\\explorer.exe")) << StringToUtf8(command.Program);
    // The quotes keep a path with a space in one piece; without them it would end after "a".
    EXPECT_EQ(command.Parameters, u"/select,\"C:\\dir\\a b.txt\"");
    EXPECT_EQ(command.Folder, u"C:\\dir\\");

    // A missing file is reported instead.
    const String missing = Folder.Name() + u"\\gone.txt";
    // The only recent file, thus index 0, which the new menu entry refers to without a Tag of its
    // own.
    MainState->Settings.RecentFileList.Add(missing);
    TMenuItem* entry = form.Make<TMenuItem>();
    entry->HelpContext = CMDID_RECENTFILE;
    {
        DialogPresser closer(L"#32768", WM_CANCELMODE, 0, PopupListWindow());
        // Shown and cancelled just to make this entry the current one; the command sent below
        // carries no file and acts on it.
        form.ShowMenuItemPopup(*entry);
    }
    DialogPresser presser(L"#32770", WM_COMMAND, IDOK);
    ::SendMessageW(form.Handle(), VM_RECENTMENUCOMMAND, 3, 0);
    EXPECT_EQ(presser.Text, FormatMessageText(ShellTexts::PathNotFoundWithPath, missing));
}

// A 24-bit BMP of 3 x 2 pixels, all of one colour (bytes blue, green, red).
std::string SmallBitmap(uint8_t blue, uint8_t green, uint8_t red)
{
    std::string pixels;
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 3; ++x)
            pixels += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
        pixels += std::string(3, '\0'); // rows padded to four bytes
    }
    // Write a number with its lowest byte first, as the BMP format wants it, whatever the byte
    // order of the machine.
    const auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "BM" + u32(static_cast<uint32_t>(54 + pixels.size())) + u32(0) + u32(54) + u32(40) + u32(3) + u32(2) + u16(1) +
           u16(24) + u32(0) + u32(static_cast<uint32_t>(pixels.size())) + u32(2835) + u32(2835) + u32(0) + u32(0) + pixels;
}

TEST_F(MainFormTest, BackgroundPictureAndMarkerSquares)
{
    TVeskForm& form = Create();
    TNotePadOptions& options = MainState->Settings.NotePadOptions;
    EXPECT_EQ(options.Graphic, nullptr) << "no picture without GraphicPath";
    EXPECT_EQ(form.ImageLists().Marker(0).Count(), 9) << "eight marker squares and the silver one";
    EXPECT_EQ(form.ImageLists().Marker(3).Count(), 9);

    const auto picture = Folder.Write("back.bmp", SmallBitmap(0x30, 0x20, 0x10));
    form.LoadBackgroundGraphic(picture.u16string());
    ASSERT_NE(options.Graphic, nullptr);
    EXPECT_EQ(options.Graphic->Width(), 3);
    EXPECT_EQ(options.Graphic->Height(), 2);
    TBitmap target;
    // One pixel then fills one 32-bit number, which lets the check below read it straight from the
    // row.
    target.SetPixelFormat(TPixelFormat::pf32bit);
    target.SetSize(3, 2);
    options.Graphic->Draw(target.Canvas(), 0, 0);
    ::GdiFlush();
    // Reads the last pixel of the last row, so a picture drawn too small would show. Blue is the
    // lowest byte, so the bytes 30, 20, 10 read as 0x102030; the mask drops the fourth byte, which
    // is no part of the colour.
    EXPECT_EQ(static_cast<const uint32_t*>(target.ScanLine(1))[2] & 0xFFFFFF, 0x102030u);

    Folder.Write("broken.png", "not a picture");
    for (const char* name : {"broken.png", "missing.bmp"}) {
        form.LoadBackgroundGraphic((Folder.Path() / name).u16string());
        EXPECT_EQ(options.Graphic, nullptr) << name << ": the old picture goes, none takes its place";
        // Puts a picture back, so that the next name also has an old one to lose.
        form.LoadBackgroundGraphic(picture.u16string());
    }
}

TEST_F(MainFormTest, AnErrorNoCodeHandledLeavesACrashReportAndTheLoopGoesOn)
{
    // Gives the report a settings file to copy; starting the form alone would not write one.
    Folder.Write("Vesk.ini", "[Common]\r\nIniVersion=2\r\n");
    Create();
    {
        DialogPresser box(L"#32770", WM_COMMAND, IDOK);
        try {
            // The line break in the text is deliberate: the report has to keep the message on one
            // line, with the break turned into a space.
            throw std::runtime_error("lost\r\nthe thread");
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
        ASSERT_TRUE(box.Found);
        const std::vector<std::filesystem::path> reports = [&] {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(Folder.Path() / "Error"))
                files.push_back(entry.path());
            // Sorting puts "Crash-" before "Vesk-", so index 0 is the report and index 1 the copy
            // of the settings.
            std::sort(files.begin(), files.end());
            return files;
        }();
        ASSERT_EQ(reports.size(), 2u); // the report and the copy of the settings
        EXPECT_EQ(reports[0].filename().string().rfind("Crash-", 0), 0u);
        EXPECT_EQ(reports[1].filename().string().rfind("Vesk-", 0), 0u);
        EXPECT_NE(ReadAll(reports[0]).find("\r\nMessage: lost the thread\r\n"), std::string::npos);
        EXPECT_NE(box.Text.find(u"クラッシュ レポート"), String::npos) << StringToUtf8(box.Text);
        EXPECT_NE(box.Text.find(FromWStr(reports[0].wstring().c_str())), String::npos) << StringToUtf8(box.Text);
    }
    Free();
    // Gone with the form: the next error only shows the box.
    DialogPresser box(L"#32770", WM_COMMAND, IDOK);
    Application().HandleException(std::make_exception_ptr(std::runtime_error("after")));
    EXPECT_TRUE(box.Found);
    // Still the two files from before: the second error added none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path() / "Error"),
                            std::filesystem::directory_iterator()),
              2);
}

// Needs no form and no fixture, because ReadColorItem is static and gets its settings file as an
// argument.
TEST(MainFormColorItemTest, ReadsEachKeyWithTheDefaultsBehind)
{
    TMemIniFile ini(u"");
    ini.WriteInteger(u"Display", u"KeywordForeColor", 0x0000FF);
    // 1 + 4 + 32 is 37; its low four bits give 5, so the 32 is lost and 1 | 4 is what comes back.
    ini.WriteInteger(u"Display", u"KeywordStyle", 1 | 4 | 32);
    ini.WriteInteger(u"Display", u"CommentBackColor", 0x00FF00);
    const TColorItem defaults{0x111111, 0x222222, 2};
    struct Case {
        const char16_t* Name;
        TColorItem Expected;
    };
    // Each part falls back by itself: Keyword has no back colour in the file and takes 0x222222,
    // Comment has nothing but a back colour, and Missing has no key at all.
    const Case cases[] = {
        {u"Keyword", {0x0000FF, 0x222222, 1 | 4}}, // style keeps its low four bits
        {u"Comment", {0x111111, 0x00FF00, 2}},
        {u"Missing", defaults},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVeskForm::ReadColorItem(ini, c.Name, defaults), c.Expected) << StringToUtf8(c.Name);
}

} // namespace
