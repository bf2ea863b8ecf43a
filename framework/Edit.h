// TCustomEdit, TEdit and TMemo: the system's EDIT window, one line or many: text, selection, read
// only, maximum length, digits only, change notification and the clipboard commands.
#pragma once

#include "BorderStyle.h"
#include "StdControl.h"

#include <vector>

enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomEdit : public TStdControl {
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    // The text as the window holds it (kept in step on every change).
    const String& Text() const noexcept { return FCaption; }
    // A new text is a change like a typed one: OnChange fires once, with or without a window.
    void SetText(const String& text);

    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value);
    // Characters the user may type; 0 is the system's limit.
    int MaxLength() const noexcept { return FMaxLength; }
    void SetMaxLength(int value);
    // Only digits can be typed (pasted text is not checked, as with the system's own edits).
    bool NumbersOnly() const noexcept { return FNumbersOnly; }
    void SetNumbersOnly(bool value);
    TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // The selection stays visible while the control has no focus.
    bool HideSelection = true;
    // Focus by the keyboard selects the whole text.
    bool AutoSelect = true;

    // Selection in UTF-16 units.
    int SelStart();
    void SetSelStart(int value);
    int SelLength();
    void SetSelLength(int value);
    String SelText();
    // Replaces the selection (undoable) and fires OnChange.
    void SetSelText(const String& text);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo();
    void Undo();
    bool Modified();
    void SetModified(bool value);

    std::function<void(TCustomEdit& sender)> OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void CNCommand(WORD code) override;
    void DoEnter() override;
    virtual void Change();

private:
    bool FReadOnly = false;
    int FMaxLength = 0;
    bool FNumbersOnly = false;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    int FSelStart = 0;
    int FSelLength = 0;
    bool FSettingText = false;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

class TMemo;

// The lines of a memo, read from and written to its text (lines end in CR LF in the window).
class TMemoStrings {
public:
    explicit TMemoStrings(TMemo& memo) : FMemo(memo) {}
    int Count() const;
    String Strings(int index) const;
    void Add(const String& line);
    void Clear();
    String Text() const;
    void SetText(const String& text);

private:
    TMemo& FMemo;
};

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* owner);

    TMemoStrings Lines() { return TMemoStrings(*this); }
    TScrollStyle ScrollBars() const noexcept { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool value);
    // Enter types a line break (else it goes to the form's default button).
    bool WantReturns = true;
    // Tab types a tab (else it moves the focus).
    bool WantTabs = false;
    // Tab stops in dialog units, as EM_SETTABSTOPS takes them; empty: every 32 units.
    const std::vector<int>& TabStops() const noexcept { return FTabStops; }
    void SetTabStops(const std::vector<int>& stops);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    TScrollStyle FScrollBars = TScrollStyle::ssNone;
    bool FWordWrap = true;
    std::vector<int> FTabStops;
};
