// The document form's find and replace: TEditorFormSearch gives the document's searches
// (TDocumentSearch) the form's panes, its progress of searches, its window's status line, redrawing
// and macro recording, and the program-wide search values; the form's Find, Replace, FindAll and
// ReplaceAll are its members of those names.
#pragma once

#include "app/document/DocumentSearch.h"
#include "app/document/NotePadFindPane.h"

#include <memory>

class TEditorForm;

class TEditorFormSearch final : public TSearchHost {
public:
    explicit TEditorFormSearch(TEditorForm& form);
    ~TEditorFormSearch() override;
    TEditorFormSearch(const TEditorFormSearch&) = delete;
    TEditorFormSearch& operator=(const TEditorFormSearch&) = delete;

    bool Find(bool keepSelections, bool record) { return FSearch.Find(keepSelections, record); }
    bool SetFindHighlight() { return FSearch.SetFindHighlight(); }
    void ClearFindHighlight() { FSearch.ClearFindHighlight(); }
    bool Replace() { return FSearch.Replace(); }
    int32_t FindAll() { return FSearch.FindAll(); }
    int32_t ReplaceAll() { return FSearch.ReplaceAll(); }
    TDocumentSearch& Search() noexcept { return FSearch; }

    // TSearchHost.
    TFindPane* NotePad() override;
    TFindPane* ActiveNotePad() override;
    TFindPane* SubNotePad() override;
    // The main form's values; outside its life (tests without one) values of this object.
    TMainState& SearchState() override;
    void BeginSearchProgress(bool replace, bool counting) override;
    void UpdateSearchProgress(int32_t position, int32_t total) override;
    void EndSearchProgress() override;
    bool SearchCancelled() override;
    void SetSearchCount(int32_t count) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void SetBusy(bool busy) override;
    void SetStatusMessage(const String& text) override;
    bool ScriptRunning() override;
    bool Recording() override;
    void RecordMacroLine(const String& line) override;
    void ShowWarning(const String& text) override;
    THunSpell* SpellChecker() override;

private:
    // The pane adapter of a control, made again when the form's pane changed (a split, an unsplit).
    TFindPane* Pane(std::unique_ptr<TNotePadFindPane>& slot, TNotePad* pad);

    TEditorForm& FForm;
    TDocumentSearch FSearch{*this};
    std::unique_ptr<TNotePadFindPane> FPrimary, FActive, FSub;
    std::unique_ptr<TMainState> FOwnState;
};
