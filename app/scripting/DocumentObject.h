// TDocumentObject: one open document as scripts see it (file names, encoding, line ending, per-document
// settings, scroll position, text and lines, undo, saving and closing). It keeps its document form
// without owning it; once the form has closed, every member answers object-expected.
// TDocumentsObject: the documents of one editor window, with Count, Item and enumeration.
#pragma once

#include "app/scripting/ScriptCollection.h"

class TChildForm;
class TEditorForm;

// {5B7D2E10-3C4A-4E8B-9E57-1A0C6D2F8B31}
inline constexpr IID IID_IDocumentInterface = {0x5b7d2e10, 0x3c4a, 0x4e8b, {0x9e, 0x57, 0x1a, 0x0c, 0x6d, 0x2f, 0x8b, 0x31}};
class IDocumentInterface : public IUnknown {
public:
    virtual TEditorForm* STDMETHODCALLTYPE GetForm() = 0;
    virtual void STDMETHODCALLTYPE SetForm(TEditorForm* form) = 0;
};
__CRT_UUID_DECL(IDocumentInterface, 0x5b7d2e10, 0x3c4a, 0x4e8b, 0x9e, 0x57, 0x1a, 0x0c, 0x6d, 0x2f, 0x8b, 0x31)

// The form a document object stands for (null when the value is none).
TEditorForm* DocumentFormOf(IUnknown* object);
// Whether the run's script may still use form: it is open, has its editor and was not closed by the run.
bool DocumentUsable(const TScriptRun& run, const TEditorForm* form);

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
    TEditorForm& Form() const { return *FForm; }

    void Activate(TMemberCall& call);
    void Close(TMemberCall& call);
    void CopyFullName(TMemberCall& call);
    void CopyPath(TMemberCall& call);
    void DoEncoding(TMemberCall& call);
    void GetFullName(TMemberCall& call);
    void GetLine(TMemberCall& call);
    void GetLines(TMemberCall& call);
    void DoHighlightFind(TMemberCall& call);
    void DoIndentSize(TMemberCall& call);
    void DoIndentStyle(TMemberCall& call);
    void DoInsertFinalNewline(TMemberCall& call);
    void DoLineEnding(TMemberCall& call);
    void DoMaxLineLength(TMemberCall& call);
    void DoMode(TMemberCall& call);
    void GetName(TMemberCall& call);
    void GetPath(TMemberCall& call);
    void DoReadOnly(TMemberCall& call);
    void Redo(TMemberCall& call);
    void Save(TMemberCall& call);
    void DoSaved(TMemberCall& call);
    void DoScrollX(TMemberCall& call);
    void DoScrollY(TMemberCall& call);
    void GetSelection(TMemberCall& call);
    void DoTag(TMemberCall& call);
    void DoText(TMemberCall& call);
    void GetTextLength(TMemberCall& call);
    void DoTrimTrailingWhitespace(TMemberCall& call);
    void Undo(TMemberCall& call);
    void DoVertical(TMemberCall& call);
    void Write(TMemberCall& call);
    void Writeln(TMemberCall& call);
    void DoKeepScrollPos(TMemberCall& call);

    TEditorForm* FForm; // not owned
    TComRef<IDispatch> FSelection;
};

class TDocumentsObject final : public TScriptCollection<TDocumentsObject> {
public:
    // window: whose documents (may be null); own: the script's own document object, reused for its form.
    TDocumentsObject(std::shared_ptr<TScriptRun> run, TChildForm* window, IDispatch* own);
    static std::span<const TMemberRow<TDocumentsObject>> Members();
    void Refresh() override;
    // The entry for form, null when none.
    IDispatch* EntryFor(const TEditorForm* form) const;

private:
    void DoCount(TMemberCall& call) { CountMember(call); }
    void DoItem(TMemberCall& call) { ItemMember(call); }
    TChildForm* FWindow; // not owned; checked against the window list before use
    TComRef<IDispatch> FOwn;
};
