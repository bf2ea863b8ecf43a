// The preview window's savers and pandoc commands over the recording browser, with the save and open
// dialogs answered by the test and the test-only pandoc.exe: Save as HTML (title, images, links),
// the PDF dialog's settings reaching the browser in inches, pictures saved and copied, every save
// keeping the old file when it cannot replace it, the Export
// submenu, export and import with their failure boxes, and a run cancelled by closing the window.
#include "HostWindow.h"
#include "TestProgram.h"

#include "plugins/preview/FolderRemoval.h"
#include "plugins/preview/ExportFormats.h"
#include "plugins/preview/FileDialog.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PdfSettings.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/PrintForm.h"
#include "plugins/preview/VistelFrame.h"
#include "webview/FakeWebView2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace PluginApi;
using vistel::test::DialogAnswerer;
using vistel::test::HostWindow;
using vistel::test::ProgramFolder;
using vistel::test::ReadFile;

namespace {

// The result is whether done came true in time, 5 seconds unless the caller gives another limit.
// Callers that drop it depend on their later checks to notice a wait that ran out.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    return vistel::test::PumpMessagesUntil(done, milliseconds, 5);
}

std::string Utf8(const std::u16string& text) { return StringToUtf8(text); }

// The variables are set for the whole test program, which is how they reach the pandoc.exe it
// starts. The destructor removes them instead of restoring an earlier value, so the next test or
// the next case of a loop starts without them.
struct EnvScope {
    // Only the pointers are kept, so a name has to outlive the scope; the tests pass string
    // literals.
    std::vector<const wchar_t*> Names;
    void Set(const wchar_t* name, const std::wstring& value)
    {
        ::SetEnvironmentVariableW(name, value.c_str());
        Names.push_back(name);
    }
    ~EnvScope()
    {
        for (const wchar_t* name : Names)
            ::SetEnvironmentVariableW(name, nullptr);
    }
};

// A 2 x 1 PNG: a red and a blue pixel.
constexpr char PngBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";

