// The fuzzy-options and go-to-line dialogs: their controls at 96 DPI and the functions that run them.
#include "app/window/FuzzyOptionsForm.h"

#include "app/window/FindDialogRules.h"
#include "app/window/FindDialogTexts.h"
#include "base/Numbers.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/PlaceControl.h"

#include <memory>

namespace {

// A dialog of a fixed size, centred on its owner, above it.
void SetUpDialog(TForm& form, TComponent* owner, const char16_t* caption, int width, int height)
{
    // An owner that is not a form, or a null one, leaves PopupParent null: the dialog is then
    // centred on the screen, and CreateParams sets no owner window.
    form.PopupParent = dynamic_cast<TForm*>(owner);
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    form.SetPosition(form.PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    form.SetCaption(caption);
    form.SetBounds(0, 0, width, height);
}

// The client area is width x height at 96 DPI: the borders come on top.
void SizeClient(TForm& form, int width, int height)
{
    // The border widths can be measured only on a real window, so the handle is made first. If a
    // form 393 wide has a client width of 387, the new width is 393 + 393 - 387 = 399, which
    // leaves 393 for the client area.
    form.HandleNeeded();
    form.SetBounds(form.Left(), form.Top(), width + form.Width() - form.ClientWidth(),
                   height + form.Height() - form.ClientHeight());
}

void AddButtons(TForm& form, TButton*& ok, TButton*& cancel, int okLeft, int okTop, int cancelLeft, int cancelTop)
{
    ok = Place<TButton>(form, okLeft, okTop, 81, 25);
    ok->SetCaption(FindDialogTexts::Ok);
    ok->SetDefault(true);
    // A non-zero ModalResult on a button ends ShowModal with that value, which the callers compare
    // with mrOk.
    ok->ModalResult = mrOk;
    cancel = Place<TButton>(form, cancelLeft, cancelTop, 81, 25);
    cancel->SetCaption(FindDialogTexts::Cancel);
    cancel->SetCancel(true);
    cancel->ModalResult = mrCancel;
}

} // namespace

TFuzzyOptionsForm::TFuzzyOptionsForm(TComponent* owner) : TOwnedDialog(owner)
{
    // At this point the size still includes the borders; SizeClient later makes it the client
    // size. The buttons end at 160 + 25 = 185, within the 193 of the client area.
    SetUpDialog(*this, owner, FindDialogTexts::FuzzyCaption, 393, 193);
    for (size_t i = 0; i < Checks.size(); ++i) {
        // The first six boxes fill the left column and the other three the right one: box 7 goes
        // to left 200, top 8 + 24 * 1 = 32.
        const bool right = i >= 6;
        Checks[i] = Place<TCheckBox>(*this, right ? 200 : 8, 8 + 24 * static_cast<int>(right ? i - 6 : i), 185, 17);
        Checks[i]->SetCaption(FindDialogTexts::FuzzyChecks[i]);
    }
    // An alias for the last box, at top 56, just above the two lists it governs. The order of
    // Checks has to match both the captions and the Checked array of the dialog state.
    FuzzyMatchSimilarCheckBox = Checks[8];
    FuzzyPercentLabel = Place<TLabel>(*this, 216, 84, 90, 13);
    FuzzyPercentLabel->SetCaption(FindDialogTexts::FuzzyPercent);
    FuzzyPercentComboBox = Place<TComboBox>(*this, 312, 80, 73, 21);
    FuzzyPercentComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t* item : FindDialogTexts::FuzzyPercentItems)
        FuzzyPercentComboBox->Items().Add(item);
    FuzzyPercentLabel->FocusControl = FuzzyPercentComboBox;
    FuzzyMaxEditDistanceLabel = Place<TLabel>(*this, 216, 108, 90, 13);
    FuzzyMaxEditDistanceLabel->SetCaption(FindDialogTexts::FuzzyMaxEditDistance);
    FuzzyMaxEditDistanceComboBox = Place<TComboBox>(*this, 312, 104, 73, 21);
    FuzzyMaxEditDistanceComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t* item : {u"1", u"2", u"3", u"4", u"5"})
        FuzzyMaxEditDistanceComboBox->Items().Add(item);
    FuzzyMaxEditDistanceLabel->FocusControl = FuzzyMaxEditDistanceComboBox;
    AddButtons(*this, OKButton, CancelButton, 216, 160, 304, 160);
}

