// The document object and the documents collection.
#include "DocumentObject.h"

#include "app/common/EncodingValues.h"
#include "app/common/FormLists.h"
#include "app/document/DocumentSearch.h"
#include "app/document/EditorForm.h"
#include "app/scripting/SelectionObject.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "base/Path.h"
#include "editor/input/Clipboard.h"
#include "framework/PageControl.h"

#include <algorithm>

#undef FindText
#undef ReplaceText

// Gives scripts their view of an open document and of the list of documents in one window. A
// script call reaches a handler through the Members table; the handler works on the editor form
// and its NotePad, and one handler serves both reading and writing of a property by looking at
// call.Put. The form is not owned, so DocumentUsable has to confirm it before a handler touches
// it. The collection uses the private interface behind DocumentFormOf to match its entries to the
// window's pages, which keeps one object for each document across refreshes.
TEditorForm* DocumentFormOf(IUnknown* object)
{
    if (!object)
        return nullptr;
    TComRef<IDocumentInterface> document;
    if (FAILED(object->QueryInterface(__uuidof(IDocumentInterface), reinterpret_cast<void**>(document.Put()))) ||
        !document)
        return nullptr;
    return document->GetForm();
}

// The lookup in EditorForms must come before form->NotePad is read, because the pointer may
// outlive its form and only its address can be compared until then. IsClosed covers a form that
// the run has closed but that is still in memory until the run ends.
bool DocumentUsable(const TScriptRun& run, const TEditorForm* form)
{
    return form && EditorForms && EditorForms->IndexOf(form) >= 0 && form->NotePad && !run.IsClosed(form);
}

TDocumentObject::TDocumentObject(std::shared_ptr<TScriptRun> run, TEditorForm* form)
    : TScriptObjectOf(TScriptObjectKind::Document, std::move(run)), FForm(form)
{
    // Run() is used here because the run parameter has already been moved into the base class. The
    // selection object is made once and lives as long as this object, so Selection hands out the
    // same one each time.
    FSelection = TComRef<IDispatch>::Attach(new TSelectionObject(Run(), form));
}

void* TDocumentObject::PrivateInterface(REFIID riid)
{
    // The cast matters: IDocumentInterface is the second base class, so its pointer differs from
    // this, and a plain this returned as void* would lead callers to the wrong function table.
    return riid == IID_IDocumentInterface ? static_cast<IDocumentInterface*>(this) : nullptr;
}

// Form() dereferences FForm with no test of its own, so this question has to be answered before a
// handler runs.
bool TDocumentObject::TargetGone() const { return !DocumentUsable(*Run(), FForm); }

std::span<const TMemberRow<TDocumentObject>> TDocumentObject::Members()
{
    using D = TDocumentObject;
    using K = TMemberKind;
    // The numbers after a method's kind go with the arguments its handler reads: GetLine has 1 and
    // 2, takes the first argument unconditionally and the second only after a look at the count.
    // Change a row and its handler together.
    static const TMemberRow<D> rows[] = {
        {{u"Activate", K::Method}, &D::Activate},
        {{u"Close", K::Method}, &D::Close},
        {{u"CopyFullName", K::Method}, &D::CopyFullName},
        {{u"CopyPath", K::Method}, &D::CopyPath},
        {{u"Encoding", K::GetPut}, &D::DoEncoding},
        {{u"FullName", K::Get}, &D::GetFullName},
        {{u"GetLine", K::Method, 1, 2}, &D::GetLine},
        {{u"GetLines", K::Method, 0, 1}, &D::GetLines},
        {{u"HighlightFind", K::GetPut}, &D::DoHighlightFind},
        {{u"IndentSize", K::GetPut}, &D::DoIndentSize},
        {{u"IndentStyle", K::GetPut}, &D::DoIndentStyle},
        {{u"InsertFinalNewline", K::GetPut}, &D::DoInsertFinalNewline},
        {{u"LineEnding", K::GetPut}, &D::DoLineEnding},
        {{u"MaxLineLength", K::GetPut}, &D::DoMaxLineLength},
        {{u"Mode", K::GetPut}, &D::DoMode},
        {{u"Name", K::Get}, &D::GetName},
        {{u"Path", K::Get}, &D::GetPath},
        {{u"ReadOnly", K::GetPut}, &D::DoReadOnly},
        {{u"Redo", K::Method}, &D::Redo},
        {{u"Save", K::Method, 0, 1}, &D::Save},
        {{u"Saved", K::GetPut}, &D::DoSaved},
        {{u"ScrollX", K::GetPut}, &D::DoScrollX},
        {{u"ScrollY", K::GetPut}, &D::DoScrollY},
        {{u"Selection", K::Get}, &D::GetSelection},
        {{u"Tag", K::GetPut, 0, 1, 2}, &D::DoTag},
        {{u"Text", K::GetPut}, &D::DoText},
        {{u"TextLength", K::Get}, &D::GetTextLength},
        {{u"TrimTrailingWhitespace", K::GetPut}, &D::DoTrimTrailingWhitespace},
        {{u"Undo", K::Method}, &D::Undo},
        {{u"Vertical", K::GetPut}, &D::DoVertical},
        {{u"Write", K::Method, 1, 1}, &D::Write},
        {{u"Writeln", K::Method, 1, 1}, &D::Writeln},
        {{u"KeepScrollPos", K::GetPut}, &D::DoKeepScrollPos},
    };
    return rows;
}

