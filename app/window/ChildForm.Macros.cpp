// TChildForm: the window's side of macro runs: its event macros, stopping its script, and a script's
// error shown over it.
#include "app/window/ChildForm.h"

#include "app/document/MainServices.h"
#include "app/window/ChildFormHost.h"
#include "app/window/MacroHooks.h"
#include "base/FileAccess.h"
#include "base/Format.h"

namespace {
constexpr char16_t SScriptErrorEdit[] = u"%s\r\n\r\n行:\t%d\r\n文字:\t%d\r\n\r\n編集しますか?\r\n\r\n%s";
constexpr char16_t SScriptError[] = u"%s\r\n\r\n行:\t%d\r\n文字:\t%d";
} // namespace

void ShowScriptError(TChildForm& window, const String& message, int line, int pos, const String& fileName, bool edit)
{
    if (!edit) {
        ScriptErrorBox(window, Format(SScriptError, {message, line, pos}), MB_OK | MB_ICONERROR);
        return;
    }
    if (ScriptErrorBox(window, Format(SScriptErrorEdit, {message, line, pos, fileName}), MB_YESNO | MB_ICONERROR) !=
        IDYES)
        return;
    if (Main && FileExistsSafe(fileName))
        Main->ProcessCommandLineArg(&window, fileName, feNone, line, pos);
}

void TChildForm::RunEventMacros(int32_t events, TEditorForm* eventEditor)
{
    IWindowMacros* macros = WindowServices().Macros;
    if (!macros)
        return;
    // The macros act on the document whose event this is, which need not be the active one (a
    // background tab saved by Save All, a document closing with others).
    TEventMacroDocument bound(eventEditor);
    macros->RunEventMacros(*this, events);
}

void TChildForm::StopScript()
{
    if (IWindowMacros* macros = WindowServices().Macros)
        macros->StopMacro(*this);
}