void TFuzzyOptionsForm::UpdateControls()
{
    // A disabled list keeps its selection, and ShowFuzzyOptionsDialog still reads it on OK.
    const bool similar = FuzzyMatchSimilarCheckBox->Checked();
    FuzzyPercentComboBox->SetEnabled(similar);
    FuzzyMaxEditDistanceComboBox->SetEnabled(similar);
}

void TFuzzyOptionsForm::DoShow()
{
    TOwnedDialog::DoShow();
    // The boxes are filled before their click handler is bound, so the lists get their first
    // enabled state here.
    UpdateControls();
}

TGoToLineForm::TGoToLineForm(TComponent* owner) : TOwnedDialog(owner)
{
    SetUpDialog(*this, owner, FindDialogTexts::GoToLineCaption, 225, 73);
    LineNumLabel = Place<TLabel>(*this, 8, 16, 80, 13);
    LineNumLabel->SetCaption(FindDialogTexts::LineNumber);
    LineNumEdit = Place<TEdit>(*this, 8, 32, 121, 21);
    LineNumLabel->FocusControl = LineNumEdit;
    AddButtons(*this, OKButton, CancelButton, 136, 8, 136, 40);
}

void TOwnedDialog::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // Making the owner's window the owner of this one keeps the dialog above it; without a handle
    // there, the base class's choice stands.
    if (PopupParent && PopupParent->HandleAllocated())
        params.WndParent = PopupParent->Handle();
}

void TGoToLineForm::DoShow()
{
    TOwnedDialog::DoShow();
    LineNumEdit->SetFocus();
    // With the whole number selected, typing replaces it.
    LineNumEdit->SelectAll();
}

bool ShowFuzzyOptionsDialog(TForm* owner, TFuzzyOptions& options)
{
    // The form is freed on each way out of the function, so its controls must be read before
    // returning.
    const auto form = std::make_unique<TFuzzyOptionsForm>(owner);
    SizeClient(*form, 393, 193);
    const TFuzzyDialogState state = FuzzyOptionsToDialog(options);
    // Set before the click handler is bound: setting them fires nothing.
    for (size_t i = 0; i < form->Checks.size(); ++i)
        form->Checks[i]->SetChecked(state.Checked[i]);
    form->FuzzyPercentComboBox->SetItemIndex(state.PercentIndex);
    form->FuzzyMaxEditDistanceComboBox->SetItemIndex(state.DistanceIndex);
    TFuzzyOptionsForm& f = *form;
    form->FuzzyMatchSimilarCheckBox->OnClick = [&f](TButtonControl&) { f.UpdateControls(); };
    // Any result but OK leaves the caller's options untouched.
    if (form->ShowModal() != mrOk)
        return false;
    TFuzzyDialogState chosen;
    for (size_t i = 0; i < form->Checks.size(); ++i)
        chosen.Checked[i] = form->Checks[i]->Checked();
    chosen.PercentIndex = form->FuzzyPercentComboBox->ItemIndex();
    chosen.DistanceIndex = form->FuzzyMaxEditDistanceComboBox->ItemIndex();
    options = FuzzyOptionsFromDialog(chosen);
    return true;
}

bool ShowGoToLineDialog(TForm* owner, int32_t& line)
{
    const auto form = std::make_unique<TGoToLineForm>(owner);
    SizeClient(*form, 225, 73);
    form->LineNumEdit->SetText(IntToStr(line));
    if (form->ShowModal() != mrOk)
        return false;
    // OK alone does not make the result true: ApplyGoToLineEntry judges the text and has the last
    // word.
    return ApplyGoToLineEntry(form->LineNumEdit->Text(), line);
}