namespace {

TChildForm* WindowOf(TEditorForm& form) { return dynamic_cast<TChildForm*>(form.GetChildForm()); }

// The other pane of a split document, or null.
TNotePadEx* SecondPane(TEditorForm& form) { return form.IsSplit() ? form.SubNotePad() : nullptr; }

} // namespace

void TDocumentObject::Activate(TMemberCall&)
{
    if (TChildForm* window = WindowOf(Form())) {
        window->ActivateEditor(FForm);
        if (window->HandleAllocated())
            ::SetForegroundWindow(window->Handle());
    }
}

void TDocumentObject::Close(TMemberCall&)
{
    // The form's own question about unsaved changes; on consent it leaves its tab at once, but it is
    // freed only when the run has ended, so nothing the run still uses goes away under it.
    TEditorForm& form = Form();
    // A refusal here leaves the document open and the script goes on without an error.
    if (!form.CloseQuery())
        return;
    TCloseAction action = TCloseAction::caNone;
    form.FormClose(action);
    // Comes last, after consent and FormClose: from then on DocumentUsable turns the form down and
    // the collection's Refresh drops its entry, although the form still exists.
    Run()->DocumentClosed(&form);
}

void TDocumentObject::CopyFullName(TMemberCall&)
{
    RegisterClipboardFormats();
    (void)SetClipboardText(Form().FileName(), false, false);
}

void TDocumentObject::CopyPath(TMemberCall&)
{
    RegisterClipboardFormats();
    (void)SetClipboardText(ExtractFilePath(Form().FileName()), false, false);
}

void TDocumentObject::DoEncoding(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnInt(FileEncodingToCodePage(Form().Encoding()));
        return;
    }
    TFileEncoding encoding = CodePageToFileEncoding(call.Args.Int(0));
    // A code page that maps to no encoding falls back to the default one from the settings.
    if (encoding == feNone)
        encoding = static_cast<TFileEncoding>(MainState ? MainState->Settings.Options.DefaultEncoding : 9);
    Form().SetEncoding(encoding);
    Form().UpdateChildActions();
}

void TDocumentObject::GetFullName(TMemberCall& call) { call.ReturnString(Form().FileName()); }

// Line numbers start at 1. Flag 2 counts screen rows instead of logical lines, and flag 1 adds a
// line feed. With the rows "abc" (soft-wrapped), "def" and "x", GetLine(1) gives "abcdef",
// GetLine(1, 2) gives "abc", GetLine(1, 3) gives "abc" and a line feed, and GetLine(2) gives "x".
void TDocumentObject::GetLine(TMemberCall& call)
{
    const int32_t line = call.Args.Int(0);
    const int32_t flags = call.Args.Count() > 1 ? call.Args.Int(1) : 0;
    if (!call.WantsResult())
        return;
    TNotePadStrings& strings = Form().NotePad->Strings();
    const int32_t rows = strings.GetCount();
    int32_t index = line - 1;
    // Turns the logical line into the row where it starts; a number below 1 becomes -1 and is
    // caught by the range check below.
    if ((flags & 2) == 0)
        index = index >= 0 ? strings.GetLogicalLineStart(index) : -1;
    // A line outside the text gives an empty string, without the line feed even when flag 1 asks
    // for one.
    if (index < 0 || index >= rows) {
        call.ReturnString({});
        return;
    }
    const TLine& first = *strings.GetItem(index);
    int32_t length = first.Length;
    // Adds the rows that continue this one. A row with LineEnd leSoftWrap goes on in the next row,
    // and the test of i + 1 keeps the last row from reaching past the end.
    if ((flags & 2) == 0)
        for (int32_t i = index; i + 1 < rows && strings.GetItem(i)->LineEnd == leSoftWrap; ++i)
            length += strings.GetItem(i + 1)->Length;
    // One read covers all the joined rows, which relies on soft-wrapped rows lying next to each
    // other in the text buffer with nothing between them.
    String text(strings.TextPtr(first.Offset), static_cast<size_t>(length));
    if (flags & 1)
        text += u'\n';
    call.ReturnString(text);
}

