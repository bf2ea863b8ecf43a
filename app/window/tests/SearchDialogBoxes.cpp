// The find box as the dialog tests read it.
#include "SearchDialogBoxes.h"

#include "app/window/FindForm.h"
#include "ui/controls/ComboBoxFx.h"

HWND FindBoxEdit(TFindReplaceForm& dialog) { return dialog.FindComboBox->EditHandle(); }

int FindBoxItemCount(TFindReplaceForm& dialog) { return dialog.FindComboBox->Items().Count(); }

bool FindBoxMultiline(TFindReplaceForm& dialog) { return dialog.FindComboBox->IsMultiline(); }

int FindBoxMemoHeight(TFindReplaceForm& dialog)
{
    return dialog.FindComboBox->Memo() ? dialog.FindComboBox->Memo()->Height() : 0;
}

void SelectInFindBox(TFindReplaceForm& dialog, int start, int end)
{
    ::SendMessageW(dialog.FindComboBox->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, end));
    dialog.FindComboBox->SaveSelection();
}
