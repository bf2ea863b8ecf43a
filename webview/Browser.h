// Browser.h: finding, starting and ending the browser behind the loader. On Windows: a Chromium-family
// browser in the given folder, else the installed Edge, started in a job object that ends it with us.
// Under Wine: Debian's chromium (VESK_CHROMIUM, else its standard place), started on its Linux path
// through a shell that hands it the pipe and stays to end it with us. Headless, DevTools only over a pipe
// whose other ends only we hold (the browser quits when our ends close, also when we are killed), a
// private profile that records the browser's process id so that a browser of ours a crash left behind
// is ended at the next start.
// One browser per profile and process, shared by the environments that use that profile.
#pragma once

#include "base/SystemHandles_win.h"
#include "webview/DevToolsPipe.h"
#include "webview/WebViewCore.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace webview {

struct BrowserLocation {
    std::wstring Program; // a Windows path, or a Linux path under Wine
    bool Wine = false;
};

bool RunningUnderWine();
// Appends a line to the file named by VESK_WEBVIEW_TRACE, when it is set (for finding faults).
void Trace(const std::string& line);
bool Tracing();
// S_OK with the browser, or a failure code at once when there is none.
HRESULT FindBrowser(const wchar_t* browserFolder, BrowserLocation& location);
// The caller's user-data folder, or the default one beside the program.
std::wstring UserDataFolder(const wchar_t* userDataFolder);

class SharedBrowser {
public:
    static std::shared_ptr<SharedBrowser> Acquire(const BrowserLocation& location, const std::wstring& userDataFolder);
    // Drops one user; true when it was the last, who then ends the browser with Stop.
    static bool Release(std::shared_ptr<SharedBrowser>& browser);

    SharedBrowser(BrowserLocation location, std::wstring profile);
    ~SharedBrowser();
    SharedBrowser(const SharedBrowser&) = delete;
    SharedBrowser& operator=(const SharedBrowser&) = delete;

    // Starts the browser once (later callers get the first start's outcome); bounded, and ended early
    // when cancel is set. Runs on a worker thread.
    HRESULT EnsureStarted(const std::atomic<bool>& cancel);
    std::shared_ptr<DevToolsPipe> Pipe() const;
    uint32_t ProcessId() const;
    // Records the browser's process id in the profile.
    void SetProcessId(uint32_t processId);
    // True once per browser: the caller may take the blank page the browser started with (its
    // renderer already runs, so the first page shows sooner).
    bool ClaimInitialPage() { return !FInitialPageClaimed.exchange(true); }
    // After Browser.close: waits up to 2 s for the browser to end, then ends it by force; our ends of the
    // pipe close.
    void Stop();

private:
    bool Alive(uint32_t processId) const;
    HRESULT StartUnderWine(const std::vector<std::string>& arguments, const std::atomic<bool>& cancel);
    HRESULT StartOnWindows(const std::vector<std::string>& arguments);
    void Kill(uint32_t processId) const;
    std::wstring PidFile() const;

    BrowserLocation FLocation;
    std::wstring FProfile;     // the browser's user-data folder (Windows path)
    std::string FUnixProfile;  // the same under Wine, as the browser sees it
    mutable std::mutex FLock;
    bool FStartTried = false;
    HRESULT FStartResult = E_PENDING;
    std::shared_ptr<DevToolsPipe> FPipe;
    uint32_t FProcessId = 0;
    TKernelHandle FProcess; // Windows only: Wine gives no usable handle of a Linux process
    TKernelHandle FJob;     // closing it ends whatever of the browser is still in the job
    TKernelHandle FLife;    // Wine only: our end of the launcher's "life" pipe; closing it ends the launcher
    std::atomic<bool> FInitialPageClaimed{false};
};

} // namespace webview