void TDocumentObject::GetLines(TMemberCall& call)
{
    const int32_t flags = call.Args.Count() > 0 ? call.Args.Int(0) : 0;
    if (!call.WantsResult())
        return;
    TNotePadStrings& strings = Form().NotePad->Strings();
    // LogicalLine counts from 0, so the last row's value plus 1 is the number of logical lines:
    // three rows of which the first two form one line give 2, or 3 with flag 2.
    call.ReturnInt((flags & 2) ? strings.GetCount() : strings.GetItem(strings.GetCount() - 1)->LogicalLine + 1);
}

void TDocumentObject::DoHighlightFind(TMemberCall& call)
{
    // A reference into the shared find state, not a copy: the assignment below changes the state
    // itself, and reading the property from another document object sees it too.
    String& highlight = FindState().FindHighlightText;
    if (!call.Put) {
        call.ReturnBool(!highlight.empty());
        return;
    }
    // Switching on takes the current search text from the settings. If that is empty, nothing is
    // highlighted and the property still reads false.
    highlight = call.Args.Bool(0) && MainState ? MainState->Settings.Search.FindText : String();
    Form().NotePad->SetSearchText(highlight);
    if (TNotePadEx* second = SecondPane(Form()))
        second->SetSearchText(highlight);
}

void TDocumentObject::DoIndentSize(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnInt(Form().NotePad->IndentSize());
        return;
    }
    const int32_t size = call.Args.Int(0);
    Form().NotePad->SetIndentSize(size);
    // A split document has two panes with their own settings, so a change goes to both; reading
    // asks the main pane only.
    if (TNotePadEx* second = SecondPane(Form()))
        second->SetIndentSize(size);
}

void TDocumentObject::DoIndentStyle(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnInt(static_cast<int32_t>(Form().NotePad->IndentStyle()));
        return;
    }
    const auto style = static_cast<TIndentStyle>(static_cast<uint8_t>(call.Args.Int(0)));
    Form().NotePad->SetIndentStyle(style);
    if (TNotePadEx* second = SecondPane(Form()))
        second->SetIndentStyle(style);
}

void TDocumentObject::DoInsertFinalNewline(TMemberCall& call)
{
    if (!call.Put) {
        // The setting is passed as a number, not as a boolean, so values other than 0 and 1 can be
        // read back.
        call.ReturnInt(Form().InsertFinalNewLine);
        return;
    }
    const int32_t value = call.Args.Int(0);
    // A script's true arrives as -1.
    Form().InsertFinalNewLine = value < 0 ? uint8_t(1) : static_cast<uint8_t>(value);
}

void TDocumentObject::DoLineEnding(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnInt(static_cast<int32_t>(Form().LineEnding()));
        return;
    }
    const auto value = static_cast<TLineEnding>(static_cast<uint8_t>(call.Args.Int(0)));
    // Setting the ending it already has must not mark the document as modified.
    if (value == Form().LineEnding())
        return;
    Form().SetLineEnding(value);
    // An empty document has no line ends to change, so it stays unmodified and can be closed
    // without a question.
    if (Form().NotePad->GetTextLength() > 0)
        Form().NotePad->SetModified(true);
    Form().UpdateChildActions();
}

void TDocumentObject::DoMaxLineLength(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnInt(Form().NotePad->FixedWrapWidth());
        return;
    }
    const int32_t columns = call.Args.Int(0);
    for (TNotePadEx* pane : {Form().NotePad, SecondPane(Form())})
        if (pane) {
            // Setting a length also switches the pane to wrapping by columns, whatever wrap mode
            // it had before. The second pane is null when the document is not split.
            pane->SetWrapMode(TWrapMode::Columns);
            pane->SetMaxLineLength(columns);
        }
    Form().UpdateChildActions();
}

