// The find box as the dialog tests read it.
#include "SearchDialogBoxes.h"

#include "app/window/FindForm.h"
#include "app/window/ReplaceForm.h"
#include "app/shell/MainState.h"
#include "base/StringList.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DragDrop.h"

// Small helpers through which the dialog tests drive and read the find box, plus the replace box's
// edit window. Each call goes straight to the live control and keeps nothing between calls. The
// box is dereferenced unchecked, so the dialog must have created its controls first.
HWND FindBoxEdit(TFindReplaceForm& dialog) { return dialog.FindComboBox->EditHandle(); }

HWND ReplaceBoxEdit(TFindReplaceForm& dialog)
{
    // Casting a reference throws std::bad_cast when the dialog is a plain find dialog.
    return dynamic_cast<TReplaceForm&>(dialog).ReplaceComboBox->EditHandle();
}

int FindBoxItemCount(TFindReplaceForm& dialog) { return dialog.FindComboBox->Items().Count(); }

bool FindBoxMultiline(TFindReplaceForm& dialog) { return dialog.FindComboBox->IsMultiline(); }

int FindBoxMemoHeight(TFindReplaceForm& dialog)
{
    return dialog.FindComboBox->Memo() ? dialog.FindComboBox->Memo()->Height() : 0;
}

// MAKELPARAM keeps 16 bits of each position: 2 and 5 travel as 0x00050002.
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
    // Set after the list's state, so itemIndex has the last word on the selection.
    dialog.FindComboBox->SetItemIndex(itemIndex);
}

WORD FindBoxKeyDown(TFindReplaceForm& dialog, WORD key, uint8_t shift)
{
    // Needs MainState set, because the handler works on the program's own find history.
    HistoryComboBoxKeyDown(*dialog.FindComboBox, MainState->Settings.Search.FindList, key, shift);
    return key;
}

void DropTextOnFindBox(TFindReplaceForm& dialog, const wchar_t* text)
{
    dialog.FindDragDropTarget->OnDragDropText(*dialog.FindComboBox, 0, 0, FromWStr(text));
}

void DropFilesOnFindBox(TFindReplaceForm& dialog, const wchar_t* first, const wchar_t* second)
{
    TStringList files;
    files.Add(FromWStr(first));
    files.Add(FromWStr(second));
    dialog.FindDragDropTarget->OnDragDropFiles(*dialog.FindComboBox, 0, 0, files);
}

void FindBoxSelection(TFindReplaceForm& dialog, int& start, int& end)
{
    // The message writes DWORDs through both pointers, hence the locals before the conversion to
    // int.
    DWORD s = 0, e = 0;
    ::SendMessageW(dialog.FindComboBox->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}