// Drives the one modal dialog of this process with the caption from another thread, then presses OK.
class DialogDriver {
public:
    // The thread starts looking in the constructor, so the driver has to exist before the call
    // that opens the modal dialog, because that call does not return until the dialog has closed.
    DialogDriver(std::wstring caption, std::function<void(HWND)> act)
        : FCaption(std::move(caption)), FAct(std::move(act)), FThread([this] { Run(); })
    {
    }
    // After the join, act has either finished or never ran. A test can then read the locals that
    // act filled by reference, which is why the driver sits in an inner block of its own. If no
    // dialog came up, the flag ends the loop and the destructor does not hang.
    ~DialogDriver()
    {
        FStop = true;
        FThread.join();
    }
    bool Seen() const { return FSeen; }

private:
    void Run()
    {
        // Looks every 20 ms and stops after the first dialog found, so a second one with the same
        // caption would get no answer from this driver.
        while (!FStop && !FSeen) {
            HWND dialog = ::FindWindowW(L"#32770", FCaption.c_str());
            if (dialog && ::IsWindowVisible(dialog)) {
                // Set before act runs: it means that the dialog was found, not that act is done
                // with it.
                FSeen = true;
                // A dialog can be visible before its thread handles messages, so act has to wait
                // for that before it reads or changes the controls.
                vistel::test::WaitUntilServing(dialog);
                // Runs on this thread, while the dialog belongs to the test's main thread.
                // Messages that act sends are answered there before the next one goes out. The OK
                // after it is posted, so it comes behind them and this thread does not wait for
                // the dialog to close.
                FAct(dialog);
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
            ::Sleep(20);
        }
    }
    std::wstring FCaption;
    std::function<void(HWND)> FAct;
    volatile bool FStop = false;
    volatile bool FSeen = false;
    // Has to stay the last member: members are set up in the order of declaration, and the thread
    // uses the caption, the action and both flags as soon as it starts.
    std::thread FThread;
};

// Each test gets an open preview over its own host window and an export-test folder made anew. The
// options and export formats are globals of the plugin, so a test may change them freely and
// TearDown puts the copies back.
class VistelExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        Saved = vistel::PreviewOptions;
        SavedFormats = vistel::ExportFormats;
        Folder = ProgramFolder() / "export-test";
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder / "img");
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
        // Remembers whether the empty loader was made here, so that TearDown deletes only that one
        // and leaves a loader that was already there.
        MadeLoader = !std::filesystem::exists(ProgramFolder() / "WebView2Loader.dll");
        if (MadeLoader)
            std::ofstream(ProgramFolder() / "WebView2Loader.dll") << "";
        // Has to come before VistelOnCommand, which opens the preview, so that the window gets its
        // browser from the fake.
        vistel::SetCreateEnvironmentForTest(&webview::FakeWebView2::CreateEnvironment);
        Host.Plugin = &vistel::VistelOnEvents;
        Host.FileName = (Folder / "report.md").wstring();
        // First the event for the program as a whole, with no window, then the one for this
        // window. TearDown ends with HE_CLOSE, again with no window.
        vistel::VistelOnEvents(nullptr, HE_CREATE, 0);
        vistel::VistelOnEvents(Host.Handle, HE_CREATEFRAME, 0);
        // The command is a switch: this first call opens the bar, and a second call for the same
        // window closes it, which the test of closing during a run makes use of.
        vistel::VistelOnCommand(Host.Handle);
        Frame = vistel::Frames->Find(Host.Handle);
        ASSERT_TRUE(Frame && Frame->FPreview);
        Form = Frame->FPreview.get();
        // The host's document starts as the line "# Title" and reaches the page percent-encoded:
        // %23 is the number sign, %20 the space and %0A the line end. Waiting for this script
        // means that each test begins with the first content already sent.
        ASSERT_TRUE(PumpUntil([&] { return Fake.Logged("ExecuteScript setContent(\"%23%20Title%0A\");"); }));
        vistel::PreviewOptions.PandocPath = (ProgramFolder() / "fake-pandoc" / "pandoc.exe").u16string();
        vistel::SetFileDialogForTest([this](HWND, vistel::TFileDialogRequest& request) {
            // Recorded before the answer is filled in, so a test sees the suggested name and
            // filters that the window asked with. Cancelled dialogs are recorded too.
            Requests.push_back(request);
            // No answer left means that the user cancelled. A test that expects a file therefore
            // has to queue one answer for each dialog, in the order in which they open.
            if (Answers.empty())
                return false;
            request.FileName = Answers.front().first;
            request.FilterIndex = Answers.front().second;
            Answers.erase(Answers.begin());
            return true;
        });
    }
    void TearDown() override
    {
        // The hook holds this fixture's address, so it must not stay installed after the test.
        vistel::SetFileDialogForTest(nullptr);
        vistel::VistelOnEvents(nullptr, HE_CLOSE, 0);
        vistel::SetCreateEnvironmentForTest(nullptr);
        vistel::PreviewOptions = Saved;
        vistel::ExportFormats = SavedFormats;
        // Cleaning up also runs when SetUp stopped at a failed ASSERT, so some of these files may
        // not exist. With an error code the removals report that instead of throwing.
        std::error_code ignored;
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
        if (MadeLoader)
            std::filesystem::remove(ProgramFolder() / "WebView2Loader.dll", ignored);
        (void)vistel::RemoveFolderTree((ProgramFolder() / "Plugins").u16string());
        std::filesystem::remove_all(Folder, ignored);
    }
    std::string LastScript(const std::string& prefix) const
    {
        // The last match wins, so a script that was sent several times gives its latest arguments.
        // The result is empty if there was none since the log was last cleared.
        std::string found;
        for (const std::string& line : Fake.Log()) {
            if (line.rfind("ExecuteScript " + prefix, 0) == 0)
                found = line.substr(14);
        }
        return found;
    }
    // Answers the save-as dialog with file and filter, then plays the page's answer to saveAsHtml.
    std::string SaveAsHtml(const std::filesystem::path& file, int filter, const std::u16string& html)
    {
        // The file must not exist yet: its appearance is the sign that the save is done. That is
        // enough for reading it, because a saver puts the file in its place only when it is
        // complete.
        Answers = {{file.u16string(), filter}};
        Fake.ClearLog();
        Form->FileSaveAsActionExecute();
        // A text that no saved page can equal, so the caller's checks fail and those that print
        // the text show the reason.
        if (LastScript("saveAsHtml(").empty())
            return "no saveAsHtml script";
        // The html is percent-encoded, as the page sends it; its own quotes would otherwise end
        // the JSON string early.
        Fake.InjectWebMessage(u"{\"type\":\"saveAsHtml\",\"html\":\"" + vistel::URLEncode(html) + u"\"}");
        PumpUntil([&] { return std::filesystem::exists(file); });
        return ReadFile(file);
    }

    webview::FakeWebView2 Fake;
    bool MadeLoader = false;
    HostWindow Host;
    // Frame and Form are borrowed: the plugin's frame list holds the first, and the frame's
    // FPreview owns the second. Closing the bar empties FPreview, and Form must not be used after
    // that.
    vistel::TVistelFrame* Frame = nullptr;
    vistel::TMainForm* Form = nullptr;
    vistel::TOptions Saved;
    std::vector<vistel::TExportFormat> SavedFormats;
    std::filesystem::path Folder;
    // File name and filter number, counted from 1. For the document 1 is HTML with styles, 2 HTML
    // only and 3 PDF; for a picture 1 is PNG and 2 is SVG.
    std::vector<std::pair<std::u16string, int>> Answers;
    std::vector<vistel::TFileDialogRequest> Requests;
};

TEST_F(VistelExport, SaveAsHtmlWritesTheTitledPageWithImagesFromTheDocumentsFolder)
{
    // The only heading is on the second line and has closing number signs. The page title has to
    // come out as "Intro", without them and not taken from the first line.
    Host.Document.Lines = {u"Intro text", u"## Intro ##", u""};
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The 25 bytes hold the PNG signature and the start of the IHDR chunk with a size of 1 x 1,
    // with no pixel data: the image is embedded, not drawn.
    const std::string png(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 25));
    std::ofstream(Folder / "img" / "a b.png", std::ios::binary) << png;
    // With this on, the local image becomes a data URL and the https one stays a link. The page
    // writes "a%20b.png" for the file "a b.png", so the address has to be decoded before the file
    // is looked up.
    vistel::PreviewOptions.ImgToBase64 = true;
    vistel::PreviewOptions.Theme = 0;
    const std::string text =
        SaveAsHtml(Folder / "out.html", 1,
                   u"<p><img src=\"img/a%20b.png\" alt=\"x\"><img src=\"https://e.example/p.png\"></p>"
                   u"<a href=\"notes.md\">n</a><a href=\"README.MD\">r</a>\n");
    ASSERT_FALSE(Requests.empty());
    EXPECT_EQ(Requests[0].FileName, u"report") << "the document's name without folder and extension";
    // DefaultExts counts from 0 while the filters count from 1, so entry 2 belongs to filter 3,
    // PDF.
    EXPECT_EQ(Requests[0].DefaultExts.at(2), u"pdf");
    EXPECT_EQ(LastScript("saveAsHtml("), "saveAsHtml(\"Intro%20text%0A%23%23%20Intro%20%23%23%0A\");");
    // The frame around the body is written with a byte order mark and CR LF, whatever line ends
    // the page's html has.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF<!DOCTYPE html>\r\n<html>\r\n  <head>\r\n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("  <title>Intro</title>\r\n"), std::string::npos);
    EXPECT_NE(text.find("github-markdown-light.css"), std::string::npos);
    EXPECT_NE(text.find("  <body class=\"markdown-body\">\r\n<p><img src=\"data:image/"), std::string::npos) << text;
    EXPECT_NE(text.find("<img src=\"https://e.example/p.png\">"), std::string::npos);
    // A link to a .md file is turned into one to .html. The capital .MD stays as it is, so the
    // comparison minds the case.
    EXPECT_NE(text.find("<a href=\"notes.html\">n</a><a href=\"README.MD\">r</a>"), std::string::npos);
    EXPECT_TRUE(text.ends_with("</a>\n  </body>\r\n</html>\r\n")) << "the body as the page gave it";
}