void TDocumentObject::DoMode(TMemberCall& call)
{
    if (!call.Put)
        call.ReturnString(Form().GetModeName());
    else
        Form().SetModeName(call.Args.Str(0));
}

void TDocumentObject::GetName(TMemberCall& call)
{
    const String& file = Form().FileName();
    // A document without a file answers with its untitled name here, while FullName hands back the
    // empty file name as it is.
    call.ReturnString(file.empty() ? Form().GetUntitledName() : ExtractFileName(file));
}

void TDocumentObject::GetPath(TMemberCall& call) { call.ReturnString(ExtractFilePath(Form().FileName())); }

void TDocumentObject::DoReadOnly(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnBool(Form().NotePad->ReadOnly());
        return;
    }
    Form().NotePad->SetReadOnly(call.Args.Bool(0));
    Form().UpdateChildActions();
}

void TDocumentObject::Redo(TMemberCall&)
{
    TNotePadEx& pad = *Form().NotePad;
    // On a read-only document, or with nothing to redo, the call does nothing and raises no error.
    if (pad.ReadOnly() || !pad.GetCanRedo())
        return;
    const bool modified = pad.Modified();
    pad.Redo();
    // The actions need refreshing only when the step crossed the saved state, so the flag from
    // before the step is compared with the one after it.
    if (pad.Modified() != modified)
        Form().UpdateChildActions();
}

void TDocumentObject::Undo(TMemberCall&)
{
    TNotePadEx& pad = *Form().NotePad;
    if (pad.ReadOnly() || !pad.GetCanUndo())
        return;
    const bool modified = pad.Modified();
    pad.Undo();
    // Works as in Redo: an undo back to the saved text clears the modified flag, and the actions
    // have to follow.
    if (pad.Modified() != modified)
        Form().UpdateChildActions();
}

void TDocumentObject::Save(TMemberCall& call)
{
    const String name = call.Args.Count() > 0 ? call.Args.Str(0) : String();
    TEditorForm& form = Form();
    // A missing name and an empty one both lead to the form's Save As, whose answer is not passed
    // on to the script.
    if (name.empty()) {
        (void)form.SaveAs();
        return;
    }
    const String full = ExpandFileName(name);
    const bool saved = form.SaveNamed(full);
    // The modified flag is cleared only after a successful save. The actions are then updated in
    // both cases, before the exception leaves the method.
    if (saved)
        form.NotePad->SetModified(false);
    form.UpdateChildActions();
    // The form has told the user; the script learns of it too, and the document stays modified, so a
    // macro that goes on to close it is asked and cannot lose it silently.
    if (!saved)
        throw Exception(u"The document was not saved: " + full);
}

void TDocumentObject::DoSaved(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnBool(!Form().NotePad->Modified());
        return;
    }
    // Saved is the opposite of the editor's modified flag, so a script that sets it to false marks
    // the document as changed.
    Form().NotePad->SetModified(!call.Args.Bool(0));
    Form().UpdateChildActions();
}

void TDocumentObject::DoScrollX(TMemberCall& call)
{
    // Scroll positions concern the active pane, which in a split document can be the second one,
    // unlike the settings above that are read from NotePad.
    TNotePadEx* pad = Form().GetActiveNotePad();
    if (!call.Put) {
        call.ReturnInt(pad ? pad->ScrollX() + 1 : 0);
        return;
    }
    const int32_t value = call.Args.Int(0);
    if (!pad)
        return;
    // Scripts count from 1 and the editor from 0: 5 becomes 4, while 1, 0 and negative values all
    // become 0.
    pad->SetScrollX(value >= 2 ? value - 1 : 0);
    pad->UpdateScrollBars();
    pad->Invalidate();
}

void TDocumentObject::DoScrollY(TMemberCall& call)
{
    TNotePadEx* pad = Form().GetActiveNotePad();
    if (!call.Put) {
        call.ReturnInt(pad ? pad->TopRow() + 1 : 0);
        return;
    }
    const int32_t value = call.Args.Int(0);
    if (!pad)
        return;
    // Keeps the top row within the text: in a document of 4 rows, 10 becomes row 3, the last one.
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    pad->SetScrollY(std::clamp(value - 1, 0, std::max(0, pad->Strings().GetCount() - 1)));
    pad->UpdateScrollBars();
    pad->Invalidate();
}

void TDocumentObject::GetSelection(TMemberCall& call) { call.ReturnObject(FSelection.Get()); }

