// TVeskForm: the program's hidden main form. Its window is never shown; its class name is where a
// second start finds the running instance. Its creation brings the program up (option records, lists,
// settings, dark mode, image lists, outside libraries, plug-ins, the command line) and its end writes
// the settings back and tears everything down.
#pragma once

#include "HandOff.h"
#include "MainInterface.h"
#include "PopupListEx.h"
#include "ProgramCommands.h"
#include "ProgramEnd.h"
#include "app/common/FormLists.h"
#include "app/common/OpenRequest.h"
#include "framework/Form.h"
#include "framework/MouseButton.h"
#include "framework/UserHandle.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class IHostedItems;
class IMainInFiles;
class TAction;
class TActionList;
class TApplicationEvents;
class TClipbrdNotifier;
class TColorDialog;
class TCrashReporter;
class TCustomOnigRegEx;
class TFileOpenDialogEx;
class TFont;
class TGraphic;
class TOpenDialogEx;
class TDictionaryRead;
class THunSpell;
class TMemIniFile;
class TMenuItem;
class TPopupMenu;
class TPrivateFonts;
class TSystemCrashEnvironment;
class TSharedImageLists;
class TSharedSettingsImage;
class TStringList;
class TTimer;
class TTrayIcon;
struct TColorItem;
struct TMainState;
struct TOptions;

// The close-all family over the windows and documents of host: the rules of RunCloseAll with the
// program's options, the program-wide flags they read and set (a settings replacement waiting,
// closing all), and an exit that waits for the last window given up when the command stops. The
// main form's actions run it, and so do the windows' own commands where there is no main form.
void RunCloseAllCommand(ICloseAllHost& host, const TOptions& options, TProgramEnd& end, bool save,
                        bool desktopOnly, bool closeAllCommand);

// What the main form needs of the editor windows and documents; the program's editor window fills it
// in, tests give their own.
class IMainFormWindows {
public:
    virtual ~IMainFormWindows() = default;
    // The session is ending: every window asks about its unsaved documents (each modified document
    // gets its save prompt). False when the user cancels one of them.
    virtual bool QueryEndSession() = 0;
    // The workspace (the main form's save and restore go through the windows that it walks).
    virtual void SaveWorkspace() {}
    virtual void RestoreWorkspace() {}

    // The program-wide commands: the windows and documents the save-all and close-all rules walk
    // (null: none), arranging the windows of the current desktop in the work area of the focused
    // window's monitor, pasting into a new document, and the document entries of the tray's window
    // menu (every window in creation order, every tab in order).
    virtual ICloseAllHost* CloseAllHost() { return nullptr; }
    // How the run ends, shared with the windows (null: the main form keeps its own).
    virtual TProgramEnd* ProgramEnd() { return nullptr; }
    virtual void Arrange(TArrangement arrangement) { (void)arrangement; }
    virtual void Paste(TEditorForm* document, bool quotes) { (void)document, (void)quotes; }
    struct TDocumentEntry {
        int EditorId = 0;
        String Caption; // the path, or the untitled name
    };
    virtual std::vector<TDocumentEntry> DocumentEntries() { return {}; }
    // A document opened from the main form's open dialog: its editor becomes read-only when it was or
    // when readOnly (the dialog's box) is on, and its window's actions are refreshed.
    virtual void ApplyOpenedReadOnly(TEditorForm* document, bool readOnly) { (void)document, (void)readOnly; }
    // The application was activated with the document active: it checks its file for outside changes.
    virtual void CheckOutsideChanges(TEditorForm* document) { (void)document; }
    // The application was deactivated: the window drops a half-typed two-key shortcut.
    virtual void CancelChord(TChildForm* window) { (void)window; }
    // The application was activated with window focused, or deactivated with window current: the
    // plug-ins get the window's focus event (0x10 or 0x20) and, when event macros take that event, the
    // window is posted VM_RUNEVENTMACROS with it (the macro runner answers it there).
    virtual void ApplicationActivation(TChildForm* window, bool activated) { (void)window, (void)activated; }
    // A setting of the system changed: each window takes the system fonts and status-bar height anew.
    virtual void UpdateSystemFonts() = 0;

