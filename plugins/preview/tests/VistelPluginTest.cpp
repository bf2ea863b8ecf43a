// Vistel.dll loaded as the host loads it, in a host window of the test's own: its exports, names and
// version, one frame per window, the open-at-start rules and the message when no browser can be had.
#include "HostWindow.h"

#include "app/extensions/PluginInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace PluginApi;
using vistel::test::DialogAnswerer;
using vistel::test::HostWindow;

namespace {

std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Going through void* turns GetProcAddress's generic function pointer into F without the
// compiler's warning about mismatched function types. A name the module does not export comes back
// as null.
template <class F> F Export(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Runs this thread's message loop for the given time, so that work the plug-in has put off to a
// message or timer can happen before a test looks at the result.
void Pump(int milliseconds)
{
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    // The signed difference stays right when the tick count wraps: with end at 0x10 and the clock
    // at 0xFFFFFFF0 it is 32, so the loop goes on, where a plain comparison would end it at once.
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
}

class VistelDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Portable mode keeps the plug-in's settings beside the test: Plugins\Vistel\Vistel.ini.
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
        // Settings left by an earlier run would change what opens at start. This overload throws,
        // so a folder that cannot be removed stops the test here.
        std::filesystem::remove_all(ProgramFolder() / "Plugins");
        ::SetEnvironmentVariableW(L"VESK_CHROMIUM", L"/nonexistent/chromium");
        Module = ::LoadLibraryW((ProgramFolder() / "Vistel.dll").c_str());
        ASSERT_TRUE(Module);
        // A missing export fails here under its own name, before the pointers below are taken.
        for (const char* name : ExportNames)
            ASSERT_TRUE(::GetProcAddress(Module, name)) << name;
        OnEvents = Export<void (*)(HWND, UINT, LPARAM)>(Module, "OnEvents");
        OnCommand = Export<void (*)(HWND)>(Module, "OnCommand");
        QueryStatus = Export<BOOL (*)(HWND, BOOL*)>(Module, "QueryStatus");
        Proc = Export<LRESULT (*)(HWND, UINT, WPARAM, LPARAM)>(Module, "PluginProc");
    }
    void TearDown() override
    {
        if (Module) {
            // HE_CLOSE comes before FreeLibrary, so the plug-in ends its frames while its code is
            // still mapped. Tests that send it themselves send it twice in all, and the name test
            // sends it without any HE_CREATE.
            OnEvents(nullptr, HE_CLOSE, 0);
            ::FreeLibrary(Module);
        }
        ::SetEnvironmentVariableW(L"VESK_CHROMIUM", nullptr);
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini");
        // With an error code, leftovers that cannot be removed do not fail a finished test; the
        // next SetUp tries again.
        std::error_code ignored;
        std::filesystem::remove_all(ProgramFolder() / "Plugins", ignored);
    }
    // The stream is a temporary, so the file is written out and closed when the statement ends.
    // The tests call this before HE_CREATE.
    void WriteSettings(const std::string& text)
    {
        std::filesystem::create_directories(ProgramFolder() / "Plugins" / "Vistel");
        std::ofstream(ProgramFolder() / "Plugins" / "Vistel" / "Vistel.ini") << text;
    }
    std::string ReadSettings()
    {
        std::ifstream in(ProgramFolder() / "Plugins" / "Vistel" / "Vistel.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Checked(HWND window)
    {
        // Neither TRUE nor FALSE: if QueryStatus left it alone, this function would return true
        // and the callers' EXPECT_FALSE would fail.
        BOOL checked = 5;
        const BOOL enabled = QueryStatus(window, &checked);
        // A window with a frame answers exactly -1, one without answers 0, so this also checks
        // that the frame exists.
        EXPECT_EQ(enabled, -1);
        return checked != 0;
    }

    HMODULE Module = nullptr;
    // These four point into the loaded DLL and are valid only until TearDown frees it.
    void (*OnEvents)(HWND, UINT, LPARAM) = nullptr;
    void (*OnCommand)(HWND) = nullptr;
    BOOL (*QueryStatus)(HWND, BOOL*) = nullptr;
    LRESULT (*Proc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};

TEST_F(VistelDll, AnswersItsNameAndVersionWithoutAFrame)
{
    EXPECT_EQ(Proc(nullptr, PP_GETNAME, 0, 0), 6);
    // The question marks show up a missing terminator: with a size of 4 the plug-in may write
    // three letters and the NUL, and without that NUL the comparison would run on into the fifth
    // character.
    wchar_t buffer[16] = {L'?', L'?', L'?', L'?', L'?'};
    // The answer is the full length without the NUL, 6, even though only "Vis" fits. A caller can
    // therefore ask with no buffer first, as above, and then allocate 7.
    EXPECT_EQ(Proc(nullptr, PP_GETNAME, 4, reinterpret_cast<LPARAM>(buffer)), 6);
    EXPECT_STREQ(buffer, L"Vis");
    EXPECT_EQ(Proc(nullptr, PP_GETVERSION, 16, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, L"1.0.6");
    using TGetId = UINT (*)();
    // The ids name resources of the DLL itself: string 2 and icons 101 and 201 are loaded below by
    // the same numbers, which shows that they exist.
    EXPECT_EQ(Export<TGetId>(Module, "GetMenuTextID")(), 1u);
    EXPECT_EQ(Export<TGetId>(Module, "GetStatusMessageID")(), 2u);
    EXPECT_EQ(Export<TGetId>(Module, "GetIconID")(), 101u);
    EXPECT_EQ(Export<TGetId>(Module, "GetIconDarkID")(), 201u);
    wchar_t text[64] = {};
    ASSERT_GT(::LoadStringW(Module, 2, text, 64), 0);
    EXPECT_STREQ(text, L"Vistel|Vistel を表示します。");
    EXPECT_TRUE(::LoadImageW(Module, MAKEINTRESOURCEW(101), IMAGE_ICON, 16, 16, 0));
    EXPECT_TRUE(::LoadImageW(Module, MAKEINTRESOURCEW(201), IMAGE_ICON, 16, 16, 0));
}

TEST_F(VistelDll, OneFramePerWindowBetweenCreateAndClose)
{
    HostWindow first;
    HostWindow second;
    OnEvents(first.Handle, HE_CREATEFRAME, 0); // before HE_CREATE: nothing
    BOOL checked = 5;
    // Without a frame the out value has to stay untouched, hence the check that it is still 5.
    EXPECT_EQ(QueryStatus(first.Handle, &checked), 0);
    EXPECT_EQ(checked, 5);

    OnEvents(nullptr, HE_CREATE, 0);
    OnEvents(first.Handle, HE_CREATEFRAME, 0);
    OnEvents(second.Handle, HE_CREATEFRAME, 0);
    EXPECT_FALSE(Checked(first.Handle));
    EXPECT_FALSE(Checked(second.Handle));
    // A child of an editor window reaches that window's frame.
    EXPECT_EQ(Proc(first.Child, PP_HASPROPERTIES, 0, 0), 1);
    // The desktop lies above both editor windows and has no frame: the lookup climbs from a child
    // to its parents and must not go down.
    EXPECT_EQ(Proc(::GetDesktopWindow(), PP_HASPROPERTIES, 0, 0), 0);

    OnEvents(first.Handle, HE_CLOSEFRAME, 0);
    EXPECT_EQ(QueryStatus(first.Handle, &checked), 0);
    EXPECT_FALSE(Checked(second.Handle));
    // The second window never gets an HE_CLOSEFRAME; HE_CLOSE alone has to end its frame.
    OnEvents(nullptr, HE_CLOSE, 0);
    EXPECT_EQ(QueryStatus(second.Handle, &checked), 0);
    EXPECT_EQ(Proc(second.Handle, PP_HASPROPERTIES, 0, 0), 0);
}

TEST_F(VistelDll, WithoutABrowserOpenShowsTheInstallMessage)
{
    HostWindow host;
    OnEvents(nullptr, HE_CREATE, 0);
    OnEvents(host.Handle, HE_CREATEFRAME, 0);
    {
        // The message is modal, so OnCommand returns only once it is answered. The answerer
        // therefore has to exist before the call.
        DialogAnswerer answerer(IDCANCEL);
        OnCommand(host.Handle);
        const auto seen = answerer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, L"Vesk");
        EXPECT_NE(seen[0].second.find(L"WebView2 ランタイムが必要です。"), std::wstring::npos);
    }
    EXPECT_TRUE(host.Opened.empty());
    EXPECT_FALSE(Checked(host.Handle));
}

TEST_F(VistelDll, OpenAtStartFollowsItsSetting)
{
    HostWindow host;
    WriteSettings("[Vistel]\r\nOpenStartup=1\r\n");
    OnEvents(nullptr, HE_CREATE, 0);
    {
        DialogAnswerer answerer(IDCANCEL);
        OnEvents(host.Handle, HE_CREATEFRAME, 0);
        EXPECT_EQ(answerer.Seen().size(), 1u) << "the preview tried to open";
    }
    // The failed open cleared the setting.
    EXPECT_NE(ReadSettings().find("OpenStartup=0"), std::string::npos) << ReadSettings();

    // No second HE_CREATE is sent, so this window shows that the cleared setting also holds in the
    // running plug-in and not just in the file.
    HostWindow other;
    DialogAnswerer answerer(IDCANCEL);
    OnEvents(other.Handle, HE_CREATEFRAME, 0);
    // An absent dialog proves something only after a delayed open has had time to happen.
    Pump(300);
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(VistelDll, AutomaticDisplayFollowsTheMode)
{
    HostWindow host;
    host.Mode = L"Text";
    WriteSettings("[Vistel]\r\nAutoDisplay=1\r\nModeList=Markdown\r\nOpenStartup=1\r\n");
    OnEvents(nullptr, HE_CREATE, 0);
    // One answerer serves all three stages, so its count adds up: 0 for "Text", 1 after the change
    // to "markdown", and still 1 when that mode is reported again.
    DialogAnswerer answerer(IDCANCEL);
    OnEvents(host.Handle, HE_CREATEFRAME, 0);
    Pump(300);
    EXPECT_TRUE(answerer.Seen().empty()) << "not for a mode outside the list, whatever OpenStartup says";
    host.Mode = L"markdown";
    OnEvents(host.Handle, HE_DOCSELCHANGED, 0);
    Pump(500);
    EXPECT_EQ(answerer.Seen().size(), 1u) << "a mode of the list (case ignored) opens it";
    OnEvents(host.Handle, HE_MODECHANGED, 0);
    Pump(300);
    EXPECT_EQ(answerer.Seen().size(), 1u) << "the same mode again does nothing";
}

// The browser's data does not outlive the loaded plug-in: its end (the host's shutdown event, which
// comes before the host frees it) deletes the "WebView2" folder beside its settings, contents and all,
// and nothing else of the plug-in's folder.
TEST_F(VistelDll, ItsEndDeletesTheBrowserData)
{
    const std::filesystem::path settings = ProgramFolder() / "Plugins" / "Vistel";
    WriteSettings("[Vistel]\n");
    // Nested folders with files in them make sure the deletion goes all the way down; removing a
    // single empty folder would not pass.
    std::filesystem::create_directories(settings / "WebView2" / "Default" / "Cache");
    std::ofstream(settings / "WebView2" / "Default" / "Preferences") << "{}";
    std::ofstream(settings / "WebView2" / "Default" / "Cache" / "data_0") << std::string(4096, 'x');
    std::filesystem::create_directories(settings / "Styles");
    OnEvents(nullptr, HE_CREATE, 0);
    HostWindow window;
    OnEvents(window.Handle, HE_CREATEFRAME, 0);
    EXPECT_TRUE(std::filesystem::exists(settings / "WebView2")) << "kept while the plug-in runs";
    OnEvents(window.Handle, HE_CLOSEFRAME, 0);
    OnEvents(nullptr, HE_CLOSE, 0);
    // No messages are pumped after HE_CLOSE, so the folder must already be gone when that call
    // returns.
    EXPECT_FALSE(std::filesystem::exists(settings / "WebView2"));
    EXPECT_TRUE(std::filesystem::exists(settings / "Vistel.ini"));
    EXPECT_TRUE(std::filesystem::exists(settings / "Styles"));
}

} // namespace