void TDocumentObject::DoTag(TMemberCall& call)
{
    // The dictionary belongs to the form, so its entries do not depend on this script object. The
    // local variant keeps it alive while DictionaryMember uses the bare pointer.
    TOleVariant tag = Form().GetTag();
    DictionaryMember(call, tag.AsDispatch().Get());
}

void TDocumentObject::DoText(TMemberCall& call)
{
    TNotePadEx& pad = *Form().NotePad;
    if (!call.Put) {
        call.ReturnString(pad.GetText());
        return;
    }
    const String text = call.Args.Str(0);
    // A read-only document ignores the new text silently; Write and Writeln do the same.
    if (!pad.ReadOnly())
        pad.SetText(text);
}

void TDocumentObject::GetTextLength(TMemberCall& call) { call.ReturnInt(Form().NotePad->GetTextLength()); }

void TDocumentObject::DoTrimTrailingWhitespace(TMemberCall& call)
{
    if (!call.Put)
        call.ReturnBool(Form().TrimTrailingWhiteSpace);
    else
        Form().TrimTrailingWhiteSpace = call.Args.Bool(0);
}

void TDocumentObject::DoVertical(TMemberCall& call)
{
    if (!call.Put)
        call.ReturnBool(Form().NotePad->Vertical());
    else
        Form().NotePad->SetVertical(call.Args.Bool(0));
}

void TDocumentObject::Write(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    if (!Form().NotePad->ReadOnly())
        Form().NotePad->InsertText(text);
}

void TDocumentObject::Writeln(TMemberCall& call)
{
    // The added end is a line feed, whatever LineEnding the document has.
    const String text = call.Args.Str(0) + u"\n";
    if (!Form().NotePad->ReadOnly())
        Form().NotePad->InsertText(text);
}

void TDocumentObject::DoKeepScrollPos(TMemberCall& call)
{
    if (!call.Put)
        call.ReturnBool(Form().NotePad->KeepScrollPos());
    else
        Form().NotePad->SetKeepScrollPos(call.Args.Bool(0));
}

// Documents --------------------------------------------------------------------------------------------

TDocumentsObject::TDocumentsObject(std::shared_ptr<TScriptRun> run, TChildForm* window, IDispatch* own)
    : TScriptCollection(TScriptObjectKind::Documents, std::move(run)), FWindow(window), FOwn(own)
{
}

std::span<const TMemberRow<TDocumentsObject>> TDocumentsObject::Members()
{
    static const TMemberRow<TDocumentsObject> rows[] = {
        {{u"Count", TMemberKind::Get}, &TDocumentsObject::DoCount},
        {{u"Item", TMemberKind::Method, 1, 1}, &TDocumentsObject::DoItem},
    };
    return rows;
}

// Brings the entries in line with the window's open pages. Entries that remain keep their object
// and their relative order, and new ones go to the end, so the order can differ from that of the
// pages: with A, B and C listed, closing B and opening D in front gives A, C, D.
void TDocumentsObject::Refresh()
{
    // FWindow may point to a window that is gone, so it is looked up by address first. Without a
    // window the page list stays empty and all entries are dropped.
    TChildForm* window = FWindow && ChildForms && ChildForms->IndexOf(FWindow) >= 0 ? FWindow : nullptr;
    std::vector<TEditorForm*> pages;
    if (window)
        for (int i = 0; i < window->PageCount(); ++i)
            if (TEditorForm* document = window->DocumentAt(i); document && !Run()->IsClosed(document))
                pages.push_back(document);
    // The page list holds no null, so an entry whose object no longer yields a form goes as well.
    std::erase_if(FItems, [&](const TComRef<IDispatch>& item) {
        return std::find(pages.begin(), pages.end(), DocumentFormOf(item.Get())) == pages.end();
    });
    for (TEditorForm* document : pages) {
        if (EntryFor(document))
            continue;
        // The script's own document object is listed for its form, so the script does not meet a
        // second object for the same document.
        if (FOwn && DocumentFormOf(FOwn.Get()) == document)
            FItems.push_back(FOwn);
        else
            FItems.push_back(TComRef<IDispatch>::Attach(new TDocumentObject(Run(), document)));
    }
}

// The pointer is lent without an added reference: it belongs to FItems and may go with the next
// Refresh.
IDispatch* TDocumentsObject::EntryFor(const TEditorForm* form) const
{
    for (const TComRef<IDispatch>& item : FItems)
        if (DocumentFormOf(item.Get()) == form)
            return item.Get();
    return nullptr;
}