    // The open dispatcher (IMain::OpenFile) and the window questions of the command line; without
    // editor windows nothing opens and no window is found.
    virtual TEditorForm* OpenFile(const TOpenFileArgs& request) { return (void)request, nullptr; }
    virtual uintptr_t WindowHandle(TChildForm* window) const { return (void)window, 0; }
    virtual TChildForm* FindWindowByHandle(uintptr_t handle) const { return (void)handle, nullptr; }
    virtual TChildForm* WindowOfDocument(TEditorForm* document) const { return (void)document, nullptr; }
    virtual void ActivateWindow(TChildForm* window) { (void)window; }
    // Runs a macro file of the command line in the window ("/mf"); handedOver: it came from another
    // process's hand-off, and the user is asked first.
    virtual void RunMacroFile(TChildForm* window, const String& fileName, bool handedOver)
    {
        (void)window, (void)fileName, (void)handedOver;
    }
    // The editor window with the keyboard focus (null: none), and a window's active document.
    virtual TChildForm* FocusedWindow() const { return nullptr; }
    virtual TEditorForm* ActiveDocument(TChildForm* window) const { return (void)window, nullptr; }
    // The document of an editor identifier (null when none), and bringing one to the front: its tab
    // active, its editor focused, its window restored and in the foreground.
    virtual TEditorForm* DocumentOfId(int editorId) const { return (void)editorId, nullptr; }
    virtual void BringDocumentToFront(TEditorForm* document) { (void)document; }
};

// Command ids of the menu entries of the recent lists (the entry's index in its list is its Tag).
constexpr int CMDID_RECENTFILE = 2275;       // 2275 to 2530
constexpr int CMDID_PINNEDFILE = 2531;       // 2531 to 2786
constexpr int CMDID_RECENTCLOSEDFILE = 2849; // 2849 to 3104

// Explorer started so that it selects a file: the program, its parameters and its folder.
struct TExplorerCommand {
    String Program;
    String Parameters;
    String Folder;
};
TExplorerCommand ExplorerSelectCommand(const String& path);

// The encodings the open dialogs offer, in their order (feNone: detect).
extern const std::array<TFileEncoding, 21> OpenEncodings;

// The main form's open dialog: what the open command asks for and what the user chose.
struct TMainOpenRequest {
    String InitialDir;
    String Filter;       // "name|mask|..." entries
    int FilterEntry = 0; // in: preselected 1-based entry (0: the dialog's own); out: the chosen one
    // Out.
    std::vector<String> Files;
    int EncodingIndex = 0; // into OpenEncodings
    bool ReadOnly = false;
};

// How the main form starts: the command line to process after its creation.
struct TMainFormStart {
    String CommandLine;
    std::vector<String> Arguments; // as the system splits them, the program first
    IMainInFiles* InFiles = nullptr; // the find-in-files dialogs; not owned, null: none
    IHostedItems* Hosted = nullptr;  // plug-ins, macros and tools; not owned, null: none
};

class TVeskForm final : public TForm, public IMain, public IMenuItemPopupHost, private ICommandLineHost {
public:
    TVeskForm(TComponent* owner, TMainFormStart start, IMainFormWindows* windows = nullptr);
    ~TVeskForm() override;

    // IMain.
    void ReadSettings(uint8_t group, const String& importPath) override;
    void WriteSettings(uint8_t group) override;
    TEditorForm* ProcessCommandLineArg(TChildForm* window, const String& token, TFileEncoding encoding, int line,
                                       int column) override;
    void AddRecentFont(const String& name, int height) override;
    void AddRecentFile(const String& fileName) override;
    void AddRecentClosedFile(const String& fileName) override;
    TEditorForm* OpenFile(TChildForm* window, const String& fileName, TFileEncoding encoding, int line, int column,
                          bool readOnly, const String& macroText, TDateTime fileDate, const String& textFile,
                          const String& undoFile, bool activate) override;
    TChildForm* GetFocusedChildForm() override;
    TChildForm* GetCurrentChildForm() override;
    TEditorForm* GetFocusedEditor() override;
    TEditorForm* GetCurrentEditor() override;
    void ReplaceRegExEngine() override;
    bool ExecuteColorDialog(uint32_t& color, TWinControl* owner) override;

