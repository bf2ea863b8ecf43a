// The savers with the real browser under Wine: the page's own export renderer gives the HTML file, the
// browser prints the PDF with the dialog's paper and orientation (read back by pdf-check.sh), and a
// Mermaid diagram is saved as SVG and PNG and copied as PNG.
#include "HostWindow.h"
#include "TestProgram.h"

#include "plugins/preview/FolderRemoval.h"
#include "plugins/preview/FileDialog.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/PrintForm.h"
#include "plugins/preview/VistelFrame.h"

#include "test/BuildPaths.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace PluginApi;
using vistel::test::HostWindow;
using vistel::test::ProgramFolder;
using vistel::test::PumpUntil;
using vistel::test::ReadFile;

namespace {

// Takes the plug-in through a host's calls with a real browser, from creation to a page whose
// diagram is drawn, so a test body can start saving at once. The file dialog is replaced by the
// Answer field.
class VistelChromiumExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must exist before the plug-in starts: it selects portable mode, which keeps the settings
        // under the test program's folder, where TearDown removes them.
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
        Host.FileName = (ProgramFolder() / "export.md").wstring();
        Host.Document.Lines = {u"# PDF 見出し", u"", u"Corner text of the page.", u"", u"```mermaid",
                               u"graph TD; A-->B", u"```", u""};
        ::SetWindowPos(Host.Handle, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        ::ShowWindow(Host.Handle, SW_SHOW);
        Host.Plugin = &vistel::VistelOnEvents;
        // The order matters: the plug-in is created first, then the frame for this window, and the
        // command then opens the preview that the checks below look for.
        vistel::VistelOnEvents(nullptr, HE_CREATE, 0);
        vistel::VistelOnEvents(Host.Handle, HE_CREATEFRAME, 0);
        vistel::VistelOnCommand(Host.Handle);
        Frame = vistel::Frames->Find(Host.Handle);
        ASSERT_TRUE(Frame && Frame->FPreview);
        // The browser is made asynchronously. The wait also ends if the preview goes away, which
        // is why the next line tests the pointer again.
        ASSERT_TRUE(PumpUntil([&] { return !Frame->FPreview || !Frame->FPreview->FCreating; }, 60000));
        ASSERT_TRUE(Frame->FPreview && Frame->FPreview->WebView()) << "the browser could not be made";
        // Mermaid draws after the page has loaded, so the svg element is the sign that the page is
        // ready. Script results arrive as JSON, where a true is the bare word true.
        ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"document.querySelector('.mermaid svg') !== null") == L"true"; }));
        // Answer is read when the dialog would open, so a test sets it just before the command it
        // runs.
        vistel::SetFileDialogForTest([this](HWND, vistel::TFileDialogRequest& request) {
            request.FileName = Answer.first;
            request.FilterIndex = Answer.second;
            return true;
        });
    }
    void TearDown() override
    {
        vistel::SetFileDialogForTest(nullptr);
        // Closes the plug-in before its settings folder is removed below.
        vistel::VistelOnEvents(nullptr, HE_CLOSE, 0);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
        (void)vistel::RemoveFolderTree((ProgramFolder() / "Plugins").u16string());
    }
    // Runs a script in the preview and gives its result as JSON text, so a string comes back with
    // its quotes. The call returns before the script has run; messages are pumped until the
    // callback sets done, and the result is empty if the 10 seconds run out first.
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
    // The file name and the filter number the dialog gives back. For the document, 1 saves HTML
    // and 3 PDF; for a picture, 1 saves PNG and 2 SVG.
    std::pair<std::u16string, int> Answer;
};

TEST_F(VistelChromiumExport, HtmlComesFromThePagesExportRenderer)
{
    const std::filesystem::path file = ProgramFolder() / "vistel-export.html";
    // A file left from an earlier run would satisfy the wait below at once.
    std::filesystem::remove(file);
    Answer = {file.u16string(), 1};
    Frame->FPreview->FileSaveAsActionExecute();
    // The closing tag comes last, so finding it at the end means that the file is fully written.
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(file).ends_with("</html>\r\n"); }));
    const std::string text = ReadFile(file);
    // The title is the text of the document's first heading.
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
    // The PDF dialog holds this thread until it is closed, so a second thread plays the user. It
    // looks up to 500 times, 20 ms apart, about 10 seconds.
    std::thread user([] {
        for (int i = 0; i < 500; ++i) {
            HWND dialog = ::FindWindowW(L"#32770", L"PDF 形式で保存");
            if (dialog && ::IsWindowVisible(dialog)) {
                // The two sends below return after the dialog has handled them, so paper and
                // orientation are set before the OK, which is posted and not waited for.
                vistel::test::WaitUntilServing(dialog);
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
    // A PDF ends with %%EOF, so its presence shows that the browser has finished printing.
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(file).find("%%EOF") != std::string::npos; }, 30000));
    EXPECT_EQ(ReadFile(file).rfind("%PDF-", 0), 0u);
}

