// TOutputConsole: the output bar as a console. Its context menu, and the user's input in it: text
// pasted or typed after the last output goes to the console runner a line at a time; the rest waits
// for its line end. A file reference on a line of output opens that file.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>

class TChildForm;
class TEditorForm;
class TPopupMenu;

class TOutputConsole {
public:
    explicit TOutputConsole(TChildForm& window) : FWindow(window) {}
    TOutputConsole(const TOutputConsole&) = delete;
    TOutputConsole& operator=(const TOutputConsole&) = delete;

    // Makes the output bar's context menu and hangs it on the bar.
    void CreatePopupMenu();
    TPopupMenu* PopupMenu() const noexcept { return FViewOutputBarPopupMenu; }

    // Paste: each completed line goes to OnConsoleInput; the rest stays as input.
    void OutputBarPaste();
    // Go to file: opens the file the clicked line names (OutputClickPos).
    void ViewOutputBarGoToFilePopupMenuItemClick();

    // The input not yet sent: where it starts in the bar's text (UTF-16 units; -1: none) and its text.
    int32_t InputStart() const noexcept { return FInputStart; }
    void SetInputStart(int32_t start) noexcept { FInputStart = start; }
    const String& InputText() const noexcept { return FInputText; }
    // Where the bar was last clicked (UTF-16 offset into its text).
    void SetOutputClickPos(int32_t position) noexcept { FOutputClickPos = position; }

    // Set by the console runner and the file opener: where input lines and found files go.
    std::function<void(const String& line)> OnConsoleInput;
    std::function<void(TEditorForm* document, const String& fileName, int32_t line, int32_t column)> OnOpenFoundFile;

private:
    TChildForm& FWindow;
    TPopupMenu* FViewOutputBarPopupMenu = nullptr; // owned by the window
    int32_t FOutputClickPos = 0;
    int32_t FOutputStart = 0;
    int32_t FInputStart = -1;
    int32_t FOutputPendingLength = 0;
    String FInputText;
};
