// TChildForm: one top-level editor window. Its documents are the pages of its tab strip; around them
// the menu, the cool bar with the tool bars, the output bar and the status bar. Creation, first show,
// activation, the close query and destruction; the window's settings; the private messages.
#pragma once

#include "app/document/ChildFormServices.h"
#include "app/window/ActionStates.h"
#include "app/window/MacroRecorder.h"
#include "app/window/OptionsApply.h"
#include "app/window/ShortCutTexts.h"
#include "app/window/ViewRules.h"
#include "app/window/WindowGeometry.h"
#include "app/window/WindowSettings.h"
#include "ui/controls/ScaledForm.h"

#include <commctrl.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TAction;
class TActionList;
class TApplicationEvents;
class TCoolBand;
class TControl;
class TFont;
class TCoolBarEx;
class TDragDropSource;
class TFileWatcher;
class TFindForm;
class TFindReplaceForm;
class TReplaceForm;
enum class TStateTake : uint8_t;
class TNotePad;
class TImageListTabImages;
class TTabIcons;
class TMenuBar;
class TToolBarEx;
class TImageList;
class TMainMenu;
class TMemo;
class TMenuItem;
class TPageControl;
class TPageControlEx;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TSplitter;
class TStatusBar;
class TTabSheet;
class TTimer;
class TToolBar;
class TToolButton;
struct TActionDef;
struct TRecentMenuEntry;
class TMarkerToolButton;
struct TFileMenuEntry;
enum class TPopupItemCommand : uint8_t;

class TFindDialogs;
class TMarkerMenu;
class TOutputConsole;
class TWindowPopups;

class TChildForm : public TCustomScaledForm, public TChildFormServices {
public:
    // With an owner the whole window is built; without one only its actions (for the default keys).
    explicit TChildForm(TComponent* owner);
    ~TChildForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void WndProc(TMessage& message) override;

    // Components (owned by the window).
    TCoolBarEx* CoolBar = nullptr;
    TMenuBar* MenuBar = nullptr; // band 0: the menus File ... Help as buttons
    TToolBarEx* StandardBar = nullptr;
    TToolBarEx* MacrosBar = nullptr;
    TToolBarEx* MarkersBar = nullptr;
    TToolBarEx* PluginsBar = nullptr;
    TToolBarEx* ToolsBar = nullptr;
    std::array<TPaintBox*, 4> PaintBoxes{};  // zen margins PaintBox1 .. PaintBox4
    std::array<TSplitter*, 4> ZenSplitters{}; // Splitter1 .. Splitter4
    TStatusBar* StatusBarControl = nullptr;
    TPanel* Panel = nullptr;
    TPageControlEx* PageControlControl = nullptr;
    TSplitter* Splitter = nullptr;
    TMemo* Memo = nullptr;
    TMainMenu* MainMenu = nullptr;
    TActionList* ActionList = nullptr;
    TApplicationEvents* ApplicationEvents = nullptr;
    TPopupMenu* PopupMenuControl = nullptr; // the editor context menu
    TPopupMenu* WindowHorzPopupMenuControl = nullptr;
    TPopupMenu* WindowVertPopupMenuControl = nullptr;
    TPopupMenu* ChevronPopupMenu = nullptr;
    TImageList* SmallImageList = nullptr;
    TImageList* MediumImageList = nullptr;
    TImageList* LargeImageList = nullptr;
    TImageList* ExtraLargeImageList = nullptr;
    TTimer* HideStatusTextTimer = nullptr;
    TTimer* ChordModeTimer = nullptr;
    TTimer* ScriptCloseTimer = nullptr;
    TTimer* HideControlTimer = nullptr;
    TDragDropSource* DragDropSource = nullptr; // drags the active file out from the title icon

    // State of the life cycle.
    bool HasOwner = false;
    bool Initializing = true;
    bool ClosingByProgram = false;
    bool CtrlTabCycling = false;
    bool RepaintPending = false;
    bool AlwaysTop = false;
    bool FullScreen = false;
    bool ZenMode = false;
    String ChordText;
    uint16_t ChordShortCut = 0;
    TBounds SavedBounds;
    TWindowState SavedWindowState = TWindowState::wsNormal;
    TChildFormSettings Layout; // placement, bar sizes and zen margins (section "ChildForm")
    TBarSettings Bars;         // section "View"
    TMacroRecorder Recorder;

    // The action of that component name, or null.
    TAction* Action(StringView name) const;

