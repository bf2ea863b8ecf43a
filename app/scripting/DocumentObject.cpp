// The document, editor and editors objects as far as the window object needs them.
#include "DocumentObject.h"

#include "app/common/FormLists.h"
#include "app/scripting/ServiceObjects.h"

TDocumentObject::TDocumentObject(std::shared_ptr<TScriptRun> run, TEditorForm* form)
    : TScriptObjectOf(TScriptObjectKind::Document, std::move(run)), FForm(form)
{
}

std::span<const TMemberRow<TDocumentObject>> TDocumentObject::Members() { return {}; }

void* TDocumentObject::PrivateInterface(REFIID riid)
{
    return riid == IID_IDocumentInterface ? static_cast<IDocumentInterface*>(this) : nullptr;
}

bool TDocumentObject::TargetGone() const { return !FForm || !EditorForms || EditorForms->IndexOf(FForm) < 0; }

TEditorObject::TEditorObject(std::shared_ptr<TScriptRun> run) : TScriptObjectOf(TScriptObjectKind::Editor, std::move(run))
{
}

std::span<const TMemberRow<TEditorObject>> TEditorObject::Members()
{
    static const TMemberRow<TEditorObject> rows[] = {
        {{u"FuzzyOptions", TMemberKind::Get}, &TEditorObject::GetFuzzyOptions},
    };
    return rows;
}

void TEditorObject::GetFuzzyOptions(TMemberCall& call)
{
    if (!call.WantsResult())
        return;
    if (!FFuzzyOptions)
        FFuzzyOptions = TComRef<IDispatch>::Attach(new TFuzzyOptionsObject(Run()));
    call.ReturnObject(FFuzzyOptions.Get());
}

TEditorsObject::TEditorsObject(std::shared_ptr<TScriptRun> run)
    : TScriptObjectOf(TScriptObjectKind::Editors, std::move(run))
{
}

std::span<const TMemberRow<TEditorsObject>> TEditorsObject::Members() { return {}; }
