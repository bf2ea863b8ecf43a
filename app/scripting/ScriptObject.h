// The dispatch frame every script object shares: the name lookup through the program-wide numbering,
// the checks of Invoke (abort, kind of call, argument count), argument conversion, results, and the
// mapping of failures to result codes so that no exception ever reaches the engine. Each object
// declares its members in a table of its own (TScriptObjectOf). Also the run state the objects of one
// run share, WaitWithMessages and GetDispatchProperty.
#pragma once

#include "framework/ComObject.h"
#include "framework/ComRef.h"
#include "app/scripting/ScriptMembers.h"
#include "base/Exception.h"
#include "framework/Component.h"

#include <windows.h>

#include <oaidl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TActiveScript;
class TChildForm;

// Raised by members; Invoke turns each into its code.
class EVariantTypeCastError : public Exception { // DISP_E_TYPEMISMATCH
public:
    using Exception::Exception;
};
class EVariantOverflowError : public Exception { // DISP_E_OVERFLOW
public:
    using Exception::Exception;
};
class EObjectExpected : public Exception { // 0x800A138F
public:
    EObjectExpected();
};
class EOSError : public Exception { // 0x800A138F as well
public:
    using Exception::Exception;
};
// A failed search that ends the macro: EXCEPINFO carries the code and the description.
class EScriptFindFailure : public Exception {
public:
    using Exception::Exception;
};

// A member's own result code (E_INVALIDARG, 0x800A0005, ...), returned as it is.
class EScriptResult : public Exception {
public:
    explicit EScriptResult(HRESULT code) : Exception(u""), Code(code) {}
    HRESULT Code;
};

inline constexpr HRESULT ScriptObjectExpectedCode = static_cast<HRESULT>(0x800A138F);
inline constexpr HRESULT ScriptInvalidCallCode = static_cast<HRESULT>(0x800A0005);

// What every object of one run shares: the run's host while the run lasts and its editor window while
// that lives. The host ends the run (End) before it goes away; the window's destruction clears Window
// through the free notification. Objects a script still holds after that answer object-expected.
class TScriptRun final : public TComponent {
public:
    TScriptRun(TActiveScript* host, TChildForm* window);
    ~TScriptRun() override;

    TActiveScript* Host() const noexcept { return FHost; }
    TChildForm* Window() const noexcept { return FWindow; }
    bool Ended() const noexcept { return FEnded; }
    void End() noexcept;
    // A document the run's script closed: its objects answer object-expected from then on, and the
    // form is freed once the run has ended.
    void DocumentClosed(TComponent* form);
    bool IsClosed(const TComponent* form) const;

protected:
    void Notification(TComponent* component) override;

private:
    std::atomic<TActiveScript*> FHost;
    TChildForm* FWindow; // not owned
    std::atomic<bool> FEnded{false};
    std::vector<TComponent*> FClosedForms; // not owned
};

// The arguments of one call, in script order (rgvarg holds them last first).
class TDispatchArgs {
public:
    explicit TDispatchArgs(const DISPPARAMS* params) : FParams(params) {}
    int Count() const noexcept { return FParams ? static_cast<int>(FParams->cArgs) : 0; }
    // The argument as passed (by reference resolved).
    const VARIANT& At(int index) const;
    String Str(int index) const;
    int32_t Int(int index) const;
    // A 64-bit integer cut to its low 32 bits.
    int32_t Int64Cut(int index) const;
    bool Bool(int index) const;
    bool IsString(int index) const { return (At(index).vt & VT_TYPEMASK) == VT_BSTR; }

private:
    const DISPPARAMS* FParams;
};

// One member call: its arguments, whether it writes a property, and where its result goes.
class TMemberCall {
public:
    TMemberCall(const DISPPARAMS* params, bool put, VARIANT* result, EXCEPINFO* exception = nullptr)
        : Args(params), Put(put), Exception(exception), FResult(result)
    {
    }
    TDispatchArgs Args;
    const bool Put;
    EXCEPINFO* const Exception; // the caller's, or null
    bool WantsResult() const noexcept { return FResult != nullptr; }
    void ReturnInt(int32_t value);
    void ReturnBool(bool value);
    void ReturnString(const String& value);
    void ReturnNull();
    // Objects are returned as VT_UNKNOWN (engines ask them for IDispatch); the collections' Item as
    // VT_DISPATCH. In VBScript runs as VT_DISPATCH too: Wine's VBScript takes a VT_UNKNOWN value for no
    // object at all, so no member of it could be reached.
    void ReturnObject(IDispatch* object);
    bool ObjectsAsDispatch = false;
    void ReturnDispatch(IDispatch* object);
    // A copy of value.
    void ReturnVariant(const VARIANT& value);

private:
    VARIANT* Reset();
    VARIANT* FResult;
};

