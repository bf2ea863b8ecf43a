// TToolRuns: the window's external tool runs. A tool runs through the shell or as a console process
// whose output fills the output bar and, once it ends, may go into the document; its input can be the
// selection, the document or the tool's own lines. One console process per window at a time.
#pragma once

#include "app/document/TextFreeWait.h"
#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAction;
class TChildFormServices;
class TConsoleRunner;
class TOutputConsole;
struct TToolEntry;
struct TWindowParts;

class TToolRuns {
public:
    TToolRuns(const TWindowParts& parts, TChildFormServices& services, IToolRunsDoor& door, TOutputConsole& console);
    ~TToolRuns();
    TToolRuns(const TToolRuns&) = delete;
    TToolRuns& operator=(const TToolRuns&) = delete;

    // Binds the Tools menu's refresh, the HTML submenu and its commands and the terminate command, and
    // hands the output bar the runner's input.
    void Bind();
    // The Tools menu and the HTML submenu open: their states and which entries show.
    void ToolsActionExecute();
    void ToolsHTMLTidyActionExecute();
    // One report of the HTML check: its line appended to the output bar (levels above information).
    void TidyMessage(int32_t level, int32_t line, int32_t column, const String& message);

    // The execute handler of every tool action (its Index names the tool of the settings' list).
    void ToolActionExecute(TAction& sender);
    void RunTool(const TToolEntry& tool);
    // One text of a tool for the active document: %NAME% references, then the $(...) values.
    String ExpandToolText(const String& text);
    // Stops the console process and records the command.
    void ToolsTerminateToolActionExecute();
    // Whether this window's console process still runs.
    bool Running() const;

private:
    void DosCommandNewText(const std::vector<std::string>& lines, const std::string& partial);
    void DosTerminated();
    void ApplyDosOut(uint32_t exitCode);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IToolRunsDoor& FDoor;
    TOutputConsole& FConsole;
    std::unique_ptr<TConsoleRunner> FDosCommand; // made at the first console run
    TTextFreeWait FAfterRun;                     // a tool's end that came during a long run, handled after it
    bool FDosClose = false;
    bool FDosEof = false;
    uint8_t FDosOut = 0;
    uint8_t FDosEncoding = 0;
    // The document the console tool was started on, by its editor id: the output goes back into it,
    // not into whichever tab is active when the tool ends, and nowhere once it has been closed.
    int32_t FDosDocumentId = 0;
};

// The boxes of tool runs (the failure box, the stop question), replaceable by tests; the answer is
// the box's button (IDYES, IDOK...). Unset: a message box with the caption Vesk.
extern std::function<int(const String& text, unsigned flags)> ToolRunMessageBox;
