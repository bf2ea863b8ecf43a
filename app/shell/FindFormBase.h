// The bases of the search-type dialogs: TSizeableDialog (a resizable pop-up placed over its owner and
// kept in the work area, without a large icon) and TCustomFindForm (a painted size grip, width-only
// sizing in normal mode and a taller extended mode for multi-line boxes, the controls' anchors and
// the layout of the history boxes that turn multi-line); the saved placement of a dialog and the
// history boxes' item delete.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "app/shell/RegExMenuRules.h"
#include "ui/controls/ScaledForm.h"
#include "base/Types.h"
#include "framework/PlaceControl.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class TAction;
class TButton;
class TComboBox;
class TComboBoxFx;
class TDragDropTarget;
class TLabel;
class TPopupMenu;
class TStringList;
namespace DarkModeClasses {
class TCheckBox;
}

// An item of a dialog's pop-up menu that carries what it does.
struct TMenuEntry {
    String Caption; // "-" is a separator
    bool Checked = false;
    bool Visible = true;
    std::function<void()> Action; // none: the item does nothing
};

// The dialog's own settings that the find box's ">" menu shows and switches.
struct TRegExMenuSettings {
    bool* Multiline = nullptr;
    bool* WordWrap = nullptr;
    bool* NotBOL = nullptr; // none: the dialog has no such item
    bool* NotEOL = nullptr;
    int32_t* FindInit = nullptr;
    String* FindInitFixed = nullptr;
};

class TSizeableDialog : public TScaledForm {
public:
    explicit TSizeableDialog(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    // The first placement: centred on the owner, the saved place (OnShow), then inside the work area.
    void DoShow() override;
};

class TCustomFindForm : public TSizeableDialog {
public:
    explicit TCustomFindForm(TComponent* owner);

    bool Extended() const noexcept { return FExtended; }
    // Extended mode: FExtendedDelta pixels (at 96 DPI) taller and freely sizeable; normal mode: the
    // normal height, only the width sizes.
    void SetExtended(bool value);
    const TRect& GripRect() const noexcept { return FGripRect; }

    void WndProc(TMessage& message) override;

    // The dialog's part of the show and close protocol, with its placement, its extended height and
    // its multi-line option. Restore runs in its OnShow once it has set FExtendedDelta and its
    // multi-line layout; Store in its OnClose.
    void RememberNormalHeight();
    void RestorePlacement(const TDialogPos& placement, const TDialogExtended& extended, bool multiline);
    void StorePlacement(TDialogPos& placement, TDialogExtended& extended, bool multiline);

protected:
    void Paint() override;
    void Resize() override;

    // The find box's ">" menu (FindRegExMenu of state): a multi-line switch flips its setting and runs
    // applyMultiline; an initial-text rule becomes FindInit and runs setInitialText, the fixed value
    // keeping the box's text instead; a pattern replaces the box's selection.
    std::vector<TMenuEntry> FindBoxRegExMenu(TComboBoxFx& box, const TRegExMenuState& state,
                                             const TRegExMenuSettings& settings, std::function<void()> applyMultiline,
                                             std::function<void()> setInitialText);
    // The replace box's ">" menu: each back reference or escape replaces the box's selection.
    static std::vector<TMenuEntry> ReplaceBoxRegExMenu(TComboBoxFx& box);
    // Shows the entries in menu at the right edge of button, an item running its entry's action.
    static void PopupEntries(TPopupMenu& menu, TControl& button, const std::vector<TMenuEntry>& entries);
    // Runs the action of the entry with that caption, as choosing its item does.
    static void RunEntry(const std::vector<TMenuEntry>& entries, const String& caption);

    // Places a control at design bounds (96 DPI) and anchors it: right moves it with the right edge,
    // stretch moves its right edge, bottom moves it with the bottom edge.
    template <class T> T* Place(int left, int top, int width, int height, bool right, bool bottom, bool stretch)
    {
        T* control = ::Place<T>(*this, left, top, width, height);
        FAnchored.push_back({control, right, bottom, stretch, {}});
        return control;
    }
    void Anchor(TControl& control, bool right, bool bottom, bool stretch);

