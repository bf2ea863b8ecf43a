// The options dialog's controls that the dialog tests click and read, by name: the controls are
// private to the form, and this view is the one door the tests go through.
#pragma once

#include "app/options/OptionsForm.h"

// Hands tests the private controls of an options form. As a nested class it may read the form's
// private members, so the form needs no public getters; the class only has to be declared inside
// TOptionsForm. It holds nothing but a reference, so a view is cheap to create, and the form must
// outlive it. Tests normally obtain one through the helper at the end and go straight on to a
// control.
class TOptionsForm::TTestAccess {
public:
    explicit TTestAccess(TOptionsForm& form) : FForm(form) {}

    // The method is const, yet the control can be changed through the result: const does not reach
    // through the reference to the form. Writing auto* also demands a raw pointer member, so
    // turning one into a smart pointer stops the build here.
    auto* TreeView() const { return FForm.TreeView; }
    // Returned by reference, so a test sees the form's own object and not a copy. A caller that
    // stores it with plain auto makes a copy after all and misses later changes.
    auto& Pages() const { return FForm.Pages; }
    auto* OKButton() const { return FForm.OKButton; }
    auto* WrapModeComboBox() const { return FForm.WrapModeComboBox; }
    auto* LineMarginSpinEdit() const { return FForm.LineMarginSpinEdit; }
    auto* EncodingComboBox() const { return FForm.EncodingComboBox; }
    auto* CheckFileChangedComboBox() const { return FForm.CheckFileChangedComboBox; }
    auto* DarkModeComboBox() const { return FForm.DarkModeComboBox; }
    auto* DarkModeNoteLabel() const { return FForm.DarkModeNoteLabel; }
    auto* LineNumbersTypeComboBox() const { return FForm.LineNumbersTypeComboBox; }
    auto* LineColumnViewCheckBox() const { return FForm.LineColumnViewCheckBox; }
    auto* ThemeComboBox() const { return FForm.ThemeComboBox; }
    auto* SavePopupMenuItem() const { return FForm.SavePopupMenuItem; }
    auto* DisplayListView() const { return FForm.DisplayListView; }
    auto* ForeColorComboBox() const { return FForm.ForeColorComboBox; }
    auto* BackColorComboBox() const { return FForm.BackColorComboBox; }
    auto* GraphicEdit() const { return FForm.GraphicEdit; }
    auto* AlphaBlendSpinEdit() const { return FForm.AlphaBlendSpinEdit; }
    auto* CharacterSpaceSpinEdit() const { return FForm.CharacterSpaceSpinEdit; }
    auto* CategoryComboBox() const { return FForm.CategoryComboBox; }
    auto* CommandListBox() const { return FForm.CommandListBox; }
    auto* CurrentKeyListBox() const { return FForm.CurrentKeyListBox; }
    auto* NewKeyEdit() const { return FForm.NewKeyEdit; }
    auto* AssignedLabel() const { return FForm.AssignedLabel; }
    auto* DescriptionLabel() const { return FForm.DescriptionLabel; }
    auto* TabAdjustComboBox() const { return FForm.TabAdjustComboBox; }
    auto* TabWidthSpinEdit() const { return FForm.TabWidthSpinEdit; }
    auto* SpellAllCheckBox() const { return FForm.SpellAllCheckBox; }
    auto& SpellPlaceCheckBoxes() const { return FForm.SpellPlaceCheckBoxes; }
    auto* AutoSaveEnabledCheckBox() const { return FForm.AutoSaveEnabledCheckBox; }
    auto* AutoSaveRenameIfSameNameExistsCheckBox() const { return FForm.AutoSaveRenameIfSameNameExistsCheckBox; }
    auto* AutoSaveFolderEdit() const { return FForm.AutoSaveFolderEdit; }
    auto* AutoSaveFolderButton() const { return FForm.AutoSaveFolderButton; }
    auto& HistoryClearCheckBoxes() const { return FForm.HistoryClearCheckBoxes; }
    auto* FontPaintBox() const { return FForm.FontPaintBox; }
    auto* DWriteEnabledCheckBox() const { return FForm.DWriteEnabledCheckBox; }
    auto* DWriteAutoDetectCheckBox() const { return FForm.DWriteAutoDetectCheckBox; }
    auto* TextAntiAliasModeComboBox() const { return FForm.TextAntiAliasModeComboBox; }
    auto* RenderingModeComboBox() const { return FForm.RenderingModeComboBox; }
    auto& TrackBars() const { return FForm.TrackBars; }
    auto& TrackValueLabels() const { return FForm.TrackValueLabels; }
    auto* FallbackFontsListView() const { return FForm.FallbackFontsListView; }
    auto* FallbackFontsAddButton() const { return FForm.FallbackFontsAddButton; }
    auto* DirectWritePaintBox() const { return FForm.DirectWritePaintBox; }
    auto* FormatTreeView() const { return FForm.FormatTreeView; }
    auto* FormatImageList() const { return FForm.FormatImageList; }

private:
    // A reference member cannot be rebound, so a view stays with one form and cannot be assigned
    // to another.
    TOptionsForm& FForm;
};

// Returns a temporary that lives until the end of the full expression, as in
// Controls(form).OKButton(). The pointer obtained stays usable afterwards, because it leads to the
// form's control and not into the view. The inline keyword lets several test sources include this
// header without duplicate definitions at link time.
inline TOptionsForm::TTestAccess Controls(TOptionsForm& form) { return TOptionsForm::TTestAccess(form); }
