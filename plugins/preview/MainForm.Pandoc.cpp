// The preview window's pandoc commands: the Export submenu, the export of the document into one of the
// formats and the import of a file as a new Markdown document.
#include "plugins/preview/MainForm.h"

#include "app/common/FileHelpers.h"
#include "base/Path.h"
#include "plugins/preview/CommandRedirect.h"
#include "plugins/preview/ExportFormats.h"
#include "plugins/preview/ExportTexts.h"
#include "plugins/preview/FileDialog.h"
#include "plugins/preview/PreviewEnvironment.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/VistelTexts.h"

#include <vector>

namespace vistel {

using namespace PluginApi;

namespace {

String Filled(const wchar_t* pattern, std::initializer_list<String> values)
{
    String text = FromWStr(pattern);
    size_t from = 0;
    for (const String& value : values) {
        const size_t at = text.find(u"%s", from);
        if (at == String::npos)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

String ProgramFolder() { return ExtractFilePath(PreviewEnvironment().HostProgramFile()); }

// The export runs pandoc in the program's folder: a relative pandoc path with a folder part is found
// from there too, as the process would have found it with that folder current.
String FromProgramFolder(const String& pandoc)
{
    const bool relative = !ExtractFilePath(pandoc).empty() && ExtractFileDrive(pandoc).empty() &&
                          !IsPathDelimiter(pandoc, 0);
    return relative ? ExpandFileNameFrom(ProgramFolder(), pandoc) : pandoc;
}

bool EscapePressed = false;

LRESULT CALLBACK WatchEscape(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        EscapePressed = true;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Windows whose frame let them go while pandoc ran: deleted from the message loop once the command,
// and whatever browser event started it, has returned.
std::vector<TMainForm*> Orphans;

void DeleteOrphansLater(TMainForm* form)
{
    Orphans.push_back(form);
    ::SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        const std::vector<TMainForm*> forms = std::move(Orphans);
        Orphans.clear();
        for (TMainForm* orphan : forms)
            delete orphan;
    });
}

} // namespace

// While pandoc runs: the hourglass, the plug-in's commands refused, Esc or the window's close cancelling.
class TMainForm::TBusyScope {
public:
    explicit TBusyScope(TMainForm& form) : FForm(form)
    {
        FForm.FBusy = true;
        FForm.FCancelRun = false;
        FCursor = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    }
    ~TBusyScope()
    {
        FForm.FBusy = false;
        ::SetCursor(FCursor ? FCursor : ::LoadCursorW(nullptr, IDC_ARROW));
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TMainForm& FForm;
    HCURSOR FCursor = nullptr;
};

TRunResult TMainForm::RunPandoc(const String& commandLine, const String& folder, const std::string* input,
                                std::string& output, std::string* error)
{
    TplCommandRedirect runner;
    // The folder is pandoc's alone: the host's current folder, which its other threads may read at
    // any moment, is never changed.
    runner.Folder = folder;
    // Esc for any window of this thread (the editor, the page) cancels: a hook sees the key as the
    // runner's wait dispatches it.
    EscapePressed = false;
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WatchEscape, nullptr, ::GetCurrentThreadId());
    runner.Cancelled = [this] { return FCancelRun || EscapePressed; };
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    const TRunResult result = runner.Run(commandLine, input, output, error);
    if (hook)
        ::UnhookWindowsHookEx(hook);
    return result;
}

bool TMainForm::PandocPresent(const String& pandoc, bool inProgramFolder)
{
    String commandLine;
    TRunResult result;
    if (PandocCommandLine(pandoc, u"--version", commandLine)) {
        std::string output;
        result = RunPandoc(commandLine, inProgramFolder ? ProgramFolder() : String(), nullptr, output, nullptr);
    }
    if (result.Cancelled) // Esc, or the window closed: the command ends without a word
        return false;
    if (result.Started)
        return true;
    if (::MessageBoxW(FHandle, PandocMissingText, HostCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK)
        ShellOpen(FromWStr(PandocInstallAddress));
    return false;
}

void TMainForm::SetHostStatus(const String& text)
{
    FCore->Host().Send(HM_SETSTATUS, 0, reinterpret_cast<Param>(text.c_str()));
}

String TMainForm::RunFailure(const TRunResult& result, const std::string& error)
{
    if (result.Cancelled)
        return FromWStr(CancelledText);
    String text = JoinedLines(error);
    if (text.empty() && result.ExitCode != 0) {
        wchar_t code[64] = {};
        ::swprintf(code, 64, ExitCodeText, static_cast<int>(result.ExitCode));
        text = FromWStr(code) + u"\r\n";
    }
    return text;
}

void TMainForm::BuildExportMenu(HMENU submenu, UINT firstId, UINT settingsId)
{
    while (::GetMenuItemCount(submenu) > 0)
        ::DeleteMenu(submenu, 0, MF_BYPOSITION);
    for (size_t i = 0; i < ExportFormats.size(); ++i) {
        String caption;
        for (const char16_t c : ExportFormats[i].Name) {
            caption += c;
            if (c == u'&')
                caption += c; // shown as written, never an accelerator
        }
        ::AppendMenuW(submenu, MF_STRING, firstId + static_cast<UINT>(i), WStr(caption));
    }
    if (!ExportFormats.empty())
        ::AppendMenuW(submenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(submenu, MF_STRING, settingsId, ExportSettingsText);
}

void TMainForm::FileExportFormatMenuItemClick(int32_t index)
{
    if (FBusy || index < 0 || static_cast<size_t>(index) >= ExportFormats.size())
        return;
    {
        TBusyScope busy(*this);
        ExportFormat(index);
    }
    if (FOrphaned) // the window closed while pandoc ran: the frame left this object to end itself
        DeleteOrphansLater(this);
}

void TMainForm::FileImportActionExecute()
{
    if (FBusy)
        return;
    {
        TBusyScope busy(*this);
        Import();
    }
    if (FOrphaned)
        DeleteOrphansLater(this);
}

void TMainForm::ExportFormat(int32_t index)
{
    const TExportFormat format = ExportFormats[static_cast<size_t>(index)];
    const String pandoc = FromProgramFolder(GetPandocPath());
    if (!PandocPresent(pandoc, true))
        return;
    TFileDialogRequest request;
    request.Filter = format.Filter + u"|" + FromWStr(AllFilesFilter);
    request.DefaultExts = {format.DefaultExt, format.DefaultExt};
    request.FileName = ChangeFileExt(ExtractFileName(FCore->GetFileName()), u"");
    if (!RunFileDialog(FWindow, request))
        return;
    const String text = FCore->GetText();
    if (text.empty())
        return;
    String arguments, refused, commandLine;
    if (!ExportArguments(format, FCore->GetFileName(), request.FileName, arguments, refused)) {
        Warn(Filled(QuoteRefusedText, {refused}));
        return;
    }
    if (!PandocCommandLine(pandoc, arguments, commandLine)) {
        Warn(Filled(QuoteRefusedText, {pandoc}));
        return;
    }
    SetHostStatus(FromWStr(ExportingText));
    DispatchPendingMessages();
    const std::string input = InputLines(text);
    std::string output, error;
    const TRunResult result = RunPandoc(commandLine, ProgramFolder(), &input, output, &error);
    if (FOrphaned)
        return;
    SetHostStatus(u"");
    const String failure = RunFailure(result, error);
    if (!failure.empty())
        Warn(Filled(ExportFailedText, {arguments, failure}));
    if (PreviewOptions.OpenFolder) {
        const String folder = ExtractFilePath(request.FileName);
        if (!folder.empty() && DirectoryExistsSafe(folder))
            ShellOpen(folder);
    }
}

void TMainForm::Import()
{
    const String pandoc = GetPandocPath();
    if (!PandocPresent(pandoc, false))
        return;
    TFileDialogRequest request;
    request.Save = false;
    request.Filter = FromWStr(ImportFilter);
    if (!RunFileDialog(FWindow, request))
        return;
    String commandLine;
    if (!ImportCommandLine(pandoc, request.FileName, commandLine)) {
        Warn(Filled(QuoteRefusedText, {request.FileName}));
        return;
    }
    SetHostStatus(FromWStr(ImportingText));
    DispatchPendingMessages();
    std::string output, error;
    const TRunResult result = RunPandoc(commandLine, String(), nullptr, output, &error);
    if (FOrphaned)
        return;
    SetHostStatus(u"");
    // A cancelled or failed run opens nothing, whatever it wrote before it ended.
    const String text = result.Succeeded() ? JoinedLines(output) : String();
    if (!text.empty()) {
        FCanCloseBar = false;
        const auto frame = reinterpret_cast<HWND>(FCore->Host().Send(HM_NEWFILE, 0, 0));
        FCanCloseBar = true;
        if (frame) {
            ::SendMessageW(frame, HM_SETSELTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            Point origin{0, 0};
            ::SendMessageW(frame, HM_SETCARETPOS, 1, reinterpret_cast<LPARAM>(&origin));
            ::SendMessageW(frame, HM_SETMODE, 0, reinterpret_cast<LPARAM>(L"Markdown"));
        }
        return;
    }
    const String failure = RunFailure(result, error);
    if (!failure.empty())
        Warn(Filled(ImportFailedText, {failure}));
}

void TMainForm::DispatchPendingMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace vistel
