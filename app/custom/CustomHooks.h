// The customisation dialogs as the program's answer to the editor window's commands (the window lies
// below this folder) opens them, and the program-wide marker set as the windows reach it.
#pragma once

#include "app/window/MarkerCommands.h"
#include "app/window/ShortCutTexts.h"
#include "base/String.h"

class TNotePad;
class TPopupMenu;

// Called once by the program at start.
void InstallCustomHooks();

// The customisation dialogs of a window's commands (the program's answer to IWindowProgram passes them
// on): word completion in editor with the document's file name, and the context-menu customise dialog
// over the window's menu (true on OK). The key-map list is ShowKeyMapDialog (KeyMapForm.h).
void ExecuteWindowWordCompletion(TChildForm& window, TNotePad& editor, const String& fileName);
bool ExecuteWindowPopupMenuCustomize(TChildForm& window, TShortCutMap& keys, TPopupMenu& menu);

// The program-wide marker set (ProgramMarkers) as the editor windows reach it: the program's entry
// makes one and hands it to the windows (TWindowServices).
class TMarkerHost final : public IWindowMarkers {
public:
    int DefaultColor() override;
    bool AutoMarker() override;
    void SetAutoMarker(bool on) override;
    void ApplyMarkers(TChildForm& window) override;
    bool CustomizeDialog(TChildForm& window, int selected) override;
    void FillMarkersBar(TChildForm& window) override;
    bool RefreshAutoMarker(TEditorForm& document) override;
    void DocumentCreated(TEditorForm& document) override;
};
