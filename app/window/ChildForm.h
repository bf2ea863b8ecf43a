// TChildForm: one top-level editor window. Its documents are the pages of its tab strip; around them
// the menu, the cool bar with the tool bars, the output bar and the status bar. Creation, first show,
// activation, the close query and destruction; the window's settings; the private messages.
#pragma once

#include "app/document/ChildFormServices.h"
#include "app/shell/PopupListEx.h"
#include "app/window/ActionStates.h"
#include "app/window/MacroRecorder.h"
#include "app/options/OptionsStart.h"
#include "app/window/OptionsApply.h"
#include "app/window/ShortCutTexts.h"
#include "app/window/ViewRules.h"
#include "app/window/WindowGeometry.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowSettings.h"
#include "ui/controls/ScaledForm.h"

#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TAction;
class TActionList;
class TApplicationEvents;
class TCoolBand;
class TControl;
class TCoolBarEx;
class TDragDropSource;
class TFileWatcher;
class TTextFreeWait;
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
class TPanel;
class TPopupMenu;
class TSplitter;
class TStatusBar;
class TTimer;
class TToolButton;

class IWindowRoomDoors;
struct TWindowRooms;
class TChevronMenus;
class TCoolBandWidths;
class TEditCommands;
class TFileCommands;
class TFontCommands;
class TSpellCommands;
class TFindDialogs;
class TFrameEffect;
class TItemActions;
class TMarkerMenu;
class TOutputConsole;
class TToolRuns;
class TWindowDrops;
class TMarkerCommands;
class TTabMenu;
class TViewCommands;
class TWindowCommands;
class TWindowModes;
class TWindowPopups;
class TZenMode;

