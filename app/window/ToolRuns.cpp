// External tool runs of an editor window: through the shell, or as a console process over the
// window's console runner with its output in the output bar.
#include "app/window/ToolRuns.h"

#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "app/common/ToolCommandLine.h"
#include "app/document/ChildFormServices.h"
#include "app/document/EditorForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildFormHost.h"
#include "app/window/ConsoleRunner.h"
#include "app/window/DynamicActions.h"
#include "app/window/OutputConsole.h"
#include "app/window/ToolConsole.h"
#include "app/window/ToolRunRules.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowTexts.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "framework/ActnList.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"
#include "framework/Edit.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

// Runs the configured external tools for the active document and brings their output back. RunTool
// expands the tool's texts, resolves the program and hands it either to the shell, where nothing
// is read back, or to the window's one console runner. A console run first stores its settings and
// the document's id in members, because DosCommandNewText, DosTerminated and ApplyDosOut read them
// later, from callbacks. Decoded output gathers in the output bar's memo, and ApplyDosOut takes
// the text from that memo once the process has ended.
std::function<int(const String& text, unsigned flags)> ToolRunMessageBox;

namespace {

constexpr const char16_t* RunFailedText = u"このコマンドの実行に失敗しました。\r\n\r\n";
constexpr const char16_t* StopToolQuestion = u"現在のツール ジョブを中止しますか?";

int Message(const String& text, unsigned flags)
{
    if (ToolRunMessageBox)
        return ToolRunMessageBox(text, flags);
    return Application().MessageBox(text, ProductName, flags);
}

const wchar_t* Wide(const String& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The document's state as the $(...) variables read it, from its main editor pane.
TToolDocumentState DocumentState(TEditorForm& document)
{
    // Without an editor pane only Path is filled: the texts stay empty and CurLine keeps its
    // default of 1.
    TToolDocumentState state;
    state.Path = document.FileName().empty() ? document.GetUntitledName() : document.FileName();
    TNotePadEx* pad = document.NotePad;
    if (!pad)
        return state;
    state.DocText = pad->GetTextLF();
    state.SelText = pad->GetSelText();
    state.WordText = pad->GetCaretToken();
    const int32_t line = pad->GetCaretLine();
    state.CurLine = line + 1;
    // The caret's logical line out of the text (lines separated by LF).
    size_t start = 0;
    for (int32_t i = 0; i < line && start != String::npos; ++i) {
        start = state.DocText.find(u'\n', start);
        if (start != String::npos)
            ++start;
    }
    // A start equal to the size is a valid case: the caret stands on the empty line after a
    // closing LF, and substr gives an empty text.
    if (start != String::npos && start <= state.DocText.size()) {
        const size_t end = state.DocText.find(u'\n', start);
        state.LineText = state.DocText.substr(start, end == String::npos ? String::npos : end - start);
    }
    return state;
}

// The folders a bare program name is looked for in after the program's own, in the order the
// system looks when it starts a program: the system folder, the Windows folder, then PATH.
std::vector<String> ProgramSearchFolders()
{
    std::vector<String> folders;
    wchar_t buffer[MAX_PATH]{};
    // On success the call returns the length without the terminator, 0 on failure, and the needed
    // size when the buffer is too small. Both bounds are therefore needed before n may be used as
    // a length.
    if (const UINT n = ::GetSystemDirectoryW(buffer, MAX_PATH); n > 0 && n < MAX_PATH)
        folders.emplace_back(reinterpret_cast<const char16_t*>(buffer), n);
    if (const UINT n = ::GetWindowsDirectoryW(buffer, MAX_PATH); n > 0 && n < MAX_PATH)
        folders.emplace_back(reinterpret_cast<const char16_t*>(buffer), n);
    const String path = ExpandEnvironmentVariables(u"%PATH%");
    // Getting the reference back unexpanded is taken as having no PATH, so only the two system
    // folders are returned.
    if (path == u"%PATH%")
        return folders;
    size_t start = 0;
    // The end is clamped to the size, so the piece after the last semicolon is handled too, and
    // then start = size + 1 ends the loop. C:\a;;"D:\b c" gives C:\a and D:\b c: the empty piece
    // is dropped and the quotes are taken off.
    while (start <= path.size()) {
        const size_t end = std::min(path.find(u';', start), path.size());
        String folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == u'"' && folder.back() == u'"')
            folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty())
            folders.push_back(std::move(folder));
        start = end + 1;
    }
    return folders;
}

