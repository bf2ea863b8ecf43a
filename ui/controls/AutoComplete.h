// TAutoEdit and TAutoComboBox: an edit and a combo box with the shell's file-name and URL
// completion; while the suggestion list shows, Enter and Esc go to it rather than to the dialog.
#pragma once

#include "SimpleControls.h"

#include <cstdint>

enum class TAutoSuggest : uint8_t { asDefault, asFileSystem, asURLHistory, asURLMRU, asUseTab, asFileSysOnly, asFileSysDirs };

// SHAutoComplete's flags for a choice.
DWORD AutoSuggestFlags(TAutoSuggest value) noexcept;
// A suggestion list of the shell is showing.
bool AutoSuggestDropDownVisible() noexcept;

class TAutoEdit : public DarkModeClasses::TEdit {
public:
    using DarkModeClasses::TEdit::TEdit;
    // Applies from the next window creation on.
    TAutoSuggest AutoSuggest = TAutoSuggest::asFileSystem;
    void WndProc(TMessage& message) override;

protected:
    void HandleCreated() override;
};

class TAutoComboBox : public DarkModeClasses::TComboBox {
public:
    using DarkModeClasses::TComboBox::TComboBox;
    TAutoSuggest AutoSuggest = TAutoSuggest::asFileSystem;

protected:
    void HandleCreated() override;
    void EditWndProc(TMessage& message) override;
    // Enter or Esc while the list is down closes it and goes no further.
    void KeyDown(WORD& key, TShiftState shift) override;
};
