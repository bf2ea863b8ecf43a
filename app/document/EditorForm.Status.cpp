// TEditorForm: the status-bar texts with their 50 ms throttle, the tab caption, and the progress
// window of long operations with their cancel handlers.
#include "app/document/EditorForm.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentMessages.h"
#include "app/document/DocumentStatus.h"
#include "app/document/MainServices.h"
#include "app/document/ProgressTexts.h"
#include "app/document/StatusTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/ProgressForm.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/Search.h"
#include "engine/text/StringBuffer.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/PageControl.h"
#include "framework/ProgressBar.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

// <windows.h> maps FindText to the find dialog function; here it is the find text setting.
#undef FindText

void TEditorForm::UpdateTimerIntervals()
{
    const TMacroSettings& m = Main->Settings().Macro;
    const auto interval = [](int32_t ms) { return ms <= 0 ? 1u : static_cast<unsigned>(ms); };
    CaretMovedTimer->SetInterval(interval(m.CaretMovedDelay));
    ScrollTimer->SetInterval(interval(m.ScrollDelay));
    SelChangedTimer->SetInterval(interval(m.SelChangedDelay));
    ChangedTimer->SetInterval(interval(m.ChangedDelay));
    CharTimer->SetInterval(interval(m.CharDelay));
}

void TEditorForm::UpdateCaption()
{
    if (!FTabSheet)
        return;
    TChildFormServices::TTabCaption look;
    if (FChildForm)
        look = FChildForm->TabCaption(this);
    else
        look = {FFileName.empty() ? GetUntitledName() : ExtractFileName(FFileName), NotePad->Modified(),
                Main->Settings().Options.ReadOnlyIcon && NotePad->ReadOnly()};
    // Runs after nearly every change: the strip lays its tabs out again only for a new caption.
    if (look.Text != FTabSheet->Caption()) {
        FTabSheet->SetCaption(look.Text);
        // A single row of tabs that scrolls (its arrows are an up-down child) may have moved the
        // active tab out of view: selecting it again brings it back. That runs the whole switch to the
        // page on view, so a document opening behind it among many leaves it to the last open, whose
        // page is selected when they are all open.
        auto* pages = dynamic_cast<TPageControlEx*>(FTabSheet->PageControl());
        if (pages && pages->HandleAllocated() && !FOpensBehind && !Main->Settings().Options.TabAddRows &&
            ::FindWindowExW(pages->Handle(), nullptr, L"msctls_updown32", nullptr))
            pages->ReselectActiveTab(true);
    }
    // The close button is painted apart from the strip, so a new mark needs a repaint of its own.
    if (FTabSheet->Modified() != look.ModifiedMark) {
        FTabSheet->SetModified(look.ModifiedMark);
        if (TCloseButton* button = FTabSheet->CloseButton())
            button->Invalidate();
    }
    // The icon only while the option asks for it; the editor is read-only either way.
    FTabSheet->SetReadOnly(look.ReadOnlyMark);
    // Placing them asks the strip for every tab's rectangle; the tab of a document opening behind
    // the page on view gets its icon when the strip next paints (its erase places them).
    if (auto* pages = dynamic_cast<TPageControlEx*>(FTabSheet->PageControl()); pages && !FOpensBehind)
        pages->UpdateTabButtons();
}

void TEditorForm::UpdateChildActions()
{
    // The window's actions show the document on view: a document behind another tab that changes
    // (a reload, a load finishing) leaves them alone.
    if (!FChildForm || FChildForm->GetActiveEditor() != this)
        return;
    FChildForm->UpdateActions(this);
    if (FBusy)
        return;
    UpdateCaption();
    // The status bar refreshes at once, then at most once per 50 ms while requests come: a refresh
    // already due shows this request's state too. Not restarted at every key: a timer's restart is
    // two requests to the window server under Wine.
    const uint32_t now = DocumentUi().TickCount();
    if (FLastStatusTick > 0 && now - FLastStatusTick < 50) {
        UpdateTimer->SetEnabled(true);
    } else if (!FChildForm->ScriptRunning()) {
        FLastStatusTick = now;
        UpdateStatusBar();
    }
}

