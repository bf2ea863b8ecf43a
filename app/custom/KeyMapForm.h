// TKeyMapForm: the resizable key map list over an editor window: every command with its category,
// keys and description, sortable by any column, copied as tab-separated text, with a jump into the
// options dialog's keyboard page. Its placement is kept while the program runs.
#pragma once

#include "app/custom/KeyMapModel.h"
#include "app/options/OptionsStart.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/FindFormBase.h"

#include <functional>

class TAction;
class TActionList;
class TChildForm;
class TKeyMapListView;
class TPopupMenu;

class TKeyMapForm : public TSizeableDialog {
public:
    TKeyMapForm(TComponent* owner, const TShortCutMap& keys);

    TKeyMapListView* ListView = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    TActionList* ActionList = nullptr;
    TAction *EditCopyAction = nullptr, *EditSelectAllAction = nullptr, *ToolsOptionsAction = nullptr;

    const TKeyMapModel& Model() const noexcept { return FModel; }
    // A click on a column's header: the next sort order, the header arrows, the rows again.
    void ColumnClick(int column);
    // The selected rows' tab-separated lines, put on the clipboard when there are any.
    String EditCopyActionExecute();
    void ToolsOptionsActionExecute();
    // The rows again from a key map, sorted as before, the row of order selected.
    void Refill(const TShortCutMap& keys, int order);

    // The last placement, relative to the owner window; kept while the program runs.
    static inline TDialogPos KeyMapFormPos{};
    // The options dialog run from here over the owning editor window, opened on the keyboard page:
    // true when it closed with OK. The window commands fill it.
    static inline std::function<bool(TChildForm& window, const TOptionsStart& start)> ExecuteOptions;
    // A fresh key map of the owning window after the options changed.
    static inline std::function<TShortCutMap(TChildForm& window)> GetShortCutList;

    void WndProc(TMessage& message) override;

private:
    void UpdateArrows();
    void SelectRow(int row);
    TKeyMapModel FModel;
};

// Help > Keyboard map: the list over the window, shown modally. Always false (it has no OK button).
bool ShowKeyMapDialog(TChildForm& owner, TShortCutMap& keys);