TEST_F(VistelExport, SaveAsHtmlOnlyAndTheLinkedFilesOwnTitle)
{
    std::ofstream(Folder / "linked.md", std::ios::binary) << "text\n# Linked heading\n";
    // With a linked file set, the preview shows that file instead of the editor's text. Both the
    // script and the title have to come from it, although the host's document still says "#
    // Title".
    Form->Core().FLinkedFile = (Folder / "linked.md").u16string();
    const std::string text = SaveAsHtml(Folder / "plain.html", 2, u"<p>x</p>");
    EXPECT_EQ(LastScript("saveAsHtml("), "saveAsHtml(\"text%0A%23%20Linked%20heading%0A\");") << "the linked file's text";
    EXPECT_NE(text.find("  <title>Linked heading</title>\r\n"), std::string::npos) << text;
    // Filter 2 leaves out the style sheet and also the body's class. The html has no line end of
    // its own here and none is added, so the closing tag follows directly.
    EXPECT_NE(text.find("  <body>\r\n<p>x</p>  </body>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<link"), std::string::npos);
    EXPECT_EQ(text.find("<style"), std::string::npos);

    // A linked file that has gone: nothing is asked of the page.
    std::filesystem::remove(Folder / "linked.md");
    Answers = {{(Folder / "gone.html").u16string(), 1}};
    Fake.ClearLog();
    Form->FileSaveAsActionExecute();
    EXPECT_TRUE(LastScript("saveAsHtml(").empty());
}

TEST_F(VistelExport, CancelledOrEmptyDocumentWritesNothing)
{
    Form->FileSaveAsActionExecute(); // no answer: cancelled
    // A document without text is one empty line, not an empty list.
    Host.Document.Lines = {u""};
    Answers = {{(Folder / "empty.html").u16string(), 1}};
    Form->FileSaveAsActionExecute();
    EXPECT_TRUE(LastScript("saveAsHtml(").empty());
    // Both dialogs were shown: the empty text is noticed only after a file was chosen, before the
    // page is asked.
    EXPECT_EQ(Requests.size(), 2u);
}

TEST_F(VistelExport, PdfDialogSettingsReachTheBrowserInInches)
{
    // Back to the defaults, because the settings are global and an earlier run of the dialog may
    // have changed them.
    vistel::PdfSettings = {};
    // The context menu was opened over a selection.
    Form->Core().FSelected = true;
    bool selectionStartedChecked = false;
    int paperShown = -1;
    {
        // FileSaveAsActionExecute opens this dialog itself once filter 3 was chosen, and blocks in
        // it. The driver is therefore started first and does its work from the other thread.
        DialogDriver driver(L"PDF 形式で保存", [&](HWND dialog) {
            selectionStartedChecked = ::IsDlgButtonChecked(dialog, vistel::IdSelectionOnlyCheckBox) == BST_CHECKED;
            // Read before the next line changes the selection, to see what the dialog offered at
            // first.
            paperShown = static_cast<int>(::SendDlgItemMessageW(dialog, vistel::IdPageSizeComboBox, CB_GETCURSEL, 0, 0));
            ::SendDlgItemMessageW(dialog, vistel::IdPageSizeComboBox, CB_SETCURSEL, 0, 0); // Letter
            ::SendDlgItemMessageW(dialog, vistel::IdLandscapeRadioButton, BM_CLICK, 0, 0);
            ::SetDlgItemTextW(dialog, vistel::IdMarginTopSpinEdit, L"999");
            ::SetDlgItemTextW(dialog, vistel::IdMarginLeftSpinEdit, L"");
            ::SendDlgItemMessageW(dialog, vistel::IdBackgroundsCheckBox, BM_CLICK, 0, 0);
        });
        Answers = {{(Folder / "out.pdf").u16string(), 3}};
        Fake.ClearLog();
        Form->FileSaveAsActionExecute();
        EXPECT_TRUE(driver.Seen());
    }
    EXPECT_TRUE(selectionStartedChecked);
    EXPECT_EQ(paperShown, 6) << "A4 at first";
    EXPECT_EQ(vistel::PdfSettings.MarginTop, 999);
    EXPECT_EQ(vistel::PdfSettings.MarginLeft, 0) << "an empty margin is 0";
    std::vector<std::string> prints;
    // The log also holds other calls, so the prints are picked out. One OK must give one print.
    for (const std::string& line : Fake.Log())
        if (line.rfind("PrintToPdf ", 0) == 0)
            prints.push_back(line);
    ASSERT_EQ(prints.size(), 1u);
    // Margins are kept in millimetres and passed in inches: 999 / 25.4 = 39.3307 for the top, the
    // default 25 / 25.4 = 0.984252, and 0 for the left one that was emptied. The paper stays 8.5 x
    // 11 although landscape is chosen, because the orientation goes along as a value of its own.
    const std::string expected = "PrintToPdf " + (Folder / "out.pdf").string() +
                                 " 8.5 x 11 margins 39.3307 0.984252 0 0.984252 landscape 1 backgrounds 1 selection 1 "
                                 "header 0 title Title";
    EXPECT_EQ(prints[0], expected);
}

