// TFileWatcher: a thread that watches the folder of one file and tells the UI thread whenever an
// entry of that folder with the file's name changes. An editor window points it at its active file.
#pragma once

#include "base/String.h"
#include "base/SystemHandles_win.h"
#include "framework/Thread.h"

#include <functional>
#include <mutex>

class TFileWatcher : public TThread {
public:
    // Not started: the owner sets OnChange and the priority, then calls Start.
    TFileWatcher();
    // Stops the thread and waits for it (serving its synchronised calls meanwhile).
    ~TFileWatcher() override;

    // UI thread. A new path takes effect for the next completed read; a new folder is re-opened at
    // once. An empty path closes the folder.
    void SetFileName(const String& fileName);
    String FileName() const;
    String Directory() const;
    // The folder whose changes the thread is reading now: set once its read is pending, so that
    // whatever changes after that is seen; empty while no folder is read.
    String WatchedDirectory() const;

    // Runs on the UI thread for every matching change record; the thread waits meanwhile, so it
    // must be quick. Several records of one save give several calls.
    std::function<void(TFileWatcher& sender, const String& changedPath)> OnChange;

protected:
    void Execute() override;
    void TerminatedSet() noexcept override;

private:
    void OpenFolder();
    void SetWatched(const String& folder);
    void Report(const char* buffer, DWORD size);

    // Written by the UI thread, read by the watcher: guarded by FLock.
    mutable std::mutex FLock;
    String FFileName;
    String FDirectory;
    String FWatched;
    TKernelHandle FDirHandle;          // the watcher thread's only
    String FOpened;                    // the watcher thread's only: the folder FDirHandle is of
    TKernelHandle FStopEvent;          // manual reset
    TKernelHandle FFolderChangedEvent; // manual reset
};