    // Life cycle (bound to the form's events).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);
    void FormDestroy();
    void FormResize() override;
    void FormAfterMonitorDpiChanged(int oldDpi, int newDpi);
    // Closes without asking the documents (they were asked or moved already).
    void CloseByProgram();

    // Settings of the window (sections "ChildForm", "View", "Window").
    void ReadFormSettings();
    void ReadBarSettings();
    void WriteFormSettings();
    void WriteBarSettings();
    void WriteToolBarSettings();
    void WriteStatusBarSetting();
    void WriteAlwaysTopSetting();
    // The bands as the settings see them, in the cool bar's order; and back.
    std::vector<TBandSetting> BandSettings();
    void ApplyBandSettings(const std::vector<TBandSetting>& bands);
    void CoolBarChange();
    // The cool bar's band information before it applies a band, and a click on a band's chevron.
    void CoolBarBandInfo(REBARBANDINFOW& info);
    void CoolBarChevronClick(const NMREBARCHEVRON& chevron);

    // Applying options and the per-window routines it shares with show and DPI changes.
    void UpdateSystemFonts();
    // The tool bars take the main form's image lists of the chosen icon size.
    void UpdateToolBarImages();
    void UpdateColors();
    void UpdateTabImages();
    void UpdateStatusBarHeight();
    void UpdateLineNumbersIntervalAction();
    void ApplyTabOptions();
    // Shows the options dialog (not from a script) and applies the options to every window and
    // document; false when the dialog was cancelled.
    bool ExecuteOptions(bool fromScript);
    // Gives every editor control of every document the editor options again.
    static void UpdateEditors(bool rewrap);

    // The tab strip and moving documents.
    void ActivateEditor(TEditorForm* document);
    void MarkActiveEditorRecent();
    void MoveTabNext(TEditorForm* document);
    void MoveTabPrev(TEditorForm* document);
    void MoveEditorToNewWindow(TNewWindowLayout layout, TEditorForm* document);
    void MoveEditorToNextWindow(bool next, TEditorForm* document);
    // The move steps shared by the move commands and the drag-out: the document goes to target.
    void MoveEditorTo(TEditorForm* document, TChildForm* target);
    // A tab dragged out and dropped at a screen point: onto another editor window, or onto nothing
    // (a new window when this one has more pages).
    void DropTabAt(TPoint screenPoint, TChildForm* targetUnderCursor, bool nothingUnderCursor);
    // A tab dropped inside the strip at a strip point: the active tab takes the place of the tab there.
    void DropTabInStrip(TPoint stripPoint);
    int PageCount() const;
    TEditorForm* DocumentAt(int pageIndex) const;
    // The tab-strip point to the document's page index (-1: no tab there).
    int TabAt(TPoint stripPoint) const;

    // TChildFormServices.
    ::TForm* WindowForm() override { return this; }
    TPageControl* PageControl() override;
    TStatusBar* StatusBar() override { return StatusBarControl; }
    TPopupMenu* PopupMenu() override { return PopupMenuControl; }
    TPopupMenu* WindowHorzPopupMenu() override { return WindowHorzPopupMenuControl; }
    TPopupMenu* WindowVertPopupMenu() override { return WindowVertPopupMenuControl; }
    TAction* FindAction(StringView name) override { return Action(name); }
    void BeginUpdate() override;
    void EndUpdate() override;
    void PageControlChange() override;
    TEditorForm* GetActiveEditor() override;
    bool TabsShown() override;
    bool IsFadeShown() override { return FadeState == 0; }
    bool IsPaintBox4Visible() override;
    void SetPaintBox4Text(const String& text) override;
    void SetHideControlTimerInterval(uint32_t milliseconds) override;
    bool Recording() override { return Recorder.Recording(); }
    void RecordMacroLine(const String& line) override { Recorder.RecordMacroLine(line); }
    void RecordCommand(StringView actionName) override;
    bool ScriptRunning() override { return FMacroRunning; }
    void StopScript() override {}
    void RunEventMacros(int32_t, TEditorForm*) override {}
    void WatchFile(const String& fileName) override;
    // The watcher's report of a change to fileName (UI thread).
    void WatchedFileChanged(const String& fileName);
    std::vector<::TForm*> SearchDialogs() override;
    void Release() override { TForm::Release(); }

