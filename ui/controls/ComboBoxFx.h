// TComboBoxFx: the history combo box of the find, replace and macro dialogs. It can switch into a
// multi-line mode: the combo box hides behind a memo of its size (its bottom edge kept at the memo's,
// so its list still opens below the memo), and a small button beside the memo opens the history.
// The program's line breaks are LF; the memo shows CR LF.
#pragma once

#include "SimpleControls.h"

namespace DarkModeClasses {
class TMemo;
class TButton;
} // namespace DarkModeClasses

class TComboBoxFx : public DarkModeClasses::TComboBox {
public:
    explicit TComboBoxFx(TComponent* owner);
    ~TComboBoxFx() override;

    bool Multiline() const noexcept { return FMultiline; }
    void SetMultiline(bool value);
    // Multi-line mode is in force: asked for, and the memo exists.
    bool IsMultiline() const noexcept { return FMultiline && FMemo; }
    bool WordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool value);

    // The text with LF line breaks, from the memo in multi-line mode.
    String GetText() const;
    void SetText(const String& text);

    int ButtonLeft() const noexcept { return FButtonLeft; }
    void SetButtonLeft(int value);
    int ButtonWidth() const noexcept { return FButtonWidth; }
    int ButtonHeight() const noexcept { return FButtonHeight; }
    // The memo grows or shrinks at its bottom; the combo box and the button follow that edge.
    void SetMemoHeight(int value);
    int GetMemoTop() const noexcept;
    void SetMemoTop(int value);

    // Opens the history list under the memo (the button's click).
    void DropDownFromMemo();
    void SaveSelection();
    void RestoreSelection();
    int SavedSelStart() const noexcept { return FSelStart; }
    int SavedSelEnd() const noexcept { return FSelEnd; }

    // In multi-line mode these act on the memo.
    void SetFocus();
    bool Focused() const noexcept;
    void SelectAll();

    DarkModeClasses::TMemo* Memo() const noexcept { return FMemo; }
    DarkModeClasses::TButton* Button() const noexcept { return FButton; }

    void WndProc(TMessage& message) override;

protected:
    void Notification(TComponent* component) override;
    void Change() override;
    void CloseUp() override;
    void EditWndProc(TMessage& message) override;

private:
    void DropDown(bool checkMode);
    void MemoFilter(TMessage& message);
    void ThemeDark(TWinControl& control);
    void FreeMemo();
    // The memo shows a text the program set: no change of the box to report.
    void SetMemoText(const String& text);

    bool FMultiline = false;
    bool FWordWrap = false;
    DarkModeClasses::TMemo* FMemo = nullptr;     // owned by the parent
    DarkModeClasses::TButton* FButton = nullptr; // owned by the parent
    std::function<void(TMessage& message)> FMemoWindowProc;
    int FButtonLeft = 0;
    int FButtonWidth = 21;
    int FButtonHeight = 21;
    int FSelStart = 0;
    int FSelEnd = 0;
};
