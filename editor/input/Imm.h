// The input method manager as the editor control uses it: a thin mirror of the IMM32 calls, which
// tests replace to feed composition sequences and to record what the control asks for (Wine cannot
// report candidate placement back).
#pragma once

#include "base/String.h"

#include <windows.h>

#include <imm.h>

class TImm {
public:
    virtual ~TImm() = default;
    virtual HIMC GetContext(HWND wnd) { return ::ImmGetContext(wnd); }
    virtual void ReleaseContext(HWND wnd, HIMC context) { ::ImmReleaseContext(wnd, context); }
    virtual LONG GetCompositionString(HIMC context, DWORD index, void* buffer, DWORD bytes)
    {
        return ::ImmGetCompositionStringW(context, index, buffer, bytes);
    }
    virtual BOOL SetCompositionString(HIMC context, DWORD index, const void* comp, DWORD compBytes)
    {
        return ::ImmSetCompositionStringW(context, index, const_cast<void*>(comp), compBytes, nullptr, 0);
    }
    virtual BOOL SetCandidateWindow(HIMC context, CANDIDATEFORM* form) { return ::ImmSetCandidateWindow(context, form); }
    virtual BOOL GetOpenStatus(HIMC context) { return ::ImmGetOpenStatus(context); }
    virtual DWORD GetProperty(HKL layout, DWORD index) { return ::ImmGetProperty(layout, index); }
    virtual HKL KeyboardLayout() { return ::GetKeyboardLayout(0); }
    // The input method's description of the layout (at most 260 characters).
    virtual String Description(HKL layout);
    // The system version, major and minor (the product rules depend on it).
    virtual void SystemVersion(DWORD& major, DWORD& minor);
};

// The manager the controls use; tests put their own in and restore the system's (nullptr).
TImm& Imm();
void SetImm(TImm* imm);

// The input context of a window through Imm(), released on scope exit; null without one.
class TImmContext {
public:
    explicit TImmContext(HWND wnd) : FWnd(wnd), FContext(wnd ? Imm().GetContext(wnd) : nullptr) {}
    ~TImmContext()
    {
        if (FContext)
            Imm().ReleaseContext(FWnd, FContext);
    }
    TImmContext(const TImmContext&) = delete;
    TImmContext& operator=(const TImmContext&) = delete;
    HIMC Get() const noexcept { return FContext; }

private:
    HWND FWnd;
    HIMC FContext;
};

// The description of the active keyboard layout's input method as last read at a composition start.
extern String ImeDescription;
