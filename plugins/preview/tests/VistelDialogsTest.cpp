// The options dialog and the About box as the user meets them: the options open on the page they were
// closed on, every page's controls reach the settings on OK and nothing changes on Cancel, the export
// format page shows its arguments and hides what a format lacks; the About box shows name and version.
// VISTEL_DIALOG_SHOTS=<folder> saves each dialog's picture there (BMP).
#include "HostWindow.h"
#include "TestProgram.h"

#include "base/Exception.h"
#include "plugins/preview/AboutForm.h"
#include "plugins/preview/DialogTemplate.h"
#include "plugins/preview/ExportFormats.h"
#include "plugins/preview/FileDialog.h"
#include "plugins/preview/OptionsModel.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/PropForm.h"
#include "plugins/preview/UserScripts.h"
#include "ui/controls/AccentColor.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dlgs.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace vistel;
using vistel::test::ProgramFolder;

namespace {

std::wstring Text(HWND dialog, int id)
{
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

std::wstring SelectedNode(HWND dialog)
{
    HWND tree = ::GetDlgItem(dialog, IdOptionsTree);
    wchar_t text[128] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = 128;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Selects the tree node with the caption (searching the whole tree).
bool SelectNode(HWND dialog, const std::wstring& caption)
{
    HWND tree = ::GetDlgItem(dialog, IdOptionsTree);
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM node) -> HTREEITEM {
        for (; node; node = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)))) {
            wchar_t text[128] = {};
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = node;
            item.pszText = text;
            item.cchTextMax = 128;
            ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            if (caption == text)
                return node;
            if (HTREEITEM child = find(reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)))))
                return child;
        }
        return nullptr;
    };
    HTREEITEM node = find(reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    return node && ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

void Click(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id))); }
void Type(HWND dialog, int id, const wchar_t* text) { ::SetDlgItemTextW(dialog, id, text); }

void SaveShot(HWND window, const char* name)
{
    const char* folder = std::getenv("VISTEL_DIALOG_SHOTS");
    if (!folder)
        return;
    RECT r{};
    ::GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::Sleep(300); // the dialog's thread paints
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    const DWORD size = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

// Plays the user's part in the modal dialog with the caption from another thread; act returns the
// button that closes it.
class DialogUser {
public:
    DialogUser(std::wstring caption, std::function<int(HWND)> act)
        : FCaption(std::move(caption)), FAct(std::move(act)), FThread([this] { Run(); })
    {
    }
    ~DialogUser() { FThread.join(); }

private:
    void Run()
    {
        for (int i = 0; i < 500; ++i) {
            HWND dialog = ::FindWindowW(L"#32770", FCaption.c_str());
            if (dialog && ::IsWindowVisible(dialog)) {
                vistel::test::WaitUntilServing(dialog);
                const int button = FAct(dialog);
                ::PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
                return;
            }
            ::Sleep(20);
        }
    }
    std::wstring FCaption;
    std::function<int(HWND)> FAct;
    std::thread FThread;
};

class VistelOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedOptions = PreviewOptions;
        SavedFormats = ExportFormats;
        LastOptionsPage.clear();
        LastOptionsNode = -1;
        ModeList.Clear();
        ModeList.Add(u"Markdown");
        Formats = BuiltInExportFormats();
    }
    void TearDown() override
    {
        PreviewOptions = SavedOptions;
        ExportFormats = SavedFormats;
        SetFileDialogForTest(nullptr);
        ModeList.Clear();
    }
    bool Run(const std::function<int(HWND)>& act)
    {
        DialogUser user(L"Vistel", act);
        return ExecuteOptionsDialog(Host.Handle, BarPos, Auto, ModeList, {u"Text", u"Markdown", u"HTML"}, Plugins, Formats);
    }

    vistel::test::HostWindow Host;
    TOptions SavedOptions;
    TExportFormatItems SavedFormats;
    TExportFormatItems Formats;
    TPluginItems Plugins;
    int32_t BarPos = 2;
    bool Auto = true;
};

