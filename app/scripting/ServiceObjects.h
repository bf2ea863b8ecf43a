// The small script objects that need no document: the output bar of the window, the clipboard and its
// history, popup menus made by the script, and the program-wide fuzzy-search options.
#pragma once

#include "app/scripting/ScriptObject.h"

class TOutputBarObject final : public TScriptObjectOf<TOutputBarObject> {
public:
    explicit TOutputBarObject(std::shared_ptr<TScriptRun> run);
    static std::span<const TMemberRow<TOutputBarObject>> Members();

private:
    void Clear(TMemberCall& call);
    void SetFocus(TMemberCall& call);
    void DoVisible(TMemberCall& call);
    void Write(TMemberCall& call);
    void Writeln(TMemberCall& call);
    void Append(const String& text);
};

// Output-bar text: every CR LF, lone CR and lone LF becomes CR LF.
String NormalizeOutputText(StringView text);

class TClipboardDataObject final : public TScriptObjectOf<TClipboardDataObject> {
public:
    explicit TClipboardDataObject(std::shared_ptr<TScriptRun> run);
    static std::span<const TMemberRow<TClipboardDataObject>> Members();

private:
    void ClearData(TMemberCall& call);
    void GetData(TMemberCall& call);
    void SetData(TMemberCall& call);
};

// {8E0F4B6A-71D2-4C39-A5B8-2F6E9D034C17}
inline constexpr IID IID_IPopupMenuInterface = {0x8e0f4b6a, 0x71d2, 0x4c39, {0xa5, 0xb8, 0x2f, 0x6e, 0x9d, 0x03, 0x4c, 0x17}};
class IPopupMenuInterface : public IUnknown {
public:
    virtual HMENU STDMETHODCALLTYPE GetMenu() = 0;
    virtual void STDMETHODCALLTYPE SetMenu(HMENU menu) = 0;
};
__CRT_UUID_DECL(IPopupMenuInterface, 0x8e0f4b6a, 0x71d2, 0x4c39, 0xa5, 0xb8, 0x2f, 0x6e, 0x9d, 0x03, 0x4c, 0x17)

class TPopupMenuObject final : public TScriptObjectOf<TPopupMenuObject>, public IPopupMenuInterface {
public:
    TPopupMenuObject(std::shared_ptr<TScriptRun> run, HMENU menu);
    static std::span<const TMemberRow<TPopupMenuObject>> Members();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return TScriptObject::QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TScriptObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TScriptObject::Release(); }
    HMENU STDMETHODCALLTYPE GetMenu() override { return FMenu; }
    void STDMETHODCALLTYPE SetMenu(HMENU menu) override { FMenu = menu; }

private:
    void* PrivateInterface(REFIID riid) override;
    void Add(TMemberCall& call);
    void AddPopup(TMemberCall& call);
    void GetText(TMemberCall& call);
    void Track(TMemberCall& call);
    HMENU FMenu; // destroyed by the window object at the end of the run
};

class TFuzzyOptionsObject final : public TScriptObjectOf<TFuzzyOptionsObject> {
public:
    explicit TFuzzyOptionsObject(std::shared_ptr<TScriptRun> run);
    static std::span<const TMemberRow<TFuzzyOptionsObject>> Members();

private:
    void DoFlags(TMemberCall& call);
    void DoMaxEditDistance(TMemberCall& call);
    void DoPercent(TMemberCall& call);
};
