// TScript: one macro run. It reads the file, resolves the header lines, chooses the engine, adds the
// named constants in that engine's syntax, hands the joined text to a fresh engine host whose root
// object is "window", runs it on the UI thread or on a worker, maps an engine error back to the file
// and line the user wrote and has the editor window show it.
#pragma once

#include "app/scripting/ActiveScriptSite.h"
#include "app/scripting/ScriptItems.h"
#include "base/SystemHandles_win.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <exception>
#include <memory>
#include <mutex>

class IMacroFileSource;
class TScript;
class TThread;

// Where a run comes from. Macros handed over by another process run only after the user agrees.
enum class TMacroOrigin : uint8_t { User, StartCommandLine, HandOff };

// The engine host of one run: the root object "window", the errors that count, stopping.
class TActiveScript : public TActiveScriptWindow {
public:
    explicit TActiveScript(TComponent* owner);
    ~TActiveScript() override;

    TScript* Runner() const noexcept;
    IDispatch* WindowObject() const noexcept { return FWindowObject.Get(); }
    // Every error but the abort code, the find-failure code and those of a stopped run.
    std::function<void(int line, int pos, const String& description, HRESULT code)> OnRunError;
    // The run has ended, however it ended: the root object lets go of what the run used (it fills it).
    std::function<void()> OnRunEnded;
    // A nested run started by the run's script is stopped first (the editor object fills it).
    std::function<void()> OnStopNested;
    // Stops the run: the nested one, then this engine; the run stays marked as stopped, so the
    // object model answers the abort code from then on even where the engine cannot be interrupted.
    void Stop();

    // Object-model calls run on the UI thread through this: at once there, else handed to it while the
    // script's thread waits. The run's wait on the UI thread serves them at once (ServeCall); when
    // the UI thread is in a loop of its own (a menu, a dialog), the program's hand-over to the UI
    // thread reaches it there.
    void Synchronize(const std::function<void()>& call);
    // The event set when a call waits, and its service on the UI thread (number 0: whichever waits).
    HANDLE CallWaiting() const noexcept { return FCallWaiting.Get(); }
    bool CallPending() const noexcept { return FCallPosted.load() != FCallFinished.load(); }
    // The run's wait looks for calls without sleeping while set (then a call needs no wake-up).
    void SetServing(bool serving) noexcept { FServing = serving; }
    bool ServeCall(uint64_t number = 0);
    // The script thread of the run while it runs; null otherwise.
    TThread* Worker = nullptr;

    // Gives up a stopped run whose engine does not end (TActiveScriptSite::Abandon): the run's objects
    // let go of the windows and documents now. The host is never destroyed after it.
    bool Abandon();
    // Fixes the site's window on the UI thread before the script thread starts: the engine asks for it
    // there, and a run given up must not look at its runner again.
    void TakeSiteWindow();
    bool SiteWindow(HWND& window) const override;

private:
    TComRef<IDispatch> FWindowObject;
    // The one call the script's thread has handed over, if any.
    std::mutex FCallLock;
    const std::function<void()>* FCall = nullptr;
    uint64_t FCallNumber = 0;
    bool FCallTaken = false;
    std::exception_ptr FCallError;
    std::atomic<uint64_t> FCallPosted{0};   // the number of the last call handed over
    std::atomic<uint64_t> FCallFinished{0}; // the number of the last call that has run
    // Set while a side looks for the other without sleeping: the other then need not wake it.
    std::atomic<bool> FServing{false};
    std::atomic<bool> FCallerAsleep{false};
    // Wake-ups only: each waiter looks at the numbers above.
    TKernelHandle FCallWaiting; // auto-reset
    TKernelHandle FCallDone;    // auto-reset
    std::atomic<HWND> FSiteWindow{nullptr};
    std::atomic<bool> FSiteWindowTaken{false};
};

// Makes the root object "window" of a run (the reference is handed over). Unset, a run has no
// root object; tests give theirs until the object model provides it.
extern std::function<IDispatch*(TScript& runner, TActiveScript& host)> CreateWindowObject;

class TScript : public TComponent {
public:
    explicit TScript(TComponent* owner);
    ~TScript() override;

    // Runs a macro file; false when the header pass failed, the run failed or the file cannot be
    // opened.
    bool ExecuteFile(const String& fileName);
    // Runs macro text with an engine code (EngineChoice.h). fileName: the file the text came from
    // (empty for macro text). False when the header pass failed or the engine could not run the text;
    // a script error does not make it false.
    bool ExecuteString(const String& text, uint8_t code, const String& fileName, bool async);
    // Stops the run in progress (from the UI thread, or the script's own). An engine that does not end
    // soon after is given up: the run returns, and the script's thread is left to itself.
    void Stop();
    // The run was stopped (a stop is never an error).
    bool Stopped() const noexcept { return FStopped; }
    // The last run was stopped and its engine given up.
    bool Abandoned() const noexcept { return FAbandoned; }

    TActiveScript* EngineHost = nullptr; // while a run is in progress
    TScriptItems Scripts;
    String FileName;
    int ErrorLine = -1;
    int ErrorPos = -1;
    String ErrorMessage;
    HRESULT ErrorCode = 0;
    String ErrorFileName;
    bool HasError = false;
    bool EditOnError = true;
    // False: an error stays in the fields above and no box shows (the starter reports it).
    bool ShowErrors = true;
    int NestLevel = 0;
    TMacroOrigin Origin = TMacroOrigin::User;
    // Where macro files are read (null: from disk).
    IMacroFileSource* Files = nullptr;
    // The engine actually used by the last run ("#language" and the code decide).
    uint8_t EngineCode = 0;

    // Records an error of the run (the host's OnRunError), mapped to the file and line.
    void ScriptError(int line, int pos, const String& description, HRESULT code);

private:
    bool Run(std::unique_ptr<TActiveScript>& host, const std::vector<TScriptPart>& parts, bool async);
    std::atomic<bool> FStopped{false};
    bool FAbandoned = false;
};

// How long a stopped run's engine is given to end by itself before the run is given up.
inline constexpr DWORD ScriptStopGraceMs = 300;

// A message box of the runner (caption Vesk); tests replace it to answer and record.
extern std::function<int(const String& text, UINT flags)> ScriptMessageBox;