TEST_F(VistelOptions, OkStoresEveryPageAndTheDialogReopensWhereItClosed)
{
    const std::filesystem::path script = ProgramFolder() / "options-test-abbr.js";
    std::ofstream(script) << "window.markdownitAbbr = function () {};";
    SetFileDialogForTest([&](HWND, TFileDialogRequest& request) {
        request.Files = {script.u16string(), script.u16string()};
        request.FileName = script.u16string();
        return true;
    });
    LastOptionsPage = u"ExportTabSheet"; // as the export-settings command opens it
    std::wstring firstNode, argumentsShown, useShown;
    bool modeListEnabledBefore = false, variablesEnabled = false, extra2Hidden = false;
    const bool ok = Run([&](HWND dialog) {
        firstNode = SelectedNode(dialog);
        SaveShot(dialog, "options-export.bmp");
        // 全般
        SelectNode(dialog, L"全般");
        SaveShot(dialog, "options-general.bmp");
        ::SendDlgItemMessageW(dialog, IdBarPosComboBox, CB_SETCURSEL, 0, 0);
        modeListEnabledBefore = Enabled(dialog, IdModeListView);
        HWND modes = ::GetDlgItem(dialog, IdModeListView);
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2);
        ::SendMessageW(modes, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item)); // HTML checked
        // プレビュー and 印刷
        SelectNode(dialog, L"プレビュー");
        ::SendDlgItemMessageW(dialog, IdThemeComboBox, CB_SETCURSEL, 2, 0);
        Type(dialog, IdFontSizeEdit, L"20px");
        ::SendDlgItemMessageW(dialog, IdOpenMarkdownLinksCheckBox, BM_SETCHECK, BST_UNCHECKED, 0);
        SelectNode(dialog, L"印刷");
        ::SendDlgItemMessageW(dialog, IdPrintThemeComboBox, CB_SETCURSEL, 1, 0);
        Type(dialog, IdPrintLineHeightEdit, L"1.8");
        // Markdown: the theme variables need diagrams and the theme "base".
        SelectNode(dialog, L"Markdown");
        ::SendDlgItemMessageW(dialog, IdMermaidThemeComboBox, CB_SETCURSEL, 4, 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IdMermaidThemeComboBox, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IdMermaidThemeComboBox)));
        variablesEnabled = Enabled(dialog, IdMermaidThemeVariablesEdit);
        Type(dialog, IdMermaidThemeVariablesEdit, L"primaryColor: '#ff0000'");
        // プラグイン: the same script twice is added once.
        SelectNode(dialog, L"プラグイン");
        Click(dialog, IdAddButton);
        Click(dialog, IdAddButton);
        useShown = Text(dialog, IdUseEdit);
        SaveShot(dialog, "options-scripts.bmp");
        // エクスポート and a format
        SelectNode(dialog, L"エクスポート");
        Type(dialog, IdPandocPathEdit, L"C:\\tools\\pandoc.exe");
        SelectNode(dialog, L"Rich Text");
        extra2Hidden = !Visible(dialog, IdExtraArguments2Edit) && !Visible(dialog, IdExtraArguments3ComboBox);
        SelectNode(dialog, L"OpenOffice");
        Type(dialog, IdExtraArguments2Edit, L"C:\\t.opendocument");
        Type(dialog, IdExtraArgumentsEdit, L"--toc");
        argumentsShown = Text(dialog, IdArgumentsEdit);
        SaveShot(dialog, "options-format.bmp");
        return IDOK;
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(firstNode, L"エクスポート");
    EXPECT_TRUE(modeListEnabledBefore) << "automatic display is on";
    EXPECT_TRUE(variablesEnabled);
    EXPECT_TRUE(extra2Hidden) << "Rich Text has no extra values";
    EXPECT_EQ(argumentsShown, L"-f markdown -t odt -s -o \"$(OutputPath)\" --template \"C:\\t.opendocument\"");
    EXPECT_EQ(useShown, L"markdownitAbbr");
    EXPECT_EQ(BarPos, 0);
    EXPECT_EQ(ModeList.Text(), u"Markdown\r\nHTML\r\n");
    EXPECT_EQ(PreviewOptions.Theme, 255);
    EXPECT_EQ(PreviewOptions.FontSize, u"20px");
    EXPECT_FALSE(PreviewOptions.OpenMarkdownLinks);
    EXPECT_EQ(PreviewOptions.PrintTheme, 1);
    EXPECT_EQ(PreviewOptions.PrintLineHeight, u"1.8");
    EXPECT_EQ(PreviewOptions.MermaidTheme, u"base");
    EXPECT_EQ(PreviewOptions.MermaidThemeVariables, u"primaryColor: '#ff0000'");
    EXPECT_EQ(PreviewOptions.PandocPath, u"C:\\tools\\pandoc.exe");
    ASSERT_EQ(Plugins.Count(), 1);
    EXPECT_EQ(Formats[1].ExtraArguments, u"--toc");
    EXPECT_EQ(Formats[1].ExtraArguments2[0], u"C:\\t.opendocument");
    EXPECT_EQ(LastOptionsPage, u"ExportFormatTabSheet");
    EXPECT_EQ(LastOptionsNode, 1);

    // Opened again: the node of the second format; Cancel after changes leaves everything.
    std::wstring reopened;
    LRESULT rowsAfterDelete = -1;
    const TOptions before = PreviewOptions;
    const bool second = Run([&](HWND dialog) {
        reopened = SelectedNode(dialog);
        Type(dialog, IdExtraArgumentsEdit, L"--changed");
        SelectNode(dialog, L"プラグイン");
        // The Delete key in the list deletes the current script.
        HWND list = ::GetDlgItem(dialog, IdPluginsListView);
        ::SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
        rowsAfterDelete = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        SelectNode(dialog, L"プレビュー");
        Type(dialog, IdFontSizeEdit, L"99px");
        return IDCANCEL;
    });
    EXPECT_FALSE(second);
    EXPECT_EQ(reopened, L"OpenOffice");
    EXPECT_EQ(rowsAfterDelete, 0);
    EXPECT_EQ(Formats[1].ExtraArguments, u"--toc");
    EXPECT_EQ(Plugins.Count(), 1);
    EXPECT_EQ(PreviewOptions.FontSize, before.FontSize);
    std::filesystem::remove(script);
}

