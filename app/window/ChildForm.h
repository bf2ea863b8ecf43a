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

class TChevronMenus;
class TFrameEffect;
class TTabMenu;
class TWindowModes;
class TZenMode;

// The six bars of the window's cool bar, in design order.
enum class TWindowBar : uint8_t { Menu, Standard, Macros, Markers, Plugins, Tools };

class TChildForm : public TCustomScaledForm, public TChildFormServices {
public:
    // With an owner the whole window is built; without one only its actions (for the default keys).
    explicit TChildForm(TComponent* owner);
    ~TChildForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void WndProc(TMessage& message) override;

    // The window's parts (owned by the window), for its rooms and for tests.
    TCoolBarEx* CoolBarControl() const noexcept { return CoolBar; }
    TToolBarEx* ToolBar(TWindowBar bar) const noexcept;
    TPageControlEx* PageControlEx() const noexcept { return PageControlControl; }
    TPanel* ClientPanel() const noexcept { return Panel; } // holds the tab strip and the output bar
    TMemo* OutputBar() const noexcept { return Memo; }
    TSplitter* OutputSplitter() const noexcept { return Splitter; }
    TActionList* Actions() const noexcept { return ActionList; }

    TPopupMenu* PopupMenuControl = nullptr; // the editor context menu
    TPopupMenu* WindowHorzPopupMenuControl = nullptr;
    TPopupMenu* WindowVertPopupMenuControl = nullptr;

    // Its rooms: zen mode's margins and fade, the window modes, the frame effect, the chevron menus
    // and the tab menu. Made with the components: a window without owner has none of them.
    TZenMode& ZenMode() const;
    TWindowModes& WindowModes() const;
    TFrameEffect& FrameEffect() const;
    TChevronMenus& ChevronMenus() const;
    TTabMenu& TabMenu() const;

    // Until the window has first shown.
    bool IsInitializing() const noexcept { return Initializing; }
    // Ctrl+Tab is cycling through the documents: the activation order waits for Ctrl's release.
    void SetCtrlTabCycling(bool cycling) noexcept { CtrlTabCycling = cycling; }
    TChildFormSettings& LayoutSettings() noexcept { return Layout; } // section "ChildForm"
    TBarSettings& BarSettings() noexcept { return Bars; }            // section "View"
    TMacroRecorder& MacroRecorder() noexcept { return Recorder; }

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
    bool IsFadeShown() override;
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

    // Key dispatch, chords and popup menus (ChildForm.Keys.cpp, ChildForm.Popups.cpp).
    // Set while a macro runs in this window (the macro engine sets it): every key is eaten.
    void SetMacroRunning(bool running) noexcept { FMacroRunning = running; }
    // The window's shortcut check before any of its controls sees a key; true: consumed.
    bool IsShortCut(const MSG& msg) override;
    // Runs before every action's own handler: commits an open inline composition for a command.
    void ActionListExecute(TAction& action, bool& handled);
    // A menu item's or control's hint in the status bar's simple panel; empty: the panels again.
    void ShowActionHint(const String& hint);
    void BindKeysAndMenus();
    // The chevron menu's marker entries' check marks from their buttons (ChevronMenus.cpp).
    void UpdateChevronMenu();