void TEditorForm::UpdateStatusBar()
{
    ++FStatusRefreshes;
    // The panels show the document on view: a refresh still due for one behind another tab, or for one
    // whose tab is closing, leaves them to that document.
    if (!FChildForm || FChildForm->GetActiveEditor() != this)
        return;
    TStatusBar* bar = FChildForm->StatusBar();
    const TNotePadOptions& options = NotePad->Options();
    const TDocumentStatus status =
        GetDocumentStatus(NotePad->Strings(), options.LineColumnView, FEncoding, FLineEnding);
    if (bar) {
        TStatusPanels& panels = bar->Panels();
        const auto set = [&panels](int index, const String& text) {
            if (index < panels.Count())
                panels[index].SetText(text);
        };
        set(1, GetModeName());
        set(2, status.Position);
        set(3, status.Selection);
        set(4, String(EncodingStatusNames[FEncoding]));
        set(5, LineEndingText(FLineEnding));
        set(6, OverwriteText(NotePad->Overwrite()));
        set(7, ReadOnlyText(NotePad->ReadOnly()));
    }
    if (FChildForm->IsPaintBox4Visible() && status.HasCount)
        FChildForm->SetPaintBox4Text(status.Count);
    FChildForm->FormResize();
}

// -- Progress

void TEditorForm::PrepareProgress(const String& title, void (TEditorForm::*cancel)())
{
    if (!FProgressForm) {
        FProgressForm = Make<TProgressForm>();
        // Its close box and Alt+F4 cancel; while Cancel is not offered they leave the window up, or
        // the window it disabled would take input in the middle of the run.
        FProgressForm->OnCloseQuery = [this](::TForm&, bool& canClose) {
            canClose = FProgressForm->CancelAction->Enabled();
        };
    }
    FProgressForm->SetCaption(title);
    FProgressForm->CancelAction->OnExecute = [this, cancel](TAction&) { (this->*cancel)(); };
    FProgressForm->CancelAction->SetEnabled(true);
}

void TEditorForm::ReportProgress(const String& caption, const String& message, bool bar, int32_t index,
                                 int32_t count)
{
    if (!FProgressForm)
        return;
    FProgressForm->CaptionLabel->SetCaption(caption);
    FProgressForm->MessageLabel->SetCaption(message);
    FProgressForm->CaptionLabel->Update();
    FProgressForm->MessageLabel->Update();
    if (bar) {
        const TProgressBarRange range = ProgressBarRange(index, count);
        TProgressBar& progress = *FProgressForm->ProgressBar;
        progress.SetMax(count);
        progress.SetPosition(index + 1);
        progress.SetPosition(range.Position);
        progress.SetMax(range.Max);
        progress.Update();
    }
    if (!FProgressForm->Visible()) {
        std::vector<::TForm*> forms;
        if (FChildForm) {
            if (::TForm* window = FChildForm->WindowForm())
                forms.push_back(window);
            for (::TForm* dialog : FChildForm->SearchDialogs())
                forms.push_back(dialog);
        }
        FProgressForm->BeginProgress(forms);
    }
    // What reports its progress here (a search, a replace-all, an edit of every cursor) reads the text
    // through pointers across this call: the view's idle step must not move the text under them.
    std::optional<TGapHold> hold;
    if (NotePad)
        hold.emplace(NotePad->Strings().TextBuffer());
    Application().ProcessMessages();
}

void TEditorForm::HideProgress()
{
    if (!FProgressForm)
        return;
    FProgressForm->CancelAction->OnExecute = [](TAction&) {}; // a stray Cancel does nothing
    FProgressForm->CancelAction->SetEnabled(true);
    FProgressForm->OnTyped = nullptr;
    if (FProgressForm->Visible())
        FProgressForm->Close();
    FProgressForm->ProgressBar->SetVisible(false);
    TextReleased();
    // What the user typed on while the run held the text goes in now, behind the run, as typed. The
    // message comes before any key pressed after this (posted messages come before input).
    FTypeAhead += std::exchange(FTypedAhead, String());
    PostTypeAhead();
}

void TEditorForm::PostTypeAhead()
{
    if (!FTypeAheadPosted && !FTypeAhead.empty() && HandleAllocated()) {
        FTypeAheadPosted = true;
        ::PostMessageW(Handle(), VM_TYPEAHEAD, 0, 0);
    }
}

