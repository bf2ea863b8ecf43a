// TPrintForm: the modal print dialog. It owns the printer (with its copy of the document), shows the
// current printer and paper, takes the font, spacing, columns, header and footer, margins, range and
// copies, keeps them in [PrintForm] of the settings file, and prints or previews.
#pragma once

#include "app/printing/PrintCall.h"
#include "ui/controls/ScaledForm.h"

#include <vector>

class TAction;
class TActionList;
class TNotePad;
class TNotePadPrinter;
class TPopupMenu;
class TSpinEditEx;
namespace DarkModeClasses {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
} // namespace DarkModeClasses

class TPrintForm : public TScaledForm {
public:
    explicit TPrintForm(TComponent* owner);
    ~TPrintForm() override;

    using TLabel = DarkModeClasses::TLabel;
    TLabel *PrinterNameLabel, *PrinterLabel, *PaperSizeLabel, *PaperLabel;
    DarkModeClasses::TButton* PrinterButton;
    DarkModeClasses::TComboBox *FontNameComboBox, *FontSizeComboBox;
    TSpinEditEx *CharacterSpaceSpinEdit, *ColumnsSpinEdit, *ColumnSpaceSpinEdit;
    DarkModeClasses::TEdit *HeaderEdit, *FooterEdit;
    DarkModeClasses::TButton *HeaderButton, *FooterButton;
    DarkModeClasses::TComboBox *HeaderAlignComboBox, *FooterAlignComboBox;
    DarkModeClasses::TCheckBox *IncludeLineNumbersCheckBox, *IgnoreColorStylesCheckBox;
    TSpinEditEx *MarginTopSpinEdit, *MarginBottomSpinEdit, *MarginLeftSpinEdit, *MarginRightSpinEdit;
    DarkModeClasses::TRadioButton *RangeAllRadioButton, *RangePagesRadioButton, *RangeSelectionRadioButton;
    TLabel *RangeFromLabel, *RangeToLabel;
    TSpinEditEx *RangeFromSpinEdit, *RangeToSpinEdit;
    DarkModeClasses::TCheckBox* VerticalCheckBox;
    TSpinEditEx *LineSpaceSpinEdit, *CopiesSpinEdit;
    DarkModeClasses::TButton *PrintButton, *PreviewButton, *CloseButton;
    TActionList* ActionList;
    TAction *PrinterAction, *HeaderAction, *FooterAction, *PrintAction, *PreviewAction, *CloseAction, *SelectAllAction;
    TPopupMenu* TokenMenu;

    // Copies the editor's document into the printer, with what the asking window handed for this print.
    void SetNotePad(TNotePad& editor, TPrintCall call);
    TNotePad* GetNotePad() const noexcept { return FEditor; }
    void SetFileName(const String& path);
    TNotePadPrinter& Printer() noexcept { return *FPrinter; }
    void ApplySettings();
    void ExecutePreview();
    void ShowPrinter();
    void ReadSettings();
    void WriteSettings();

    void PrintActionExecute();
    void PreviewActionExecute() { ExecutePreview(); }
    void CloseActionExecute();
    // Appends a token to the header (or footer) edit: what the token menu's items do.
    void AddToken(bool header, const String& caption);

    // The message box of a failed print (tests replace it).
    static inline std::function<void(TPrintForm& form, const String& text)> ShowError;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    void FillFontNames();
    void PopupTokens(bool header);
    void UpdateRangeEdits(bool enabled);
    TNotePadPrinter* FPrinter; // owned through the component tree
    TNotePad* FEditor = nullptr; // not owned
    std::vector<TWinControl*> FGroups; // the group boxes; owned through the component tree
};

// What the window's print commands do: the dialog for the active editor control, then the dialog
// (print) or the preview alone (preview). call travels with this print only.
void ExecutePrintCommand(::TForm& window, TNotePad& editor, const String& fileName, bool preview, TPrintCall call);