    // Popup menus (ChildForm.Popups.cpp). The editor context menu is PopupMenuControl.
    TPopupMenu* PopupMenu2 = nullptr; // of a menu entry or an item bar's button
    TPopupMenu* FilePopupMenu = nullptr;
    TPopupMenu* FileReloadPopupMenu = nullptr;
    TPopupMenu* FileLineEndingsPopupMenu = nullptr;
    TPopupMenu* ViewModesPopupMenu = nullptr;
    TPopupMenu* ViewToolBarsPopupMenu = nullptr;
    TPopupMenu* ViewMarkersBarPopupMenu = nullptr;
    TPopupMenu* ViewOutputBarPopupMenu = nullptr;
    TPopupMenu* ViewFontPopupMenu = nullptr;
    TMenuItem* MacrosEditPopupMenuItem = nullptr;
    TMenuItem* MacrosCustomizePopupMenuItem = nullptr;
    TMenuItem* ToolsPluginPropPopupMenuItem = nullptr;
    TMenuItem* ToolsPluginCustomizePopupMenuItem = nullptr;
    TMenuItem* ToolsToolPropPopupMenuItem = nullptr;
    TMenuItem* ToolsToolCustomizePopupMenuItem = nullptr;
    TMenuItem* AssignKeyboardShortcutPopupMenuItem = nullptr;
    TMenuItem* FileOpenPopupMenuItem = nullptr;
    TMenuItem* FilePinToListPopupMenuItem = nullptr;
    TMenuItem* FileUnpinFromListPopupMenuItem = nullptr;
    TMenuItem* FileRemovePopupMenuItem = nullptr;
    TMenuItem* FileOpenFromThisFolderPopupMenuItem = nullptr;
    TMenuItem* FileOpenInExplorerPopupMenuItem = nullptr;
    TMenuItem* FileCopyPathPopupMenuItem = nullptr;
    TMenuItem* ViewModeCustomizePopupMenuItem = nullptr;
    TMenuItem* ViewToolsBarPopupMenuItem = nullptr;
    TMenuItem* ViewToolBarTitlesPopupMenuItem = nullptr;
    TMenuItem* ViewToolBarsCustomizePopupMenuItem = nullptr;
    // What the context menu found under its point when it last opened.
    String PopupLink;
    String PopupLinkFile;
    uint32_t PopupLinkColor = 0x1FFFFFFF;
    std::vector<String> PopupSuggestions;
    String OpenInitialDir;  // the folder of the next open dialog (open from this folder)
    TPoint ScrollHerePoint; // screen point where a scroll-bar popup opened
    // The output bar's console input state.
    int32_t OutputClickPos = 0;
    int32_t OutputStart = 0;
    int32_t InputStart = -1;
    int32_t OutputPendingLength = 0;
    String InputText;
    // The plug-in bands the tool-bar popup lists: text, shown, and a tag the toggle gets back.
    struct TPluginBandItem {
        String Text;
        bool Visible = false;
        int Tag = 0;
    };
    std::vector<TPluginBandItem> PluginBandItems;
    // Set by the parts that come with the plug-in host, the console runner and the markers: what
    // the popup items hand on to them.
    std::function<bool(const TAction& pluginAction)> PluginHasProperties;
    std::function<void(TPopupItemCommand command, TComponent* component)> OnItemPropertiesCommand;
    std::function<void(int tag)> OnTogglePluginBand;
    std::function<void(const String& line)> OnConsoleInput;
    std::function<void(TEditorForm* document, const String& fileName, int32_t line, int32_t column)> OnOpenFoundFile;