    // The status-bar double-click at client x.
    void StatusBarDblClick(int x);
    // The tab-icon index of a file's type in the window's image lists (-1: none).
    int TabImageIndex(const String& fileName);
    // The window's caption from its active document (empty without one).
    void UpdateWindowCaption();
    // Runs a command deferred by a context menu (VM_POPUPITEMCOMMAND).
    void PopupItemCommand(uintptr_t command);

    // Key dispatch and chords; the rooms make their menus when the keys are bound (ChildForm.Keys.cpp).
    // Set while a macro runs in this window (the macro engine sets it): every key is eaten.
    void SetMacroRunning(bool running) noexcept { FMacroRunning = running; }
    // The window's shortcut check before any of its controls sees a key; true: consumed.
    bool IsShortCut(const MSG& msg) override;
    // Runs before every action's own handler: commits an open inline composition for a command.
    void ActionListExecute(TAction& action, bool& handled);
    // A menu item's or control's hint in the status bar's simple panel; empty: the panels again.
    void ShowActionHint(const String& hint);
    void BindKeysAndMenus();
    // Chevron menus (ChildForm.Chevron.cpp): each builder empties the menu, then lists the buttons
    // its narrowed bar cannot show.
    void BuildMenuBarChevronMenu();
    void BuildStandardBarChevronMenu();
    void BuildMacrosBarChevronMenu();
    void BuildMarkersBarChevronMenu();
    void BuildPluginsBarChevronMenu();
    void BuildToolsBarChevronMenu();
    // Frees the entries under item; lent menus go back to their menus.
    void ClearChevronMenu(TMenuItem* item);
    // The marker entries' check marks from their buttons.
    void UpdateChevronMenu();
    // Menus lent to the chevron menu by the menu bar: a top-level item and its menu, and an entry
    // holding a drop-down's items and that drop-down's root.
    std::map<TMenuItem*, TMenuItem*> ChevronLentMenus;
    std::map<TMenuItem*, TMenuItem*> ChevronLentDropdowns;
    TMenuItem* AddChevronItem(TMenuItem* parent, TAction* action, const String& caption);
    void AddChevronSeparator();
    void FillChevronDropdown(TMenuItem* entry, TToolButton& button);
    void BuildButtonChevronMenu(TToolBar& bar, int limit);

    // The rooms of the window's state: the popup menus, the Markers bar's button menu, the output
    // bar's console and the find dialogs with the Search commands. Each binds its own items and actions.
    TWindowPopups& Popups() noexcept { return *FPopups; }
    TMarkerMenu& MarkerMenu() noexcept { return *FMarkerMenu; }
    TOutputConsole& OutputConsole() noexcept { return *FOutputConsole; }
    TFindDialogs& FindDialogs() noexcept { return *FFindDialogs; }

    // The tab menu (ChildForm.TabMenu.cpp): its items act on TabMenuDocument, whose tab was clicked.
    TPopupMenu* TabPopupMenu = nullptr;
    TEditorForm* TabMenuDocument = nullptr; // not owned
    void CreateTabPopupMenu();
    void PopupTabMenu(int pageIndex, TPoint screenPoint);
    void TabPopupMenuPopup();
    int PageIndexOf(TEditorForm* document) const;
    // Closes the tabs left and/or right of document's: the modified ones are asked first, and a
    // Cancel closes none.
    void CloseTabsAround(TEditorForm* document, bool left, bool right);
    void TabSave(TEditorForm* document);
    void TabClose(TEditorForm* document);
    void TabCloseOthers(TEditorForm* document);
    void TabCloseLeft(TEditorForm* document);
    void TabCloseRight(TEditorForm* document);
    void TabNewGroup(TEditorForm* document);
    void TabNewGroupHorz(TEditorForm* document);
    void TabNewGroupVert(TEditorForm* document);
    void TabMoveNextGroup(TEditorForm* document);
    void TabMovePrevGroup(TEditorForm* document);
    void TabOpenFromThisFolder(TEditorForm* document);
    void TabOpenInExplorer(TEditorForm* document);
    void TabCopyPath(TEditorForm* document);
    void TabOptions(TEditorForm* document);

