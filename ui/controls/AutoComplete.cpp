// TAutoEdit and TAutoComboBox: the shell's completion on the edit window, and the keys it needs.
#include "AutoComplete.h"

#include "SystemApi.h"

#include <shlwapi.h>

// Turns on the shell's completion when the edit window, or the combo box's edit part, is created.
// AutoSuggest is read only at that moment. Later, each dialog-code query checks whether a
// suggestion list is visible and, if so, claims all keys.
DWORD AutoSuggestFlags(TAutoSuggest value) noexcept
{
    switch (value) {
    case TAutoSuggest::asDefault: return SHACF_DEFAULT;
    case TAutoSuggest::asFileSystem: return SHACF_FILESYSTEM;
    case TAutoSuggest::asURLHistory: return SHACF_URLHISTORY;
    case TAutoSuggest::asURLMRU: return SHACF_URLMRU;
    case TAutoSuggest::asUseTab: return SHACF_USETAB;
    case TAutoSuggest::asFileSysOnly: return SHACF_FILESYS_ONLY;
    case TAutoSuggest::asFileSysDirs: return SHACF_FILESYS_DIRS;
    }
    return SHACF_DEFAULT;
}

bool AutoSuggestDropDownVisible() noexcept
{
    // The search goes by class name over top-level windows, not by owner, so a list opened for
    // another control counts too.
    HWND list = ::FindWindowW(L"Auto-Suggest Dropdown", nullptr);
    return list && ::IsWindowVisible(list);
}

void TAutoEdit::HandleCreated()
{
    DarkModeClasses::TEdit::HandleCreated();
    SystemApi().SHAutoComplete(Handle(), AutoSuggestFlags(AutoSuggest));
}

void TAutoEdit::WndProc(TMessage& message)
{
    DarkModeClasses::TEdit::WndProc(message);
    // The base class has to answer first: the flag is added to its result, keeping the bits it
    // set.
    if (message.Msg == WM_GETDLGCODE && AutoSuggestDropDownVisible())
        message.Result |= DLGC_WANTALLKEYS;
}

void TAutoComboBox::HandleCreated()
{
    DarkModeClasses::TComboBox::HandleCreated();
    // Without an edit window there is nothing to attach completion to.
    if (EditHandle())
        SystemApi().SHAutoComplete(EditHandle(), AutoSuggestFlags(AutoSuggest));
}

void TAutoComboBox::EditWndProc(TMessage& message)
{
    DarkModeClasses::TComboBox::EditWndProc(message);
    if (message.Msg == WM_GETDLGCODE && AutoSuggestDropDownVisible())
        message.Result |= DLGC_WANTALLKEYS;
}

void TAutoComboBox::KeyDown(WORD& key, TShiftState shift)
{
    if ((key == VK_RETURN || key == VK_ESCAPE) && DroppedDown()) {
        SetDroppedDown(false);
        // The key is passed by reference, so zeroing it tells the caller that it was used up.
        key = 0;
        return;
    }
    DarkModeClasses::TComboBox::KeyDown(key, shift);
}
