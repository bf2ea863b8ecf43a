// The find box as the dialog tests read it.
#include "SearchDialogBoxes.h"

#include "app/window/FindForm.h"
#include "app/shell/MainState.h"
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

int FindBoxItemIndex(TFindReplaceForm& dialog) { return dialog.FindComboBox->ItemIndex(); }

bool FindBoxDroppedDown(TFindReplaceForm& dialog) { return dialog.FindComboBox->DroppedDown(); }

void DropFindBox(TFindReplaceForm& dialog, bool dropped, int itemIndex)
{
    dialog.FindComboBox->SetDroppedDown(dropped);
    dialog.FindComboBox->SetItemIndex(itemIndex);
}

WORD FindBoxKeyDown(TFindReplaceForm& dialog, WORD key, uint8_t shift)
{
    dialog.HistoryComboBoxKeyDown(*dialog.FindComboBox, MainState->Settings.Search.FindList, key, shift);
    return key;
}
