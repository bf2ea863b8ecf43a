// TDocumentObject: a document of the run as scripts see it. It keeps its document form without owning
// it; once the form has left the program's document list every member answers object-expected.
// TEditorObject and TEditorsObject: the editor window of the run and the list of windows. Their members
// grow with the object model; the editor gives the fuzzy options.
#pragma once

#include "app/scripting/ScriptObject.h"

class TEditorForm;

// {5B7D2E10-3C4A-4E8B-9E57-1A0C6D2F8B31}
inline constexpr IID IID_IDocumentInterface = {0x5b7d2e10, 0x3c4a, 0x4e8b, {0x9e, 0x57, 0x1a, 0x0c, 0x6d, 0x2f, 0x8b, 0x31}};
class IDocumentInterface : public IUnknown {
public:
    virtual TEditorForm* STDMETHODCALLTYPE GetForm() = 0;
    virtual void STDMETHODCALLTYPE SetForm(TEditorForm* form) = 0;
};
__CRT_UUID_DECL(IDocumentInterface, 0x5b7d2e10, 0x3c4a, 0x4e8b, 0x9e, 0x57, 0x1a, 0x0c, 0x6d, 0x2f, 0x8b, 0x31)

class TDocumentObject final : public TScriptObjectOf<TDocumentObject>, public IDocumentInterface {
public:
    TDocumentObject(std::shared_ptr<TScriptRun> run, TEditorForm* form);
    static std::span<const TMemberRow<TDocumentObject>> Members();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return TScriptObject::QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TScriptObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TScriptObject::Release(); }
    TEditorForm* STDMETHODCALLTYPE GetForm() override { return FForm; }
    void STDMETHODCALLTYPE SetForm(TEditorForm* form) override { FForm = form; }

private:
    void* PrivateInterface(REFIID riid) override;
    bool TargetGone() const override;
    TEditorForm* FForm; // not owned
};

class TEditorObject final : public TScriptObjectOf<TEditorObject> {
public:
    explicit TEditorObject(std::shared_ptr<TScriptRun> run);
    static std::span<const TMemberRow<TEditorObject>> Members();

private:
    void GetFuzzyOptions(TMemberCall& call);
    TComRef<IDispatch> FFuzzyOptions;
};

class TEditorsObject final : public TScriptObjectOf<TEditorsObject> {
public:
    explicit TEditorsObject(std::shared_ptr<TScriptRun> run);
    static std::span<const TMemberRow<TEditorsObject>> Members();
};
