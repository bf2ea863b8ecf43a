// What the View commands and window modes do to one document's editor controls.
#include "app/window/ViewDocumentOps.h"

#include "app/document/EditorForm.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/DWriteContext.h"

namespace {

// Applies view settings and small edits to one document through its form and editor panes. Wrap
// mode, zen look, decorations, font and spelling go through ForEachPane, which visits the main
// editor and then the second pane and skips a null one. Vertical writing, the caret position and
// word replacement concern the main editor alone. Only the split and status message functions
// accept a null document; the others need a real one.
template <class F> void ForEachPane(TEditorForm* document, F f)
{
    for (TNotePadEx* pane : {document->NotePad, document->SubNotePad()})
        if (pane)
            f(*pane);
}

} // namespace

int DocumentWrapMode(TEditorForm* document)
{
    // A document without an editor reports 0, the same as no wrapping.
    return document->NotePad ? static_cast<int>(document->NotePad->WrapMode()) : 0;
}

void SetDocumentWrapMode(TEditorForm* document, int mode)
{
    // The number is cast without a range check, so callers must pass 0, 1 or 2.
    ForEachPane(document, [mode](TNotePadEx& pane) { pane.SetWrapMode(static_cast<TWrapMode>(mode)); });
}

bool DocumentVertical(TEditorForm* document) { return document->NotePad && document->NotePad->Vertical(); }

void SetDocumentVertical(TEditorForm* document, bool vertical)
{
    if (document->NotePad)
        document->NotePad->SetVertical(vertical);
}

String DocumentModeName(TEditorForm* document) { return document->GetModeName(); }

void SetDocumentMode(TEditorForm* document, const String& modeName) { document->SetModeName(modeName); }

bool DocumentCaretScreenPoint(TEditorForm* document, POINT& point)
{
    TNotePadEx* editor = document->NotePad;
    // The conversion below needs a window handle; without one the function returns false and
    // leaves point as it was.
    if (!editor || !editor->HandleAllocated())
        return false;
    const TPoint caret = editor->GetCaretPoint();
    point = {caret.X, caret.Y};
    ::ClientToScreen(editor->Handle(), &point);
    return true;
}

void SetDocumentZenLook(TEditorForm* document, bool zen, int normalScrollBarStyle)
{
    ForEachPane(document, [&](TNotePadEx& pane) {
        pane.SetScrollBarStyle(zen ? TScrollBarStyle::GeneralColors : static_cast<TScrollBarStyle>(normalScrollBarStyle));
        pane.SetBorderStyle(zen ? TBorderStyle::bsNone : TBorderStyle::bsSingle);
    });
}

void SetDocumentDecorations(TEditorForm* document, bool show)
{
    ForEachPane(document, [show](TNotePadEx& pane) { pane.SetShowDecorations(show); });
}

void ApplyDocumentFont(TEditorForm* document, const TNotePadOptions& options, bool reevaluateDWrite, bool dwriteEnabled)
{
    ForEachPane(document, [&](TNotePadEx& pane) {
        // The switch is set before the options, and dwriteEnabled counts only when
        // reevaluateDWrite is true. Even then DirectWrite stays off where it is not available.
        if (reevaluateDWrite)
            pane.SetDWriteEnabled(dwriteEnabled && IsDWriteAvailable());
        pane.SetOptions(options);
    });
}

void ApplyDocumentSpelling(TEditorForm* document, uint8_t spellOptions)
{
    ForEachPane(document, [&](TNotePadEx& pane) {
        pane.SetSpellCheck(true);
        pane.SetSpellOptions(spellOptions);
    });
    // Both panes have their new spelling options by now, and one parse of the main editor follows.
    if (document->NotePad)
        document->NotePad->ParseAll();
}

void ReplaceDocumentWord(TEditorForm* document, int32_t start, int32_t length, const String& text)
{
    if (!document->NotePad)
        return;
    // A fresh single selection also leaves box mode and drops the extra cursors.
    document->NotePad->Select(start, length);
    document->NotePad->SetSelText(text);
}

void SetDocumentSplit(TEditorForm* document, bool split, bool vertical)
{
    if (!document)
        return;
    if (split) {
        // With false the second pane is kept, so Split can turn it around; the true below frees
        // it.
        document->Unsplit(false);
        document->Split(vertical);
    } else {
        document->Unsplit(true);
    }
    // The two split commands' marks show how the document is split now.
    document->UpdateChildActions();
}

String DocumentStatusMessage(TEditorForm* document) { return document ? document->StatusMessage() : String(); }

void SetDocumentStatusMessage(TEditorForm* document, const String& text)
{
    if (document)
        document->SetStatusMessage(text);
}
