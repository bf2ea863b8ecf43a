// TPrintCall: what the window that asks for a print hands to the print dialog, its printer and its
// preview with that one call, so nothing of one print stays behind for the next.
#pragma once

#include "base/String.h"

#include <functional>

class TForm;
class TNotePadMode;
class TSharedImageLists;

// What the editor window that owns the print dialog lends the preview's tool bar.
struct TPreviewBarSource {
    int ToolBarSize = 0;
    bool FixedSize = false;
    TSharedImageLists* Images = nullptr; // the program's tool-bar pictures; not owned
};

struct TPrintCall {
    // The program option RestoreWindow: the preview takes its saved placement and maximized state.
    bool RestoreWindow = false;
    // Asked for the editor window (the print dialog's owner) whose tool-bar size and pictures the
    // preview follows; false when the window is not an editor window. Unset: small, with captions.
    std::function<bool(::TForm& window, TPreviewBarSource& source)> WindowBars;
    // Gives the printer's copy the highlighting mode of that name from the program's mode list;
    // unset, the copy keeps plain text.
    std::function<void(const String& name, TNotePadMode& mode)> LoadMode;
};