// Removes one pair of quotes, and only when both ends have one. The size test keeps a lone quote
// from counting as both ends, which would make size - 2 wrap around.
String StripOuterQuotes(const String& text)
{
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

TToolRuns::TToolRuns(const TWindowParts& parts, TChildFormServices& services, IToolRunsDoor& door, TOutputConsole& console)
    : FParts(parts), FServices(services), FDoor(door), FConsole(console), FAfterRun([this] { DosTerminated(); })
{
}

TToolRuns::~TToolRuns()
{
    if (FDosCommand) {
        // The window goes: late output and the end have nowhere to go.
        FDosCommand->OnNewText = nullptr;
        FDosCommand->OnTerminated = nullptr;
        // Stop comes after both handlers are cleared, so nothing it delivers can call into an
        // object that is being destroyed.
        FDosCommand->Stop();
    }
}

void TToolRuns::Bind()
{
    const TActionList& actions = *FParts.ActionList;
    BindAction(actions, u"ToolsAction", [this] { ToolsActionExecute(); });
    BindAction(actions, u"ToolsHTMLTidyAction", [this] { ToolsHTMLTidyActionExecute(); });
    for (const auto& [name, check] : {std::pair{u"ToolsHTMLFormatAction", false}, std::pair{u"ToolsHTMLCheckErrorsAction", true}})
        BindAction(actions, name, [this, check] {
            FDoor.FormatHtml(check);
        });
    BindAction(actions, u"ToolsTerminateToolAction", [this] { ToolsTerminateToolActionExecute(); });
    TOutputConsole& console = FConsole;
    console.ConsoleRunning = [this] { return Running(); };
    // Input goes to the tool in FDosEncoding, the same encoding its output is decoded with.
    // Running() also covers the time before the first console run, when there is no runner yet.
    console.OnConsoleInput = [this](const String& line) {
        if (Running())
            FDosCommand->SendInput(EncodeToolInput(line, FDosEncoding), false);
    };
}

void TToolRuns::ToolsActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    Application().ProcessMessages();
    // Handling messages may have closed the document, so the old pointer is only compared here and
    // used again only when it is still the active one.
    if (FServices.GetActiveEditor() != document)
        return;
    FServices.UpdateActions(document);
    const TProgramSettings* settings = ChildFormHost ? &ChildFormHost->Settings() : nullptr;
    const auto show = [this](const char16_t* name, bool visible) {
        if (TAction* action = FParts.Action(name))
            action->SetVisible(visible);
    };
    show(u"ToolsHTMLTidyAction", MainState && MainState->TidyAvailable);
    show(u"ToolsSQLFormatAction", MainState && MainState->SqlFmtAvailable);
    show(u"ToolsClipbrdAction", settings && settings->Options.ClipbrdEnabled);
}

void TToolRuns::ToolsHTMLTidyActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    Application().ProcessMessages();
    if (FServices.GetActiveEditor() == document)
        FServices.UpdateActions(document);
}

void TToolRuns::TidyMessage(int32_t level, int32_t line, int32_t column, const String& message)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    const String name = document->FileName().empty() ? document->GetUntitledName() : document->FileName();
    const String text = TidyReportLine(level, name, line, column, message);
    if (text.empty())
        return;
    TMemo& memo = *FParts.Memo;
    // An empty selection at the very end makes SetSelText append. Without it the report would
    // replace whatever is selected in the bar.
    const auto length = static_cast<int>(memo.Text().size());
    memo.SetSelStart(length);
    memo.SetSelLength(0);
    memo.SetSelText(text + u"\r\n");
}

bool TToolRuns::Running() const { return FDosCommand && FDosCommand->Running(); }

void TToolRuns::ToolActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TToolAction*>(&sender);
    const TProgramSettings* settings = ChildFormHost ? &ChildFormHost->Settings() : nullptr;
    if (!action || !FServices.GetActiveEditor() || !settings || !settings->Tools)
        return;
    // The index is checked against the list as it is now, because the action only carries a number
    // and Item is called with it.
    if (action->Index < 0 || action->Index >= settings->Tools->Count())
        return;
    RunTool(settings->Tools->Item(action->Index));
}