void TEditorForm::VMTypeAhead()
{
    FTypeAheadPosted = false;
    // One character at a time, each handled to its end before the next: the progress reports of a
    // character's run pass this message on too, and the next character would land in that run.
    if (FTypingAhead || FTypeAhead.empty())
        return; // the one being typed posts again when it is done
    const char16_t c = FTypeAhead.front();
    FTypeAhead.erase(0, 1);
    if (TNotePadEx* pane = FActiveNotePad ? FActiveNotePad : NotePad; pane && pane->HandleAllocated()) {
        FTypingAhead = true;
        struct TDone {
            bool& Flag;
            ~TDone() { Flag = false; }
        } done{FTypingAhead};
        ::SendMessageW(pane->Handle(), WM_CHAR, c, 1);
    }
    PostTypeAhead();
}

void TEditorForm::NotePadBeginMove()
{
    PrepareProgress(MoveTitle(), &TEditorForm::CancelMove);
    FProgressForm->ProgressBar->SetVisible(true);
}

void TEditorForm::NotePadMoving(int32_t position, int32_t count)
{
    ReportProgress(FProgressForm ? FProgressForm->Caption() : String(), MoveMessage(position, count), true, position,
                   count);
}

void TEditorForm::NotePadEndMove() { HideProgress(); }

void TEditorForm::CancelMove() { NotePad->AbortMove(); }

void TEditorForm::BatchBegin(uint8_t kind)
{
    PrepareProgress(BatchTitle(static_cast<TBatchKind>(kind)), &TEditorForm::CancelBatch);
    FProgressForm->ProgressBar->SetVisible(true);
    // A run the user's typing began (a character at every caret) keeps what is typed on meanwhile;
    // other runs, and the take-back of a cancelled one, leave keys to the window.
    FTypedAhead.clear();
    const bool typing = (NotePad && NotePad->Typing()) || (FActiveNotePad && FActiveNotePad->Typing());
    if (typing && static_cast<TBatchKind>(kind) != TBatchKind::TakeBack)
        FProgressForm->OnTyped = [this](char16_t c) { FTypedAhead += c; };
    else
        FProgressForm->OnTyped = nullptr;
}

void TEditorForm::BatchProgress(uint8_t kind, int32_t index, int32_t count)
{
    if (!FProgressForm)
        return;
    // Cancel is offered only while the store takes it: not while a cancelled run is put back, nor
    // once a run has passed what it cannot take back (the clipboard written). A take-back inside a
    // window shown for another operation says what the window now does.
    FProgressForm->CancelAction->SetEnabled(NotePad->Strings().CanAbort());
    const auto batch = static_cast<TBatchKind>(kind);
    ReportProgress(batch == TBatchKind::TakeBack ? BatchTitle(batch) : FProgressForm->Caption(),
                   BatchMessage(batch, index, count), true, index, count);
}

void TEditorForm::BatchEnd() { HideProgress(); }

void TEditorForm::CancelBatch()
{
    // The run is taken back: what was typed on after it goes with it.
    FTypedAhead.clear();
    FTypeAhead.clear();
    if (FProgressForm)
        FProgressForm->OnTyped = nullptr;
    NotePad->Strings().Abort();
    CancelSearch();
}

void TEditorForm::BeginSearchProgress(bool replace, bool counting)
{
    FSearchCancelled = false;
    FSearchCount = counting ? 0 : -1;
    if (NotePad->Strings().IsInBatch())
        return;
    PrepareProgress(SearchTitle(replace), &TEditorForm::CancelSearch);
    if (TSearch* search = SharedSearch()) {
        search->BeginSearch();
        search->OnProgress = [this](TSearch&, int position, int length) { UpdateSearchProgress(position, length); };
    }
}

void TEditorForm::UpdateSearchProgress(int32_t position, int32_t total)
{
    if (NotePad->Strings().IsInBatch() || !FProgressForm)
        return;
    const String caption = SearchCaption(FProgressForm->Caption(), Main->Settings().Search.FindText);
    ReportProgress(caption, SearchMessage(FSearchCount, position, total), false, 0, 0);
}

void TEditorForm::EndSearchProgress()
{
    if (!NotePad->Strings().IsInBatch()) {
        if (TSearch* search = SharedSearch()) {
            search->OnProgress = nullptr;
            search->EndSearch();
        }
        HideProgress();
    }
    FSearchCancelled = false;
    FSearchCount = -1;
}

void TEditorForm::CancelSearch()
{
    FSearchCancelled = true;
    if (TSearch* search = SharedSearch())
        search->Abort();
}