TEST_F(VistelOptions, DiagramsOffDisableTheirThemeAndAutoDisplayOffTheModes)
{
    PreviewOptions.Mermaid = false;
    PreviewOptions.MermaidTheme = u"base";
    Auto = false;
    // An owner smaller than the dialog in the screen's corner: the dialog stays whole on the screen.
    ::SetWindowPos(Host.Handle, nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    bool themeEnabled = true, variablesEnabled = true, modesEnabled = true;
    RECT placed{-1, -1, -1, -1};
    Run([&](HWND dialog) {
        ::GetWindowRect(dialog, &placed);
        themeEnabled = Enabled(dialog, IdMermaidThemeComboBox);
        variablesEnabled = Enabled(dialog, IdMermaidThemeVariablesEdit);
        modesEnabled = Enabled(dialog, IdModeListView);
        return IDCANCEL;
    });
    EXPECT_FALSE(themeEnabled);
    EXPECT_FALSE(variablesEnabled);
    EXPECT_FALSE(modesEnabled);
    EXPECT_GE(placed.left, 0);
    EXPECT_GE(placed.top, 0) << "the caption stays reachable";
}

TEST(VistelAbout, ShowsNameVersionAndLinks)
{
    vistel::test::HostWindow host;
    std::wstring name, version, link;
    DialogUser user(L"バージョン情報", [&](HWND dialog) {
        name = Text(dialog, IdAboutName);
        version = Text(dialog, IdAboutVersion);
        link = Text(dialog, IdAboutLink1);
        SaveShot(dialog, "about.bmp");
        return IDOK;
    });
    ShowAboutDialog(host.Handle);
    EXPECT_EQ(name, L"Vistel (x64)");
    EXPECT_EQ(version, L"Version 1.0.6");
    EXPECT_EQ(link.rfind(L"https://", 0), 0u);
}

// Whether some pixel of the control's rectangle (in the dialog's client area) has exactly the colour.
bool ControlShows(HWND dialog, int id, COLORREF colour)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = ::GetDC(dialog);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.left; x < r.right && !found; ++x)
            found = ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(dialog, dc);
    return found;
}