    void CreatePopupMenus();
    void PopupMenuPopup(TPopupMenu& sender);
    // The context menu's two steps over one level of items and everything below it.
    void FreeGeneratedItems(TMenuItem* item);
    void ExpandPopupItems(TMenuItem* item);
    void PopupMenu2Popup();
    void FilePopupMenuPopup();
    void ViewModesPopupMenuPopup();
    void ViewToolBarsPopupMenuPopup();
    void WindowScrollPopupMenuPopup(bool horizontal);
    // Ends the menu loop and posts VM_POPUPITEMCOMMAND; RunPopupItemCommand runs it afterwards.
    void PostPopupItemCommand(TPopupItemCommand command);
    void RunPopupItemCommand(TPopupItemCommand command);
    void RepopupEditorMenu();
    void VMPopupEditorMenu();
    void ReopenMenuBarMenu(TToolButton* button);
    void FilePinToListPopupMenuItemClick();
    void FileUnpinFromListPopupMenuItemClick();
    void FileRemovePopupMenuItemClick();
    void FileCopyPathPopupMenuItemClick();
    void MacrosEditPopupMenuItemClick2();
    void AssignKeyboardShortcutPopupMenuItemClick2();
    void FileOpenPopupMenuItemClick2();
    void FileOpenFromThisFolderPopupMenuItemClick2();
    void FileOpenInExplorerPopupMenuItemClick2();
    void OutputBarPaste();
    void ViewOutputBarGoToFilePopupMenuItemClick();
    TMenuItem* AddPopupItem(TMenuItem* parent, const String& caption, TAction* action = nullptr);
    void AddActionItems(TPopupMenu* menu, std::initializer_list<const char16_t*> names);
    TMenuItem* InsertGeneratedItem(TMenuItem* parent, int index, const String& caption, TAction* action = nullptr);
    int InsertFileEntries(TMenuItem* parent, int index, const std::vector<TFileMenuEntry>& entries);
    String FileEntryPath(int commandId, int index) const;
    String FilePopupPath() const;
    void MoveFileEntry(bool pin);
    void ShowFileEntryMenuAgain(TMenuItem* entry);
    void ShowPathNotFound(const String& path);
    void RunAction(StringView name);
    // The marker buttons' popup: its items act on the button it opened on.
    enum class TMarkerFind : uint8_t { Previous, Next, All, Replace };
    bool MarkersHaveGroups = false;
    bool MarkerWrapAround = false;
    std::function<void()> OnMarkersChanged; // the program's marker list and every Markers bar again
    std::function<void(TEditorForm* document, const TMarkerToolButton& button, TMarkerFind find)> OnFindMarker;
    TMenuItem* MarkerEnableItem = nullptr;
    TMenuItem* MarkerEnableGroupItem = nullptr;
    TMenuItem* MarkerDisableGroupItem = nullptr;
    TMenuItem* MarkerWholeWordItem = nullptr;
    TMenuItem* MarkerMatchCaseItem = nullptr;
    TMenuItem* MarkerRegExItem = nullptr;
    TMenuItem* MarkerAroundItem = nullptr;
    TMenuItem* MarkerFindAllItem = nullptr;
    void CreateMarkersBarPopupMenu();
    void ViewMarkersBarPopupMenuPopup();
    TMarkerToolButton* PopupMarkerButton() const;
    void ApplyMarkerChange();
    void SetMarkerEnabled(TMarkerToolButton& button, bool enabled);
    void MarkerEnableClick();
    void MarkerGroupClick(bool enable);
    void MarkerDeleteClick();
    void MarkerFlagClick(TMenuItem* item, uint8_t flag);
    void MarkerFindClick(TMarkerFind find);
    void OpenFromFolderOf(const String& path);
    void ShowInExplorer(const String& path);

    // Makes the tab menu (TabMenu.cpp) among the popup menus.
    void CreateTabPopupMenu();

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
    TMenuItem* FileMenu = nullptr;             // the File menu's items
    TMenuItem* FilePrintPreviewMenuItem = nullptr;
    TMenuItem* FileMoreMenuItem = nullptr;
    TMenuItem* FileRecentClosedFileMenuItem = nullptr;
    TMenuItem* FileMore2MenuItem = nullptr;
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

    // Search commands and the find dialogs (ChildForm.SearchCommands.cpp).
    TFindForm* FindForm = nullptr;       // the open find dialog, null when closed
    TReplaceForm* ReplaceForm = nullptr; // the open replace dialog, null when closed
    bool LastFindIncremental = false;    // the last command from those dialogs was the incremental search
    void BindSearchCommands();
    void SearchActionExecute();
    void SearchFindActionExecute();
    void SearchReplaceActionExecute();
    void SearchNextActionExecute(bool next);
    void SearchNextWordActionExecute(bool next);
    void SearchEraseFindHighlightActionExecute();
    void SearchWebActionExecute(bool wikipedia);
    // The dialogs' commands: each takes the dialog's state and runs it on the active document.
    void FindDialogFind(TAction& sender);
    void FindDialogFindAll();
    void FindDialogSwitchToReplace();
    void FindDialogClose();
    void ReplaceDialogFind(TAction& sender);
    void ReplaceDialogReplace(bool all);
    void ReplaceDialogSwitchToFind();
    void ReplaceDialogClose();
    // The multi-cursor match commands (ChildForm.MultiCursor.cpp).
    void SearchFindAllAndSelectActionExecute();
    void SearchAddNextMatchActionExecute(bool skip);
    void SearchSelectionHistoryActionExecute(bool redo);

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
    // The misspelt word under the editor context menu (set when that menu is built).
    int32_t SuggestStart = 0;
    int32_t SuggestLength = 0;
    // The View menu's mode submenu (null until the View menu is arranged).
    TMenuItem* ViewModesMenuItem() const noexcept { return FViewModesMenuItem; }