TEST_F(VistelExport, PdfDialogCancelChangesNothing)
{
    vistel::PdfSettings = {};
    // A value other than the default, so that neither the typed 55 nor a reset to the defaults
    // could be taken for it.
    vistel::PdfSettings.MarginRight = 7;
    HWND seen = nullptr;
    // DialogDriver ends with OK, so cancelling needs a thread of its own. It looks for up to 250 x
    // 20 ms = 5 seconds.
    std::thread cancel([&] {
        for (int i = 0; i < 250 && !seen; ++i) {
            seen = ::FindWindowW(L"#32770", L"PDF 形式で保存");
            ::Sleep(20);
        }
        if (seen) {
            ::SetDlgItemTextW(seen, vistel::IdMarginRightSpinEdit, L"55");
            ::PostMessageW(seen, WM_COMMAND, IDCANCEL, 0);
        }
    });
    const bool chosen = vistel::ShowPdfDialog(Host.Handle, vistel::PdfSettings);
    // Only after the join may seen be read here, since the other thread writes it.
    cancel.join();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(vistel::PdfSettings.MarginRight, 7);
}

TEST_F(VistelExport, PicturesAreSavedAsSvgAndPngAndCopiedAsPng)
{
    // The colon and the slash cannot stand in a Windows file name and each becomes an underscore
    // in the suggested name; the spaces stay.
    Form->Core().FPictureName = u"flow: a/b";
    Answers = {{(Folder / "pic.svg").u16string(), 2}, {(Folder / "pic.png").u16string(), 1}};
    Form->FileSavePictureAsActionExecute();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].FileName, u"flow_ a_b");
    EXPECT_EQ(LastScript("savePicture"), "savePictureAsSvg();");
    // The data is percent-encoded UTF-8: %E5%9B%B3 are the three bytes of one character, which the
    // file has to hold again unchanged.
    Fake.InjectWebMessage(u"{\"type\":\"savePictureAsSvg\",\"data\":\"%3Csvg%3E%E5%9B%B3%3C%2Fsvg%3E\"}");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Folder / "pic.svg"); }));
    EXPECT_EQ(ReadFile(Folder / "pic.svg"), "\xEF\xBB\xBF<svg>\xE5\x9B\xB3</svg>") << "UTF-8, as every text file written";

    Form->FileSavePictureAsActionExecute();
    EXPECT_EQ(LastScript("savePicture"), "savePictureAsPng();");
    // Data without a comma writes nothing; then the real answer.
    Fake.InjectWebMessage(u"{\"type\":\"savePictureAsPng\",\"data\":\"nocomma\"}");
    // The answer without a comma did not use up the pending save, so this one still goes to the
    // chosen file. What follows the comma is Base64, and the - 1 leaves out the zero that ends the
    // array.
    Fake.InjectWebMessage(u"{\"type\":\"savePictureAsPng\",\"data\":\"data:image/png;base64," +
                          std::u16string(PngBase64, PngBase64 + sizeof PngBase64 - 1) + u"\"}");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Folder / "pic.png"); }));
    const std::string png = ReadFile(Folder / "pic.png");
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

    // The clipboard outlives programs: a picture copied before must not pass for this one.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    Form->EditCopyPictureActionExecute();
    EXPECT_EQ(LastScript("copyPicture"), "copyPicture();");
    Fake.InjectWebMessage(u"{\"type\":\"copyPicture\",\"data\":\"data:image/png;base64," +
                          std::u16string(PngBase64, PngBase64 + sizeof PngBase64 - 1) + u"\"}");
    // Registering the same name again gives the same number, so this is the format the window
    // used, without sharing a constant.
    const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    ASSERT_TRUE(PumpUntil([&] { return ::IsClipboardFormatAvailable(pngFormat) != FALSE; }));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE bytes = ::GetClipboardData(pngFormat);
    ASSERT_TRUE(bytes);
    // GlobalSize may be more than was asked for, as the system rounds blocks up, so only the first
    // png.size() bytes are compared.
    EXPECT_EQ(std::string(static_cast<const char*>(::GlobalLock(bytes)), ::GlobalSize(bytes)).substr(0, png.size()), png);
    ::GlobalUnlock(bytes);
    HANDLE dib = ::GetClipboardData(CF_DIB);
    ASSERT_TRUE(dib);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
    EXPECT_EQ(header->biWidth, 2);
    EXPECT_EQ(header->biHeight, 1);
    // The pixels follow the header directly, four bytes each in the order blue, green, red, alpha.
    // Byte 2 is thus the red of the first pixel and byte 4 the blue of the second. With a height
    // of 1 it does not matter whether rows run up or down.
    const auto* pixels = reinterpret_cast<const uint8_t*>(header + 1);
    EXPECT_EQ(pixels[2], 255) << "the first pixel is red (BGRA)";
    EXPECT_EQ(pixels[4], 255) << "the second pixel is blue";
    ::GlobalUnlock(dib);
    ::CloseClipboard();
}

