// TMarkerCustomizeForm: the modal dialog "マーカーの設定" over the program's marker set: the list of
// marker words with their colours as state images, their switches and titles, the list's edit menu
// (the clipboard and TSV files), and the options of the automatic marker and of new markers. It edits
// its own model; only OK copies the set back.
#pragma once

#include "app/custom/MarkerCustomizeModel.h"
#include "ui/controls/ScaledForm.h"

#include <functional>
#include <memory>

class TImageList;
class TListViewEx;
class TMenuItem;
namespace DarkModeClasses {
class TButton;
class TCheckBox;
class TColorBox;
class TEdit;
class TLabel;
class TPageControl;
class TTabSheet;
} // namespace DarkModeClasses

class TMarkerCustomizeForm : public TScaledForm {
public:
    TMarkerCustomizeForm(TComponent* owner, const TMarker& marker, int index);
    ~TMarkerCustomizeForm() override;

    DarkModeClasses::TPageControl* PageControl = nullptr;
    DarkModeClasses::TTabSheet *MarkerPage = nullptr, *OptionsPage = nullptr;
    TListViewEx* MarkerListView = nullptr;
    DarkModeClasses::TCheckBox *WholeWordCheckBox = nullptr, *MatchCaseCheckBox = nullptr, *RegExCheckBox = nullptr,
                               *EnabledCheckBox = nullptr, *TitledCheckBox = nullptr;
    DarkModeClasses::TEdit* TitleEdit = nullptr;
    DarkModeClasses::TButton *MarkerAddButton = nullptr, *MarkerDeleteButton = nullptr, *MarkerMoveUpButton = nullptr,
                             *MarkerMoveDownButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr;
    DarkModeClasses::TLabel* DefaultColorLabel = nullptr;
    DarkModeClasses::TColorBox* DefaultColorBox = nullptr;
    DarkModeClasses::TCheckBox *AutoMarkerCheckBox = nullptr, *MarkerRetrieveWordCheckBox = nullptr,
                               *MarkerWholeWordCheckBox = nullptr, *MarkerMatchCaseCheckBox = nullptr,
                               *MarkerAlphaNumericCheckBox = nullptr;
    TImageList* ImageList = nullptr;

    TMarkerCustomizeModel& Model() noexcept { return *FModel; }
    // The list's selection into the model, and the model's rows and selection into the list.
    void TakeSelection();
    void ShowRows();
    void UpdateControls();
    // The options page into the model's set (what OK does before the set is copied back).
    void TakeOptions();

    // The edit menu's commands.
    void CopySelected(bool cut);
    void Paste();
    void ExportTo(const String& fileName);
    void ImportFrom(const String& fileName);

    // The question before an import into a non-empty list (IDYES replace, IDNO append, IDCANCEL);
    // tests answer it.
    std::function<int()> AskImportReplace;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    void BuildStateImages();
    void UpdateAutoMarkerControls();
    void SwitchClick(DarkModeClasses::TCheckBox& box, TWordFlags flag);
    void AddMarker();
    void DeleteMarkers();
    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);

    std::unique_ptr<TMarkerCustomizeModel> FModel;
    int FIndex = 0;
    bool FShowing = false; // the list's selection is being set from the model
};

// The dialog over marker for owner with row index selected; on OK the set takes the dialog's copy.
// True on OK; false at once without a set.
bool ExecuteMarkerCustomizeDialog(TComponent* owner, TMarker* marker, int index);
// Tests run the dialog themselves (true: as OK).
extern std::function<bool(TMarkerCustomizeForm& form)> RunMarkerCustomizeForm;
