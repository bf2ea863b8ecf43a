// The Macros commands of an editor window and its macro runs: the macro list's actions, the run
// dialog's macro, quick macros, event macros, the command line's macro file, the current macro.
#pragma once

#include "app/window/MacroHooks.h"
#include "base/String.h"
#include "framework/ComObj.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class TAction;
class TChildForm;
class TMacroItems;
class TSharedImageLists;

// What the commands ask of the user and the system; tests replace them.
struct TMacroCommandUi {
    std::function<int(TChildForm& window, const String& text, UINT flags)> MessageBox;
    std::function<String()> ClipboardText;
    // The macro open (save false) or save dialog: fileName in and out, filterIndex 1-based in and out,
    // folder the start folder; true on OK.
    std::function<bool(TChildForm& window, bool save, String& fileName, int& filterIndex, const String& folder)>
        FileDialog;
    // The macro list dialog on a working list: true on OK (the list and the files to open are then
    // the dialog's).
    std::function<bool(TChildForm& window, TMacroItems& macros, std::vector<String>& files, int index)> CustomizeDialog;
    // The run dialog of the window.
    std::function<void(TChildForm& window)> ShowRunDialog;
};
TMacroCommandUi& MacroCommandUi();

// The folder of the last macro file chosen or saved (with its final separator): where the macro file
// dialogs start when no macro file is current.
String& LastMacroDir();

// While set, a find of the running macro that finds nothing ends the macro (the run dialog's flag).
bool& FindStopMacro();

// A macro action of the window: its file becomes the current macro and runs.
void MacroActionExecute(TChildForm& window, TAction& sender);
// The run dialog's macro (MacroText with MacroFlags and MacroRepeat).
void RunMacroText(TChildForm& window);
// Macro text with the dialog's flags; an empty text runs nothing.
void RunQuickMacro(TChildForm& window, const String& text, uint8_t engineCode);
// The command line's macro file: a file not in the macro list asks first and is then added.
void RunMacroFile(TChildForm& window, const String& fileName);
// The event macros whose mask shares a bit with events, in list order.
void RunEventMacros(TChildForm& window, int32_t events);
// Makes a file the current macro and adds it to the macro list when it is not there (with its picture;
// the window keeps its Standard bar's layout).
void SetMacroFile(TChildForm& window, const String& fileName);
// Runs the macro list dialog and applies the result to every window: the macros' pictures anew, the
// event mask, the actions and bars; the window keeps its Standard bar's layout.
void EditMacroList(TChildForm& window, std::vector<String>& files, int index);
// A macro file dropped on the Macros bar (of window, when given) joins the list in front of the macro
// of the file before (empty: at the end); false, the list unchanged, for a file already listed or an
// unknown before.
bool InsertDroppedMacro(const String& fileName, const String& before, TChildForm* window = nullptr);
// The window's "Scripting.Dictionary", made on first use and kept for the window's life: macros of one
// window share it (the script object's Tag), other windows have their own. A new reference to it.
TDispatch GetWindowDictionary(TChildForm& window);

// The macros' pictures loaded anew for the pictures' set now in use (dark or light); every window's
// macro actions and Macros bar follow.
void ReloadMacroIcons(TSharedImageLists& images);

// The Macros menu brought up to date (the menu bar's Macros menu, when it opens).
void RefreshMacrosMenu(TChildForm& window);

// The macro list and the Macros commands as the editor windows reach them: the program's entry makes
// one and hands it to the windows (TWindowServices).
class TMacroHost final : public IWindowMacros {
public:
    std::vector<TMacroActionItem> Items() override;
    void BindCommands(TChildForm& window) override;
    void ExecuteMacroAction(TChildForm& window, TAction& action) override;
    void RunEventMacros(TChildForm& window, int32_t events) override;
    void RunMacroText(TChildForm& window, const String& text, bool handedOver) override;
    bool InsertDroppedMacro(TChildForm& window, const String& fileName, const String& before) override;
    void StopMacro(TChildForm& window) override;
    void RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver) override;
};

// Runs a macro file of the command line in the window: the program's own asks as the Macros commands
// do for a file outside the list; one handed over by another process goes to the runner, which asks.
void RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver);
