// The macro runner: header pass, engine choice, constants, the run on the UI thread or a worker, and
// the errors mapped back to what the user wrote.
#include "Script.h"

#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroFiles.h"
#include "app/scripting/MacroHeader.h"
#include "app/scripting/BrowserScript.h"
#include "app/scripting/ScriptConstants.h"
#include "app/window/ChildForm.h"
#include "app/window/MacroHooks.h"
#include "base/Path.h"
#include "framework/Application.h"
#include "framework/Thread.h"

#include <objbase.h>

#include <utility>

std::function<IDispatch*(TScript& runner, TActiveScript& host)> CreateWindowObject;
std::function<int(const String& text, UINT flags)> ScriptMessageBox = [](const String& text, UINT flags) {
    return Application().MessageBox(text, {}, flags);
};

namespace {

// The worker of an asynchronous run: the engine is made, runs the whole script and is closed on it.
class TScriptWorker final : public TThread {
public:
    TScriptWorker(TActiveScript& host, const std::vector<TScriptPart>& parts) : FHost(host), FParts(parts) {}
    // The engine could not start or run here (COM included).
    std::atomic<bool> Failed{false};

protected:
    void Execute() override
    {
        // Engines are COM objects: the thread joins an apartment of its own before one is made.
        const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(hr)) {
            Failed = true;
            return;
        }
        try {
            FHost.ExecuteParts(FParts);
        } catch (...) {
            // Nothing may leave a thread; the waiting run answers false for it.
            Failed = true;
        }
        // A run given up keeps its engine in this apartment for good.
        if (!FHost.Abandoned())
            ::CoUninitialize();
    }

private:
    TActiveScript& FHost;
    std::vector<TScriptPart> FParts;
};

// An engine may hand on a failed search that ends the macro with its own code; the description still
// ends with the code as the selection object wrote it, in whatever case of hexadecimal digits.
bool EndsWithFindFailureCode(const String& description)
{
    constexpr StringView tail = u"(0xe0000001)";
    if (description.size() < tail.size())
        return false;
    const String end = description.substr(description.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char16_t c = end[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != tail[i])
            return false;
    }
    return true;
}

// Stops for good the thread of a run given up, once it is caught inside the engine's own code. There
// it holds none of the system libraries' locks (the heap's, the loader's): those are taken and let go
// within calls out of the engine, and the UI thread needs them. Where the thread is caught elsewhere
// it is let go and caught again a little later; false when it never stood in the engine, and it spins
// on. Nothing touches the engine of a run given up again, and a thread that loops without a call
// serves no message anyway, so holding it changes nothing else.
bool SuspendInsideEngine(HANDLE thread, HMODULE engine)
{
    if (!thread || !engine)
        return false;
    const auto start = reinterpret_cast<uintptr_t>(engine);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(engine);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(start + static_cast<uintptr_t>(dos->e_lfanew));
    const uintptr_t end = start + nt->OptionalHeader.SizeOfImage;
    constexpr int Attempts = 50;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (::SuspendThread(thread) == static_cast<DWORD>(-1))
            return false;
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        // The context comes once the thread has actually stopped.
        if (::GetThreadContext(thread, &context) && context.Rip >= start && context.Rip < end)
            return true;
        ::ResumeThread(thread);
        ::Sleep(1);
    }
    return false;
}

