// The preview window's savers: Save as HTML or PDF, Print, and the diagram saved as SVG or PNG or
// copied as PNG.
#include "plugins/preview/MainForm.h"

#include "app/common/FileHelpers.h"
#include "base/Base64.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "engine/text/SaveTextFile.h"
#include "framework/SystemMemory.h"
#include "plugins/preview/ExportTexts.h"
#include "plugins/preview/FileDialog.h"
#include "plugins/preview/HtmlExport.h"
#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PdfSettings.h"
#include "plugins/preview/PreviewEnvironment.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/PrintForm.h"
#include "plugins/preview/VistelTexts.h"
#include "webview/WebViewCore.h"

#include <wincodec.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace vistel {

using namespace webview;

namespace {

// Saves run in two halves. An action asks for a target, keeps it in FSaveFileName or
// FPictureFileName and runs a script in the page; the page's answer arrives later as a web
// message, which SaveMessage hands by its type to the method that writes the file or fills the
// clipboard. The methods that write an answer to a file return at once while the remembered name
// is empty, so the dialog must come first. PDF and printing need no message and call the browser
// directly. The user's actions are refused while FBusy is set.
UINT PngClipboardFormat() { return ::RegisterClipboardFormatW(L"PNG"); }

// Replaces the first "%s" only, so a "%s" inside value, such as in a file name, stays as it is. A
// pattern without one comes back unchanged.
String Filled(const wchar_t* pattern, const String& value)
{
    String text = FromWStr(pattern);
    const size_t at = text.find(u"%s");
    if (at != String::npos)
        text.replace(at, 2, value);
    return text;
}

// The bytes of a "data:image/png;base64,..." address: nothing without "," or for text that is not Base64.
std::optional<std::string> DataAddressBytes(const String& data)
{
    // In "data:image/png;base64,iVBO" the comma is at 21 and the Base64 text starts at 22. What
    // stands before the comma is not checked.
    const size_t comma = data.find(u',');
    if (comma == String::npos)
        return std::nullopt;
    std::string ascii;
    for (size_t i = comma + 1; i < data.size(); ++i) {
        // The cast below keeps only the low byte, so U+0141 would turn into a valid "A" (0x41) if
        // it were let through.
        if (data[i] > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(data[i]));
    }
    auto bytes = DecodeBase64(ascii);
    // Empty content counts as a failure, so a caller that gets a value has at least one byte to
    // write.
    if (!bytes || bytes->empty())
        return std::nullopt;
    return bytes;
}

// Binary mode keeps CR LF pairs and 0x1A bytes as they are. An empty file is a success with empty
// bytes; false means the file could not be opened.
bool ReadBytes(const String& path, std::string& bytes)
{
    std::ifstream in(std::filesystem::path(std::u16string(path)), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Copies bytes into a movable global block and hands it to the open clipboard under format.
bool SetClipboardBytes(UINT format, const void* bytes, size_t size)
{
    TGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block)
        return false;
    void* to = ::GlobalLock(block.Get());
    if (!to)
        return false;
    std::memcpy(to, bytes, size);
    ::GlobalUnlock(block.Get());
    // Only a successful call passes the block to the system. On failure it still belongs to the
    // wrapper, which is why Release comes after this test.
    if (!::SetClipboardData(format, block.Get()))
        return false;
    block.Release(); // the clipboard owns the block now
    return true;
}

// The PNG decoded into a packed 32-bit bottom-up DIB (header and pixels), empty when it does not decode.
std::string PngToDib(const std::string& png)
{
    // COM may not be started on the calling thread (a test's); it is ended again only when started here.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Declared before the interface pointers, so it is destroyed after them and COM ends only once
    // they are released. S_FALSE (already started on this thread) is a success too and needs its
    // own CoUninitialize; a failed start must not be balanced.
    struct TComScope {
        HRESULT Started;
        ~TComScope()
        {
            if (SUCCEEDED(Started))
                ::CoUninitialize();
        }
    } scope{com};
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return {};
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // Each step runs only when the one before it succeeded. The stream reads png's own memory
    // without copying it, so png must stay unchanged until the pixels are out. The conversion
    // gives blue, green, red, alpha bytes, the order a 32-bit BI_RGB bitmap stores.
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())), static_cast<DWORD>(png.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return {};
    UINT width = 0, height = 0;
    converter->GetSize(&width, &height);
    // The limit keeps the sizes below within 32 bits: 16384 * 4 is a stride of 65536, and 16384
    // such rows make 1073741824 bytes.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return {};
    // Four bytes a pixel meet the DIB rule that rows end on a 4-byte boundary, so no padding is
    // needed.
    const UINT stride = width * 4;
    std::string pixels(static_cast<size_t>(stride) * height, '\0');
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), reinterpret_cast<BYTE*>(pixels.data()))))
        return {};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = static_cast<LONG>(height); // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixels.size());
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    // WIC delivers the top row first, while a positive biHeight promises the bottom row first, so
    // the rows are appended in reverse. The test comes before the decrement: a height of 3 gives
    // rows 2, 1, 0 and the unsigned counter is never used after wrapping.
    for (UINT row = height; row-- > 0;)
        dib.append(pixels, static_cast<size_t>(row) * stride, stride);
    return dib;
}

} // namespace

