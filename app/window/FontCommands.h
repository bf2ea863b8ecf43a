// The View > Font submenu of an editor window. The editor font is part of the shared editor options,
// so every font command changes every editor of every window.
#pragma once

#include "app/window/WindowDoors.h"

class TAction;
class TChildFormServices;
struct TWindowParts;
class TFont;

class TFontCommands {
public:
    TFontCommands(const TWindowParts& parts, TChildFormServices& services, IFontCommandsDoor& door)
        : FParts(parts), FServices(services), FDoor(door)
    {
    }
    TFontCommands(const TFontCommands&) = delete;
    TFontCommands& operator=(const TFontCommands&) = delete;

    void Bind();
    void ViewFontActionExecute();
    // Shared by the sixteen recent-font actions: the sender's tag is its entry.
    void ViewFont1ActionExecute(TAction& sender);
    void ViewIncFontSizeActionExecute();
    void ViewDecFontSizeActionExecute();
    void ViewResetFontSizeActionExecute();
    void ViewSetDefaultFontSizeActionExecute();
    void ViewFontCustomizeActionExecute();

private:
    TFont* EditorFont();
    // The editor font to every editor (with the DirectWrite switch again when asked), then the
    // windows' colours and the mode-changed event.
    void ApplyEditorFont(bool reevaluateDWrite);
    void ShowFontSizeStatus();
    void StepFontSize(bool larger);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IFontCommandsDoor& FDoor;
};
