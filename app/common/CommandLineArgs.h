// The main form's command-line processing: the pending values that switches set, one token at a time,
// the queue of tokens handed over by a second start and its draining, and the first start's list.
// Everything the rules do to windows and documents goes through ICommandLineHost, which the main form
// implements.
#pragma once

#include "OpenRequest.h"
#include "ShellPaths.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class TChildForm;  // an editor window
class TEditorForm; // a document

// A find or replace in files given on the command line.
struct TFindInFilesOptions {
    String FindText;
    String ReplaceText;
    String FileMask;
    String Folder;
    bool MatchCase = false;
    bool Recursive = false;
    bool RegEx = false;
    bool Fuzzy = false;
    bool WholeWord = false;
    bool FileNamesOnly = false;
    bool Backup = false;
    TFileEncoding Encoding = feNone;
    bool Replace = false;
    bool operator==(const TFindInFilesOptions&) const = default;
};

// One received block: its text and whether its dwData was 1 (a single file, or the end of a batch).
struct TFileOpenData {
    String Text;
    bool Last = false;
};

class ICommandLineHost {
public:
    virtual ~ICommandLineHost() = default;
    virtual const IShellPaths& Paths() const = 0;

    // "/ti": the option TrayIcon on and the tray icon shown.
    virtual void ShowTrayIcon() = 0;
    // "/fd", "/rd": the main form's find-in-files or replace-in-files action runs, its dialog comes to front.
    virtual void ShowFindInFilesDialog(bool replace) = 0;
    // Puts a mask (only when not empty) and a folder into that dialog when it exists.
    virtual void SetFindInFilesDialogPath(bool replace, const String& mask, const String& folder) = 0;
    virtual TFileEncoding CodePageToFileEncoding(int codePage) const = 0;
    // The checks and the offer to create a missing file before a file opens (may change path).
    virtual bool PrepareFileToOpen(String& path, TFileEncoding encoding) = 0;
    virtual String GetExactPathName(const String& path) const = 0;
    // The open dispatcher; a request without a window opens in a new window; gives the document or null.
    virtual TEditorForm* OpenFile(const TOpenFileArgs& request) = 0;

    // What the drain and the first start need of the main form.
    virtual bool ClosingAll() const = 0;
    virtual void BringMainWindowToFront() = 0;
    virtual bool WorkspaceEnabled() const = 0;
    virtual int WindowCount() const = 0;
    virtual void RestoreWorkspace() = 0;
    // The most recently activated window on the current virtual desktop, null when none.
    virtual TChildForm* WindowOnCurrentDesktop() const = 0;
    virtual uintptr_t WindowHandle(TChildForm* window) const = 0;
    // The window of ChildForms with that handle, null when it is gone.
    virtual TChildForm* FindWindowByHandle(uintptr_t handle) const = 0;
    virtual TChildForm* LastActivatedWindow() const = 0;
    // The handle of the window at index of the activation order (0 the least recent), 0 past the end.
    virtual uintptr_t WindowHandleByActivation(int index) const = 0;
    virtual TChildForm* WindowOfDocument(TEditorForm* document) const = 0;
    // "OpenIn" of the section "Window": 0 a new window, 1 a new tab, 2 a new window for new files only.
    virtual int OpenIn() const = 0;
    // Restores the window when minimised and brings it to the foreground.
    virtual void ActivateWindow(TChildForm* window) = 0;
    virtual void RunMacroFile(TChildForm* window, const String& fileName) = 0;
    virtual void FindInFilesFromCommandLine(const TFindInFilesOptions& options) = 0;
    virtual void ReplaceInFilesFromCommandLine(const TFindInFilesOptions& options) = 0;
    // A warning box of the shell (caption Vesk).
    virtual void ShowWarning(const String& text) = 0;
};

class TCommandLineProcessor {
public:
    explicit TCommandLineProcessor(ICommandLineHost& host) : FHost(host) {}