String TMainForm::GetTitle() const
{
    const int32_t lines = static_cast<int32_t>(FCore->Host().Send(PluginApi::HM_GETLINES, 1, 0));
    return vistel::GetTitle(lines, [this](int32_t line) { return FCore->Editor().GetLine(line - 1); }, FCore->GetFileName());
}

// Data is URL-encoded text for the HTML and SVG types and a Base64 data address for the two PNG
// types. An unknown type is ignored.
void TMainForm::SaveMessage(const TWebMessage& message)
{
    if (message.Type == u"saveAsHtml")
        SaveAsHtml(message.Data);
    else if (message.Type == u"savePictureAsSvg")
        SavePictureAsSvg(message.Data);
    else if (message.Type == u"savePictureAsPng")
        SavePictureAsPng(message.Data);
    else if (message.Type == u"copyPicture")
        CopyPicture(message.Data);
}

void TMainForm::FileSaveAsActionExecute()
{
    if (FBusy)
        return;
    TFileDialogRequest request;
    request.Filter = FromWStr(SaveAsFilter);
    // One extension for each filter entry, in the order of the HtmlFilter constants: the third is
    // PDF, the others are HTML.
    request.DefaultExts = {u"html", u"html", u"pdf", u"html"};
    request.FileName = ChangeFileExt(ExtractFileName(FCore->GetFileName()), u"");
    request.FilterIndex = FSaveFilter;
    if (!RunFileDialog(FWindow, request))
        return;
    FSaveFileName = request.FileName;
    // Kept for two uses: the next dialog opens on the same filter, and SaveAsHtml reads it when
    // the page answers.
    FSaveFilter = request.FilterIndex;
    if (FSaveFilter == HtmlFilterPdf) {
        SaveAsPdf();
        return;
    }
    String text;
    if (IsDocument())
        text = FCore->GetText();
    else if (FileExistsSafe(FCore->FLinkedFile))
        text = ReadTextFileIfText(FCore->FLinkedFile);
    else
        return;
    // A bare quote or line break would end the script's string literal, so the text travels
    // encoded.
    if (!text.empty())
        ExecuteScript(u"saveAsHtml(\"" + URLEncode(text) + u"\");");
}

void TMainForm::SaveAsHtml(const String& encoded)
{
    if (FSaveFileName.empty())
        return;
    // Relative images resolve against the document's folder, as the preview's own requests do.
    const String document = FCore->GetFileName();
    // A document without a name has no folder, so the host program's folder stands in.
    const String folder = document.empty() ? ExtractFilePath(PreviewEnvironment().HostProgramFile()) : ExtractFilePath(document);
    THtmlImageFiles files;
    files.Exists = [](const String& path) { return FileExistsSafe(path); };
    files.Read = [](const String& path, std::string& bytes) { return ReadBytes(path, bytes); };
    files.MimeType = [](const String& path) { return MimeTypeOf(path); };
    // Decoding comes first because both rewriters look for literal tags.
    const String body = ReplaceLinks(ReplaceImages(URLDecode(encoded), PreviewOptions, folder, files));
    // A linked file shown in the page is titled from its own first lines.
    String title;
    if (!IsDocument() && FileExistsSafe(FCore->FLinkedFile)) {
        TStringList lines;
        lines.SetText(ReadTextFileIfText(FCore->FLinkedFile));
        // The list counts from 0 and GetTitle from 1. The linked file's name is passed so that a
        // file without a heading is titled after itself, not after the document.
        title = vistel::GetTitle(lines.Count(), [&](int32_t line) { return lines[line - 1]; }, FCore->FLinkedFile);
    } else {
        title = GetTitle();
    }
    const String text = BuildExportHtml(PreviewOptions, FSaveFilter, title, LoadStyleSheet(PreviewOptions.StylePath), body);
    if (!SaveTextFile(FSaveFileName, text, feUTF8))
        Warn(Filled(SaveFailedText, FSaveFileName));
}