TEST_F(VistelChromiumExport, DiagramIsSavedAsSvgAndPngAndCopied)
{
    // The context menu over the diagram names the picture; the menu itself is dismissed.
    HWND preview = Frame->FPreview->Handle();
    volatile bool stop = false;
    // An open menu runs its own message loop and holds this thread, so another one looks for the
    // menu window, whose class is #32768, and cancels it through the preview.
    std::thread dismiss([&] {
        while (!stop) {
            HWND menu = ::FindWindowW(L"#32768", nullptr);
            if (menu && ::IsWindowVisible(menu))
                ::PostMessageW(preview, WM_CANCELMODE, 0, 0);
            ::Sleep(50);
        }
    });
    // The event has to bubble to reach listeners on elements above the svg.
    Evaluate(L"document.querySelector('.mermaid svg').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}))");
    // The name arrives from the page some time after the event, and the picture commands below
    // need it.
    PumpUntil([&] { return !Frame->FPreview->Core().FPictureName.empty(); }, 10000);
    stop = true;
    dismiss.join();
    // Checked after the join, since leaving the test with the thread still joinable would end the
    // program.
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
    // The file can exist before its bytes are in it, so the size is part of the condition.
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(png) && std::filesystem::file_size(png) > 100; }));
    // The eight bytes with which a PNG file starts.
    EXPECT_EQ(ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    // The clipboard was emptied just above, so the formats found below are not left from before.
    Frame->FPreview->EditCopyPictureActionExecute();
    // Registering a name that is already known returns the same number, so this finds the format
    // the plug-in registered.
    const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    ASSERT_TRUE(PumpUntil([&] { return ::IsClipboardFormatAvailable(pngFormat) != FALSE; }));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}

TEST_F(VistelChromiumExport, AFailedPdfIsReported)
{
    // The folder does not exist, so the browser cannot write the file.
    const std::filesystem::path file = ProgramFolder() / "no-such-folder" / "x.pdf";
    Answer = {file.u16string(), 3};
    vistel::test::DialogAnswerer boxes(IDOK); // the PDF dialog's OK, then the report's
    Frame->FPreview->FileSaveAsActionExecute();
    // Waits for the second box, the report, since printing fails some time after the dialog has
    // closed.
    ASSERT_TRUE(PumpUntil([&] { return boxes.Seen().size() >= 2; }, 30000));
    EXPECT_EQ(boxes.Seen()[0].first, L"PDF 形式で保存");
    EXPECT_EQ(boxes.Seen()[1].first, L"Vesk");
    // Compares the start of the message and leaves open what follows it.
    EXPECT_EQ(boxes.Seen()[1].second.rfind(L"PDF 形式で保存できませんでした。", 0), 0u);
}

// A file of the public CDN as the packages hold it: "https://<cdn>/npm/<package>@<version>/<path>".
std::string CdnFileBytes(const std::wstring& address, std::wstring& type)
{
    const size_t npm = address.find(L"/npm/");
    if (npm == std::wstring::npos)
        return {};
    std::wstring rest = address.substr(npm + 5);
    const size_t version = rest.find(L'@'), slash = rest.find(L'/');
    if (version == std::wstring::npos || slash == std::wstring::npos || version > slash)
        return {};
    // The version is left out of the path, so the installed package decides which one is served.
    // Z: is the drive on which Wine shows the Unix root.
    const std::filesystem::path file = std::filesystem::path(L"Z:" + (DepsFolder() / "vistel-npm/node_modules").wstring()) / rest.substr(0, version) / rest.substr(slash + 1);
    const std::wstring extension = file.extension().wstring();
    // What is neither a style sheet nor a script is taken for a font, so .woff2 gives font/woff2.
    type = extension == L".css" ? L"text/css" : extension == L".js" ? L"text/javascript" : L"font/" + extension.substr(1);
    return ReadFile(file);
}