// Every saver of the window writes beside the old file and puts the new one in its place only once it
// is complete: a file another program holds open (reading, letting others write but not delete)
// cannot be replaced, so the save is reported as failed and the old bytes stay as they were.
TEST_F(VistelExport, ASaveThatCannotReplaceTheFileKeepsTheOldOne)
{
    const std::u16string png = u"data:image/png;base64," + std::u16string(PngBase64, PngBase64 + sizeof PngBase64 - 1);
    struct Case {
        const char* Name;
        const char* File;
        std::function<void(const std::filesystem::path& file)> Save;
        // The start of the expected message; the box may add more after it.
        const wchar_t* Box;
    } cases[] = {
        {"HTML", "kept.html",
         [&](const std::filesystem::path& file) {
             Answers = {{file.u16string(), 1}};
             Form->FileSaveAsActionExecute();
             Fake.InjectWebMessage(u"{\"type\":\"saveAsHtml\",\"html\":\"%3Cp%3Enew%3C%2Fp%3E\"}");
         },
         L"ファイルを保存できませんでした。"},
        {"SVG", "kept.svg",
         [&](const std::filesystem::path& file) {
             Answers = {{file.u16string(), 2}};
             Form->FileSavePictureAsActionExecute();
             Fake.InjectWebMessage(u"{\"type\":\"savePictureAsSvg\",\"data\":\"%3Csvg%3E%3C%2Fsvg%3E\"}");
         },
         L"ファイルを保存できませんでした。"},
        {"PNG", "kept.png",
         [&](const std::filesystem::path& file) {
             Answers = {{file.u16string(), 1}};
             Form->FileSavePictureAsActionExecute();
             Fake.InjectWebMessage(u"{\"type\":\"savePictureAsPng\",\"data\":\"" + png + u"\"}");
         },
         L"ファイルを保存できませんでした。"},
        {"PDF", "kept.pdf",
         [&](const std::filesystem::path& file) {
             Answers = {{file.u16string(), 3}};
             Form->FileSaveAsActionExecute(); // its dialog is answered with OK below
         },
         L"PDF 形式で保存できませんでした。"},
    };
    Form->Core().FPictureName = u"diagram";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A folder for each case, so that counting its entries at the end shows whether the save
        // left a file of its own behind.
        const std::filesystem::path folder = Folder / c.Name;
        const std::filesystem::path file = folder / c.File;
        std::filesystem::create_directories(folder);
        std::ofstream(file, std::ios::binary) << "old bytes";
        HANDLE holder = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        std::vector<std::pair<std::wstring, std::wstring>> seen;
        {
            // Answers OK to whatever box comes up, from another thread. In the PDF case that is
            // first the settings dialog and then the failure message.
            DialogAnswerer boxes(IDOK);
            c.Save(file);
            PumpUntil([&] {
                seen = boxes.Seen();
                // The PDF dialog has another caption, so waiting for just any box could stop too
                // early. The failure message is the one titled "Vesk".
                return !seen.empty() && seen.back().first == L"Vesk";
            });
        }
        ::CloseHandle(holder);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().first, L"Vesk");
        EXPECT_EQ(seen.back().second.rfind(c.Box, 0), 0u) << Utf8(std::u16string(seen.back().second.begin(), seen.back().second.end()));
        EXPECT_EQ(ReadFile(file), "old bytes");
        // One entry is the old file itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
            << "no file of the save's own is left";
    }
}

