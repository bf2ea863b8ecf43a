// Runs in editor windows: the running-macro field, the hand-off question and the window's hooks.
#include "MacroRun.h"

#include "app/scripting/MacroHeader.h"
#include "app/scripting/ScriptTexts.h"
#include "app/window/ChildForm.h"
#include "app/window/MacroHooks.h"
#include "base/Format.h"
#include "framework/ApplicationEvents.h"
#include "framework/StatusBar.h"

#include <map>
#include <memory>
#include <set>

namespace {

// The window's running-macro field: the runner of its run in progress.
std::map<const TChildForm*, TScript*>& RunningMacros()
{
    static std::map<const TChildForm*, TScript*> runs;
    return runs;
}

// The windows whose running macro the user stopped; cleared when the window's outermost run ends.
std::set<const TChildForm*>& UserStops()
{
    static std::set<const TChildForm*> stops;
    return stops;
}

// The first lines of macro text for the question, each cut to a readable length.
String TextPreview(const String& text)
{
    constexpr size_t MaxLines = 5, MaxColumns = 80;
    const std::vector<String> lines = SplitScriptLines(text);
    String preview;
    for (size_t i = 0; i < lines.size() && i < MaxLines; ++i) {
        String line = lines[i].size() > MaxColumns ? lines[i].substr(0, MaxColumns) + u"..." : lines[i];
        preview += line + u"\r\n";
    }
    if (lines.size() > MaxLines)
        preview += u"...";
    return preview;
}

// The window itself, or a window it owns (its dialogs), holds the message.
bool MessageOfWindow(HWND target, HWND window)
{
    for (HWND top = target ? ::GetAncestor(target, GA_ROOT) : nullptr; top; top = ::GetWindow(top, GW_OWNER))
        if (top == window)
            return true;
    return false;
}

// While a macro runs the window takes no keys (its shortcuts and typing wait), but Esc stops the
// macro and Alt+F4 closes the window, which stops the macro first. A modal box of the script (the
// window is disabled then) keeps its own Esc.
void RunKeys(TChildForm& window, MSG& msg, bool& handled)
{
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || !window.HandleAllocated())
        return;
    const HWND handle = window.Handle();
    if (!::IsWindowEnabled(handle) || !MessageOfWindow(msg.hwnd, handle))
        return;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        UserStopsWindowMacro(window);
        handled = true;
    } else if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) {
        ::PostMessageW(::GetAncestor(msg.hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        handled = true;
    }
}

} // namespace

bool ConfirmMacroRun(TMacroOrigin origin, const String& fileName, const String& text)
{
    if (origin != TMacroOrigin::HandOff)
        return true;
    const String subject = fileName.empty() ? TextPreview(text) : fileName;
    return ScriptMessageBox(Format(SConfirmHandedOverMacro, {subject}), MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDOK;
}

TScript* RunningMacro(const TChildForm& window)
{
    const auto it = RunningMacros().find(&window);
    return it == RunningMacros().end() ? nullptr : it->second;
}

void StopWindowMacro(TChildForm& window)
{
    if (TScript* runner = RunningMacro(window)) {
        runner->Stop();
        runner->ErrorCode = E_FAIL;
    }
}

void UserStopsWindowMacro(TChildForm& window)
{
    if (!RunningMacro(window))
        return;
    UserStops().insert(&window);
    StopWindowMacro(window);
}

TMacroRunResult RunWindowMacro(TChildForm& window, const TMacroRunRequest& request)
{
    TMacroRunResult result;
    TScript* previous = RunningMacro(window);
    if ((previous && request.NestLevel == 0) ||
        !ConfirmMacroRun(request.Origin, request.IsFile ? request.FileName : String(), request.Text))
        return result;
    result.Started = true;
    TScript* runner = window.Make<TScript>();
    runner->EditOnError = request.EditOnError;
    runner->ShowErrors = request.ShowError;
    runner->Origin = request.Origin;
    runner->NestLevel = request.NestLevel;
    RunningMacros()[&window] = runner;
    window.SetMacroRunning(true);
    struct Restore {
        TChildForm& Window;
        TScript* Previous;
        ~Restore()
        {
            if (Previous) {
                RunningMacros()[&Window] = Previous;
            } else {
                RunningMacros().erase(&Window);
                UserStops().erase(&Window);
            }
            Window.SetMacroRunning(Previous != nullptr);
        }
    } restore{window, previous};
    // The keys that reach a running macro; a nested run is reached through the outer run's.
    std::unique_ptr<TApplicationEvents> keys;
    if (!previous) {
        keys = std::make_unique<TApplicationEvents>(nullptr);
        keys->OnMessage = [&window](MSG& msg, bool& handled) { RunKeys(window, msg, handled); };
    }
    result.Succeeded = request.IsFile ? runner->ExecuteFile(request.FileName)
                                      : runner->ExecuteString(request.Text, request.EngineCode, request.FileName,
                                                              request.Async);
    result.HasError = runner->HasError;
    result.ErrorLine = runner->ErrorLine;
    result.ErrorPos = runner->ErrorPos;
    result.ErrorMessage = runner->ErrorMessage;
    result.ErrorFileName = runner->ErrorFileName;
    result.ErrorCode = runner->ErrorCode;
    result.Stopped = runner->Stopped();
    window.FreeComponent(runner);
    // The user who stopped the run learns that it has ended; the window's own stops (a close) say nothing.
    if (!previous && UserStops().count(&window))
        if (TStatusBar* bar = window.StatusBar(); bar && bar->Panels().Count() > 0)
            bar->Panels()[0].SetText(SMacroStopped);
    return result;
}