// The window holds its parts (WindowParts.h) as a private base: its own code names them by their
// design names, and it hands them to its rooms.
class TChildForm : public TCustomScaledForm,
                   public TChildFormServices,
                   public IMenuItemPopupHost,
                   private TWindowParts {
public:
    // With an owner the whole window is built; without one only its actions (for the default keys).
    explicit TChildForm(TComponent* owner);
    ~TChildForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void WndProc(TMessage& message) override;

    // The window's parts (owned by the window), for its rooms and for tests.
    TCoolBarEx* CoolBarControl() const noexcept { return CoolBar; }
    TMenuBar* MenuBarControl() const noexcept { return MenuBar; }
    using TWindowParts::ToolBar;
    TPageControlEx* PageControlEx() const noexcept { return PageControlControl; }
    TPanel* ClientPanel() const noexcept { return Panel; } // holds the tab strip and the output bar
    TMemo* OutputBar() const noexcept { return Memo; }
    TSplitter* OutputSplitter() const noexcept { return Splitter; }
    TActionList* Actions() const noexcept { return ActionList; }

    // Its rooms (WindowRooms.h): each binds its own actions and items and reaches the window only
    // through the parts, the services and the narrow door it is made with (WindowDoors.h). Made with the components
    // or when the actions are bound: a window without owner has none but the first seven.
    TFileCommands& FileCommands() const;
    TWindowPopups& Popups() const;
    TMarkerMenu& MarkerMenu() const;
    TOutputConsole& OutputConsole() const;
    TWindowDrops& Drops() const;
    TFindDialogs& FindDialogs() const;
    TCoolBandWidths& BandWidths() const;
    TZenMode& ZenMode() const;
    TWindowModes& WindowModes() const;
    TFrameEffect& FrameEffect() const;
    TChevronMenus& ChevronMenus() const;
    TTabMenu& TabMenu() const;
    TEditCommands& EditCommands() const;
    TViewCommands& ViewCommands() const;
    TFontCommands& FontCommands() const;
    TSpellCommands& SpellCommands() const;
    TWindowCommands& WindowCommands() const; // the Window and Help commands
    TMarkerCommands& MarkerCommands() const; // View > Markers
    TToolRuns& ToolRuns() const;
    TItemActions& ItemActions() const; // the dynamic actions and the submenus made from them

    // Until the window has first shown.
    bool IsInitializing() const noexcept { return Initializing; }
    // Ctrl+Tab is cycling through the documents: the activation order waits for Ctrl's release.
    void SetCtrlTabCycling(bool cycling) noexcept { CtrlTabCycling = cycling; }
    TChildFormSettings& LayoutSettings() noexcept { return Layout; } // section "ChildForm"
    TBarSettings& BarSettings() noexcept { return Bars; }            // section "View"
    TMacroRecorder& MacroRecorder() noexcept { return Recorder; }

    // The action of that component name, or null.
    using TWindowParts::Action;

    // Life cycle (bound to the form's events).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);
    void FormDestroy();
    void FormResize() override;
    void StatusMessageShown(const String& text) override;
    void FormAfterMonitorDpiChanged(int oldDpi, int newDpi);
    // Closes without asking the documents (they were asked or moved already).
    void CloseByProgram();
    // Whether the program ends when this window goes: it is the last one and no tray icon keeps the
    // program running (or an exit or a settings replacement was asked for).
    bool EndsProgram() const;

    // Settings of the window (sections "ChildForm", "View", "Window").
    void ReadFormSettings();
    void ReadBarSettings();
    // The window's normal position and maximised state as they are now, into Layout.
    void TakePlacement();
    void WriteFormSettings();
    void WriteBarSettings();
    void WriteToolBarSettings();
    void WriteStatusBarSetting();
    void WriteAlwaysTopSetting();
    // The bands as the settings see them, in the cool bar's order; and back.
    std::vector<TBandSetting> BandSettings();
    void ApplyBandSettings(const std::vector<TBandSetting>& bands);
    void CoolBarChange();
    // Shows or hides the tool bar of a design band (1 Standard, 2 Macros, 3 Markers, 4 Plugins,
    // 5 Tools) and keeps the other bands' widths.
    void SetToolBarShown(size_t designBand, bool shown);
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
    // Shows the options dialog, opened where start says, and applies the options to every window and
    // document; false when the dialog was cancelled. A script that reloaded the option block has it
    // applied without the dialog: scriptBefore holds the options as they were before the reload.
    bool ExecuteOptions(const TOptionsStart& start = {}, const TOptionsSnapshot* scriptBefore = nullptr);
    // Gives every editor control of every document the editor options again.
    static void UpdateEditors(bool rewrap);

    // The tab strip and moving documents.
    void ActivateEditor(TEditorForm* document);
    // A document just opened in this window while many open at once (a repaint batch) and the window
    // already on screen: its page is not shown, laid out or focused now; the last one asked for comes
    // forward when the batch ends (TakeDeferredActivation). An explicit ActivateEditor cancels it.
    // True when deferred; false when the caller is to activate it at once.
    bool DeferActivation(TEditorForm* document, bool bringForward);
    bool OpensInBackground() override;
    bool ActivationDeferred() const noexcept { return FDeferredActivation != nullptr; }
    // The document whose activation waits (still one of this window's), and whether its window was to
    // come forward; clears it.
    TEditorForm* TakeDeferredActivation(bool& bringForward);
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
    using TWindowParts::DocumentAt;
    using TWindowParts::PageCount;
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
    TTabCaption TabCaption(TEditorForm* document) override;
    bool IsFadeShown() override;
    bool IsPaintBox4Visible() override;
    void SetPaintBox4Text(const String& text) override;
    void SetHideControlTimerInterval(uint32_t milliseconds) override;
    bool Recording() override { return Recorder.Recording(); }
    void RecordMacroLine(const String& line) override { Recorder.RecordMacroLine(line); }
    void RecordCommand(StringView actionName) override;
    bool ScriptRunning() override { return FMacroRunning; }
    void StopScript() override;
    void RunEventMacros(int32_t events, TEditorForm* eventEditor) override;
    void WatchFile(const String& fileName) override;
    // The watcher's report of a change to fileName (UI thread).
    void WatchedFileChanged(const String& fileName);
    std::vector<::TForm*> SearchDialogs() override;
    void Release() override { TForm::Release(); }

    // The status-bar double-click at client x.
    void StatusBarDblClick(int x);
    // A right click on one of the window's menu entries while its menu is open: the entry's own menu
    // (an action, a recent or pinned file, a marker) over it.
    void ShowMenuItemPopup(TMenuItem& item) override;
    // The tab-icon index of a file's type in the window's image lists (-1: none).
    int TabImageIndex(const String& fileName);
    // The window's caption from its active document (empty without one).
    void UpdateWindowCaption();
    // Runs a command deferred by a context menu (VM_POPUPITEMCOMMAND).
    void PopupItemCommand(uintptr_t command);

    // Key dispatch and chords; the rooms make their menus when the keys are bound (ChildForm.Keys.cpp).
    // Set while a macro runs in this window (the macro engine sets it): every key is eaten, and of the
    // mouse's clicks only those that stop the macro reach the window. A run that lasts beyond a moment
    // shows in the caption until it ends.
    void SetMacroRunning(bool running);
    // The caption says that a macro runs.
    bool MacroRunShown() const noexcept { return FMacroRunShown; }
    // The window's shortcut check before any of its controls sees a key; true: consumed.
    bool IsShortCut(const MSG& msg) override;
    // Whether the plug-ins are asked about a message of the window's (not for the keys of the file and
    // pane commands).
    bool PluginPreTranslateWanted(const MSG& msg) const;
    // Runs before every action's own handler: commits an open inline composition for a command.
    void ActionListExecute(TAction& action, bool& handled);
    // With "ImeTrueInline" on, the active pane's open inline composition is committed.
    void CompleteInlineComposition();
    // A menu item's or control's hint in the status bar's simple panel; empty: the panels again.
    void ShowActionHint(const String& hint);
    void BindKeysAndMenus();
    // The chevron menu's marker entries' check marks from their buttons (ChevronMenus.cpp).
    void UpdateChevronMenu();

    // Makes the tab menu (TabMenu.cpp) among the popup menus.
    void CreateTabPopupMenu();

    // The action states stay with the window, which every command family refreshes
    // (ChildForm.ActionUpdate.cpp).
    void UpdateActions(TEditorForm* document) override;
    // The state of the document, its window and the program that the action states follow.
    TDocumentActionState DocumentActionState(TEditorForm& document);
    // After a program-wide change of the editors' look: each window's colours, then the mode-changed
    // event to plug-ins and event macros, windows in creation order.
    static void AnnounceModeChangedToAllWindows();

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
    // The colour 0..7 of a new marker: defaultColor (1..8) less one, else the least used one.
    int GetNextMarkerColor(int defaultColor);

    // Minimised, the caption takes the short file name; coming back from the task bar, the window
    // is told as activation tells it (ChildForm.Messages.cpp).
    void FormEventMinimized();
    void FormEventRestoring();

    // The bounds the system gives a new top-level window whose place and size it chooses.
    TBounds SystemDefaultBounds() const;

protected:
    void CreateParams(TCreateParams& params) override;
    // Zen mode's margins take their place after the other controls' (ZenMode.cpp).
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
    void MoveTab(TEditorForm* document, bool next);
    // A tab dropped on the strip or one of its close buttons (strip point), and the end of a tab drag.
    void PageControlDragDrop(TDragObject& source, TPoint stripPoint);
    void PageControlEndDrag();
    bool WMSysCommand(TMessage& message);
    TChildForm* NewWindow();
    // The program settings, the one way the window and its rooms reach them: through the host, which
    // tests replace; null without one.
    static TProgramSettings* Settings();
    // Whether a click of the mouse during a run reaches the window: the Macros menu's button (its menu
    // holds the stop command) and a tool-bar button of the stop command do.
    bool ReachesMacroStop(const MSG& msg);
    bool FMacroRunning = false;
    bool FMacroRunShown = false;
    TToolButton* FMacrosMenuButton = nullptr; // owned by the window

    // The parts as the rooms take them.
    TWindowParts& Parts() noexcept { return *this; }

    // Components (owned by the window) beside its parts; they keep their design names.
    TApplicationEvents* ApplicationEvents = nullptr;
    TImageList* SmallImageList = nullptr;
    TImageList* MediumImageList = nullptr;
    TImageList* LargeImageList = nullptr;
    TImageList* ExtraLargeImageList = nullptr;
    TTimer* HideStatusTextTimer = nullptr;
    TTimer* ChordModeTimer = nullptr;
    TTimer* ScriptCloseTimer = nullptr;
    // Shows a run in the caption once it has lasted a moment: event macros (an idle one runs again and
    // again) come and go without the caption changing.
    TTimer* MacroRunShownTimer = nullptr;
    // Event macros that came due while a document's text was held by a run (their message came
    // through the run's progress reports): run once no text is held, in the order they came.
    std::vector<std::pair<WPARAM, LPARAM>> FEventMacrosAfterRun;
    std::unique_ptr<TTextFreeWait> EventMacrosAfterRunWait;
    TDragDropSource* DragDropSource = nullptr; // drags the active file out from the title icon
    // The door the window hands its rooms (ChildForm.Doors.cpp) and the rooms (WindowRooms.h), which go
    // first. They go with the members, before the components and the window: message hooks check them.
    class TRoomDoor;
    std::unique_ptr<IWindowRoomDoors> MakeRoomDoor();
    std::unique_ptr<IWindowRoomDoors> FRoomDoor;
    std::unique_ptr<TWindowRooms> FRooms;

    // State of the life cycle.
    bool HasOwner = false;
    bool Initializing = true;
    bool ClosingByProgram = false;
    bool CtrlTabCycling = false;
    bool RepaintPending = false;
    TEditorForm* FDeferredActivation = nullptr; // not owned; checked against the pages before use
    bool FDeferredBringForward = false;
    String ChordText;
    uint16_t ChordShortCut = 0;
    TChildFormSettings Layout; // placement, bar sizes and zen margins (section "ChildForm")
    TBarSettings Bars;         // section "View"
    TMacroRecorder Recorder;

    std::vector<TCoolBand*> FDesignBands; // the six bands in design order: their identifiers
    TEditorForm* FLastActiveDocument = nullptr; // not owned
    bool FApplyingBands = false;
    bool FDestroying = false;
    bool FIdleOff = false;
    std::unique_ptr<TFileWatcher> FFileWatcher;
    std::vector<std::unique_ptr<TImageListTabImages>> FTabImages; // views of the four image lists
    std::unique_ptr<TTabIcons> FTabIcons;
};

// Stands in for the options dialog when set (tests): edits the program settings and the key map;
// false on Cancel. Unset, the window opens the options dialog (ExecuteOptionsDialog).
extern std::function<bool(TChildForm& window, TShortCutMap& keys, const TOptionsStart& start)> ShowOptionsDialog;

// The number of close commands being handled at once by the windows (SC_CLOSE grouping).
extern int CloseCommandCount;
// The first window of the run was shown (it takes the program's start show command).
extern bool FirstWindowShown;
// The last known state of plug-in bands, applied to windows shown later.
extern std::vector<TToolBarInfo> SavedPluginBands;