TEST_F(VistelExport, ExportSubmenuListsTheFormatsAsWritten)
{
    // A copy of the first format makes ten in all. Only its name differs, to put an ampersand into
    // the menu.
    vistel::ExportFormats.push_back(vistel::ExportFormats[0]);
    vistel::ExportFormats.back().Name = u"A&B";
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"left over");
    Form->BuildExportMenu(menu, 100, 99);
    // Ten formats, a separator and the last entry make 12. The "left over" item is gone, so the
    // submenu can be built again each time it opens.
    ASSERT_EQ(::GetMenuItemCount(menu), 12);
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Word");
    ::GetMenuStringW(menu, 9, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"A&&B") << "shown as A&B, no accelerator";
    // A format's command is the first id plus its index: 100 + 9 = 109. The menu click can get the
    // index back by subtracting.
    EXPECT_EQ(::GetMenuItemID(menu, 9), 109u);
    EXPECT_EQ(::GetMenuState(menu, 10, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(::GetMenuItemID(menu, 11), 99u);
    ::DestroyMenu(menu);
}

TEST_F(VistelExport, ExportRunsPandocWithTheFormatsArguments)
{
    EnvScope env;
    // With this set, the test's pandoc.exe writes what it was given into the folder: command.txt
    // holds the command line and input.txt the text it read.
    env.Set(L"FAKE_PANDOC_LOG", Folder.wstring());
    // $(FileName) becomes the document's name without folder and extension, "report" for
    // report.md.
    vistel::ExportFormats[0].ExtraArguments = u"--metadata title=$(FileName)";
    vistel::ExportFormats[0].ExtraArguments2[0] = u"C:\\ref.docx";
    const std::u16string out = (Folder / "out.docx").u16string();
    Answers = {{out, 1}};
    DialogAnswerer boxes(IDOK);
    // Returns only when pandoc has ended, so the files and boxes can be checked at once, without
    // PumpUntil.
    Form->FileExportFormatMenuItemClick(0);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Filter, u"docx (*.docx)|*.docx|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(Requests[0].DefaultExts.at(0), u"docx");
    const std::string command = ReadFile(Folder / "command.txt");
    EXPECT_EQ(command, "\"" + (ProgramFolder() / "fake-pandoc" / "pandoc.exe").string() +
                           "\" -f markdown -t docx -s -o \"" + Utf8(out) +
                           "\" --metadata title=report --reference-doc \"C:\\ref.docx\"");
    // Pandoc gets the text as UTF-8 with a byte order mark and CR LF line ends.
    EXPECT_EQ(ReadFile(Folder / "input.txt"), "\xEF\xBB\xBF# Title\r\n");
    // The second, empty status clears the first, so the message does not stay after the run.
    EXPECT_EQ(Host.Statuses, (std::vector<std::wstring>{L"エクスポートしています。", L""}));
    EXPECT_TRUE(boxes.Seen().empty()) << "a clean run shows nothing";
    EXPECT_FALSE(Form->Busy());
}

TEST_F(VistelExport, ExportFailuresAreReported)
{
    // For an export, either sign is enough to report a failure: any text on standard error, even
    // with exit code 0, or an exit code other than 0 with no text at all.
    struct Case {
        const char* Name;
        const wchar_t* Error;
        const wchar_t* Exit;
        const wchar_t* Expected;
    } cases[] = {
        {"a warning on standard error", L"[WARNING] missing", L"0", L"エラー:\r\n[WARNING] missing\r\n"},
        {"an exit code with nothing on standard error", L"", L"3", L"エラー:\r\n終了コード 3"},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so one case's variables are gone before the next begins.
        EnvScope env;
        env.Set(L"FAKE_PANDOC_ERR", c.Error);
        env.Set(L"FAKE_PANDOC_EXIT", c.Exit);
        Answers = {{(Folder / "out.rtf").u16string(), 1}};
        DialogAnswerer boxes(IDOK);
        Form->FileExportFormatMenuItemClick(2);
        const auto seen = boxes.Seen();
        ASSERT_EQ(seen.size(), 1u) << c.Name;
        EXPECT_EQ(seen[0].first, L"Vesk");
        // The box quotes the arguments without the program's path; what went wrong follows after
        // them.
        EXPECT_EQ(seen[0].second.rfind(L"エクスポートに失敗しました。\r\n\r\n引数:\r\n-f markdown -t rtf -s -o ", 0), 0u) << c.Name;
        EXPECT_NE(seen[0].second.find(c.Expected), std::wstring::npos) << c.Name;
    }
}

TEST_F(VistelExport, AQuoteInTheFileNameIsRefusedAndPandocNeverSeesIt)
{
    EnvScope env;
    env.Set(L"FAKE_PANDOC_LOG", Folder.wstring());
    // The output name stands between quotes on the command line. The quote in this name would
    // close them early, and --lua-filter would be read as an option of its own.
    Answers = {{u"C:\\x\" --lua-filter=evil.lua \"y.docx", 1}};
    DialogAnswerer boxes(IDOK);
    Form->FileExportFormatMenuItemClick(0);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_NE(boxes.Seen()[0].second.find(L"二重引用符"), std::wstring::npos);
    // Only the presence test ran.
    EXPECT_EQ(ReadFile(Folder / "command.txt").find("--lua-filter"), std::string::npos);
    // No status was set, so the name was refused before the run began.
    EXPECT_TRUE(Host.Statuses.empty());
}

TEST_F(VistelExport, MissingPandocOffersTheInstallPage)
{
    vistel::PreviewOptions.PandocPath = (Folder / "no-pandoc.exe").u16string();
    // Cancel declines the offer, so the test opens no page.
    DialogAnswerer boxes(IDCANCEL);
    Form->FileImportActionExecute();
    Form->FileExportFormatMenuItemClick(0);
    const auto seen = boxes.Seen();
    // One message for each of the two commands: import and export both look for pandoc before they
    // ask for a file.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second.rfind(L"この操作には Pandoc が必要です。", 0), 0u);
    EXPECT_TRUE(Requests.empty()) << "no dialog after the message";
    // An index outside the formats does nothing at all.
    Form->FileExportFormatMenuItemClick(9);
    Form->FileExportFormatMenuItemClick(-1);
    EXPECT_EQ(boxes.Seen().size(), 2u);
}

TEST_F(VistelExport, ImportOpensMarkdownInANewDocument)
{
    EnvScope env;
    env.Set(L"FAKE_PANDOC_LOG", Folder.wstring());
    env.Set(L"FAKE_PANDOC_OUT", L"# Imported\n\nbody\n");
    // Unlike an export, an import that gave text and exit code 0 counts as done, and what pandoc
    // wrote on standard error is dropped.
    env.Set(L"FAKE_PANDOC_ERR", L"[WARNING] ignored\n");
    const std::u16string file = (Folder / "in.docx").u16string();
    Answers = {{file, 1}};
    DialogAnswerer boxes(IDOK);
    Form->FileImportActionExecute();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_FALSE(Requests[0].Save);
    EXPECT_EQ(ReadFile(Folder / "command.txt"),
              "\"" + (ProgramFolder() / "fake-pandoc" / "pandoc.exe").string() + "\" \"" + Utf8(file) +
                  "\" --quiet --wrap=none --markdown-headings=atx -t markdown-fenced_divs-native_divs-bracketed_spans-raw_html");
    EXPECT_EQ(Host.NewFiles, 1);
    // The text arrives with CR LF line ends (the host makes them its own).
    EXPECT_EQ(Host.Document.Lines, (std::vector<std::u16string>{u"# Imported\r", u"\r", u"body\r", u""}));
    EXPECT_EQ(Host.Document.Caret.x, 0);
    EXPECT_EQ(Host.Document.Caret.y, 0);
    EXPECT_EQ(Host.ModesSet, std::vector<std::wstring>{L"Markdown"});
    EXPECT_EQ(Host.Statuses, (std::vector<std::wstring>{L"インポートしています。", L""}));
    EXPECT_TRUE(boxes.Seen().empty()) << "warnings with output show nothing";
    EXPECT_TRUE(Frame->FPreview) << "the bar stays while the new document opens";
}

TEST_F(VistelExport, PandocGetsItsFolderAndTheHostsFolderNeverMoves)
{
    // The host's current folder lies elsewhere. Its worker threads may read it at any moment, so it
    // stays as it is, also while pandoc runs (the host's messages are dispatched meanwhile).
    wchar_t saved[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(::SetCurrentDirectoryW((Folder / "img").c_str()));
    // Static because the timer's callback is a plain function and can capture nothing. They keep
    // their values between runs in one process, so they are set anew below.
    static std::wstring hostFolder;
    static std::vector<std::wstring> seen;
    static std::filesystem::path started, done;
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    // Read back from the system and not taken from Folder, so that later comparisons use the same
    // spelling of the path.
    hostFolder = current;
    seen.clear();
    started = Folder / "command.txt";
    done = Folder / "done.txt";
    // A timer without a window fires only when this thread dispatches messages. Its ticks thus
    // show that messages are served during a run, and each one notes the current folder at that
    // moment.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        // Only the time between the two files counts, while the conversion itself runs. The 300 ms
        // pause leaves room for several ticks of 20 ms.
        if (!std::filesystem::exists(started) || std::filesystem::exists(done))
            return;
        wchar_t folder[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, folder);
        seen.push_back(folder);
    });
    EnvScope env;
    env.Set(L"FAKE_PANDOC_LOG", Folder.wstring());
    env.Set(L"FAKE_PANDOC_SLEEP", L"300");
    env.Set(L"FAKE_PANDOC_DONE", done.wstring());
    env.Set(L"FAKE_PANDOC_OUT", L"# Imported\n");
    DialogAnswerer boxes(IDOK);
    // A relative pandoc path is found from the program's folder, where the export runs.
    const std::u16string pandoc = vistel::PreviewOptions.PandocPath;
    vistel::PreviewOptions.PandocPath = u"fake-pandoc\\pandoc.exe";
    Answers = {{(Folder / "out.docx").u16string(), 1}};
    Form->FileExportFormatMenuItemClick(0);
    // The import below runs in the host's folder, so it gets the full path again.
    vistel::PreviewOptions.PandocPath = pandoc;
    const std::string exportFolder = ReadFile(Folder / "folder.txt");
    // Read before the import, so its ticks can be told apart: the total has to grow beyond this
    // number.
    const size_t exportTicks = seen.size();
    // Both marks have to go, or done.txt from the export would keep the timer from noting anything
    // during the import.
    std::filesystem::remove(started);
    std::filesystem::remove(done);
    Answers = {{(Folder / "in.docx").u16string(), 1}};
    Form->FileImportActionExecute();
    const std::string importFolder = ReadFile(Folder / "folder.txt");
    ::KillTimer(nullptr, timer);
    // The folder is read and put back before the checks, because a failed ASSERT leaves the test
    // at once and later tests would run in the wrong folder.
    wchar_t after[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, after);
    ::SetCurrentDirectoryW(saved);

    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(exportFolder, ProgramFolder().string()) << "the export runs in the program's folder";
    EXPECT_EQ(importFolder, std::filesystem::path(hostFolder).string()) << "the import runs in the host's folder";
    ASSERT_GT(exportTicks, 0u) << "no message was dispatched while the export ran";
    ASSERT_GT(seen.size(), exportTicks) << "no message was dispatched while the import ran";
    // The text after the check reads *moved only when the check fails, and then it points at an
    // entry.
    const auto moved = std::find_if(seen.begin(), seen.end(), [](const std::wstring& f) { return f != hostFolder; });
    EXPECT_TRUE(moved == seen.end()) << "the host's folder moved to " << std::filesystem::path(*moved).string()
                                     << " while pandoc ran";
    EXPECT_EQ(std::wstring(after), hostFolder);
}