String TToolRuns::ExpandToolText(const String& text)
{
    TEditorForm* document = FServices.GetActiveEditor();
    // Environment references are expanded before the document's values go in. A selected text such
    // as %TEMP% therefore reaches the result unchanged instead of being expanded as well.
    const String expanded = ExpandEnvironmentVariables(text);
    if (!document)
        return expanded;
    const TToolDocumentState state = DocumentState(*document);
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return ::ExpandToolText(expanded, [&state](StringView name, String& value) {
        return ToolVariableValue(state, name, value);
    });
}

// Nothing is started until the document is saved (when the tool asks for it) and all arguments are
// accepted; a Save that returns false cancels the run.
void TToolRuns::RunTool(const TToolEntry& tool)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // The program's own current folder is never changed: the working folder goes to the process.
    if (tool.SaveFile && document->NotePad && document->NotePad->Modified() && !document->Save(false))
        return;
    const String command = ExpandToolText(StripOuterQuotes(tool.FileName));
    const String folder = ExpandToolText(tool.WorkingDir);
    // The path has to be resolved before the parameters are expanded, since
    // IsCommandInterpreterProgram judges the program that will really run.
    const String program =
        ToolProgramPath(command, ProgramFolder(), {DirectoryExistsSafe, FileExistsSafe, ProgramSearchFolders()});
    // The values go into the arguments as data: each lands as one argument.
    const TToolDocumentState state = DocumentState(*document);
    String arguments;
    TToolRefusal refused;
    if (!ExpandToolParameters(
            ExpandEnvironmentVariables(tool.Parameters),
            [&state](StringView name, String& value) { return ToolVariableValue(state, name, value); },
            IsCommandInterpreterProgram(program), arguments, refused)) {
        // The message shows the parameters as configured, with their $(...) names still in place,
        // because a refused expansion yields no arguments to show.
        Message(ToolRefusedText(refused, program + u" " + tool.Parameters), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!tool.UseDos) {
        const HINSTANCE result = ::ShellExecuteW(nullptr, nullptr, Wide(program), arguments.empty() ? nullptr : Wide(arguments),
                                                 folder.empty() ? nullptr : Wide(folder), SW_SHOW);
        // ShellExecuteW reports success with a value above 32; anything up to 32 is an error code
        // and not a handle.
        if (reinterpret_cast<INT_PTR>(result) <= 32)
            Message(RunFailedText + program + u" " + arguments, MB_OK | MB_ICONWARNING);
        return;
    }

    if (!FDosCommand)
        FDosCommand = std::make_unique<TConsoleRunner>();
    // The question comes before any member of the run is overwritten. When the user declines, the
    // tool still running keeps its own output target, encoding and document id.
    if (FDosCommand->Running()) {
        if (Message(StopToolQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        FDosCommand->Stop();
    }
    TOutputConsole& console = FConsole;
    // The bar must be empty at the start, since ApplyDosOut later takes the whole memo as this
    // run's output.
    console.ClearOutputBar();
    console.ShowOutputBar(true);
    FDosClose = tool.DosClose;
    FDosEof = tool.DosEof;
    FDosOut = tool.DosOut;
    // feNone stands for the document's own encoding, fixed here for the whole run even if the
    // document's encoding changes meanwhile.
    FDosEncoding = tool.DosEncoding == feNone ? static_cast<uint8_t>(document->Encoding()) : tool.DosEncoding;
    FDosDocumentId = document->EditorId();
    console.ResetConsoleState();

    // Both handlers and all the run's settings are in place before Execute, because output can
    // arrive as soon as the process exists.
    FDosCommand->OnNewText = [this](const std::vector<std::string>& lines, const std::string& partial) {
        DosCommandNewText(lines, partial);
    };
    FDosCommand->OnTerminated = [this] { DosTerminated(); };
    String error;
    if (!FDosCommand->Execute(ToolConsoleCommandLine(program, arguments), folder, error)) {
        // The system's reason alone does not say which file it could not find.
        Message(error + u"\r\n\r\n" + program, MB_OK | MB_ICONWARNING);
        return;
    }
    String customLines;
    if (tool.DosIn == 3)
        for (int i = 0; i < tool.DosStr.Count(); ++i)
            customLines += tool.DosStr[i] + u"\r\n";
    TNotePadEx* pad = document->NotePad;
    // The custom lines get their $(...) values only here, after they were joined with CR LF. The
    // selection and the document text are passed as they are, so a $(Path) inside them is not
    // replaced.
    const String input = ToolInputText(tool.DosIn, pad ? pad->GetSelText() : String(), pad ? pad->GetTextLF() : String(),
                                       ExpandToolText(customLines), FDosEof);
    if (!input.empty())
        FDosCommand->SendInput(EncodeToolInput(input, FDosEncoding), true);
}

// Finished lines get their CR LF back. The unfinished last one is passed on separately without a
// line end, since the rest of it may still come.
void TToolRuns::DosCommandNewText(const std::vector<std::string>& lines, const std::string& partial)
{
    String newText;
    for (const std::string& line : lines)
        newText += DecodeToolOutput(line, FDosEncoding) + u"\r\n";
    FConsole.ShowOutput(newText, DecodeToolOutput(partial, FDosEncoding));
}

void TToolRuns::DosTerminated()
{
    // The tool's end comes through the progress reports of a long edit too: its output would then
    // replace or join a text that stands half changed, under the run's own positions. It waits for
    // the run's end.
    if (AnyTextHeld()) {
        // FAfterRun calls this method again later, so the check for held texts is made anew before
        // anything is applied.
        FAfterRun.Start();
        return;
    }
    if (!FServices.GetActiveEditor())
        return;
    // Hiding the bar comes first but loses nothing: ApplyDosOut still reads the output from the
    // memo.
    if (FDosClose && FParts.Memo->Visible())
        FConsole.HideOutputBar();
    ApplyDosOut(FDosCommand ? FDosCommand->ExitCode() : 0);
}

void TToolRuns::ApplyDosOut(uint32_t exitCode)
{
    // The user may have switched tabs or closed the tool's document while the tool ran: its output
    // replacing or joining another document's text would be a plainly wrong edit there.
    TEditorForm* document = nullptr;
    if (EditorForms)
        for (TEditorForm* candidate : *EditorForms)
            if (candidate && candidate->EditorId() == FDosDocumentId)
                document = candidate;
    const String output = FParts.Memo->Text();
    // Only value 5 can go on without the tool's document, because it puts the output into a new
    // one.
    if (!document && FDosOut != 5)
        return; // the output stays in the bar
    // With empty output, value 2 leaves the document alone. Value 1 then deletes the selection
    // after exit code 0 and keeps it after exit code 1.
    if (!ToolOutputApplies(FDosOut, output.empty(), exitCode))
        return;
    switch (FDosOut) {
    case 1: // doSel: as if typed at every selection
        if (document->NotePad)
            document->NotePad->InsertText(output);
        break;
    case 2: // doDoc
        if (document->NotePad)
            document->NotePad->SetText(output);
        break;
    case 3:   // doBeforeSel
    case 4: { // doAfterSel
        TNotePadEx* pad = document->NotePad;
        if (!pad)
            break;
        const bool toStart = FDosOut == 3;
        pad->DoSelectionCommand(
            [pad, toStart] {
                TNotePadStrings& s = pad->Strings();
                // Picks the end that lies first for "before" and last for "after", whichever way
                // the selection was made. With the anchor at 8 and the caret at 3, "before"
                // collapses to the caret at 3 and "after" to the anchor at 8.
                if ((s.GetAnchorOffset() <= s.GetCaretOffset()) == toStart)
                    s.CollapseToAnchor(false);
                else
                    s.CollapseToCaret(false);
            },
            false, TMergeMode::Newest, true);
        // The selections are collapsed by now, so the insertion replaces nothing.
        pad->InsertText(output);
        break;
    }
    case 5: // doNew
        if (TEditorForm* created = FDoor.OpenNewDocument(); created && created->NotePad)
            created->NotePad->SetText(output);
        break;
    default: break; // doDiscard: the output stays in the bar
    }
}

void TToolRuns::ToolsTerminateToolActionExecute()
{
    // There is no runner before the first console run. The command is recorded in either case.
    if (FDosCommand)
        FDosCommand->Stop();
    FServices.RecordCommand(u"ToolsTerminateToolAction");
}
