// The dark group box, label, edits, combo box, button, list box and bevel: same-named replacements
// of the class library's controls for what the dark form's window themes and colours do not give
// them: the group frame and caption, disabled label text, the colour of disabled edits, no erased
// background under combo boxes and buttons, the list box's window theme, and the bevel's lines.
#pragma once

#include "framework/Button.h"
#include "framework/ComboBox.h"
#include "framework/CustomControl.h"
#include "framework/Edit.h"
#include "framework/GroupBox.h"
#include "framework/Label.h"
#include "framework/ListBox.h"

namespace DarkModeClasses {

class TGroupBox : public ::TGroupBox {
public:
    using ::TGroupBox::TGroupBox;
    void WndProc(TMessage& message) override;

private:
    void PaintDark(HDC dc);
};

class TLabel : public ::TLabel {
public:
    using ::TLabel::TLabel;
    void WndProc(TMessage& message) override;

private:
    void PaintDisabled(HDC dc);
};

// The colour follows the enabled state in both modes.
class TEdit : public ::TEdit {
public:
    using ::TEdit::TEdit;
    void SetEnabled(bool enabled) override;
};

// As TEdit; a memo with scroll bars keeps its colour.
class TMemo : public ::TMemo {
public:
    using ::TMemo::TMemo;
    void SetEnabled(bool enabled) override;
};

class TComboBox : public ::TComboBox {
public:
    using ::TComboBox::TComboBox;
    void WndProc(TMessage& message) override;
};

class TButton : public ::TButton {
public:
    using ::TButton::TButton;
    void WndProc(TMessage& message) override;
};

// Takes the dark or the plain window theme at every window creation.
class TListBox : public ::TListBox {
public:
    using ::TListBox::TListBox;

protected:
    void HandleCreated() override;
};

enum class TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle : uint8_t { bsLowered, bsRaised };

// A box, frame or line in the 3-D look, or dark lines in dark mode.
class TBevel : public TCustomControl {
public:
    explicit TBevel(TComponent* owner);
    ~TBevel() override;

    TBevelShape Shape() const noexcept { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const noexcept { return FStyle; }
    void SetStyle(TBevelStyle value);

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    TBevelShape FShape = TBevelShape::bsBox;
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};

// The colour a control's surroundings show: the first parent with a colour of its own (a group box
// or panel without one shows its parent's), else clBtnFace.
TColor ParentBackgroundColor(const TControl& control) noexcept;

// The colour of an edit or memo for its enabled state and the mode.
TColor EditColor(bool enabled, bool dark) noexcept;

} // namespace DarkModeClasses