String JoinLines(const std::vector<String>& lines)
{
    String text;
    for (const String& line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace

TActiveScript::TActiveScript(TComponent* owner)
    : TActiveScriptWindow(owner), FCallWaiting(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      FCallDone(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    if (!FCallWaiting || !FCallDone)
        throw Exception(u"CreateEventW failed");
    OnError = [this](TActiveScriptSite&, int line, int pos, const String&, const String& description, HRESULT code) {
        // An interrupted run, a failed search that stops the macro and anything after a stop are no
        // errors of the script.
        const bool findFailure = code == ScriptFindFailureCode || EndsWithFindFailureCode(description);
        if (code == ScriptAbortCode || findFailure || Stopped()) {
            // A failed search that stops the macro is kept as the run's code (no box), so a repeated
            // run ends there.
            if (findFailure && !Stopped())
                if (TScript* runner = Runner())
                    runner->ErrorCode = ScriptFindFailureCode;
            return;
        }
        if (OnRunError)
            OnRunError(line, pos, description, code);
    };
    if (TScript* runner = Runner(); runner && CreateWindowObject)
        if (IDispatch* root = CreateWindowObject(*runner, *this)) {
            FWindowObject = TComRef<IDispatch>::Attach(root); // the maker's reference is now FWindowObject's
            AddNamedItem(u"window", root);
        }
}

TActiveScript::~TActiveScript()
{
    if (OnRunEnded)
        OnRunEnded();
    FWindowObject.Reset();
    CloseScriptEngine();
}

TScript* TActiveScript::Runner() const noexcept { return dynamic_cast<TScript*>(Owner()); }

void TActiveScript::Stop()
{
    if (OnStopNested)
        OnStopNested();
    MarkStopped();
    Interrupt();
}

bool TActiveScript::Abandon()
{
    if (!TActiveScriptSite::Abandon())
        return false;
    // The objects the script holds answer as after the end of a run; the window and its documents
    // are free again.
    if (OnRunEnded)
        std::exchange(OnRunEnded, nullptr)();
    return true;
}

void TActiveScript::TakeSiteWindow()
{
    HWND window = nullptr;
    FSiteWindow = TActiveScriptWindow::SiteWindow(window) ? window : nullptr;
    FSiteWindowTaken = true;
}

bool TActiveScript::SiteWindow(HWND& window) const
{
    if (!FSiteWindowTaken)
        return TActiveScriptWindow::SiteWindow(window);
    window = FSiteWindow;
    return window != nullptr;
}

namespace {

// A call and its answer usually follow each other within microseconds: each side looks for the other
// this many times before it sleeps on an event.
constexpr int CallSpins = 4000;

} // namespace

void TActiveScript::Synchronize(const std::function<void()>& call)
{
    TThread* worker = Worker;
    if (!worker || ::GetCurrentThreadId() != worker->ThreadID()) {
        call();
        return;
    }
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> guard(FCallLock);
        FCall = &call;
        FCallTaken = false;
        FCallError = nullptr;
        number = ++FCallNumber;
        FCallPosted = number;
    }
    // Posted before the look at FServing, and the run's wait clears FServing before it looks for a
    // call: one of the two sees the other.
    if (!FServing)
        ::SetEvent(FCallWaiting.Get());
    for (int spin = 0; spin < CallSpins && FCallFinished.load() != number; ++spin)
        YieldProcessor();
    // The run's wait serves it at once. Not served soon, the UI thread is in another loop (a menu, a
    // dialog, a call that waits): the program's hand-over reaches it there, and whichever comes first
    // runs the call.
    const DWORD posted = ::GetTickCount();
    bool handedOver = false;
    while (FCallFinished.load() != number) {
        if (!handedOver && ::GetTickCount() - posted >= 50) {
            handedOver = true;
            TThread::Synchronize(worker, [this, number] { ServeCall(number); });
            continue;
        }
        FCallerAsleep = true;
        if (FCallFinished.load() != number)
            ::WaitForSingleObject(FCallDone.Get(), handedOver ? INFINITE : 50);
        FCallerAsleep = false;
    }
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> guard(FCallLock);
        error = std::exchange(FCallError, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

bool TActiveScript::ServeCall(uint64_t number)
{
    const std::function<void()>* call = nullptr;
    uint64_t serving = 0;
    {
        std::lock_guard<std::mutex> guard(FCallLock);
        if (!FCall || FCallTaken || (number != 0 && number != FCallNumber))
            return false;
        FCallTaken = true;
        call = FCall;
        serving = FCallNumber;
    }
    std::exception_ptr error;
    try {
        (*call)();
    } catch (...) {
        error = std::current_exception(); // raised again on the script's thread, which made the call
    }
    {
        std::lock_guard<std::mutex> guard(FCallLock);
        FCall = nullptr;
        FCallError = error;
        FCallFinished = serving;
    }
    if (FCallerAsleep)
        ::SetEvent(FCallDone.Get());
    return true;
}

TScript::TScript(TComponent* owner) : TComponent(owner) {}

TScript::~TScript() = default;

bool TScript::ExecuteFile(const String& fileName)
{
    FileName = fileName;
    const uint8_t code = EngineCodeFromExtension(fileName);
    TDiskMacroFiles disk;
    IMacroFileSource& files = Files ? *Files : disk;
    bool failed = false;
    String text;
    try {
        text = files.ReadMacroFile(fileName, failed);
    } catch (const Exception&) {
        failed = true;
    }
    const bool result = ExecuteString(text, code, fileName, false);
    return result && !failed;
}

bool TScript::ExecuteString(const String& text, uint8_t code, const String& fileName, bool async)
{
    Scripts.Clear();
    TDiskMacroFiles disk;
    TMacroHeaderPass pass(Files ? *Files : disk, GetMacrosFolder(), ExtractFilePath(fileName));
    pass.Async = async;
    try {
        pass.Run(text, fileName, 0, Scripts);
    } catch (const Exception& e) {
        ScriptMessageBox(e.Message(), MB_OK | MB_ICONWARNING);
        return false;
    }

    const TEngineChoice choice = ChooseEngine(code, pass.Language);
    EngineCode = choice.Code;
    const int32_t userLines = Scripts.LineCount();
    std::vector<TScriptPart> parts;
    switch (choice.Constants) {
    case TConstantsPlace::FrontJScript: Scripts.Insert(0).Script = ConstantLines(TConstantSyntax::JScript); break;
    case TConstantsPlace::FrontBrowser: {
        // The browser engine sees the host object only through a proxy: the prelude rebuilds the
        // global names after the constants, and the epilogue, the last item, reports an exception.
        std::vector<String> front = ConstantLines(TConstantSyntax::Browser);
        front.insert(front.end(), BrowserPreludeLines().begin(), BrowserPreludeLines().end());
        Scripts.Insert(0).Script = std::move(front);
        Scripts.Add().Script = {BrowserEpilogueLine()};
        break;
    }
    case TConstantsPlace::EndVBScript: {
        // VBScript knows a constant once its declaration has run (so under Wine), so the constants go
        // to the engine first, as a text of their own counted from the line after the macro's: the
        // macro keeps its line numbers and "Option Explicit" its place.
        TScriptItem& constants = Scripts.Add();
        constants.Script = ConstantLines(TConstantSyntax::VBScript);
        parts.push_back({JoinLines(constants.Script), static_cast<ULONG>(userLines)});
        TScriptItems user;
        for (size_t i = 0; i + 1 < Scripts.Count(); ++i)
            user.Add() = Scripts.Item(i);
        parts.push_back({user.GetText(), 0});
        break;
    }
    case TConstantsPlace::None: break;
    }
    if (parts.empty())
        parts.push_back({Scripts.GetText(), 0});

    bool result = true;
    FAbandoned = false;
    // Owned here rather than by the runner: a run that is given up leaves its host to the script's
    // thread.
    std::unique_ptr<TActiveScript> host(new TActiveScript(this));
    EngineHost = host.get();
    host->OnRunError = [this](int line, int pos, const String& description, HRESULT errorCode) {
        ScriptError(line, pos, description, errorCode);
    };
    host->UseV8 = choice.UseV8;
    host->UseChakra = choice.UseChakra;
    host->ScriptLanguage = choice.ScriptLanguage;
    try {
        result = Run(host, parts, pass.Async && choice.Code != ecBrowser);
    } catch (...) {
        // An engine that cannot start (not installed, or the browser engine not hosted) is the run's
        // result, false, not an error of the script: the caller answers it.
        result = false;
    }
    EngineHost = nullptr;
    host.reset();

    if (HasError && ShowErrors)
        if (auto* window = dynamic_cast<TChildForm*>(Owner()))
            ShowScriptError(*window, ErrorMessage, ErrorLine, ErrorPos, ErrorFileName, EditOnError);
    return result;
}

bool TScript::Run(std::unique_ptr<TActiveScript>& owned, const std::vector<TScriptPart>& parts, bool async)
{
    TActiveScript& host = *owned;
    // The browser engine runs on this thread and serves the user interface itself while it waits.
    if (host.UseV8) {
        host.ExecuteParts(parts);
        return true;
    }
    // Every Active Scripting run has a thread of its own, whether or not the macro asked for one: the
    // window keeps serving its messages, the object model's calls and the stop command, and a script
    // that never ends, in an engine that cannot be interrupted, can still be given up. An
    // asynchronous run's thread yields to the user interface.
    auto worker = std::make_unique<TScriptWorker>(host, parts);
    worker->SetPriority(async ? TThreadPriority::tpLower : TThreadPriority::tpNormal);
    host.TakeSiteWindow();
    host.Worker = worker.get();
    worker->Start();
    bool stopping = false;
    DWORD stoppedAt = 0;
    DWORD pumpedAt = ::GetTickCount();
    bool pump = true;
    for (;;) {
        // Messages at least every few milliseconds, also while the script keeps calling.
        if (pump || ::GetTickCount() - pumpedAt >= 10) {
            Application().ProcessMessages();
            CheckSynchronize();
            pumpedAt = ::GetTickCount();
        }
        if (worker->Finished())
            break;
        if (host.Stopped()) {
            const DWORD now = ::GetTickCount();
            if (!stopping) {
                stopping = true;
                stoppedAt = now;
            } else if (now - stoppedAt >= ScriptStopGraceMs && host.Abandon()) {
                // The engine ignored the stop. Its thread and the host stay as they are, for good: the
                // thread is held where it stands in the engine (Wine's engines loop on, and Wine gives
                // a thread of the lowest priority a core all the same) or spins on at that priority,
                // and every call it makes into the objects ends at once. The documents are untouched.
                worker->SetPriority(TThreadPriority::tpIdle);
                SuspendInsideEngine(worker->Handle(), host.EngineModule());
                (void)worker.release();
                (void)owned.release();
                FAbandoned = true;
                return true;
            }
        }
        // Woken by the thread's end, by a call of the script, by any message or, while stopping, in time
        // to give the run up.
        const HANDLE handles[2] = {worker->Handle(), host.CallWaiting()};
        const DWORD woken = ::MsgWaitForMultipleObjectsEx(2, handles, stopping ? 20 : 250, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        pump = woken != WAIT_OBJECT_0 + 1;
        if (!pump) {
            // The script's calls, one after another, while it makes them in quick succession.
            host.SetServing(true);
            for (int spin = 0; spin < CallSpins && !worker->Finished() && ::GetTickCount() - pumpedAt < 10; ++spin) {
                if (host.ServeCall())
                    spin = 0;
                else
                    YieldProcessor();
            }
            host.SetServing(false);
            // A call handed over while the loop above was ending finds no one serving: it is served
            // now, as its event was not set.
            while (host.CallPending() && host.ServeCall()) {
            }
        }
    }
    worker->WaitFor();
    host.Worker = nullptr;
    return !worker->Failed;
}

void TScript::Stop()
{
    FStopped = true;
    if (EngineHost)
        EngineHost->Stop();
}

void TScript::ScriptError(int line, int pos, const String& description, HRESULT code)
{
    ErrorMessage = description;
    ErrorCode = code;
    HasError = true;
    const TScriptErrorPlace place = MapScriptError(Scripts, line, pos, FileName);
    ErrorLine = place.Line;
    ErrorPos = place.Pos;
    ErrorFileName = place.FileName;
}