    // What the find and find-in-files dialogs lay out alike (design bounds at 96 DPI): a command
    // button of the right column at top showing action under caption; an option box that follows the
    // bottom edge; the find box under its label at the top, with its ">" button showing regExAction.
    TButton* PlaceButton(TAction& action, const char16_t* caption, int top);
    DarkModeClasses::TCheckBox* PlaceOption(int left, int top, int width, const char16_t* caption);
    struct TFindBoxParts {
        TLabel* Label;
        TComboBoxFx* Box;
        TButton* Button;
    };
    TFindBoxParts PlaceFindBox(const char16_t* caption, TAction& regExAction);
    // Shows the dialog; switching the layout while showing neither loses nor changes the box's text.
    void ShowKeepingText(TComboBoxFx& box);
    // Focus in the box or in the edit window a drop-down box passes it on to.
    static bool BoxFocused(TComboBoxFx& box);
    static void FocusAndSelectAll(TComboBoxFx& box);
    // The switch to the multi-line option (and back), around the dialog's own boxes: the height of
    // extended mode is kept in record when it ends, then the mode follows multiline. At the end the
    // find box has the focus with its text selected, and the kept height comes back.
    void BeginMultiline(bool multiline, TDialogExtended& record);
    void EndMultiline(TComboBoxFx& findBox, bool multiline, const TDialogExtended& record);
    // Drops on target; none where OLE refuses the registration (the dialog works without them).
    static void SetDropTarget(TDragDropTarget& drop, TWinControl& target);
    // Dropped files in a find box: the first one's name, or every name on a line of its own in
    // multi-line mode.
    static void DropFileNames(TComboBoxFx& box, const TStringList& files, bool multiline);
    // At most one of boxes is checked: the others than sender are unchecked without their events.
    static void CheckOnlyOne(DarkModeClasses::TCheckBox& sender, std::initializer_list<DarkModeClasses::TCheckBox*> boxes);
    // At show: the client size and the bounds of each anchored control, the base of every layout.
    void RememberShownBounds();
    // The dialog was shown (RememberShownBounds and RememberNormalHeight ran).
    bool LayoutReady() const noexcept { return FNormalPixelsPerInch != 0 && FNormalHeight != 0 && FShownClientWidth != 0; }
    // A length taken when shown, at the dialog's pixels per inch now (it may have changed monitors).
    int Scaled(int value) const;
    // What the client grew by since shown, in pixels now; the extra height of extended mode.
    int GrowthX() const;
    int GrowthY() const;
    int ExtraHeight() const;
    // Moves every anchored control but those in skip by the growth since shown.
    void LayoutAnchored(const std::vector<const TControl*>& skip);
    // A history box that follows the dialog's width; multi-line, its memo moves down by shift and takes
    // grow pixels more height, and its ">" button (and label, when given) move down with it.
    void LayoutHistoryBox(TComboBoxFx& box, TButton& button, const TRect& shown, int shift, int grow,
                          TControl* label = nullptr, const TRect& labelShown = {});

    struct TAnchored {
        TControl* Control;
        bool Right, Bottom, Stretch;
        TRect Shown;
    };
    std::vector<TAnchored> FAnchored;
    int FShownClientWidth = 0;
    int FShownClientHeight = 0;
    TRect FGripRect;
    bool FExtended = false;
    int FExtendedDelta = 0;
    int FNormalPixelsPerInch = 0;
    int FNormalHeight = 0;
};

TRect BoundsOf(const TControl& control);
void SetControlBounds(TControl& control, const TRect& r);

// Removes the selected entry of a history box and the same entry of its list; the selection stays at
// its index or moves to the new last item.
void DeleteSelectedHistoryItem(TComboBox& box, TStringList& list);
