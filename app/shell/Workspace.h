// The workspace: the editor windows and their documents written to "Workspace.ini" beside the settings
// file, with the unsaved text and undo history of modified documents in side files of the folder
// "Workspace", and opened again from there. Portable: the windows, the documents and the progress
// window are reached through the interfaces below, which the editor windows fill in.
#pragma once

#include "app/shell/EditorIds.h"
#include "base/String.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <set>
#include <vector>

class TMemIniFile;

// One editor window as the workspace keeps it.
struct TWorkspaceWindow {
    // The normal (restored) bounds in screen pixels and the DPI they were taken at.
    int32_t Left = 0, Top = 0, Width = 0, Height = 0, PixelsPerInch = 96;
    bool Maximized = false, FullScreen = false, ZenMode = false;
    int32_t LeftBarWidth = 0, TopBarHeight = 0, RightBarWidth = 0, BottomBarHeight = 0, OutputBarHeight = 0;
    // The zen-mode margins: left, top, right, bottom.
    int32_t PaintBox1Width = 0, PaintBox2Height = 0, PaintBox3Width = 0, PaintBox4Height = 0;
};

// One document as the workspace keeps it.
struct TWorkspaceDocument {
    TDocumentId Id; // the host's; the workspace only hands it back
    String FileName; // empty: untitled
    int32_t Encoding = 0;
    bool ReadOnly = false;
    String ModeName;
    bool Active = false;
    int32_t WrapMode = 0; // 0 none, 1 fixed columns, 2 window width
    int32_t LineMargin = 80;
    bool Modified = false;
    bool ShowsResults = false; // a find-in-files result document
    int32_t Position = 0;      // caret: selection start plus selection length, in characters
    bool Vertical = false;
    std::vector<int32_t> Marks; // 0-based logical lines with a bookmark
};

// Called while an undo history is written: bytes done, bytes in all; setting abort stops the write.
using TWorkspaceUndoProgress = std::function<void(int64_t position, int64_t total, bool& abort)>;

// What the workspace asks of the editor windows (windows are numbered in creation order, tabs in tab order).
class IWorkspaceWindows {
public:
    virtual ~IWorkspaceWindows() = default;

    // Saving.
    virtual int WindowCount() = 0;
    // Leaves full screen, then zen mode, and gives the window's normal placement (the system's
    // normal-position rectangle moved by its monitor's work-area offset), its modes as they were and
    // its bar sizes; the placement also becomes the window's own saved placement.
    virtual TWorkspaceWindow CaptureWindow(int window) = 0;
    virtual int TabCount(int window) = 0;
    virtual TWorkspaceDocument Document(int window, int tab) = 0;
    // The document's text written to path as a copy: UTF-8 with a byte-order mark, the document's line
    // ending; it keeps its name and modified state. False when the save failed.
    virtual bool SaveTextCopy(TDocumentId document, const String& path) = 0;
    // The document's undo history written to path; raises on any failure, a cancel included.
    virtual void SaveUndoHistory(TDocumentId document, const String& path, const TWorkspaceUndoProgress& progress) = 0;

    // Restoring.
    // The document's file checked before it opens (a missing one may be offered for creation); false
    // skips the document. path is made absolute.
    virtual bool PrepareFileToOpen(String& path) = 0;
    // Opens the document into window (none: a new window, not shown yet; window then names it) with
    // its read-only flag, mode name and file date; the text from textFile and the history from
    // undoFile when those are given. None when no document resulted.
    virtual TDocumentId OpenDocument(TWindowId& window, const TWorkspaceDocument& document,
                                     double fileDate, const String& textFile, const String& undoFile) = 0;
    // Whether the document took its text from that side file.
    virtual bool HoldsText(TDocumentId document, const String& textFile) = 0;
    // The side files a document took its text from stay on disk, named by the workspace file, until
    // the document is saved or closed (it deletes them then) or a later save replaces them.
    virtual void KeepSideFiles(TDocumentId document, const String& textFile, const String& undoFile) = 0;
    // A save wrote the workspace file and removed the side files it no longer names: the documents
    // forget the ones they kept.
    virtual void SideFilesReplaced() = 0;
    // Encoding, wrap mode and width; with restoredText also the caret, vertical writing and bookmarks.
    virtual void ApplyDocument(TDocumentId document, const TWorkspaceDocument& state, bool restoredText) = 0;
    // The window's current values: the defaults of the keys a window section lacks.
    virtual TWorkspaceWindow CurrentWindow(TWindowId window) = 0;
    // placement: store the bounds as the window's saved placement (not for a minimised one). Then the
    // modes and bars, maximised, the active tab (none: the last tab), shown, full screen and zen mode.
    virtual void FinishWindow(TWindowId window, const TWorkspaceWindow& state, bool placement,
                              TDocumentId activeDocument) = 0;
    // The workspace file, or a document of it, raised while it was reopened: tell the user. The
    // restore goes on with the rest.
    virtual void ReportRestoreError(std::exception_ptr error) = 0;
};

