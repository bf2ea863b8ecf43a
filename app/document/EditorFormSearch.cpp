// TEditorFormSearch: the document form's side of find and replace.
#include "app/document/EditorFormSearch.h"

#include "app/document/ChildFormServices.h"
#include "app/document/EditorForm.h"
#include "app/shell/MainState.h"
#include "editor/view/SharedEngines.h"
#include "engine/language/Search.h"
#include "framework/StatusBar.h"

// Connects the search code to one document form: it wraps the form's editors as find panes and
// passes progress, cancelling, busy state, status text and macro recording on to the form, its
// window or the shared search engine. The form's find and replace calls go through Search(), which
// makes the adapter on first use and then keeps it. BeginSearchProgress and EndSearchProgress
// bracket a run, and the engine callback set between them points at this adapter.
TEditorFormSearch& TEditorForm::Search()
{
    if (!FSearch)
        FSearch = std::make_unique<TEditorFormSearch>(*this);
    return *FSearch;
}

bool TEditorForm::FindMarkerText() { return Search().Search().FindMarkerText(); }
int32_t TEditorForm::FindAllMarkerText() { return Search().Search().FindAllMarkerText(); }
bool TEditorForm::FindMisspelling() { return Search().Search().FindMisspelling(); }

TEditorFormSearch::TEditorFormSearch(TEditorForm& form) : FForm(form) {}

TEditorFormSearch::~TEditorFormSearch() = default;

TFindPane* TEditorFormSearch::Pane(std::unique_ptr<TNotePadFindPane>& slot, TNotePad* pad)
{
    // A null pad, such as the second pane of an unsplit form, also drops the cached wrapper, which
    // would otherwise still refer to the former editor.
    if (!pad) {
        slot.reset();
        return nullptr;
    }
    // Rebuilt only for a different pad, so a pointer returned earlier dangles once the active pane
    // changes.
    if (!slot || &slot->NotePad() != pad)
        slot = std::make_unique<TNotePadFindPane>(*pad);
    return slot.get();
}

TFindPane* TEditorFormSearch::NotePad() { return Pane(FPrimary, FForm.NotePad); }

TFindPane* TEditorFormSearch::ActiveNotePad() { return Pane(FActive, FForm.GetActiveNotePad()); }

TFindPane* TEditorFormSearch::SubNotePad() { return Pane(FSub, FForm.SubNotePad()); }

TMainState& TEditorFormSearch::SearchState()
{
    // The program-wide state wins; the private one is kept so that values set by one call are
    // there for the next.
    if (MainState)
        return *MainState;
    if (!FOwnState)
        FOwnState = std::make_unique<TMainState>();
    return *FOwnState;
}

void TEditorFormSearch::BeginSearchProgress(bool replace, bool counting)
{
    // Runs before the batch test, so the form's begin and end calls stay paired even when the
    // engine is skipped.
    FForm.BeginSearchProgress(replace, counting);
    // A search inside a batch edit shows no progress of its own.
    if (FForm.NotePad && FForm.NotePad->Strings().IsInBatch())
        return;
    TSearch& engine = SearchEngine();
    engine.BeginSearch();
    engine.OnProgress = [this](TSearch&, int position, int total) { FForm.UpdateSearchProgress(position, total); };
}

void TEditorFormSearch::UpdateSearchProgress(int32_t position, int32_t total)
{
    FForm.UpdateSearchProgress(position, total);
}

void TEditorFormSearch::EndSearchProgress()
{
    // Must give the same answer as the test in BeginSearchProgress, or the engine's BeginSearch
    // and EndSearch no longer pair up.
    if (!(FForm.NotePad && FForm.NotePad->Strings().IsInBatch())) {
        TSearch& engine = SearchEngine();
        // A cancelled search takes its highlight away.
        if (engine.Aborted())
            FSearch.ClearFindHighlight();
        // The engine is shared, so it must not keep a callback that captures this adapter.
        engine.OnProgress = nullptr;
        engine.EndSearch();
    }
    FForm.EndSearchProgress();
}

bool TEditorFormSearch::SearchCancelled()
{
    // Cancel on the progress window sets the form's flag; the engine stops at its next test too.
    if (FForm.SearchCancelled())
        SearchEngine().Abort();
    return FForm.SearchCancelled();
}

void TEditorFormSearch::SetSearchCount(int32_t count) { FForm.SetSearchCount(count); }

void TEditorFormSearch::BeginUpdate()
{
    // Begin and end each look the window up anew, so they balance only while the form stays in the
    // same window.
    if (TChildFormServices* window = FForm.GetChildForm())
        window->BeginUpdate();
}

void TEditorFormSearch::EndUpdate()
{
    if (TChildFormServices* window = FForm.GetChildForm())
        window->EndUpdate();
}

void TEditorFormSearch::SetBusy(bool busy) { FForm.SetBusy(busy); }

void TEditorFormSearch::SetStatusMessage(const String& text) { FForm.SetStatusMessage(text); }

bool TEditorFormSearch::ScriptRunning()
{
    TChildFormServices* window = FForm.GetChildForm();
    return window && window->ScriptRunning();
}

bool TEditorFormSearch::Recording()
{
    TChildFormServices* window = FForm.GetChildForm();
    return window && window->Recording();
}

void TEditorFormSearch::RecordMacroLine(const String& line)
{
    if (TChildFormServices* window = FForm.GetChildForm())
        window->RecordMacroLine(line);
}

void TEditorFormSearch::ShowWarning(const String& text)
{
    if (DocumentUi().MessageBox)
        DocumentUi().MessageBox(text, MB_OK | MB_ICONWARNING);
}

// The :: is needed: inside the class the plain name means this method, not the global.
THunSpell* TEditorFormSearch::SpellChecker() { return ::SpellChecker; }