    // The shell's recent documents (a shortcut per file in the user's Recent folder) hear of the files
    // added to the recent list at the next idle moments, after the window has painted, or as the form
    // goes: writing the shortcut is no part of an open. Replaceable by tests.
    std::function<void(const String& fileName)> AddToShellRecentDocuments;
    // Every file waiting (as the form goes).
    void RegisterRecentDocuments();
    // The oldest file waiting, one per idle pass: each shortcut costs the shell a write, and under Wine
    // a scan of the Recent folder, so hundreds opened at once kept the window from answering for a
    // minute. True while more wait.
    bool RegisterNextRecentDocument();

    // A display element's colours and style from the section "Display" of ini, each key defaulting to
    // the given item.
    static TColorItem ReadColorItem(const TMemIniFile& ini, const String& name, const TColorItem& defaultItem);

    // Main-form helpers.
    // The window that owns message boxes and dialogs: the active window, else the application window's
    // last active popup; the current editor window instead of the application window itself.
    HWND GetActiveFormHandle(HWND proposed);
    bool GetClipbrdEnabled() const;
    void SetClipbrdEnabled(bool enabled);
    void CreateSpellChecker();
    // The settings' dictionary is read on a thread of its own from the first idle on, after the start's
    // windows have painted, and then replaces the checker that has none open.
    void StartDictionaryRead();
    void DictionaryRead();
    // Registers the font files of folder for this process (the folder "Fonts" beside the program).
    void LoadPrivateFonts(const String& folder);
    // Adds every "*.dll" of folder (the folder "Plugins" beside the program) not listed yet.
    void LoadPlugins(const String& folder);

    // The recent lists: an entry opened (an index outside its list does nothing; a missing file is
    // offered for removal), the click of a menu entry, the context menu of a recent or pinned entry
    // and the commands it posts (VM_RECENTMENUCOMMAND 1 open, 2 open from its folder, 3 Explorer).
    void OpenRecentItem(int index, int commandId);
    void RecentItemClick(TMenuItem& item);
    void ShowMenuItemPopup(TMenuItem& item) override;
    void RecentMenuCommand(int command);
    // The context menu of a recent or pinned entry, a component of the form, and its items (the menu's):
    // not owned here.
    TPopupMenu* PopupMenu = nullptr;
    TMenuItem* OpenPopupMenuItem = nullptr;
    TMenuItem* PinToListPopupMenuItem = nullptr;
    TMenuItem* UnpinFromListPopupMenuItem = nullptr;
    TMenuItem* RemovePopupMenuItem = nullptr;
    TMenuItem* OpenFromThisFolderPopupMenuItem = nullptr;
    TMenuItem* OpenInExplorerPopupMenuItem = nullptr;
    TMenuItem* CopyPathPopupMenuItem = nullptr;
    // The initial folder of the main form's open dialog while "open from this folder" runs it.
    String OpenFromFolderDir;
    TAction* FileOpenAction = nullptr; // the main form's open action, when it has one; not owned
    // The open command: the dialog over every mode's filter entry in the folder of OpenFromFolderDir
    // (else the last folder opened), then each chosen file through the command line into the most
    // recently activated window (a new one when there is none) in the chosen encoding.
    void FileOpenActionExecute();
    // Shows the open dialog; false when cancelled. Empty: the system's dialogs (FileOpenDialog, or
    // OpenDialog before the item dialogs); tests answer it themselves.
    std::function<bool(TMainOpenRequest& request)> RunOpenDialog;

    // The editor background picture from a file (none when it is missing or cannot be decoded),
    // replacing the previous one in the editor options.
    void LoadBackgroundGraphic(const String& path);
    // The eight marker squares of the editor options' marker colours in the marker lists.
    void MakeMarkerIcons();

    // The click of a document entry of the tray's window menu: the entry's Tag is the document's editor
    // identifier; that document comes to the front.
    void DocumentItemClick(TMenuItem& item);

    // A dialog or message box of the program is up: the application window, the main form or an
    // editor window owns a visible window.
    bool HasVisibleOwnedWindow();
    // The most recently activated editor window on the current virtual desktop (noneFound when there
    // is none), and how many editor windows are there.
    HWND FindWindowOnCurrentDesktop(bool& noneFound) const;
    int CountWindowsOnCurrentDesktop() const;

