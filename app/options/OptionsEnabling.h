// Which controls of the options dialog's pages are enabled, from the states of the controls they
// follow, and the three-state "all" box of the spelling places.
#pragma once

#include <array>
#include <cstdint>

struct TGeneralPageState {
    int WrapModeIndex = 0;
    bool DarkModeSupported = false;
    bool ShowLineNumbers = false;
    bool ShowRuler = false;
    bool URL = false;
    bool ColorPicker = false;
};
struct TGeneralPageEnabling {
    bool LineMargin = false;
    bool DarkMode = false;
    bool LineNumbersType = false;
    bool LineColumnView = false;
    bool RulerEnabled = false;
    bool Links = false;
    bool ColorPickerClick = false;
};
TGeneralPageEnabling GeneralPageEnabling(const TGeneralPageState& s) noexcept;

// The indent characters and the bullet indent follow the wrap indent.
inline bool IndentPageEnabling(bool wrapIndent) noexcept { return wrapIndent; }

struct TScrollPageEnabling {
    bool Markers = false;    // the four marker kinds
    bool Typewriter = false; // its position list, label and the fixed box
};
TScrollPageEnabling ScrollPageEnabling(bool showScrollBarMarkers, bool typewriterScroll) noexcept;

struct TTabPageEnabling {
    bool TabWidth = false;
    bool HighlightActiveTab = false;
    bool ActiveTabColor = false;
};
TTabPageEnabling TabPageEnabling(int tabAdjustIndex, bool visualStyles, bool highlightActiveTab) noexcept;

struct TWindowPageEnabling {
    bool RestoreWindowButton = false;
    bool AccentColors = false;
    bool SheetOfGlass = false;
};
// darkModeValue: the packed value of the selected app-theme entry, or -1 when none is selected.
TWindowPageEnabling WindowPageEnabling(bool restoreWindow, bool visualStyles, int32_t darkModeValue) noexcept;

struct TAutoSaveGroupEnabling {
    bool Interval = false;      // the interval and its label
    bool ToFolder = false;      // "save to the auto-save folder"
    bool RenameAndFolder = false; // the rename box and the folder edit
    bool FolderButton = false;  // the folder button and label, following the folder edit
};
TAutoSaveGroupEnabling AutoSaveGroupEnabling(bool enabled, bool toFolder) noexcept;

struct TBackupGroupEnabling {
    bool Rename = false;
    bool Folder = false; // the folder edit, its button and label
};
TBackupGroupEnabling BackupGroupEnabling(bool toFolder, bool toSameFolder) noexcept;

struct TWorkspaceGroupEnabling {
    bool KeepUndo = false;
    bool NoPromptExit = false;
};
TWorkspaceGroupEnabling WorkspaceGroupEnabling(bool enabled, bool keepUndo) noexcept;

struct TDirectWriteState {
    bool DWriteAvailable = false;
    bool ColorFontSupported = false;
    bool FallbackSupported = false;
    bool DWriteChecked = false;
    bool AutoDetect = false;
    int AntiAliasIndex = 0;
    int FallbackRows = 0;
    bool FallbackRowSelected = false;
};
struct TDirectWriteEnabling {
    bool DWriteEnabled = false;
    bool AutoDetect = false;
    bool AntiAlias = false;       // the list and its label
    bool RenderingValues = false; // the rendering mode, the three track bars, their labels and values
    bool ColorFont = false;
    bool LigaturesAndHalfWidth = false;
    bool FallbackList = false;    // dragging, its menu and the Add button
    bool FallbackDelete = false;
    bool FontFeatures = false;
};
TDirectWriteEnabling DirectWriteEnabling(const TDirectWriteState& s) noexcept;

// The "all" box over the eight spelling places.
enum class TMasterState : uint8_t { Unchecked, Checked, Grayed };
TMasterState SpellMasterState(const std::array<bool, 8>& places) noexcept;