    // File, reload, recent-file and conversion commands (ChildForm.FileCommands.cpp and neighbours).
    void BindFileCommands();
    // Sets the enabled state of the chosen actions from the action-state table for the document.
    void RefreshEnabledStates(TEditorForm& document, const std::function<bool(const TActionDef& row)>& chosen);
    // The File menu's refresh and its commands (ChildForm.FileCommands.cpp).
    void FileActionExecute();
    void FileNewActionExecute();
    void FileOpenActionExecute();
    void FileCloseOpenActionExecute();
    void FileInsertActionExecute();
    void FileSaveActionExecute();
    void FileSaveAsActionExecute();
    void FileSaveAllActionExecute();
    void FileAutoSaveActionExecute();
    void FileOpenInExplorerActionExecute();
    void FileCopyPathActionExecute();
    void FileSaveCloseActionExecute();
    void FileCloseActionExecute();
    // Closes the other tabs, those left of the active one (-1) or right of it (1).
    void CloseTabsBeside(int side);
    // The close-all family: every window (or those of the current desktop), saving first when asked.
    void CloseAllWindows(bool save);
    // The re-open commands and the line endings (ChildForm.Reload.cpp).
    void FileReloadActionExecute();
    void FileReloadAutoSelectActionExecute(const TAction& sender);
    void ReloadDocument();
    void FileLineEndingsActionExecute();
    void SetLineEndingCommand(int lineEnding, StringView actionName);
    // The recent, pinned and recently closed files (ChildForm.Recent.cpp).
    void RebuildRecentFileItems();
    void FileRecentClosedFileActionExecute();
    void FileOpenRecentClosedFileActionExecute();
    void OpenRecentFile(int index, int commandId);
    void RecentFileItemClick(TMenuItem& item);
    // Gives the File menu its Reload, Line ending and recently-closed submenus and the places of the
    // file entries, and the Edit menu its Convert submenu.
    void ArrangeFileMenus();
    void AddRecentItems(TMenuItem& menu, int& position, TMenuItem* more, const std::vector<TRecentMenuEntry>& entries);
    // The File menu's items the file entries go between (set when the menus are arranged).
    struct TFileMenuPlaces {
        TMenuItem* FileMenu = nullptr; // the File menu's items
        TMenuItem* FilePrintPreviewMenuItem = nullptr;
        TMenuItem* FileMoreMenuItem = nullptr;
        TMenuItem* FileRecentClosedFileMenuItem = nullptr;
        TMenuItem* FileMore2MenuItem = nullptr;
    };
    const TFileMenuPlaces& FileMenuPlaces() const noexcept { return FFileMenuPlaces; }
    // The Convert submenu (ChildForm.Convert.cpp).
    void EditConvertActionExecute();
    void EditBase64DecodeActionExecute();
    void EditBase64EncodeActionExecute();
    void BindConvertCommands();

    // Edit, move, selection and bookmark commands (ChildForm.EditCommands.cpp and neighbours).
    void UpdateActions(TEditorForm* document) override;
    // The state of the document, its window and the program that the action states follow.
    TDocumentActionState DocumentActionState(TEditorForm& document);
    void BindEditCommands();
    void BindMoveCommands();
    void BindBookmarkCommands();
    // The menu refreshes: they let pending messages run, then set their commands' states.
    void EditActionExecute();
    void EditMoveActionExecute();
    void EditBookmarksActionExecute();
    // The Edit commands with more to them than one editor operation.
    void EditUndoActionExecute();
    void EditRedoActionExecute();
    void EditDateTimeActionExecute();
    void EditCreateGuidActionExecute();
    void EditGoToLineActionExecute();
    void EditGoToFileActionExecute();
    void EditGoToChangedActionExecute();
    void EditNextChangedActionExecute();
    void EditPrevChangedActionExecute();
    void EditToggleImeActionExecute();
    void EditReadOnlyActionExecute();
    void EditInsertActionExecute();
    void EditToggleBookmarkActionExecute();
    void EditNextBookmarkActionExecute();
    void EditPrevBookmarkActionExecute();
    void EditClearBookmarkActionExecute();

    // View, font and window-mode commands, dynamic actions, zen margins (ChildForm.View*.cpp).
    void BindViewCommands();
    // The View menu and its submenus as they open: enabled and checked states, the mode items.
    void ViewActionExecute();
    void ViewModesActionExecute();
    void ViewMarksActionExecute();
    void ViewIndentActionExecute();
    void ViewModeSelectActionExecute();
    void ViewModeCustomizeActionExecute();
    // Shared by the three wrap actions: executed is the one that ran.
    void ViewWrapNoneActionExecute(TAction& executed);
    void ViewVerticalActionExecute();
    void ViewInvertColorActionExecute();
    void ViewStatusBarActionExecute();
    void ViewOutputBarActionExecute();
    void ViewFullScreenActionExecute();
    void ViewZenModeActionExecute();
    // After a program-wide change of the editors' look: each window's colours, then the mode-changed
    // event to plug-ins and event macros, windows in creation order.
    static void AnnounceModeChangedToAllWindows();