    TSharedImageLists& ImageLists() const noexcept { return *FImageLists; }
    // Components of the form (made with Make, freed by it as their owner): not owned here.
    TTrayIcon* TrayIcon = nullptr;
    TTimer* ClipbrdTimer = nullptr;
    TColorDialog* ColorDialog = nullptr;
    // The main form's open dialogs (classic and item dialog), with the encodings offered for opening.
    TOpenDialogEx* OpenDialog = nullptr;
    TFileOpenDialogEx* FileOpenDialog = nullptr;
    TApplicationEvents* ApplicationEvents = nullptr;
    // Errors no code handled: the first of a kind leaves a crash report beside the settings file.
    void ApplicationEventsException(std::exception_ptr error, const String& message);
    TClipbrdNotifier* ClipbrdNotifier = nullptr;
    // The editor font of the settings (NotePadOptions.Font points at it); null outside the form's life.
    TFont* DefaultEditorFont() const noexcept { return FDefaultEditorFont.get(); }
    TCommandLineProcessor& CommandLine() noexcept { return FReceiver.Processor(); }

    // The application actions (MainForm.Actions.cpp): components of the form, not owned here. Each
    // carries its command id as its HelpContext.
    TActionList* ActionList = nullptr;
    TAction *FileNewAction = nullptr, *FileNewPasteAction = nullptr, *FileNewPasteQuotesAction = nullptr;
    TAction *FileFindInFilesAction = nullptr, *FileReplaceInFilesAction = nullptr;
    TAction *FileRecentClosedFileAction = nullptr, *FileSaveAllAction = nullptr;
    TAction *FileSaveCloseAllDesktopAction = nullptr, *FileCloseAllDesktopAction = nullptr;
    TAction *FileSaveCloseAllAction = nullptr, *FileCloseAllAction = nullptr;
    TAction *WindowCascadeAction = nullptr, *WindowTileHorzAction = nullptr, *WindowTileVertAction = nullptr;
    TAction *WindowMinimizeAllAction = nullptr, *WindowCloseTrayIconAction = nullptr, *WindowExitAction = nullptr;
    // The tray icon's menus and their fixed items.
    TPopupMenu* FilePopupMenu = nullptr;
    TPopupMenu* WindowPopupMenu = nullptr;
    TMenuItem *FileMorePopupMenuItem = nullptr, *FileRecentClosedFilePopupMenuItem = nullptr;
    TMenuItem *FileMore2PopupMenuItem = nullptr, *FileSaveAllPopupMenuItem = nullptr;
    TMenuItem *FileSaveCloseAllPopupMenuItem = nullptr, *FileCloseAllPopupMenuItem = nullptr;
    TMenuItem *FileFindInFilesPopupMenuItem = nullptr, *WindowMinimizeAllPopupMenuItem = nullptr;
    TMenuItem* WindowCloseTrayIconPopupMenuItem = nullptr;
    // The action of a command id (null: none) and running one by its component name.
    TAction* ActionOfCommandId(int commandId) const;
    bool RunAction(StringView name);
    // A new document where the new-document commands put it; restore: the workspace first when no
    // window is open.
    TEditorForm* NewDocument(bool restoreWorkspace);
    void FilePopupMenuPopup();
    void WindowPopupMenuPopup();
    void TrayIconMouseDown(TMouseButton button);
    void TrayIconMouseUp(TMouseButton button, int x, int y);
    void TrayIconDblClick();
    // The clipboard notifier's change event: starts ClipbrdTimer, whose tick takes the copy.
    void ClipboardChanged();
    void ClipbrdTimerTimer();
    // Looks the clipboard took while another window held it open; a copy is given up on after a few.
    int FClipbrdRetries = 0;
    // The text this program last placed on the clipboard, while the history is on, and the clipboard's
    // sequence number that placing left (0: none kept). The timer's tick takes it instead of reading
    // the clipboard back as long as the number has not moved on: reading a copy of a whole large
    // document back held up the window for seconds.
    String FPlacedText;
    uint32_t FPlacedSequence = 0;
    void ApplicationActivate();
    void ApplicationDeactivate();
    // The hook on the application window: HM_NEWFILE and HM_EXECCOMMAND, from this thread only.
    bool ApplicationHook(TMessage& message);

