// The fuzzy-options dialog and the go-to-line dialog: two small modal dialogs over their owner.
#pragma once

#include "engine/language/FuzzyOptions.h"
#include "ui/controls/ScaledForm.h"

#include <array>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;

class TFuzzyOptionsForm : public TScaledForm {
public:
    explicit TFuzzyOptionsForm(TComponent* owner);

    std::array<TCheckBox*, 9> Checks{}; // combining marks ... match similar, in dialog order
    TCheckBox* FuzzyMatchSimilarCheckBox = nullptr;
    TLabel* FuzzyPercentLabel = nullptr;
    TComboBox* FuzzyPercentComboBox = nullptr;
    TLabel* FuzzyMaxEditDistanceLabel = nullptr;
    TComboBox* FuzzyMaxEditDistanceComboBox = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

    // The two lists take input only while similar matches are asked for.
    void UpdateControls();

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;
};

class TGoToLineForm : public TScaledForm {
public:
    explicit TGoToLineForm(TComponent* owner);

    TLabel* LineNumLabel = nullptr;
    TEdit* LineNumEdit = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;
};

// Edits the fuzzy settings in a modal dialog over owner; true on OK, with the new settings in options.
bool ShowFuzzyOptionsDialog(TForm* owner, TFuzzyOptions& options);
// Asks for a line over owner; line is the 1-based current line on entry and the target on success.
bool ShowGoToLineDialog(TForm* owner, int32_t& line);
