// The savers with the real browser under Wine: the page's own export renderer gives the HTML file, the
// browser prints the PDF with the dialog's paper and orientation (read back by pdf-check.sh), and a
// Mermaid diagram is saved as SVG and PNG and copied as PNG.
#include "HostWindow.h"

#include "plugins/preview/FileDialog.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/PrintForm.h"
#include "plugins/preview/VistelFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace PluginApi;
using vistel::test::HostWindow;

namespace {

std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    while (!done()) {
        if (static_cast<int>(end - ::GetTickCount()) < 0)
            return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(20);
    }
    return true;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VistelChromiumExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
        Host.FileName = (ProgramFolder() / "export.md").wstring();
        Host.Document.Lines = {u"# PDF 見出し", u"", u"Corner text of the page.", u"", u"```mermaid",
                               u"graph TD; A-->B", u"```", u""};
        ::SetWindowPos(Host.Handle, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        ::ShowWindow(Host.Handle, SW_SHOW);
        Host.Plugin = &vistel::VistelOnEvents;
        vistel::VistelOnEvents(nullptr, HE_CREATE, 0);
        vistel::VistelOnEvents(Host.Handle, HE_CREATEFRAME, 0);
        vistel::VistelOnCommand(Host.Handle);
        Frame = vistel::Frames->Find(Host.Handle);
        ASSERT_TRUE(Frame && Frame->FPreview);
        ASSERT_TRUE(PumpUntil([&] { return !Frame->FPreview || !Frame->FPreview->FCreating; }, 60000));
        ASSERT_TRUE(Frame->FPreview && Frame->FPreview->WebView()) << "the browser could not be made";
        ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"document.querySelector('.mermaid svg') !== null") == L"true"; }));
        vistel::SetFileDialogForTest([this](HWND, vistel::TFileDialogRequest& request) {
            request.FileName = Answer.first;
            request.FilterIndex = Answer.second;
            return true;
        });
    }
    void TearDown() override
    {
        vistel::SetFileDialogForTest(nullptr);
        vistel::VistelOnEvents(nullptr, HE_CLOSE, 0);
        std::error_code ignored;
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
        std::filesystem::remove_all(ProgramFolder() / "Plugins", ignored);
    }
    std::wstring Evaluate(const std::wstring& script)
    {
        std::wstring result;
        bool done = false;
        Frame->FPreview->WebView()->ExecuteScript(
            script.c_str(), webview::Callback<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT, LPCWSTR json) {
                                result = json ? json : L"";
                                done = true;
                                return S_OK;
                            }).Get());
        PumpUntil([&] { return done; }, 10000);
        return result;
    }

    HostWindow Host;
    vistel::TVistelFrame* Frame = nullptr;
    std::pair<std::u16string, int> Answer;
};

} // namespace

TEST_F(VistelChromiumExport, HtmlComesFromThePagesExportRenderer)
{
    const std::filesystem::path file = ProgramFolder() / "vistel-export.html";
    std::filesystem::remove(file);
    Answer = {file.u16string(), 1};
    Frame->FPreview->FileSaveAsActionExecute();
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(file).ends_with("</html>\r\n"); }));
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("<title>PDF 見出し</title>"), std::string::npos);
    EXPECT_NE(text.find("Corner text of the page."), std::string::npos);
    EXPECT_NE(text.find("mermaid@10.9.0/dist/mermaid.min.js\" integrity=\"sha256-"), std::string::npos);
    std::filesystem::remove(file);
}

// The file stays for pdf-check.sh, which the next test entry runs.
TEST_F(VistelChromiumExport, PdfHasTheAskedPaperAndOrientation)
{
    const std::filesystem::path file = ProgramFolder() / "vistel-export.pdf";
    std::filesystem::remove(file);
    Answer = {file.u16string(), 3};
    std::thread user([] {
        for (int i = 0; i < 500; ++i) {
            HWND dialog = ::FindWindowW(L"#32770", L"PDF 形式で保存");
            if (dialog && ::IsWindowVisible(dialog)) {
                ::Sleep(100);
                ::SendDlgItemMessageW(dialog, vistel::IdPageSizeComboBox, CB_SETCURSEL, 0, 0); // Letter
                ::SendDlgItemMessageW(dialog, vistel::IdLandscapeRadioButton, BM_CLICK, 0, 0);
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(20);
        }
    });
    Frame->FPreview->FileSaveAsActionExecute();
    user.join();
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(file).find("%%EOF") != std::string::npos; }, 30000));
    EXPECT_EQ(ReadFile(file).rfind("%PDF-", 0), 0u);
}

TEST_F(VistelChromiumExport, DiagramIsSavedAsSvgAndPngAndCopied)
{
    // The context menu over the diagram names the picture; the menu itself is dismissed.
    HWND preview = Frame->FPreview->Handle();
    volatile bool stop = false;
    std::thread dismiss([&] {
        while (!stop) {
            HWND menu = ::FindWindowW(L"#32768", nullptr);
            if (menu && ::IsWindowVisible(menu))
                ::PostMessageW(preview, WM_CANCELMODE, 0, 0);
            ::Sleep(50);
        }
    });
    Evaluate(L"document.querySelector('.mermaid svg').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}))");
    PumpUntil([&] { return !Frame->FPreview->Core().FPictureName.empty(); }, 10000);
    stop = true;
    dismiss.join();
    ASSERT_FALSE(Frame->FPreview->Core().FPictureName.empty());

    const std::filesystem::path svg = ProgramFolder() / "vistel-diagram.svg";
    const std::filesystem::path png = ProgramFolder() / "vistel-diagram.png";
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
    Answer = {svg.u16string(), 2};
    Frame->FPreview->FileSavePictureAsActionExecute();
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(svg).find("</svg>") != std::string::npos; }));
    EXPECT_NE(ReadFile(svg).find("<svg"), std::string::npos);
    Answer = {png.u16string(), 1};
    Frame->FPreview->FileSavePictureAsActionExecute();
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(png) && std::filesystem::file_size(png) > 100; }));
    EXPECT_EQ(ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    Frame->FPreview->EditCopyPictureActionExecute();
    const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    ASSERT_TRUE(PumpUntil([&] { return ::IsClipboardFormatAvailable(pngFormat) != FALSE; }));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}

TEST_F(VistelChromiumExport, AFailedPdfIsReported)
{
    const std::filesystem::path file = ProgramFolder() / "no-such-folder" / "x.pdf";
    Answer = {file.u16string(), 3};
    vistel::test::DialogAnswerer boxes(IDOK); // the PDF dialog's OK, then the report's
    Frame->FPreview->FileSaveAsActionExecute();
    ASSERT_TRUE(PumpUntil([&] { return boxes.Seen().size() >= 2; }, 30000));
    EXPECT_EQ(boxes.Seen()[0].first, L"PDF 形式で保存");
    EXPECT_EQ(boxes.Seen()[1].first, L"Vesk");
    EXPECT_EQ(boxes.Seen()[1].second.rfind(L"PDF 形式で保存できませんでした。", 0), 0u);
}
