// The replace dialog: the find dialog's box and options, the replace box with its own ">" menu of
// back references, replace one match, replace all and the switch back to find.
#pragma once

#include "app/window/FindForm.h"

class TReplaceForm : public TFindReplaceForm {
public:
    TReplaceForm(TComponent* owner, TProgramSettings& settings, const TMainState& state);

    TLabel* ReplaceLabel = nullptr;
    TComboBoxFx* ReplaceComboBox = nullptr;
    TButton* ReplaceRegExButton = nullptr;
    TButton* FindNextButton = nullptr;
    TButton* ReplaceButton = nullptr;
    TButton* ReplaceAllButton = nullptr;
    TButton* FindButton = nullptr;
    TAction* ReplaceAllAction = nullptr;
    TAction* FindAction = nullptr; // the switch to the find dialog
    TAction* ReplaceRegExAction = nullptr;
    TDragDropTarget* ReplaceDragDropTarget = nullptr;

    TFindDialogState DialogState() const override;
    // The replace box's items from ReplaceList again, and its text.
    void AssignReplaceHistory();
    void SetReplaceBoxText(const String& text);
    void ApplyMultiline() override;
    void UpdateEnabledStates() override;
    // The replace box's ">" menu and a click on one of its items.
    void ReplaceRegExActionExecute();
    void ReplaceRegExMenuItemClick(const String& caption);

protected:
    void FormShow() override;
    void FormResize() override;

private:
    TRect FReplaceLabelBounds;
    TRect FReplaceBoxBounds;
};
