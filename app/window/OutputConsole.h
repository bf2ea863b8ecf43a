// TOutputConsole: the output bar as a console. Its context menu, and the user's input in it: text
// pasted or typed after the last output goes to the console runner a line at a time; the rest waits
// for its line end. A file reference on a line of output opens that file.
#pragma once

#include "base/String.h"
#include "framework/GdiHandle.h"

#include <cstdint>
#include <functional>
#include <utility>

class TChildFormServices;
class TEditorForm;
class TPopupMenu;
struct TChildFormSettings;
struct TMessage;
struct TWindowParts;

class TOutputConsole {
public:
    // The output bar, its splitter and the panel holding them are the window's parts; the bar's height
    // is kept in the layout settings. frameEffectType reads the frame effect in force, which the
    // window makes after this room.
    TOutputConsole(const TWindowParts& parts, TChildFormServices& services, TChildFormSettings& layout,
                   std::function<uint8_t()> frameEffectType)
        : FParts(parts), FServices(services), FLayout(layout), FFrameEffectType(std::move(frameEffectType))
    {
    }
    TOutputConsole(const TOutputConsole&) = delete;
    TOutputConsole& operator=(const TOutputConsole&) = delete;

    // Makes the output bar's context menu and hangs it on the bar; takes the bar's window procedure
    // (typing, clicks, colours) and the splitter's moves.
    void CreatePopupMenu();

    // Shows the bar when hidden, with the keyboard focus when focus is on (a shown bar keeps things as
    // they are); hides it when shown, the focus going back to the focused editor; empties it with its
    // console state (the pending line's length stays).
    void ShowOutputBar(bool focus);
    void HideOutputBar();
    void ClearOutputBar();
    // A console run starts: no unterminated line, output from the start, no input pending.
    void ResetConsoleState();
    // Output of the console process: newText (complete lines) and partialLine (its unterminated last
    // line) replace the bar's tail - the previous partial line and the pending pasted input - and the
    // pasted input follows them again.
    void ShowOutput(const String& newText, const String& partialLine);
    // A key typed into the bar (a character; 0 after the call swallows it).
    void MemoKeyPress(char16_t& key);
    TPopupMenu* PopupMenu() const noexcept { return FViewOutputBarPopupMenu; }

    // Paste: each completed line goes to OnConsoleInput; the rest stays as input.
    void OutputBarPaste();
    // Go to file: opens the file the clicked line names (OutputClickPos).
    void ViewOutputBarGoToFilePopupMenuItemClick();

    // The input not yet sent: where it starts in the bar's text (UTF-16 units; -1: none) and its text.
    int32_t InputStart() const noexcept { return FInputStart; }
    void SetInputStart(int32_t start) noexcept { FInputStart = start; }
    const String& InputText() const noexcept { return FInputText; }
    // Lowest position output may replace, the length of the process's unterminated last line at the
    // bar's end, and the height the bar gets when shown (follows the splitter).
    int32_t OutputStart() const noexcept { return FOutputStart; }
    int32_t OutputPendingLength() const noexcept { return FOutputPendingLength; }
    // Where the bar was last clicked (UTF-16 offset into its text).
    void SetOutputClickPos(int32_t position) noexcept { FOutputClickPos = position; }

    // Set by the console runner and the file opener: whether the console process this window started
    // is running, where its input lines go (each with its line end; only while it runs) and where
    // found files go.
    std::function<bool()> ConsoleRunning;
    std::function<void(const String& line)> OnConsoleInput;
    std::function<void(TEditorForm* document, const String& fileName, int32_t line, int32_t column)> OnOpenFoundFile;

private:
    bool ProcessRunning() const { return ConsoleRunning && ConsoleRunning() && OnConsoleInput; }
    void MemoWindowProc(TMessage& message, const std::function<void(TMessage&)>& inherited);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    TChildFormSettings& FLayout;
    std::function<uint8_t()> FFrameEffectType;
    TBrushHandle FFrameBrush; // the window's colour behind the bar while a frame effect is on
    uint32_t FFrameBrushColor = 0;
    TPopupMenu* FViewOutputBarPopupMenu = nullptr; // owned by the window
    int32_t FOutputClickPos = 0;
    int32_t FOutputStart = 0;
    int32_t FInputStart = -1;
    int32_t FOutputPendingLength = 0;
    String FInputText;
};