enum class TMemberKind : uint8_t { Method, Get, GetPut };

// What the frame needs to know of a member besides its handler.
struct TMemberInfo {
    const char16_t* Name;
    TMemberKind Kind;
    uint8_t MinArgs = 0;
    uint8_t MaxArgs = 0;
    uint8_t PutArgs = 1;    // for GetPut
    bool AnyThread = false; // runs on the calling thread even in an asynchronous run
};

// The frame: IUnknown and IDispatch. A derived object gives its kind, its member table and the call.
class TScriptObject : public TComObject<IDispatch> {
public:
    TScriptObject(TScriptObjectKind kind, std::shared_ptr<TScriptRun> run);
    TScriptObject(const TScriptObject&) = delete;
    TScriptObject& operator=(const TScriptObject&) = delete;

    // IDispatch and the object's private interfaces; the count is TComObject's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    TScriptObjectKind Kind() const noexcept { return FKind; }
    const std::shared_ptr<TScriptRun>& Run() const noexcept { return FRun; }
    // The member of that number in this object's table, null when it has none.
    const TMemberInfo* Member(int32_t number) const;

protected:
    virtual ~TScriptObject();
    virtual std::span<const TMemberInfo* const> MemberInfos() const = 0;
    virtual void CallMember(size_t index, TMemberCall& call) = 0;
    // Private interfaces of the object (null: none).
    virtual void* PrivateInterface(REFIID) { return nullptr; }
    // A member's number found by the lookup may answer otherwise (the window's Quit).
    virtual HRESULT NameFound(int32_t) { return S_OK; }
    // The object's native target is gone: every member raises object-expected.
    virtual bool TargetGone() const { return false; }
    // Numbers outside the member table (the collections' enumerator, DISPID_NEWENUM); false: none.
    virtual bool InvokeSpecial(DISPID, WORD, VARIANT*, HRESULT&) { return false; }

private:
    HRESULT CallGuarded(size_t index, TMemberCall& call) noexcept;
    TScriptObjectKind FKind;
    std::shared_ptr<TScriptRun> FRun;
};

// The member table of one object: rows of info and handler, declared once per class.
template <class T> struct TMemberRow {
    TMemberInfo Info;
    void (T::*Handler)(TMemberCall& call);
};

template <class T> class TScriptObjectOf : public TScriptObject {
public:
    using TScriptObject::TScriptObject;

protected:
    std::span<const TMemberInfo* const> MemberInfos() const override
    {
        static const std::vector<const TMemberInfo*> infos = [] {
            std::vector<const TMemberInfo*> list;
            for (const TMemberRow<T>& row : T::Members())
                list.push_back(&row.Info);
            return list;
        }();
        return infos;
    }
    void CallMember(size_t index, TMemberCall& call) override
    {
        (static_cast<T*>(this)->*T::Members()[index].Handler)(call);
    }
};

// A script dictionary as a property with a key: read without key gives the dictionary, with a key its
// Item; a write with key and value replaces the entry.
void DictionaryMember(TMemberCall& call, IDispatch* dictionary);

// Told of every member call on the thread that runs it (tests check the thread); unset: nothing.
extern std::function<void(TScriptObjectKind kind, int32_t number)> ScriptMemberCalled;

// Runs call on the UI thread of the run's host (at once when already there).
void SynchronizeWith(TActiveScript* host, const std::function<void()>& call);

// Waits for one of the handles while the thread's messages are handled (WM_QUIT kept back and posted
// again at the end, mouse moves dropped); the wait's result.
DWORD WaitWithMessages(DWORD count, const HANDLE* handles, DWORD timeout);
// A property of a script-engine object by name; raises EVariantTypeCastError when it cannot be read.
TComRef<IDispatch> DispatchOf(const VARIANT& value);
void GetDispatchProperty(IDispatch* object, const String& name, VARIANT& result);
