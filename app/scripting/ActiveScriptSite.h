// TActiveScriptSite: the host through which one macro run talks to an Active Scripting engine. It
// starts the engine for a language name, registers the named objects the script sees as globals,
// parses and runs a text, hands every engine error to OnError, lets the user interrupt the run and
// answers the engine's calls into its site. TActiveScriptWindow adds the site's window.
#pragma once

#include "framework/ComRef.h"
#include "base/Exception.h"
#include "framework/Component.h"

#include <windows.h>

#include <activscp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TActiveScriptSite;

// Line and Pos: 0-based in the text handed to the engine; src: that line's text when the engine
// gives it; code: the error's status.
using TOnActiveScriptError = std::function<void(TActiveScriptSite& sender, int line, int pos, const String& src,
                                                const String& description, HRESULT code)>;

// The code of an interrupted run: engines end the script with it, object-model calls answer it, and
// it is never reported as an error.
inline constexpr HRESULT ScriptAbortCode = static_cast<HRESULT>(0xA00A01BD);
// The code a failed search returns when failed searches stop the macro; not an error either.
inline constexpr HRESULT ScriptFindFailureCode = static_cast<HRESULT>(0xE0000001);

// The Chakra JScript engine's class.
extern const CLSID CLSID_ChakraJScript;

// How engine objects are made (tests replace it to see the choice). The program's own answers a class
// that asks for a local server but is not registered with REGDB_E_CLASSNOTREG at once, where the
// system would spend seconds looking for a server.
using TCreateEngineObject = std::function<HRESULT(REFCLSID clsid, DWORD context, IActiveScript** engine)>;
extern TCreateEngineObject CreateEngineObject;
HRESULT CreateRegisteredEngineObject(REFCLSID clsid, DWORD context, IActiveScript** engine);

// The browser engine's run ("V8"): filled by the part of the program that hosts it. Unset, a run
// that asks for it fails with EScriptEngineMissing.
extern std::function<void(TActiveScriptSite& host, const String& text)> RunBrowserScript;

class EScriptEngineMissing : public Exception {
public:
    using Exception::Exception;
};

// The named items: objects and their names, entry i of one belonging to entry i of the other.
class TScriptGlobalObjects {
public:
    void AddNamedItem(const String& name, IDispatch* object);
    // The object of that name (compared without regard to case), null when none; no reference added.
    IDispatch* GetNamedItem(const String& name) const;
    int GetNamedItemCount() const noexcept { return static_cast<int>(FNames.size()); }
    const String& GetNamedItemName(int index) const { return FNames.at(static_cast<size_t>(index)); }

private:
    std::vector<TComRef<IDispatch>> FObjects;
    std::vector<String> FNames;
};

// One text handed to the engine and the line number the engine counts it from.
struct TScriptPart {
    String Text;
    ULONG StartingLine = 0;
};

class TActiveScriptSite : public TComponent {
public:
    explicit TActiveScriptSite(TComponent* owner);
    ~TActiveScriptSite() override;

    void AddNamedItem(const String& name, IDispatch* object) { FGlobalObjects.AddNamedItem(name, object); }
    const TScriptGlobalObjects& GlobalObjects() const noexcept { return FGlobalObjects; }
    // Starts an engine for ScriptLanguage, runs the text and closes the engine again. Raises when the
    // engine cannot be started (after closing it).
    void Execute(const String& text);
    // The same with several texts parsed in order into one engine.
    void ExecuteParts(const std::vector<TScriptPart>& parts);
    // Stops the running script; from any thread.
    void Interrupt();
    // True when the Chakra engine runs the script and an interrupt cleared Running, or when the run
    // was stopped (MarkStopped): object-model calls then answer ScriptAbortCode.
    bool IsAborted() const noexcept;
    // A stopped run stays stopped: engines that cannot be interrupted still end at their next call
    // into the object model.
    void MarkStopped() noexcept { FStopped = true; }
    bool Stopped() const noexcept { return FStopped; }

    // A run whose engine ignores the interrupt is given up from the UI thread: from then on the run's
    // thread touches nothing but this host and its engine, which are left as they are (the thread may
    // spin on; the engine is never closed). False when the run's thread has already begun to close
    // the engine: the run is ending by itself. The host must then outlive the thread: it is never
    // destroyed.
    bool Abandon() noexcept
    {
        int expected = RunLive;
        return FRunClaim.compare_exchange_strong(expected, RunAbandoned);
    }
    bool Abandoned() const noexcept { return FRunClaim == RunAbandoned; }

    void CreateScriptEngine(const String& language);
    void CloseScriptEngine() noexcept;

    IActiveScript* Engine() const noexcept { return FEngine.Get(); }
    // The library whose code the engine object runs (null before the first engine starts); kept after
    // the engine closes.
    HMODULE EngineModule() const noexcept { return FEngineModule; }
    IDispatch* ScriptDispatch() const noexcept { return FScriptDispatch.Get(); }
    // The object-model version the engine accepted (0: it has no such property or refused 1).
    int InvokeVersioning() const noexcept { return FInvokeVersioning; }

    bool UseSafeSubset = false;
    TOnActiveScriptError OnError;
    String ScriptLanguage = u"JScript";
    std::atomic<bool> Running{false};
    std::atomic<bool> UseChakra{false};
    std::atomic<bool> UseV8{false};
    std::atomic<bool> KeepRunning{false};

    // The site's window (TActiveScriptWindow): the window of the form that owns the host's owner.
    virtual bool SiteWindow(HWND& window) const;

private:
    class TSite;
    friend class TSite;
    void ScriptError(IActiveScriptError* error);

    TScriptGlobalObjects FGlobalObjects;
    // Interrupt comes from other threads: the engine reference changes and is read under the lock.
    mutable std::mutex FEngineLock;
    TComRef<IActiveScript> FEngine;
    TComRef<IActiveScriptParse64> FEngineParse;
    TComRef<IDispatch> FScriptDispatch;
    std::unique_ptr<TSite> FSite;
    std::atomic<HMODULE> FEngineModule{nullptr};
    int FInvokeVersioning = 0;
    std::atomic<bool> FStopped{false};
    bool FWindowSite = false;
    // Who ends the run: its own thread closes the engine (RunClosing), or the UI thread gave it up.
    enum : int { RunLive, RunClosing, RunAbandoned };
    std::atomic<int> FRunClaim{RunLive};

protected:
    // TActiveScriptWindow answers IActiveScriptSiteWindow.
    void EnableSiteWindow() noexcept { FWindowSite = true; }
};

class TActiveScriptWindow : public TActiveScriptSite {
public:
    explicit TActiveScriptWindow(TComponent* owner) : TActiveScriptSite(owner) { EnableSiteWindow(); }
};