    // Minimised, the caption takes the short file name; coming back from the task bar, the window
    // is told as activation tells it (ChildForm.Messages.cpp).
    void FormEventMinimized();
    void FormEventRestoring();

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
    void RunOnActive(StringView actionName);
    TChildForm* NewWindow();
    static TProgramSettings* Settings();
    // The search commands' shared steps (ChildForm.SearchCommands.cpp).
    bool PrepareDialog(TFindReplaceForm& dialog, TEditorForm& document);
    void RefillFindHistories();
    // Runs search on the selected text taken literally: FindText and its history, the direction, and
    // the expression, romaji and fuzzy options off for the time of the search.
    bool SearchSelectedText(TEditorForm& document, bool next, const std::function<bool()>& search);
    void TakeDialogState(TFindReplaceForm& dialog, TStateTake how, uint8_t direction);
    // Selects the word at the caret; false (the caret left where it was) when there is none: blanks
    // between words are no word.
    static bool SelectWordAtCaret(TNotePad& pad);
    void DialogFind(TFindReplaceForm& dialog, TAction& sender);
    // Closes a dialog (its close command) and opens the other one with the find text.
    void SwitchDialog(TFindReplaceForm* from, const char16_t* openAction, bool toReplace);
    // Takes the dialog's state as closing does, then closes it.
    void CloseDialog(TFindReplaceForm* dialog);

    // Components (owned by the window). They keep their design names, which the window's code uses;
    // others reach them through the accessors.
    TCoolBarEx* CoolBar = nullptr;
    TMenuBar* MenuBar = nullptr; // band 0: the menus File ... Help as buttons
    TToolBarEx* StandardBar = nullptr;
    TToolBarEx* MacrosBar = nullptr;
    TToolBarEx* MarkersBar = nullptr;
    TToolBarEx* PluginsBar = nullptr;
    TToolBarEx* ToolsBar = nullptr;
    TStatusBar* StatusBarControl = nullptr;
    TPanel* Panel = nullptr;
    TPageControlEx* PageControlControl = nullptr;
    TSplitter* Splitter = nullptr;
    TMemo* Memo = nullptr;
    TMainMenu* MainMenu = nullptr;
    TActionList* ActionList = nullptr;
    TApplicationEvents* ApplicationEvents = nullptr;
    TImageList* SmallImageList = nullptr;
    TImageList* MediumImageList = nullptr;
    TImageList* LargeImageList = nullptr;
    TImageList* ExtraLargeImageList = nullptr;
    TTimer* HideStatusTextTimer = nullptr;
    TTimer* ChordModeTimer = nullptr;
    TTimer* ScriptCloseTimer = nullptr;
    TDragDropSource* DragDropSource = nullptr; // drags the active file out from the title icon
    // The rooms go with the members, before the components and the window: message hooks check them.
    friend class TChevronMenus;
    friend class TFrameEffect;
    friend class TTabMenu;
    friend class TWindowModes;
    friend class TZenMode;
    std::unique_ptr<TZenMode> FZenMode;
    std::unique_ptr<TWindowModes> FWindowModes;
    std::unique_ptr<TFrameEffect> FFrameEffect;
    std::unique_ptr<TChevronMenus> FChevronMenus;
    std::unique_ptr<TTabMenu> FTabMenu;

    // State of the life cycle.
    bool HasOwner = false;
    bool Initializing = true;
    bool ClosingByProgram = false;
    bool CtrlTabCycling = false;
    bool RepaintPending = false;
    String ChordText;
    uint16_t ChordShortCut = 0;
    TChildFormSettings Layout; // placement, bar sizes and zen margins (section "ChildForm")
    TBarSettings Bars;         // section "View"
    TMacroRecorder Recorder;

    TMenuItem* FViewModesMenuItem = nullptr;
    bool FMacroRunning = false;

    std::vector<TCoolBand*> FDesignBands; // the six bands in design order: their identifiers
    std::map<const TCoolBand*, int> FRememberedWidths; // set from the settings and when the user resizes
    TEditorForm* FLastActiveDocument = nullptr; // not owned
    TPopupMenu* FModesPopup = nullptr; // the mode popup when no other part made one
    std::map<const TCoolBand*, int> FSavedBandWidths;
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