    // One token: a switch, the value of a pending switch, or a file opened with the pending values.
    // encoding, line and column are the caller's defaults (feNone, -1, -1). Gives the document a file
    // token opened or found.
    TEditorForm* ProcessCommandLineArg(TChildForm* window, const String& token, TFileEncoding encoding, int line, int column);
    void ResetPendingArgs();

    // The receiving side of the hand-off: queues a block's text; a block of kind 1 asks for the drain
    // (returns true: post VM_OPENQUEUEDFILES). Blocks are dropped while everything closes.
    bool ReceiveBlock(uint32_t kind, const String* text);
    // VM_SETOPENTARGET. While held, kept for the drain that waits.
    void SetOpenTarget(bool newWindow, uintptr_t targetWindow);
    // VM_OPENQUEUEDFILES: opens the batches whose end has arrived. While held (a message box of the
    // start, a restore or another drain lets the hand-off in), it only notes that a drain waits; the
    // hold's end runs it, so the files open once each, after those asked for earlier.
    void OpenQueuedFiles();
    // The first start's command line, once the main form is ready. Held while it runs.
    void ProcessStartCommandLine(StringView commandLine, const std::vector<String>& arguments);
    // Runs work held (a workspace restore, a new document of the shell), then the drain that waited.
    void RunHeld(const std::function<void()>& work);

    // Pending values, as the switches left them.
    bool PendingActivate = false;
    bool PendingLineNext = false;
    int PendingLine = 0;
    bool PendingColumnNext = false;
    int PendingColumn = 0;
    bool PendingReadOnly = false;
    bool PendingTrayStart = false;
    bool PendingFindInFilesDialog = false;
    bool PendingReplaceInFilesDialog = false;
    bool PendingFindInFiles = false;
    bool PendingReplaceTextNext = false;
    TFindInFilesOptions PendingFindInFilesOptions;
    bool PendingMacroFileNext = false;
    String PendingMacroFile;
    bool PendingCodePageNext = false;
    TFileEncoding PendingEncoding = feNone;
    bool PendingMacroTextNext = false;
    String PendingMacroText;
    bool ReplacementStart = false;
    // The blocks another process handed over are being processed (OpenQueuedFiles).
    bool HandingOver = false;
    bool OpenInNewWindow = false;
    uintptr_t TargetWindow = 0;

    const std::deque<TFileOpenData>& FileOpenQueue() const noexcept { return FQueue; }
    // Set while OpenQueuedFiles runs: what the host does now was asked for by another process.
    bool DrainingHandOff() const noexcept { return FDraining; }

private:
    bool ProcessSwitch(const String& lower);
    void SetDialogPath(bool replace, const String& token);
    // The texts a token stands for: its wildcard matches, or itself; none when its folder is missing.
    std::vector<String> ExpandToken(const String& token);
    TChildForm* ChooseWindow(bool batchWindow, bool newWindowForNewFiles) const;
    void OpenNewDocument(TChildForm* window);
    // A request with the pending values that every open carries (encoding, read-only, macro text).
    TOpenFileArgs Request(TChildForm* window, const String& fileName, TFileEncoding encoding) const;
    void FinishBatch();
    void StartCommandLine(StringView commandLine, const std::vector<String>& arguments);
    // The drain proper, held, over the items of the batches complete when it began.
    void DrainQueue();
    // A drain that waited takes the open target its second start sent meanwhile; a new window was asked
    // for when this instance had none yet, so it looks again now that windows may exist.
    void TakeHeldTarget();
    void RunWaitingDrain();

    struct THold {
        int& Count;
        explicit THold(int& count) noexcept : Count(count) { ++Count; }
        ~THold() { --Count; }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
    };

    ICommandLineHost& FHost;
    std::deque<TFileOpenData> FQueue;
    // The leading items of FQueue whose batch's end has arrived.
    size_t FComplete = 0;
    bool FDraining = false;
    int FHolds = 0;
    bool FDrainWaits = false;
    struct TOpenTarget {
        bool NewWindow;
        uintptr_t Window;
    };
    std::optional<TOpenTarget> FHeldTarget;
};

// Removes one level of enclosing double quotes; doubled quotes inside become single.
String DequoteMacroText(const String& text);