COLORREF ClientPixel(HWND dialog, int x, int y)
{
    HDC dc = ::GetDC(dialog);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(dialog, dc);
    return colour;
}

struct TAboutLook {
    COLORREF Band = 0;
    bool LinkInHotLight = false;
    bool LinkInAccent = false;
    COLORREF PictureTop = 0;  // above the picture's tile: its transparent part over the band
    COLORREF PictureTile = 0; // inside the tile, left of the mark
};

TAboutLook LookAt(HWND dialog)
{
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TAboutLook look;
    look.Band = ClientPixel(dialog, 4, 4);
    look.LinkInHotLight = ControlShows(dialog, IdAboutLink1, ::GetSysColor(COLOR_HOTLIGHT));
    look.LinkInAccent = ControlShows(dialog, IdAboutLink1, static_cast<COLORREF>(SystemAccentColor().GetColor()));
    RECT picture{};
    ::GetWindowRect(::GetDlgItem(dialog, IdAboutPicture), &picture);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&picture), 2);
    const int height = picture.bottom - picture.top;
    look.PictureTop = ClientPixel(dialog, picture.left + (picture.right - picture.left) / 2, picture.top);
    look.PictureTile = ClientPixel(dialog, picture.left + (picture.right - picture.left) / 2, picture.top + height * 14 / 100);
    return look;
}

bool Near(COLORREF colour, int r, int g, int b)
{
    return std::abs(GetRValue(colour) - r) <= 24 && std::abs(GetGValue(colour) - g) <= 24 &&
           std::abs(GetBValue(colour) - b) <= 24;
}

