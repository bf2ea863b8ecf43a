// TComboBox: the system's COMBOBOX: an edit or a fixed drop-down list over items with objects; the
// keys typed into its edit part reach the combo box's own key events.
#pragma once

#include "ItemStrings.h"
#include "StdControl.h"

enum class TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList };

class TComboBox : public TStdControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TItemStrings& Items() noexcept { return FItems; }
    void Clear();
    TComboBoxStyle Style() const noexcept { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    // The selected item, -1 when the text is no item.
    int ItemIndex();
    void SetItemIndex(int index);
    // The text shown (the selected item's in a drop-down list).
    const String& Text() const noexcept { return FCaption; }
    void SetText(const String& text);
    // Items the dropped-down list shows without scrolling.
    int DropDownCount() const noexcept { return FDropDownCount; }
    void SetDropDownCount(int value);
    int MaxLength() const noexcept { return FMaxLength; }
    void SetMaxLength(int value);
    bool DroppedDown();
    void SetDroppedDown(bool value);
    // Selection of the edit part, in UTF-16 units.
    int SelStart();
    int SelLength();
    void SetSel(int start, int length);
    void SelectAll() { SetSel(0, -1); }
    // The edit part's window (csDropDown and csSimple), else nullptr.
    HWND EditHandle() const noexcept { return FEditHandle; }

    // The text changed: typed, or another item chosen.
    std::function<void(TComboBox& sender)> OnChange;
    // An item was chosen from the list.
    std::function<void(TComboBox& sender)> OnSelect;
    std::function<void(TComboBox& sender)> OnDropDown;
    std::function<void(TComboBox& sender)> OnCloseUp;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void DestroyHandle() override;
    void CNCommand(WORD code) override;
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    // Messages of the edit part; the default turns its keys into the combo box's key events.
    virtual void EditWndProc(TMessage& message);
    void DefaultEditHandler(TMessage& message);

private:
    friend LRESULT CALLBACK ComboEditSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void ReadText();

    TItemStrings FItems;
    TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
    int FItemIndex = -1;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    HWND FEditHandle = nullptr;
};
