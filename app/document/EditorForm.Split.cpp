// TEditorForm: the split view - a second pane over the same text store, the splitter between the
// panes, and the wrap column that the ruler sets on both.
#include "app/document/EditorForm.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentRules.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/ColorUtils.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/PageControl.h"
#include "framework/Splitter.h"

#include <windows.h>

// Shows one text in two panes by docking the main pane to the left or top, putting a splitter
// beside it and giving the rest to a second pane that copies the main pane's settings. The
// splitter exists only while the view is split, whereas the second pane can outlive an unsplit and
// be taken up again by the next split. The dotted line on the splitter is drawn from the main
// pane's colours, and a wrap column set here reaches both panes, and other documents when the
// options say so.
void TEditorForm::Split(bool splitVertical)
{
    if (IsSplit())
        return;
    InWindowUpdate([&] {
        const TSplitGeometry g = SplitGeometry(Width(), Height(), splitVertical);
        if (splitVertical) {
            NotePad->SetAlign(TAlign::alLeft);
            NotePad->SetBounds(g.SplitterPos, NotePad->Top(), g.FirstPaneSize, NotePad->Height());
        } else {
            NotePad->SetAlign(TAlign::alTop);
            NotePad->SetBounds(NotePad->Left(), g.SplitterPos, NotePad->Width(), g.FirstPaneSize);
        }
        // Wrapping at the window edge depends on the pane's size, which has just changed; the
        // other wrap modes keep their breaks.
        if (NotePad->WrapMode() == TWrapMode::Window)
            NotePad->UpdateWordWrap();
        NotePad->CaretFollow = false;

        // A pane kept by Unsplit(false) is reused, so SetupPane runs once for each pane made. The
        // settings further down are copied at every split, because the main pane's may have
        // changed since.
        if (!FSubNotePad) {
            FSubNotePad = Make<TNotePadEx>();
            SetupPane(*FSubNotePad, false);
        }
        FSubNotePad->SetParent(this);
        FSubNotePad->SetAlign(TAlign::alClient);

        FSplitter = Make<TSplitter>();
        // Parented first: a new window's bounds come back from the system, then ours are set.
        FSplitter->SetParent(this);
        FSplitter->MinSize = g.MinSize;
        FSplitter->ResizeStyle = TResizeStyle::rsUpdate;
        if (splitVertical) {
            FSplitter->SetAlign(TAlign::alLeft);
            FSplitter->SetCursor(crHSplit);
            FSplitter->SetBounds(g.SplitterPos, 0, g.SplitterSize, Height());
        } else {
            FSplitter->SetAlign(TAlign::alTop);
            FSplitter->SetCursor(crVSplit);
            FSplitter->SetBounds(0, g.SplitterPos, Width(), g.SplitterSize);
        }
        FSplitter->OnPaint = [this](TSplitter&) { SplitterPaint(); };

        TNotePadEx& sub = *FSubNotePad;
        ApplyWindowLook(sub);
        sub.SetWrapMode(NotePad->WrapMode());
        sub.SetMaxLineLength(NotePad->FixedWrapWidth());
        sub.SetReadOnly(NotePad->ReadOnly());
        sub.SetSpellCheck(NotePad->SpellCheck());
        sub.SetSpellOptions(NotePad->SpellOptions());
        sub.SetDWriteEnabled(NotePad->IsDWriteActive());
        sub.SetColorFontEnabled(NotePad->GetColorFontEnabled());
        sub.SetGdiCompatible(NotePad->IsGdiCompatible());
        sub.SetImeTrueInline(NotePad->IsImeTrueInline());
        sub.ImeCandidatePos = NotePad->ImeCandidatePos;
        sub.SetOverwrite(NotePad->Overwrite());
        sub.SetVertical(NotePad->Vertical());
        TNotePadOptions options;
        NotePad->GetOptions(options);
        sub.SetOptions(options);
        // Unsplit clears this link before it frees the pane.
        sub.SetPartner(NotePad);
        sub.SetSearchMatchCase(NotePad->SearchMatchCase());
        sub.SetSearchRegEx(NotePad->SearchRegEx());
        sub.SetSearchWholeWord(NotePad->SearchWholeWord());
        sub.SetSearchFuzzy(NotePad->SearchFuzzy());
        sub.SetSearchFuzzyOptions(NotePad->SearchFuzzyOptions());
        sub.SetSearchText(NotePad->SearchText());
        sub.SetFileNameLinks(NotePad->FileNameLinks());
        Realign();
        if (sub.HandleAllocated())
            ::SetWindowPos(sub.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // IsWindowVisible is also false when a parent window is hidden, so a document split out of
        // view does not take the focus.
        if (sub.HandleAllocated() && ::IsWindowVisible(sub.Handle()))
            sub.SetFocus();
    });
}

// With discardPane false only the splitter goes: the second pane, its partner link and FSubNotePad
// stay for the next Split.
void TEditorForm::Unsplit(bool discardPane)
{
    if (!IsSplit())
        return;
    InWindowUpdate([&] {
        if (discardPane && FSubNotePad) {
            TNotePadEx* sub = FSubNotePad;
            // The link and both members let go of the pane before it is freed, so code that runs
            // during the freeing cannot reach it through them.
            sub->SetPartner(nullptr);
            FSubNotePad = nullptr;
            if (FActiveNotePad == sub)
                FActiveNotePad = NotePad;
            FreeComponent(sub);
        }
        // Cleared before the freeing for the same reason: SplitterPaint returns at once when
        // FSplitter is null.
        TSplitter* splitter = FSplitter;
        FSplitter = nullptr;
        FreeComponent(splitter);
    });
    NotePad->SetAlign(TAlign::alClient);
    Realign();
    // Needed for a kept pane too, which may still be the active one; the check above covers only a
    // discarded pane.
    FActiveNotePad = NotePad;
    if (NotePad->HandleAllocated() && ::IsWindowVisible(NotePad->Handle()))
        NotePad->SetFocus();
}

void TEditorForm::SplitterPaint()
{
    if (!FSplitter || (FTabSheet && FTabSheet->TabVisible()))
        return;
    TNotePadOptions options;
    NotePad->GetOptions(options);
    // The fallback comes before the inversion and the tint, since clNone stands for no colour that
    // could be computed with.
    TColor color = options.General.BackColor;
    if (color == clNone)
        color = clWindow;
    if (options.InvertColor)
        color = InverseColor(color);
    color = TintColor(color, 0.3f);
    TCanvas& canvas = FSplitter->Canvas();
    canvas.Pen().SetColor(color);
    canvas.Pen().SetStyle(TPenStyle::psDot);
    // A splitter docked to a side gets a vertical line through its middle, otherwise a horizontal
    // one; a width of 5 puts it at x = 2.
    if (FSplitter->Align() == TAlign::alLeft || FSplitter->Align() == TAlign::alRight) {
        canvas.MoveTo(FSplitter->Width() / 2, 0);
        canvas.LineTo(FSplitter->Width() / 2, FSplitter->Height());
    } else {
        canvas.MoveTo(0, FSplitter->Height() / 2);
        canvas.LineTo(FSplitter->Width(), FSplitter->Height() / 2);
    }
}

void TEditorForm::SetWrapColumn(int32_t column)
{
    if (FChildForm) {
        const std::pair<const char16_t*, bool> states[] = {
            {u"ViewWrapNoneAction", false}, {u"ViewWrapByCharAction", true}, {u"ViewWrapByWindowAction", false}};
        // An action the window does not have is skipped.
        for (const auto& [name, checked] : states)
            if (TAction* action = FChildForm->FindAction(name))
                action->SetChecked(checked);
    }
    TOptions& options = Main->Settings().Options;
    const TWrapReach reach = WrapReach(options.SyncWrap);
    const auto apply = [column](TEditorForm& form) {
        // The second pane is null until the first split and after a discarding unsplit.
        for (TNotePadEx* pane : {form.NotePad, form.FSubNotePad}) {
            if (!pane)
                continue;
            pane->SetWrapMode(TWrapMode::Columns);
            pane->SetMaxLineLength(column);
        }
    };
    if (reach.AllDocuments && EditorForms) {
        for (TEditorForm* form : *EditorForms)
            apply(*form);
        // This form may not be in the list; it then gets the column here, so it is neither missed
        // nor set twice.
        if (EditorForms->IndexOf(this) < 0)
            apply(*this);
    } else {
        apply(*this);
    }
    // options refers to the program settings themselves, so these two writes change the default
    // directly.
    if (reach.NewDocumentDefault) {
        options.WrapMode = 1;
        options.LineMargin = column;
    }
}
