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
            Failed = true;
        }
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

TActiveScript::TActiveScript(TComponent* owner) : TActiveScriptWindow(owner)
{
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
            FWindowObject = TComRef<IDispatch>(root);
            root->Release(); // the maker's reference is now FWindowObject's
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

void TActiveScript::Synchronize(const std::function<void()>& call)
{
    TThread* worker = Worker;
    if (worker && ::GetCurrentThreadId() == worker->ThreadID())
        TThread::Synchronize(worker, call);
    else
        call();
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
    TActiveScript* host = Make<TActiveScript>();
    EngineHost = host;
    host->OnRunError = [this](int line, int pos, const String& description, HRESULT errorCode) {
        ScriptError(line, pos, description, errorCode);
    };
    host->UseV8 = choice.UseV8;
    host->UseChakra = choice.UseChakra;
    host->ScriptLanguage = choice.ScriptLanguage;
    try {
        result = Run(*host, parts, pass.Async && choice.Code != ecBrowser);
    } catch (...) {
        result = false;
    }
    EngineHost = nullptr;
    FreeComponent(host);

    if (HasError && ShowErrors)
        if (auto* window = dynamic_cast<TChildForm*>(Owner()))
            ShowScriptError(*window, ErrorMessage, ErrorLine, ErrorPos, ErrorFileName, EditOnError);
    return result;
}

bool TScript::Run(TActiveScript& host, const std::vector<TScriptPart>& parts, bool async)
{
    if (!async) {
        host.ExecuteParts(parts);
        return true;
    }
    TScriptWorker worker(host, parts);
    worker.SetPriority(TThreadPriority::tpLower);
    host.Worker = &worker;
    worker.Start();
    // The UI thread keeps serving its messages and the object-model calls the worker hands over.
    while (!worker.Finished()) {
        Application().ProcessMessages();
        CheckSynchronize();
        ::Sleep(1);
    }
    worker.WaitFor();
    host.Worker = nullptr;
    return !worker.Failed;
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