    // The Font submenu (ChildForm.Fonts.cpp).
    void BindFontCommands();
    void ViewFontActionExecute();
    // Shared by the sixteen recent-font actions: the sender's tag is its entry.
    void ViewFont1ActionExecute(TAction& sender);
    void ViewIncFontSizeActionExecute();
    void ViewDecFontSizeActionExecute();
    void ViewResetFontSizeActionExecute();
    void ViewSetDefaultFontSizeActionExecute();
    void ViewFontCustomizeActionExecute();

    // The frame effect (FrameEffect.cpp): 0 none, 1 and 2 Mica, 3 acrylic.
    uint8_t FrameEffect = 0;
    TGlassFrame GlassFrame; // as last handed to the compositor
    TTimer* UpdateMicaTimer = nullptr;
    void SetFrameEffect(uint8_t type);
    void UpdateFrameEffect();
    void PageControlResize();
    void UpdateMicaTimerTimer();

    // Dynamic actions (ChildForm.DynamicActions.cpp).
    void InitActions();
    void UpdateModeActions();
    void UpdateMacroActions();
    void UpdatePluginActions();
    void UpdateToolActions();
    void UpdateDictActions(const std::vector<String>& dictionaryNames);
    void UpdateSuggestActions(const std::vector<String>& words);
    void ModeActionExecute(TAction& sender);
    void PluginActionExecute(TAction& sender);
    void PluginActionUpdate(TAction& sender);
    void DictActionExecute(TAction& sender);
    void SuggestActionExecute(TAction& sender);
    // The item bars and the Standard bar's drop-down buttons (ChildForm.ItemBars.cpp).
    void BuildMacrosBar();
    void BuildPluginsBar();
    void BuildToolsBar();
    // When the window is shown: the drop-down buttons, the Plugins and Tools bars.
    void BuildToolBars();
    void SetToolBarDropDownMenus();
    // Standard-bar buttons whose action was freed (or that have no picture) go.
    void FreeUnusedToolButtons();
    // Context-menu items whose action was freed go.
    void FreeBuiltPopupItems();
    // Around showing or hiding a bar: the other visible bands keep their widths.
    void SaveCoolBandWidths();
    void RestoreCoolBandWidths();
    // The colour 0..7 of a new marker: defaultColor (1..8) less one, else the least used one.
    int GetNextMarkerColor(int defaultColor);
    // The View menu's mode submenu (null until the View menu is arranged).
    TMenuItem* ViewModesMenuItem() const noexcept { return FViewModesMenuItem; }

    // Window modes (ChildForm.Modes.cpp).
    TTimer* FullScreenTimer = nullptr;
    TTimer* ZenModeTimer = nullptr;
    TTimer* AnimationTimer = nullptr;
    void SetAlwaysTop(bool value);
    void SetFullScreen(bool value);
    void SetZenMode(bool value);
    void FullScreenTimerTimer();
    void ZenModeTimerTimer();
    void FormEventMinimized();
    void FormEventRestored();
    void FormEventRestoring();

