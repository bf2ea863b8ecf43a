// The PDF dialog over an in-memory template.
#include "plugins/preview/PrintForm.h"

#include "plugins/preview/DialogTemplate.h"

#include <commctrl.h>


namespace vistel {

namespace {

// TPrintForm: the open dialog, held by its window: the settings it edits.
struct TPrintForm {
    // Shown by WM_INITDIALOG and overwritten from the controls on IDOK.
    TPdfSettings Settings;
};

// The order top, bottom, left, right is shared with both margins arrays in PrintDialogProc and the
// labels in ShowPdfDialog; changing it in one place would swap margins without any error.
constexpr WORD MarginIds[4] = {IdMarginTopSpinEdit, IdMarginBottomSpinEdit, IdMarginLeftSpinEdit, IdMarginRightSpinEdit};
// Added to a margin's edit id to give its up-down control: 104 to 107 become 204 to 207, clear of
// the dialog's other ids.
constexpr WORD UpDownOffset = 100;

String GetText(HWND control)
{
    const int length = ::GetWindowTextLengthW(control);
    // The extra character holds the terminating NUL that GetWindowTextW writes; reading through
    // c_str() leaves it out of the result.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(control, text.data(), length + 1);
    return FromWStr(text.c_str());
}

// Works on one TPrintForm, whose address comes in with WM_INITDIALOG and is kept in the window's
// user data for the later IDOK. The controls are read back only then, so nothing has to be tracked
// while the user edits.
INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        const TPdfSettings& s = reinterpret_cast<const TPrintForm*>(lParam)->Settings;
        HWND sizes = ::GetDlgItem(dialog, IdPageSizeComboBox);
        for (const TPaperSize& size : PaperSizes)
            ::SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t*>(size.Name)));
        ::SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(s.PaperSize), 0);
        ::CheckRadioButton(dialog, IdPortraitRadioButton, IdLandscapeRadioButton,
                           s.Orientation == 0 ? IdPortraitRadioButton : IdLandscapeRadioButton);
        const int32_t margins[4] = {s.MarginTop, s.MarginBottom, s.MarginLeft, s.MarginRight};
        for (int i = 0; i < 4; ++i) {
            ::SendDlgItemMessageW(dialog, MarginIds[i], EM_LIMITTEXT, 3, 0);
            // The buddy is set by message because the template does not use UDS_AUTOBUDDY. The
            // range 0 to 999 agrees with the edit's limit of three characters.
            HWND upDown = ::GetDlgItem(dialog, MarginIds[i] + UpDownOffset);
            ::SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, MarginIds[i])), 0);
            ::SendMessageW(upDown, UDM_SETRANGE32, 0, 999);
            ::SetDlgItemInt(dialog, MarginIds[i], static_cast<UINT>(margins[i]), FALSE);
        }
        ::CheckDlgButton(dialog, IdHeaderAndFooterCheckBox, s.ShouldPrintHeaderAndFooter ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(dialog, IdBackgroundsCheckBox, s.ShouldPrintBackgrounds ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(dialog, IdSelectionOnlyCheckBox, s.ShouldPrintSelectionOnly ? BST_CHECKED : BST_UNCHECKED);
        CenterOnOwner(dialog, ::GetWindow(dialog, GW_OWNER));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            TPdfSettings& s = reinterpret_cast<TPrintForm*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA))->Settings;
            // The index in the box is the index in PaperSizes, since the names were added in that
            // order and the box has no CBS_SORT.
            s.PaperSize = static_cast<int32_t>(::SendDlgItemMessageW(dialog, IdPageSizeComboBox, CB_GETCURSEL, 0, 0));
            s.Orientation = ::IsDlgButtonChecked(dialog, IdLandscapeRadioButton) == BST_CHECKED ? 1 : 0;
            int32_t* margins[4] = {&s.MarginTop, &s.MarginBottom, &s.MarginLeft, &s.MarginRight};
            for (int i = 0; i < 4; ++i)
                *margins[i] = MarginFromText(GetText(::GetDlgItem(dialog, MarginIds[i])));
            s.ShouldPrintHeaderAndFooter = ::IsDlgButtonChecked(dialog, IdHeaderAndFooterCheckBox) == BST_CHECKED;
            s.ShouldPrintBackgrounds = ::IsDlgButtonChecked(dialog, IdBackgroundsCheckBox) == BST_CHECKED;
            s.ShouldPrintSelectionOnly = ::IsDlgButtonChecked(dialog, IdSelectionOnlyCheckBox) == BST_CHECKED;
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

