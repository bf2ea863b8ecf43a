// Which of an editor window's actions are enabled and checked for the state of its active document:
// a pure function of a small state record, applied to the window's actions by the document form.
#pragma once

#include <cstdint>
#include <vector>

enum class TSplitKind : uint8_t { None, Horizontal /* panes one above the other */, Vertical /* side by side */ };

struct TDocumentActionState {
    // The document and its editor.
    bool ReadOnly = false;
    bool Modified = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool Selection = false;     // the selection is not empty
    bool BoxSelection = false;  // the selection is a box
    bool MultiCursor = false;   // the editor has several cursors
    bool TextEmpty = true;
    bool ImeOpen = false;
    bool Vertical = false;      // the editor writes vertically
    int32_t EditorWrapMode = 0; // the editor's own wrap mode (0 none, 1 by characters, 2 by window)
    bool Named = false;         // the document has a file name
    TSplitKind Split = TSplitKind::None;
    int32_t FontHeight = -16;   // the editor font's height (negative: character height in pixels)
    bool TabVisible = true;     // the document's tab sheet is the visible one

    // The window.
    bool MacroRunning = false;
    bool Recording = false;
    bool FullScreen = false;
    bool ZenMode = false;
    bool ToolRunning = false;   // an external tool started from the window still runs
    bool MainPaneFocused = true;
    int32_t PageCount = 1;      // documents on the window's tab strip
    int32_t ChildFormCount = 1; // editor windows of the program

    // Program-wide values and options.
    int32_t MaxRecentFile = 0;
    int32_t RecentClosedFileCount = 0;
    int32_t ClipbrdCount = 0;
    bool HasMacroFileName = false;
    bool HasQuickMacro = false;
    bool HunspellAvailable = false;
    bool TidyAvailable = false;
    bool SqlFmtAvailable = false;
    bool SpellEnabled = false;
    bool TabsEnabled = true;
    int32_t WrapModeOption = 0; // the option WrapMode, not the editor's

    // Editor options.
    bool MultiSelectEnabled = true;
    bool InvertColor = false;
    bool ShowLineNumbers = false;
    int32_t LineNumbersType = 0;
    bool LineColumnView = false;
    bool ShowRuler = false;
    bool ShowCRLF = false;
    bool ShowWrap = false;
    bool ShowEOF = false;
    bool ShowTabs = false;
    bool ShowSBSpaces = false;
    bool ShowDBSpaces = false;
    bool CRLFDifferent = false;
    bool ShowLineNumbersLine = false;
    bool ShowWrapLine = false;
    bool ShowIndentGuides = false;
    bool ShowCaretLine = false;
    bool ShowChanged = false;
    bool AutoIndent = false;
    bool WrapIndent = false;
    bool TypewriterScroll = false;
    bool ShowScrollBarMarkers = false;
};

// One state to set: the action's index in BuiltInActions() and the value.
struct TActionStateSetting {
    int32_t Index;
    bool Value;
    friend bool operator==(const TActionStateSetting&, const TActionStateSetting&) = default;
};

struct TActionStateUpdate {
    std::vector<TActionStateSetting> Enabled; // set first, in this order
    std::vector<TActionStateSetting> Checked; // then these
};

// The enabled and checked states of the built-in actions for a document state. Actions it does not
// name keep their state: the caret commands, the list placeholders, the settings-management holder,
// the scroll-bar popup actions and the dynamic actions. While a macro runs, only the visible document sets the states: for another one the
// update is empty.
TActionStateUpdate ComputeActionStates(const TDocumentActionState& state);