    void WndProc(TMessage& message) override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void FormCreate();
    void FormDestroy();
    // The steps of the creation, and the release of what they made (each global cleared before its
    // object goes); the release also runs when a step throws.
    void CreateParts();
    void ReleaseParts();
    void WMEndSession(bool ending);
    bool WMQueryEndSession();
    void WMSettingChange(const wchar_t* area);
    void ApplyDarkMode();
    void LoadImageLists();
    void PruneHistory();
    void CreateRecentPopupMenu();
    void CreateActions();
    void CreateTrayMenus();
    void CloseAll(bool save, bool desktopOnly, bool closeAllCommand);
    TStringList* RecentListOf(int commandId) const;
    bool MoveRecentEntry(TStringList& from, TStringList& to);

    // ICommandLineHost.
    const IShellPaths& Paths() const override;
    void ShowTrayIcon() override;
    void ShowFindInFilesDialog(bool replace) override;
    void SetFindInFilesDialogPath(bool replace, const String& mask, const String& folder) override;
    TFileEncoding CodePageToFileEncoding(int codePage) const override;
    bool PrepareFileToOpen(String& path, TFileEncoding encoding) override;
    String GetExactPathName(const String& path) const override;
    TEditorForm* OpenFile(const TOpenFileArgs& request) override;
    bool ClosingAll() const override;
    void BringMainWindowToFront() override;
    bool WorkspaceEnabled() const override;
    int WindowCount() const override;
    void RestoreWorkspace() override;
    TChildForm* WindowOnCurrentDesktop() const override;
    uintptr_t WindowHandle(TChildForm* window) const override;
    TChildForm* FindWindowByHandle(uintptr_t handle) const override;
    TChildForm* LastActivatedWindow() const override;
    uintptr_t WindowHandleByActivation(int index) const override;
    TChildForm* WindowOfDocument(TEditorForm* document) const override;
    int OpenIn() const override;
    void ActivateWindow(TChildForm* window) override;
    void RunMacroFile(TChildForm* window, const String& fileName) override;
    void FindInFilesFromCommandLine(const TFindInFilesOptions& options) override;
    void ReplaceInFilesFromCommandLine(const TFindInFilesOptions& options) override;
    void ShowWarning(const String& text) override;

    TMainFormStart FStart;
    IMainFormWindows* FWindows; // not owned; null: no editor windows
    // How the run ends: the windows' (the entry's), else this form's own.
    TProgramEnd FOwnEnd;
    TProgramEnd& End();
    const TProgramEnd& End() const;
    THandOffReceiver FReceiver;
    std::vector<String> FRecentDocumentsPending; // for AddToShellRecentDocuments, oldest first
    // What the form makes at its creation and frees at its end (FormDestroy). The program-wide
    // pointers at them (MainState, the four form lists, HistoryIniFile, RegExEngine, SpellChecker,
    // NotePadOptions.Font and .Graphic) only observe: each is cleared before its object goes.
    std::unique_ptr<TMainState> FState;
    std::unique_ptr<TChildFormList> FChildForms;
    std::unique_ptr<TChildFormList> FChildFormsByActivation;
    std::unique_ptr<TEditorFormList> FEditorForms;
    std::unique_ptr<TEditorFormList> FEditorFormsByActivation;
    std::unique_ptr<TMemIniFile> FHistoryFile;
    // The settings file's last image read or written, kept for the run: a read while the file stays as
    // it was (a window's close) takes it instead of parsing the file again.
    std::unique_ptr<TSharedSettingsImage> FSettingsImage;
    std::unique_ptr<THunSpell> FSpellChecker;
    String FDictionaryDue; // the settings' dictionary until its read starts
    std::unique_ptr<TDictionaryRead> FDictionaryRead;
    std::unique_ptr<TCustomOnigRegEx> FRegExEngine;
    std::unique_ptr<TFont> FDefaultEditorFont;
    std::unique_ptr<TSystemCrashEnvironment> FCrashEnvironment;
    std::unique_ptr<TCrashReporter> FCrashReporter; // remembers the last error reported
    TIconHandle FCustomAppIcon; // beside the settings file (an icon loaded from a file is the loader's to free)
    std::unique_ptr<TSharedImageLists> FImageLists;
    std::unique_ptr<TPrivateFonts> FPrivateFonts;
    std::unique_ptr<TGraphic> FBackground; // NotePadOptions.Graphic
    bool FCreated = false;
    bool TrayDoubleClicked = false;
    TMouseButton FTrayButton = TMouseButton::mbLeft;
    int FApplicationHook = -1;
    // The entry whose context menu was opened last.
    int FPopupIndex = -1;
    int FPopupCommandId = 0;
};