// The progress window of a save, shown only when writing histories takes longer than a second.
class IWorkspaceProgress {
public:
    virtual ~IWorkspaceProgress() = default;
    virtual uint32_t Ticks() = 0; // milliseconds of a clock
    virtual bool Shown() = 0;
    virtual void Show() = 0;
    virtual void SetMessage(const String& text) = 0;
    virtual void SetBar(int32_t maximum, int32_t position) = 0;
    // Lets the message loop run, so that the Cancel button works.
    virtual void ProcessMessages() = 0;
};

struct TWorkspaceOptions {
    bool KeepUndo = false;  // WorkspaceKeepUndo
    int32_t WrapMode = 0;   // the option WrapMode: the default of a document lacking its key
    int32_t LineMargin = 80;
};

class TWorkspace {
public:
    // programFolder: relative names resolve against it; iniFolder: the settings file's folder, where
    // "Workspace.ini" and the folder "Workspace" lie.
    TWorkspace(IWorkspaceWindows& windows, String programFolder, String iniFolder);

    String FileName() const;   // "Workspace.ini"
    String SideFolder() const; // the folder "Workspace", without a separator at its end

    // Writes the workspace file and the side files. False, with nothing stored, when it could not be
    // written; it never raises.
    bool Save(const TWorkspaceOptions& options, IWorkspaceProgress* progress);
    // Set by the progress window's cancel (after the user confirmed): the documents not stored yet
    // keep only their always-written keys.
    void Cancel() noexcept { FCancelled = true; }
    bool Cancelled() const noexcept { return FCancelled; }
    // Whether the last save stored the document's unsaved text in the written workspace file.
    bool StoredText(TDocumentId document) const { return FStored.count(document) > 0; }

    // Reopens the windows and documents of the workspace file. Never raises for a document: what could
    // not be reopened goes to ReportRestoreError. It deletes no side file that holds anything: the
    // documents keep those they took their text from (KeepSideFiles). A workspace file that cannot be
    // read is reported and put aside with the side files that lay beside it, so that the next save
    // deletes none of them; so are the side files no restored document took (refused, not opened,
    // raised, text not taken, or not named by a partly read file), into a folder "Unrestored"; without
    // a workspace file, so are the side files lying there (a first save killed before it wrote it).
    void Restore(const TWorkspaceOptions& options);

    // Test seam: called after each file operation of a save (a side file made, written, removed or moved,
    // the workspace file written), where a killed process would leave the folder as it is. Unset in the
    // program.
    std::function<void()> OnFileStep;

    // The name stored for a path: relative to the program's folder when on its drive, else absolute.
    String StoredName(const String& path) const;
    // A stored name made absolute against the program's folder (the current folder is not used).
    String ResolveName(const String& name) const;
    // A stored side-file name made absolute, or empty when it does not name a file with that prefix
    // directly inside the folder "Workspace".
    String ResolveSideFile(const String& name, StringView prefix) const;

private:
    void SaveInto(TMemIniFile& ini, const TWorkspaceOptions& options, IWorkspaceProgress* progress);
    void SaveDocument(TMemIniFile& ini, const String& section, const TWorkspaceDocument& document, int tab,
                      int tabs, const TWorkspaceOptions& options, IWorkspaceProgress* progress);
    void UndoProgress(IWorkspaceProgress& progress, int64_t position, int64_t total, bool& abort);
    // Removes the side files of this run (made by its saves or taken by its restores) that the written
    // file does not name; a side file of no run of ours may hold text nothing else has, and stays.
    void SweepSideFiles(const std::set<String>& named);
    // A file directly in the folder "Workspace" that holds, or may hold, a document's text or history.
    struct TSideFileEntry {
        String Name;
        int64_t Size = 0; // bytes
    };
    // withUnfinished: also the new files of a text or history copy whose save was killed before they
    // took their name (they may hold the whole text).
    std::vector<TSideFileEntry> SideFileNames(bool withUnfinished) const;
    void Step() const
    {
        if (OnFileStep)
            OnFileStep();
    }
    // A workspace file that could not be read: it and the side files that lay beside it then (which
    // it may name) move into a folder of their own, where no save deletes them. The folder, or empty
    // while something could not be moved (a later save tries again).
    // kind names the folder ("Unreadable", "Unrestored"), numbered when taken.
    String PutAside(StringView kind);
    // After a restore: the side files that lay in the folder and that no restored document took go
    // aside the same way, and the user is told where.
    // Empty ones hold nothing (a side file made but never written) and are removed instead.
    void PutAsideUntaken(const std::vector<TSideFileEntry>& lying);

    IWorkspaceWindows& FWindows;
    String FProgramFolder;
    String FIniFolder;
    bool FCancelled = false;
    uint32_t FStartTick = 0;
    std::set<TDocumentId> FStored;
    std::set<TDocumentId> FStoring; // of the save running
    // Set when the workspace file could not be read: whether it is still to be put aside, and the side
    // files found then that still are. No save deletes these.
    bool FUnreadPending = false;
    std::set<String> FUnaccounted;
    String FAsideFolder;
    // The side files restored documents took (by SideKey) until a save replaces them.
    std::set<String> FTaken;
    // The side files this run's saves made (by SideKey) until a save sweeps them.
    std::set<String> FMade;
};
