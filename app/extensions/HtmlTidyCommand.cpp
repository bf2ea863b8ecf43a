// The HTML format and check commands.
#include "app/extensions/HtmlTidyCommand.h"

#include "app/document/EditorForm.h"
#include "app/extensions/HtmlTidy.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/OutputConsole.h"
#include "app/window/ToolRuns.h"
#include "app/window/ToolRunRules.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"
#include "framework/Edit.h"

// Takes the active document's text through one THtmlTidy object and back. The settings become Tidy
// options, the text goes in as UTF-8, and then either the reports go line by line to the output
// bar or the repaired text replaces the document. The Tidy object lives for a single command, and
// failures inside the run end in one shared message.
std::function<void(const String& text, unsigned icon)> ShowHtmlTidyMessage;

namespace {

void Message(const String& text, unsigned icon)
{
    if (ShowHtmlTidyMessage)
        ShowHtmlTidyMessage(text, icon);
    else
        Application().MessageBox(text, u"Vesk", MB_OK | icon);
}

} // namespace

void RunHtmlTidyCommand(TChildForm& window, bool check)
{
    TEditorForm* document = window.GetActiveEditor();
    if (!document || !document->NotePad || document->NotePad->ReadOnly())
        return;
    TNotePadEx& pad = *document->NotePad;
    // The defaults and tab indenting serve when there is no MainState.
    THTMLOptions options;
    THTMLOptions::SetDefault(options);
    bool insertSpaces = false;
    if (MainState) {
        options = MainState->Settings.HTMLOptions;
        insertSpaces = MainState->Settings.NotePadOptions.InsertSpaces;
    }
    try {
        THtmlTidy tidy;
        tidy.SetOptions(TidyOptionsOf(options));
        String text = pad.GetTextLF();
        // AddXmlDecl reads the option back from the document, so it must follow SetOptions.
        if (tidy.AddXmlDecl())
            text = u"<?xml version=\"1.0\"?>" + text;
        const std::string input = StringToUtf8(text);
        if (check) {
            tidy.OnMessage = [&window](int32_t level, int32_t line, int32_t column, const String& message) {
                window.ToolRuns().TidyMessage(level, line, column, message);
            };
            TOutputConsole& console = window.OutputConsole();
            // Cleared before the run, because an empty bar afterwards is what counts as "nothing
            // found".
            console.ClearOutputBar();
            if (!tidy.Check(input))
                throw Exception(TidyFailedText);
            if (window.OutputBar()->Text().empty())
                Message(TidyNothingFoundText, MB_ICONINFORMATION);
            else {
                console.ShowOutputBar(true);
                // The lines were written while the bar was hidden and had no height, which scrolled
                // them out of view: the first report shows first.
                TMemo& memo = *window.OutputBar();
                memo.SetSelStart(0);
                memo.SetSelLength(0);
                if (memo.HandleAllocated())
                    ::SendMessageW(memo.Handle(), EM_SCROLLCARET, 0, 0);
            }
        } else {
            std::string output;
            if (!tidy.Format(input, output))
                throw Exception(TidyFailedText);
            // The count means something only after Format has succeeded; with errors the output is
            // dropped and the document keeps its text.
            if (tidy.ErrorCount() > 0) {
                Message(TidyFormatFailedText, MB_ICONWARNING);
            } else {
                String result = Utf8ToString(output);
                // An indent width of 0 gives no tab size to convert by, so the spaces then stay.
                if (!insertSpaces && options.IndentSpaces > 0)
                    result = SpacesToTabs(result, options.IndentSpaces);
                pad.SetText(result);
            }
        }
    } catch (...) {
        // A library that cannot be loaded and a failed run both arrive here, and the command is
        // still recorded below.
        Message(TidyFailedText, MB_ICONWARNING);
    }
    window.RecordCommand(check ? u"ToolsHTMLCheckErrorsAction" : u"ToolsHTMLFormatAction");
}
