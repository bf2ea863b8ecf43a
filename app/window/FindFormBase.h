// The bases of the search-type dialogs: TSizeableDialog (a resizable pop-up placed over its owner and
// kept in the work area, without a large icon) and TCustomFindForm (a painted size grip, width-only
// sizing in normal mode and a taller extended mode for multi-line boxes); the saved placement of a
// dialog and the history boxes' item delete.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "ui/controls/ScaledForm.h"
#include "base/Types.h"

class TComboBox;
class TStringList;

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

    TRect FGripRect;
    bool FExtended = false;
    int FExtendedDelta = 0;
    int FNormalPixelsPerInch = 0;
    int FNormalHeight = 0;
};

// Removes the selected entry of a history box and the same entry of its list; the selection stays at
// its index or moves to the new last item.
void DeleteSelectedHistoryItem(TComboBox& box, TStringList& list);
