// The rules of the program-wide commands of the hidden main form, free of windows: the clipboard
// history, cascading and tiling the editor windows, saving all documents and the close-all family.
// The main form answers their questions with the real windows; tests with their own.
#pragma once

#include "app/shell/EditorIds.h"
#include "base/String.h"
#include "base/StringList.h"
#include "base/Types.h"

#include <cstdint>
#include <vector>

// Clipboard history: newest first, each entry's object its kind.
enum TClipboardKind : intptr_t { ckPlain = 0, ckLine = 1, ckBox = 2 };
constexpr int ClipboardHistorySize = 16;
// Puts text of a kind at the top of the history unless it is empty, longer than maxLength (when that
// is above 0) or the same text and kind as the newest entry; the oldest beyond 16 goes. True when
// the history changed.
bool AddToClipboardHistory(TStringList& history, const String& text, TClipboardKind kind, int maxLength);

// Cascading and tiling: window index of count, the work area, the DPI of the focused window.
enum class TArrangement : uint8_t { Cascade, TileHorz, TileVert };
TRect ArrangedBounds(TArrangement arrangement, int index, int count, const TRect& area, int dpi);
// The bounds widened by the window's invisible resize borders (the offsets of its visible frame from
// its window rectangle, as left, top, right and bottom), so that the visible frame covers bounds.
TRect WidenByFrame(const TRect& bounds, const TRect& frameMargins);

class ICloseAllHost {
public:
    virtual ~ICloseAllHost() = default;
    virtual std::vector<TWindowId> Windows() = 0;             // creation order
    virtual std::vector<TWindowId> WindowsByActivation() = 0; // least recently activated first
    virtual bool OnCurrentDesktop(TWindowId window) = 0;
    // False while a modal dialog of the window is up.
    virtual bool Enabled(TWindowId window) = 0;
    virtual std::vector<TDocumentId> Documents(TWindowId window) = 0; // tab order
    virtual bool Modified(TDocumentId document) = 0;
    virtual bool ReadOnly(TDocumentId document) = 0;
    // The document has text or a file name: closing it may lose something.
    virtual bool Worth(TDocumentId document) = 0;
    virtual bool Save(TDocumentId document) = 0;
    // Brings the document's window forward and asks its save question; false: the user refused.
    virtual bool AskToClose(TDocumentId document) = 0;
    virtual void RememberActiveTab(TWindowId window) = 0;
    // Hides the window and selects its remembered tab again.
    virtual void Hide(TWindowId window) = 0;
    virtual void SaveWorkspace() = 0;
    // Whether the workspace just saved stored the document's text.
    virtual bool StoredText(TDocumentId document) = 0;
    virtual void Close(TWindowId window) = 0;
};

struct TCloseAllOptions {
    bool Save = false;         // the save-and-close variants
    bool DesktopOnly = false;  // only the windows on the current virtual desktop
    bool CloseAllCommand = false; // FileCloseAllAction itself (the settings-replacement rules)
    bool WorkspaceEnabled = false, WorkspaceKeepUndo = false, WorkspaceNoPromptExit = false;
    bool TrayIcon = false;
};

// The flags the close-all rules read and set.
struct TCloseAllFlags {
    bool SettingsReplacePending = false;
    bool ClosingAll = false;
};

// Runs one of the close-all commands; false when it stopped (a dialog was up, a save failed, a
// question was refused) with nothing closed.
bool RunCloseAll(ICloseAllHost& host, const TCloseAllOptions& options, TCloseAllFlags& flags);
// Saves every modified, writable document of the enabled windows, most recently activated window
// first; false at the first save that fails.
bool RunSaveAll(ICloseAllHost& host);