TEST_F(VistelExport, ImportFailuresOpenNothing)
{
    // No text with a report fails, and so does text with an exit code other than 0: "partial" must
    // not be opened as if it were the whole document.
    struct Case {
        const char* Name;
        const wchar_t* Output;
        const wchar_t* Error;
        const wchar_t* Exit;
        const wchar_t* Expected;
    } cases[] = {
        {"no output, a report", L"", L"unknown reader\n", L"0", L"インポートに失敗しました。\r\n\r\nunknown reader\r\n"},
        {"output but an exit code", L"partial", L"", L"64", L"インポートに失敗しました。\r\n\r\n終了コード 64"},
    };
    for (const Case& c : cases) {
        EnvScope env;
        env.Set(L"FAKE_PANDOC_OUT", c.Output);
        env.Set(L"FAKE_PANDOC_ERR", c.Error);
        env.Set(L"FAKE_PANDOC_EXIT", c.Exit);
        Answers = {{(Folder / "in.rst").u16string(), 1}};
        DialogAnswerer boxes(IDOK);
        Form->FileImportActionExecute();
        ASSERT_EQ(boxes.Seen().size(), 1u) << c.Name;
        EXPECT_EQ(boxes.Seen()[0].second.rfind(c.Expected, 0), 0u) << c.Name;
        // The counter belongs to the host and runs on over both cases, so it has to be 0 after
        // each.
        EXPECT_EQ(Host.NewFiles, 0) << c.Name;
    }
}