void TMainForm::SaveAsPdf()
{
    // Set anew before each dialog, so the choice made for an earlier export does not carry over.
    PdfSettings.ShouldPrintSelectionOnly = FCore->FSelected;
    if (!ShowPdfDialog(FHandle, PdfSettings))
        return;
    if (!EdgeBrowser.WebView)
        return;
    // Stays null when the settings cannot be created; PrintToPdf then prints with the browser's
    // defaults.
    ComPtr<ICoreWebView2PrintSettings> settings;
    if (FEnvironment && SUCCEEDED(FEnvironment->CreatePrintSettings(&settings)) && settings) {
        const TPdfPrintValues values = PdfPrintValues(PdfSettings, GetTitle());
        settings->put_Orientation(values.Landscape ? COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE
                                                   : COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT);
        if (values.HasPageSize) {
            settings->put_PageWidth(values.PageWidth);
            settings->put_PageHeight(values.PageHeight);
        }
        settings->put_MarginTop(values.MarginTop);
        settings->put_MarginBottom(values.MarginBottom);
        settings->put_MarginLeft(values.MarginLeft);
        settings->put_MarginRight(values.MarginRight);
        settings->put_ShouldPrintBackgrounds(values.Backgrounds);
        settings->put_ShouldPrintSelectionOnly(values.SelectionOnly);
        settings->put_ShouldPrintHeaderAndFooter(values.HeaderAndFooter);
        settings->put_HeaderTitle(WStr(values.HeaderTitle));
    }
    // Copied for the callback, since a later save may change FSaveFileName before the answer
    // comes.
    const String path = FSaveFileName;
    const HWND window = FHandle;
    // The answer may come after this window is gone: it reports through the window handle, if any.
    const HRESULT started = EdgeBrowser.WebView->PrintToPdf(
        WStr(path), settings.Get(),
        Callback<ICoreWebView2PrintToPdfCompletedHandler>([path, window](HRESULT result, BOOL ok) {
            if (FAILED(result) || !ok)
                ::MessageBoxW(::IsWindow(window) ? window : nullptr, WStr(Filled(PdfFailedText, path)), HostCaption,
                              MB_OK | MB_ICONWARNING);
            return S_OK;
        }).Get());
    // When the call itself fails, no answer follows, so the failure is reported here.
    if (FAILED(started))
        Warn(Filled(PdfFailedText, path));
}

void TMainForm::FilePrintActionExecute()
{
    if (!EdgeBrowser.WebView || FBusy)
        return;
    if (FAILED(EdgeBrowser.WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER)))
        Warn(FromWStr(PrintUnavailableText));
}

void TMainForm::FileSavePictureAsActionExecute()
{
    if (FBusy)
        return;
    TFileDialogRequest request;
    request.Filter = FromWStr(PictureFilter);
    request.DefaultExts = {u"png", u"svg", u"png"};
    request.FileName = MakeSafeFileName(FCore->FPictureName);
    if (!RunFileDialog(FWindow, request))
        return;
    FPictureFileName = request.FileName;
    // The chosen filter decides the format: entry 2 is SVG, entries 1 and 3 are PNG, in step with
    // DefaultExts.
    ExecuteScript(request.FilterIndex == 2 ? u"savePictureAsSvg();" : u"savePictureAsPng();");
}

void TMainForm::SavePictureAsSvg(const String& encoded)
{
    if (!FPictureFileName.empty() && !SaveTextFile(FPictureFileName, URLDecode(encoded), feUTF8))
        Warn(Filled(SaveFailedText, FPictureFileName));
}

void TMainForm::SavePictureAsPng(const String& data)
{
    // The picture is written as raw bytes, without the text encoding the SVG goes through.
    const auto bytes = DataAddressBytes(data);
    if (!bytes || FPictureFileName.empty())
        return;
    if (!ReplaceFileContents(FPictureFileName, *bytes))
        Warn(Filled(SaveFailedText, FPictureFileName));
}

void TMainForm::EditCopyPictureActionExecute()
{
    if (!FBusy)
        ExecuteScript(u"copyPicture();");
}

void TMainForm::CopyPicture(const String& data)
{
    // Decoded before the clipboard is opened, so unusable data leaves the clipboard's present
    // content alone.
    const auto bytes = DataAddressBytes(data);
    if (!bytes || !::OpenClipboard(FHandle))
        return;
    ::EmptyClipboard();
    // The original PNG bytes go first, as they keep the picture exactly; the DIB serves programs
    // that do not know the "PNG" format. If the decoding fails, the PNG is offered alone.
    SetClipboardBytes(PngClipboardFormat(), bytes->data(), bytes->size());
    const std::string dib = PngToDib(*bytes);
    if (!dib.empty())
        SetClipboardBytes(CF_DIB, dib.data(), dib.size());
    ::CloseClipboard();
}

} // namespace vistel