TEST_F(VistelChromiumExport, TheExportedPageRunsOnlyItsOwnScriptsAndStillDraws)
{
    // A hostile document: an inline script and an event attribute, beside a formula and a diagram.
    Host.Document.Lines = {u"# Export", u"", u"<script>window.inlineRan = 1</script>", u"",
                           u"<img src=\"none.png\" onerror=\"window.attributeRan = 1\">", u"", u"$E = mc^2$", u"",
                           u"```mermaid", u"graph TD; A-->B", u"```", u""};
    const std::filesystem::path file = ProgramFolder() / "vistel-hostile.html";
    std::filesystem::remove(file);
    Answer = {file.u16string(), 1};
    Frame->FPreview->FileSaveAsActionExecute();
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(file).ends_with("</html>\r\n"); }));
    const std::string exported = ReadFile(file);
    // Shows that the script's text did reach the file; without this, the "undefined" results at
    // the end would prove nothing.
    ASSERT_NE(exported.find("window.inlineRan"), std::string::npos) << "the document's script is in the file";

    // The file in a page of its own; the CDN's files come from the packages.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ICoreWebView2Environment* environment = Frame->FPreview->Environment();
    ASSERT_TRUE(environment);
    webview::ComPtr<ICoreWebView2Controller> controller;
    // E_PENDING marks a callback that has not come yet, so the wait ends on success and failure
    // alike.
    HRESULT made = E_PENDING;
    environment->CreateCoreWebView2Controller(
        window, webview::Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                    [&](HRESULT hr, ICoreWebView2Controller* created) {
                        made = hr;
                        controller = created;
                        return S_OK;
                    }).Get());
    ASSERT_TRUE(PumpUntil([&] { return made != E_PENDING; }));
    ASSERT_EQ(made, S_OK);
    controller->put_Bounds(RECT{0, 0, 800, 600});
    webview::ComPtr<ICoreWebView2> page;
    controller->get_CoreWebView2(&page);
    // The request event is raised for addresses that match a filter, so without this line the
    // handler would not be called.
    page->AddWebResourceRequestedFilter(L"https://cdn.jsdelivr.net/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    // Counts the requests answered with a file; a 404 does not add to it.
    int served = 0;
    EventRegistrationToken token{};
    page->add_WebResourceRequested(
        webview::Callback<ICoreWebView2WebResourceRequestedEventHandler>([&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            webview::ComPtr<ICoreWebView2WebResourceRequest> request;
            args->get_Request(&request);
            LPWSTR uri = nullptr;
            request->get_Uri(&uri);
            std::wstring type;
            const std::string bytes = CdnFileBytes(uri ? uri : L"", type);
            ::CoTaskMemFree(uri);
            webview::ComPtr<IStream> stream;
            // The stream gets its own copy of the bytes, so the local string may go when the
            // handler returns.
            stream = webview::Adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
            webview::ComPtr<ICoreWebView2WebResourceResponse> response;
            // The page made from a string has an origin of its own, so fonts and scripts with an
            // integrity value load from the CDN only if this header allows it.
            const std::wstring headers = L"Content-Type: " + type + L"\r\nAccess-Control-Allow-Origin: *";
            environment->CreateWebResourceResponse(stream.Get(), bytes.empty() ? 404 : 200, bytes.empty() ? L"Not Found" : L"OK",
                                                   headers.c_str(), &response);
            args->put_Response(response.Get());
            served += bytes.empty() ? 0 : 1;
            return S_OK;
        }).Get(),
        &token);
    const size_t bom = exported.starts_with("\xEF\xBB\xBF") ? 3 : 0; // read by the decoder, not the parser
    const String text = Utf8ToString(std::string_view(exported).substr(bom));
    // Comes after the handler is registered, so that the page's first requests are already caught.
    page->NavigateToString(reinterpret_cast<const wchar_t*>(text.c_str()));
    // Does for this page what Evaluate does for the preview; an empty result after a timeout fails
    // the comparison, and the waits below ask again.
    const auto run = [&](const wchar_t* script) {
        std::wstring result;
        bool done = false;
        page->ExecuteScript(script, webview::Callback<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT, LPCWSTR json) {
                                        result = json ? json : L"";
                                        done = true;
                                        return S_OK;
                                    }).Get());
        PumpUntil([&] { return done; }, 10000);
        return result;
    };
    // Also gives the document's own script and event attribute time to run before they are
    // checked.
    EXPECT_TRUE(PumpUntil([&] { return run(L"document.querySelector('.mermaid svg') !== null") == L"true"; }))
        << "the diagram is drawn by the export's own scripts";
    // Some family names come with quotes, which are taken off before comparing. A status of loaded
    // means the font file itself arrived and not just its rule.
    EXPECT_TRUE(PumpUntil([&] { return run(L"[...document.fonts].some(f => f.family.replace(/\"/g, '') === 'KaTeX_Main' && f.status === 'loaded')") ==
                                       L"true"; }))
        << "the formula has KaTeX's style sheet and fonts";
    EXPECT_EQ(run(L"document.querySelector('.katex') !== null"), L"true");
    // typeof gives a string even for a name that was never set, and JSON puts quotes around it.
    EXPECT_EQ(run(L"typeof window.inlineRan"), L"\"undefined\"") << "the document's inline script ran";
    EXPECT_EQ(run(L"typeof window.attributeRan"), L"\"undefined\"") << "the document's event attribute ran";
    EXPECT_GE(served, 2);
    // The browser is closed before the window that holds it is destroyed.
    controller->Close();
    ::DestroyWindow(window);
    std::filesystem::remove(file);
}

} // namespace