TEST_F(VistelExport, WhilePandocRunsTheCommandsWaitAndClosingTheWindowCancelsIt)
{
    EnvScope env;
    // Far longer than the test should take: if closing the window did not end pandoc, it would
    // write done.txt after these 30 seconds.
    env.Set(L"FAKE_PANDOC_SLEEP", L"30000");
    env.Set(L"FAKE_PANDOC_DONE", (Folder / "done.txt").wstring());
    env.Set(L"FAKE_PANDOC_LOG", Folder.wstring());
    Answers = {{(Folder / "slow.docx").u16string(), 1}};
    // Once pandoc's conversion runs (it has logged its command), another command is tried (it does
    // nothing), then the bar is closed, as closing the editor window does.
    static HWND host = nullptr;
    static vistel::TMainForm* form = nullptr;
    static bool busySeen = false;
    static std::filesystem::path started;
    host = Host.Handle;
    form = Form;
    busySeen = false;
    started = Folder / "command.txt";
    ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
        // Until pandoc has logged its command, the export may still be in its preparations, so the
        // timer keeps waiting. It then stops itself first, so the steps below run only once.
        if (!std::filesystem::exists(started))
            return;
        ::KillTimer(nullptr, id);
        busySeen = form->Busy();
        form->FileSaveAsActionExecute();
        form->FileImportActionExecute();
        // Must be the last step, as it closes the bar that form belongs to. From here on the test
        // looks only at Frame, which stays.
        vistel::VistelOnCommand(host);
    });
    DialogAnswerer boxes(IDOK);
    Form->FileExportFormatMenuItemClick(0);
    EXPECT_TRUE(busySeen);
    // The one request is the export's own; the save and the import tried during the run returned
    // without asking.
    EXPECT_EQ(Requests.size(), 1u) << "no other dialog while pandoc ran";
    EXPECT_FALSE(Frame->FPreview);
    EXPECT_FALSE(std::filesystem::exists(Folder / "done.txt")) << "pandoc was ended, not waited for";
    EXPECT_TRUE(boxes.Seen().empty()) << "nothing reported for a window that has gone";
}

TEST_F(VistelExport, EscCancelsARunningImportAndSaysSo)
{
    EnvScope env;
    env.Set(L"FAKE_PANDOC_SLEEP", L"30000");
    // Output is prepared, but the run is cancelled before it can count, so no document may be
    // opened for it.
    env.Set(L"FAKE_PANDOC_OUT", L"# never shown");
    env.Set(L"FAKE_PANDOC_DONE", (Folder / "done.txt").wstring());
    env.Set(L"FAKE_PANDOC_LOG", Folder.wstring());
    Answers = {{(Folder / "in.docx").u16string(), 1}};
    // Esc reaches the editor window once pandoc's conversion runs (it has logged its command).
    static HWND host = nullptr;
    static std::filesystem::path started;
    host = Host.Handle;
    // The callback posts the key to the editor window, not to the preview, so it arrives through
    // the messages that are dispatched while the import waits.
    started = Folder / "command.txt";
    ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (!std::filesystem::exists(started))
            return;
        ::KillTimer(nullptr, id);
        ::PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    });
    DialogAnswerer boxes(IDOK);
    Form->FileImportActionExecute();
    EXPECT_FALSE(std::filesystem::exists(Folder / "done.txt")) << "pandoc was ended, not waited for";
    EXPECT_EQ(Host.NewFiles, 0);
    // Here the window is still open, so the cancelled run is reported, unlike one ended by closing
    // the bar.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].second, L"インポートに失敗しました。\r\n\r\nキャンセルされました。");
}

// Through the test-only bridge to Debian's pandoc, with the product's unchanged runner. The packages
// stay beside the program for package-check.sh, which lists their parts.
TEST_F(VistelExport, RealPandocExportsWordAndEpubAndImportsWord)
{
    vistel::PreviewOptions.PandocPath = (ProgramFolder() / "pandoc-bridge" / "pandoc.exe").u16string();
    Host.Document.Lines = {u"# Report", u"", u"見出しの下の文章です。", u"", u"- one", u"- two", u""};
    // Beside the program and not in Folder, which TearDown deletes.
    const std::filesystem::path docx = ProgramFolder() / "vistel-export.docx";
    const std::filesystem::path epub = ProgramFolder() / "vistel-export.epub";
    // A package from an earlier run would otherwise pass for the new one if the export wrote
    // nothing.
    std::filesystem::remove(docx);
    std::filesystem::remove(epub);
    DialogAnswerer boxes(IDOK);
    Answers = {{docx.u16string(), 1}};
    Form->FileExportFormatMenuItemClick(0);
    // EPUB wants a title (else pandoc warns, which is reported): the document's name.
    vistel::ExportFormats[3].ExtraArguments = u"--metadata title=$(FileName)";
    Answers = {{epub.u16string(), 1}};
    Form->FileExportFormatMenuItemClick(3); // with its chapter level 1
    // Any box means a failure here, and its text is put into the test's output, since it holds
    // what pandoc reported.
    for (const auto& [caption, text] : boxes.Seen())
        ADD_FAILURE() << "message box: " << Utf8(std::u16string(text.begin(), text.end()));
    const std::string word = ReadFile(docx);
    EXPECT_EQ(word.rfind("PK\x03\x04", 0), 0u) << "a zip package";
    // A zip package keeps the names of its parts uncompressed, so this can be found without
    // unpacking.
    EXPECT_NE(word.find("word/document.xml"), std::string::npos);
    const std::string book = ReadFile(epub);
    // A zip entry's header has 30 bytes before the name. The name "mimetype" and its uncompressed
    // content then follow each other directly, which also shows that no extra field lies between
    // them.
    EXPECT_EQ(book.find("mimetypeapplication/epub+zip"), 30u) << "the EPUB's first, stored part";

    // The Word file back as Markdown in a new document.
    Answers = {{docx.u16string(), 1}};
    Form->FileImportActionExecute();
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(Host.NewFiles, 1);
    // Checked before the entries are read by index. Entry 0 is the heading, 1 the blank line and 2
    // the paragraph, each with its CR.
    ASSERT_GE(Host.Document.Lines.size(), 5u);
    EXPECT_EQ(Host.Document.Lines[0], u"# Report\r");
    EXPECT_EQ(Host.Document.Lines[2], u"見出しの下の文章です。\r");
    EXPECT_EQ(Host.ModesSet, std::vector<std::wstring>{L"Markdown"});
}

} // namespace