bool ShowPdfDialog(HWND owner, TPdfSettings& settings)
{
    // The dialog edits a copy: Cancel leaves the settings as they were.
    TPrintForm form{settings};
    // Registers the up-down class, without which the four margin spinners in the template could
    // not be created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    TDialogTemplate t(u"PDF 形式で保存", 252, 206, 8);
    t.Add(L"BUTTON", u"用紙", 0, BS_GROUPBOX, 7, 4, 238, 34);
    // A label's access key moves the focus to the next control, so each label must come directly
    // before the box it names.
    t.Add(L"STATIC", u"サイズ(&Z):", 0, SS_LEFT, 15, 19, 50, 9);
    t.Add(L"COMBOBOX", u"", IdPageSizeComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 17, 166, 120);
    t.Add(L"BUTTON", u"印刷の向き", 0, BS_GROUPBOX, 7, 42, 238, 28);
    // WS_GROUP here opens the radio group and the one on the margin frame closes it, so the arrow
    // keys move between these two buttons only.
    t.Add(L"BUTTON", u"縦(&O)", IdPortraitRadioButton, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 54, 80, 10);
    t.Add(L"BUTTON", u"横(&A)", IdLandscapeRadioButton, BS_AUTORADIOBUTTON, 110, 54, 80, 10);
    t.Add(L"BUTTON", u"余白(mm)", 0, BS_GROUPBOX | WS_GROUP, 7, 74, 238, 48);
    const char16_t* labels[4] = {u"上(&T):", u"下(&B):", u"左(&L):", u"右(&R):"};
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows: i = 3 gives x = 15 + 115 = 130 and y = 87 + 17 = 104, with its
        // edit at x = 175.
        const short x = static_cast<short>(15 + (i % 2) * 115);
        const short y = static_cast<short>(87 + (i / 2) * 17);
        t.Add(L"STATIC", labels[i], 0, SS_LEFT, x, static_cast<short>(y + 2), 40, 9);
        t.Add(L"EDIT", u"", MarginIds[i], ES_NUMBER | ES_LEFT | WS_BORDER | WS_TABSTOP, static_cast<short>(x + 45), y, 40, 13);
        // Position and size are zero because UDS_ALIGNRIGHT places the control at its buddy's
        // right edge once UDM_SETBUDDY is sent.
        t.Add(UPDOWN_CLASSW, u"", static_cast<WORD>(MarginIds[i] + UpDownOffset),
              UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0);
    }
    t.Add(L"BUTTON", u"オプション", 0, BS_GROUPBOX, 7, 126, 238, 54);
    t.Add(L"BUTTON", u"ヘッダーとフッター(&H)", IdHeaderAndFooterCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 138, 220, 10);
    t.Add(L"BUTTON", u"背景のグラフィック(&G)", IdBackgroundsCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 151, 220, 10);
    t.Add(L"BUTTON", u"選択範囲のみ(&S)", IdSelectionOnlyCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 164, 220, 10);
    t.Add(L"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 141, 186, 50, 14);
    t.Add(L"BUTTON", u"キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 195, 186, 50, 14);
    // Any result but IDOK returns before the copy below, so the caller's settings change as a
    // whole or not at all.
    if (t.Run(owner, &PrintDialogProc, reinterpret_cast<LPARAM>(&form)) != IDOK)
        return false;
    settings = form.Settings;
    return true;
}

} // namespace vistel
