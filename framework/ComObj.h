// COM helpers: TOleVariant, a VARIANT that clears itself, and TDispatch, an IDispatch reference with
// late-bound calls by member name; CreateOleObject makes an automation object by its programmatic
// identifier ("Scripting.Dictionary").
#pragma once

#include "base/Exception.h"

#include <windows.h>

#include <oaidl.h>

#include <initializer_list>

class EOleException : public Exception {
public:
    EOleException(const String& message, HRESULT code) : Exception(message), ErrorCode(code) {}
    HRESULT ErrorCode;
};

class TDispatch;

class TOleVariant {
public:
    TOleVariant() noexcept { ::VariantInit(&FValue); }
    TOleVariant(int32_t value) noexcept;
    TOleVariant(bool value) noexcept;
    TOleVariant(const String& value);
    TOleVariant(const char16_t* value) : TOleVariant(String(value)) {}
    TOleVariant(const TDispatch& value) noexcept;
    // Adopts a VARIANT (no copy).
    static TOleVariant Attach(VARIANT& value) noexcept;
    ~TOleVariant() { ::VariantClear(&FValue); }
    TOleVariant(const TOleVariant& other);
    TOleVariant& operator=(const TOleVariant& other);
    TOleVariant(TOleVariant&& other) noexcept;
    TOleVariant& operator=(TOleVariant&& other) noexcept;

    VARTYPE Type() const noexcept { return FValue.vt; }
    bool IsEmpty() const noexcept { return FValue.vt == VT_EMPTY; }
    void Clear() noexcept { ::VariantClear(&FValue); }
    // Conversions as automation converts (a text of digits becomes a number); failing ones throw.
    String AsString() const;
    int32_t AsInteger() const;
    bool AsBool() const;
    TDispatch AsDispatch() const;
    VARIANT& Value() noexcept { return FValue; }
    const VARIANT& Value() const noexcept { return FValue; }

private:
    VARIANT FValue;
};

class TDispatch {
public:
    TDispatch() = default;
    // Takes a reference of its own.
    explicit TDispatch(IDispatch* dispatch) noexcept;
    ~TDispatch() { Reset(); }
    TDispatch(const TDispatch& other) noexcept : TDispatch(other.FDispatch) {}
    TDispatch& operator=(const TDispatch& other) noexcept;
    TDispatch(TDispatch&& other) noexcept : FDispatch(other.FDispatch) { other.FDispatch = nullptr; }
    TDispatch& operator=(TDispatch&& other) noexcept;

    IDispatch* Get() const noexcept { return FDispatch; }
    explicit operator bool() const noexcept { return FDispatch != nullptr; }
    void Reset() noexcept;

    // Method call, property read and property write by member name; arguments in their order.
    TOleVariant Call(const String& name, std::initializer_list<TOleVariant> args = {}) const;
    TOleVariant Get(const String& name, std::initializer_list<TOleVariant> args = {}) const;
    void Put(const String& name, std::initializer_list<TOleVariant> args, const TOleVariant& value) const;

private:
    TOleVariant Invoke(const String& name, WORD flags, std::initializer_list<TOleVariant> args,
                       const TOleVariant* value) const;
    IDispatch* FDispatch = nullptr;
};

// Creates an automation object by its programmatic identifier; COM is started on the thread when it
// is not yet.
TDispatch CreateOleObject(const String& progId);