// The box follows the host's dark state: light while it is off, and at once dark (band, links in the
// accent colour) when the system switches to dark while the box is open. The picture is the "About"
// resource: a blue tile, transparent above it, drawn over the band's colour.
TEST(VistelAbout, FollowsTheDarkStateAndRecoloursAtOnce)
{
    vistel::test::HostWindow host;
    bool dark = false;
    SetAboutDarkModeForTest([&] { return dark; });
    TAboutLook light, switched;
    DialogUser user(L"バージョン情報", [&](HWND dialog) {
        light = LookAt(dialog);
        dark = true;
        ::SendMessageW(dialog, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
        switched = LookAt(dialog);
        return IDOK;
    });
    ShowAboutDialog(host.Handle);
    SetAboutDarkModeForTest({});
    EXPECT_EQ(light.Band, RGB(255, 255, 255));
    EXPECT_TRUE(light.LinkInHotLight);
    EXPECT_EQ(light.PictureTop, RGB(255, 255, 255));
    EXPECT_TRUE(Near(light.PictureTile, 52, 101, 164)) << std::hex << light.PictureTile;

    EXPECT_EQ(switched.Band, RGB(0x2F, 0x2F, 0x2F)) << "re-coloured while open";
    EXPECT_TRUE(switched.LinkInAccent) << "links in the accent colour";
    EXPECT_EQ(switched.PictureTop, RGB(0x2F, 0x2F, 0x2F)) << "the picture's transparent part shows the dark band";
    EXPECT_TRUE(Near(switched.PictureTile, 52, 101, 164)) << std::hex << switched.PictureTile;
}

// Plays the user's part when a dialog's code fails, on a thread of its own: finds the dialog, lets fail
// make it fail (by posted messages, so the dialog's thread shows the box), answers the error box that
// appears over it, then closes the dialog with OK. Text() is the box's text, empty when none came.
class ErrorBoxUser {
public:
    ErrorBoxUser(std::wstring caption, std::function<void(HWND dialog)> fail)
        : FCaption(std::move(caption)), FFail(std::move(fail)), FThread([this] { Run(); })
    {
    }
    ~ErrorBoxUser() { Join(); }
    const std::wstring& Text()
    {
        Join();
        return FText;
    }

private:
    void Join()
    {
        if (FThread.joinable())
            FThread.join();
    }
    void Run()
    {
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && !(dialog && ::IsWindowVisible(dialog)); ++i, ::Sleep(20))
            dialog = ::FindWindowW(L"#32770", FCaption.c_str());
        if (!dialog)
            return;
        vistel::test::WaitUntilServing(dialog);
        FFail(dialog);
        for (int i = 0; i < 500 && FText.empty(); ++i, ::Sleep(20))
            if (HWND box = ::FindWindowW(L"#32770", L"Vesk"); box && ::GetWindow(box, GW_OWNER) == dialog) {
                vistel::test::WaitUntilServing(box);
                FText = ::Text(box, 0xFFFF); // the message box's text
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    std::wstring FCaption;
    std::function<void(HWND)> FFail;
    std::wstring FText;
    std::thread FThread;
};

constexpr WORD FailCommand = 100;

INT_PTR CALLBACK FailingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == FailCommand)
        throw Exception(u"壊れました");
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ::EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

// No exception of a dialog's own code (the PDF dialog's, the About box's, the options') unwinds through
// the system's dialog manager: it is shown in an error box over the dialog, which stays open and
// answers the next message.
TEST(VistelDialogErrors, AnExceptionInADialogIsReportedAndTheDialogGoesOn)
{
    vistel::test::HostWindow host;
    TDialogTemplate t(u"Failing", 120, 40);
    t.Add(L"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 50, 14);
    ErrorBoxUser user(L"Failing", [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, FailCommand, 0); });
    const INT_PTR result = t.Run(host.Handle, &FailingDialogProc, 0);
    EXPECT_EQ(user.Text(), L"壊れました");
    EXPECT_EQ(result, IDOK) << "the dialog went on after the report";
}

// The About box's own code failing (here the dark-mode query as the theme changes) is reported the
// same way.
TEST(VistelDialogErrors, AnExceptionInTheAboutBoxIsReported)
{
    vistel::test::HostWindow host;
    std::atomic<bool> fail = false;
    SetAboutDarkModeForTest([&] {
        if (fail)
            throw Exception(u"dark mode unreadable");
        return false;
    });
    ErrorBoxUser user(L"バージョン情報", [&](HWND dialog) {
        fail = true;
        ::PostMessageW(dialog, WM_THEMECHANGED, 0, 0);
    });
    ShowAboutDialog(host.Handle);
    const std::wstring shown = user.Text();
    SetAboutDarkModeForTest({});
    EXPECT_EQ(shown, L"dark mode unreadable");
}

// The real save dialog: a name typed without extension after choosing the PDF type becomes a ".pdf" file
// (Wine's dialog takes the type's extension itself; ours is kept in step for dialogs that do not).
TEST(VistelFileDialog, TheDefaultExtensionFollowsTheChosenType)
{
    vistel::test::HostWindow host;
    const std::wstring folder = ProgramFolder().wstring();
    std::thread user([&] {
        for (int i = 0; i < 500; ++i) {
            HWND dialog = nullptr;
            ::EnumWindows([](HWND hwnd, LPARAM found) {
                DWORD process = 0;
                ::GetWindowThreadProcessId(hwnd, &process);
                wchar_t cls[16] = {};
                ::GetClassNameW(hwnd, cls, 16);
                if (process == ::GetCurrentProcessId() && std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd)) {
                    *reinterpret_cast<HWND*>(found) = hwnd;
                    return FALSE;
                }
                return TRUE;
            }, reinterpret_cast<LPARAM>(&dialog));
            if (dialog) {
                vistel::test::WaitUntilServing(dialog);
                HWND types = ::GetDlgItem(dialog, cmb1);
                ::SendMessageW(types, CB_SETCURSEL, 2, 0);
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
                ::Sleep(200);
                ::SetDlgItemTextW(dialog, edt1, (folder + L"\\chosen-type").c_str());
                ::SetDlgItemTextW(dialog, cmb13, (folder + L"\\chosen-type").c_str());
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(20);
        }
    });
    TFileDialogRequest request;
    request.Filter = u"HTML ファイル (*.html)|*.html|HTML ファイル, HTML のみ (*.html)|*.html|PDF ファイル (*.pdf)|*.pdf";
    request.DefaultExts = {u"html", u"html", u"pdf"};
    const bool chosen = RunFileDialog(host.Handle, request);
    user.join();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(request.FilterIndex, 3);
    EXPECT_TRUE(request.FileName.ends_with(u"\\chosen-type.pdf")) << StringToUtf8(request.FileName);
}

TEST_F(VistelOptions, ADraggedScriptMovesWhereItIsDropped)
{
    std::vector<std::filesystem::path> scripts;
    for (const char* name : {"drag-a.js", "drag-b.js", "drag-c.js"}) {
        scripts.push_back(ProgramFolder() / name);
        std::ofstream(scripts.back()) << "// " << name;
    }
    SetFileDialogForTest([&](HWND, TFileDialogRequest& request) {
        for (const auto& script : scripts)
            request.Files.push_back(script.u16string());
        request.FileName = request.Files.front();
        return true;
    });
    const bool ok = Run([&](HWND dialog) {
        SelectNode(dialog, L"プラグイン");
        Click(dialog, IdAddButton);
        HWND list = ::GetDlgItem(dialog, IdPluginsListView);
        RECT from{}, to{};
        from.left = to.left = LVIR_LABEL;
        ::SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&from));
        ::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&to));
        POINT a{from.left + 10, (from.top + from.bottom) / 2}, b{to.left + 10, (to.top + to.bottom) / 2};
        ::ClientToScreen(list, &a);
        ::ClientToScreen(list, &b);
        auto mouse = [](POINT at, DWORD flags) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dx = at.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
            input.mi.dy = at.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
            input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
            ::SendInput(1, &input, sizeof input);
        };
        // The dialog's thread takes the mouse when it gets to it, and takes the closing command (a posted
        // message) before any mouse input still queued: each step waits until that thread has acted.
        const DWORD thread = ::GetWindowThreadProcessId(dialog, nullptr);
        const auto dialogHasTheMouse = [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return ::GetGUIThreadInfo(thread, &info) && info.hwndCapture == dialog;
        };
        const auto waitUntil = [](const std::function<bool()>& done) {
            for (int waited = 0; waited < 10000 && !done(); waited += 20)
                ::Sleep(20);
        };
        mouse(a, 0);
        mouse(a, MOUSEEVENTF_LEFTDOWN);
        mouse({a.x, a.y - 4}, 0);
        mouse({b.x, b.y + 2}, 0);
        waitUntil(dialogHasTheMouse); // the list has reported the drag
        mouse(b, 0);
        mouse(b, MOUSEEVENTF_LEFTUP);
        waitUntil([&] { return !dialogHasTheMouse(); }); // dropped
        return IDOK;
    });
    ASSERT_TRUE(ok);
    ASSERT_EQ(Plugins.Count(), 3);
    EXPECT_TRUE(Plugins.Items(0).FileName().ends_with(u"drag-c.js"));
    EXPECT_TRUE(Plugins.Items(1).FileName().ends_with(u"drag-a.js"));
    for (const auto& script : scripts)
        std::filesystem::remove(script);
}

} // namespace