    // Zen margins and the fade (ChildForm.Zen.cpp).
    uint8_t FadeState = 2; // 0 shown, 1 fading in, 2 hidden, 3 fading out
    float FadeLevel = 0.0f;
    TRect ZenCounterRect;
    TPoint LastMousePos;
    void LayoutZenMargins();
    // The window, its margins and their splitters in the document's background colour.
    void ApplyZenColors();
    void SetDecorationsShown(bool show);
    void SetFadeState(uint8_t state);
    void ZenSplitterCanResize(size_t splitter, int newSize, bool& accept);
    void ZenSplitterMoved(size_t splitter);
    void ZenSplitterPaint(size_t splitter);
    void PaintBox4Paint();
    void AnimationTimerTimer();
    void HideControlTimerTimer();
    // The mouse moved over the window while zen mode hides the tabs: the decorations come back.
    void TrackZenMouse();
    // Draws the counter now, as a fade step does.
    void RepaintCounterForTest() { RepaintCounter(); }
    // WM_ERASEBKGND while the tabs are hidden: only the bands around the document; false otherwise.
    bool ZenEraseBackground(HDC dc);

protected:
    void CreateParams(TCreateParams& params) override;
    // In zen mode the top and bottom splitters and the bottom margin span only the width between
    // the side margins (ChildForm.Zen.cpp).
    void AlignControls(TControl* control, TRect& rect) override;
    void Paint() override;

private:
    void CreateComponents();
    void CreateMenus();
    void CreateToolBars();
    // Whether each of the six bands shows, in design order, as the bar settings have it.
    std::array<bool, 6> DesignBandsShown() const noexcept;
    void CreateStatusBar();
    void BindActions();
    void HookPageControl();
    void PageControlMessage(TMessage& message, const std::function<void(TMessage&)>& inherited);
    void NotifyPlugins(uint32_t event, intptr_t param);
    void PostEventMacros(uint32_t event, intptr_t param);
    // Window modes and zen margins.
    TRect MonitorBounds();
    void SetBoundsTo(const TRect& r);
    void HideChrome();
    void ShowChrome();
    void SaveNormalPlacement();
    void RestoreNormalPlacement();
    void CoverMonitor();
    TControl* ChromeReferenceControl();
    bool CursorInDocumentArea(POINT cursor);
    bool CursorAtTopEdge(POINT cursor);
    void HideTabsForZen();
    void ShowTabsAfterZen();
    void HideZenMargins();
    void FocusActiveDocument();
    void EnsureModeTimers();
    void ModeWindowMessage(TMessage& message, const std::function<void(TMessage&)>& inherited);
    TColor ZenBaseColor();
    struct TZenAxis ZenAxisOf(size_t splitter);
    void RepaintCounter();
    void BindZenMargins();
    TFont* EditorFont();
    // The editor font to every editor (with the DirectWrite switch again when asked), then the
    // windows' colours and the mode-changed event.
    void ApplyEditorFont(bool reevaluateDWrite);
    void ShowFontSizeStatus();
    void StepFontSize(bool larger);
    void MoveTab(TEditorForm* document, bool next);
    // A tab dropped on the strip or one of its close buttons (strip point), and the end of a tab drag.
    void PageControlDragDrop(TDragObject& source, TPoint stripPoint);
    void PageControlEndDrag();
    bool WMSysCommand(TMessage& message);
    TChildForm* NewWindow();
    // The program settings, the one way the window and its rooms reach them: through the host, which
    // tests replace; null without one.
    static TProgramSettings* Settings();
    // Open from this folder and Explorer for the tab menu and the file-entry menu.
    void OpenFromFolderOf(const String& path);
    void ShowInExplorer(const String& path);

    friend class TFindDialogs;
    friend class TMarkerMenu;
    friend class TOutputConsole;
    friend class TWindowPopups;
    std::unique_ptr<TWindowPopups> FPopups;
    std::unique_ptr<TMarkerMenu> FMarkerMenu;
    std::unique_ptr<TOutputConsole> FOutputConsole;
    std::unique_ptr<TFindDialogs> FFindDialogs;
    TFileMenuPlaces FFileMenuPlaces;
    TMenuItem* FViewModesMenuItem = nullptr;
    bool FMacroRunning = false;

    std::vector<TCoolBand*> FDesignBands; // the six bands in design order: their identifiers
    std::map<const TCoolBand*, int> FRememberedWidths; // set from the settings and when the user resizes
    TEditorForm* FLastActiveDocument = nullptr; // not owned
    String FPaintBox4Text;
    TPopupMenu* FModesPopup = nullptr; // the mode popup when no other part made one
    std::map<const TCoolBand*, int> FSavedBandWidths;
    bool FAligningZen = false;
    bool FApplyingBands = false;
    bool FDestroying = false;
    bool FIdleOff = false;
    std::unique_ptr<TFileWatcher> FFileWatcher;
    std::vector<std::unique_ptr<TImageListTabImages>> FTabImages; // views of the four image lists
    std::unique_ptr<TTabIcons> FTabIcons;
};

// The options dialog (another part of the program sets it): edits the program settings and the key
// map; false on Cancel. Unset, the options are applied as they are.
extern std::function<bool(TChildForm& window, TShortCutMap& keys)> ExecuteOptionsDialog;
// The six values a script takes before it reloads the option block and applies it (FromScript).
extern TOptionsSnapshot ScriptOptionsSnapshot;

// The number of close commands being handled at once by the windows (SC_CLOSE grouping).
extern int CloseCommandCount;
// The first window of the run was shown (it takes the program's start show command).
extern bool FirstWindowShown;
// The last known state of plug-in bands, applied to windows shown later.
extern std::vector<TToolBarInfo> SavedPluginBands;
