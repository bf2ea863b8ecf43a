// The preview's small modal dialogs, built as in-memory dialog templates (dialog units), and
// TCenterForm's placement: a dialog moves to its owner's monitor and centres on its owner window.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <vector>

namespace vistel {

class TDialogTemplate {
public:
    // A modal frame with a caption; the face "MS Shell Dlg" at pointSize.
    TDialogTemplate(const String& caption, short width, short height, short pointSize = 9);
    // windowClass: a registered class name ("BUTTON", "EDIT", "STATIC", "COMBOBOX", "msctls_updown32", ...).
    void Add(const wchar_t* windowClass, const String& text, WORD id, DWORD style, short x, short y, short cx, short cy,
             DWORD exStyle = 0);
    // DialogBoxIndirectParamW over the template: the dialog's result (-1 when it could not be made).
    // proc sees every message from WM_INITDIALOG on (with parameter); an exception it lets out is
    // caught there and shown in an error box over the dialog, which stays open.
    INT_PTR Run(HWND owner, DLGPROC proc, LPARAM parameter);

private:
    void Align();
    void Word(WORD value);
    void Text(const String& text);
    std::vector<WORD> FData;
    size_t FCountAt = 0;
};

// TCenterForm's placement, applied at WM_INITDIALOG: when the owner lies on another monitor the dialog
// first moves there at the same offset from that monitor's corner (kept inside it), then it is
// centred on the owner's top-level window (the desktop when there is none or it is minimised), and
// kept inside that monitor's work area.
void CenterOnOwner(HWND dialog, HWND owner);
// The centred top-left corner, integer division truncating.
POINT CenteredPosition(const RECT& parent, int width, int height);

} // namespace vistel
