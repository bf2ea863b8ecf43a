// The editor window's hooks into the customisation dialogs.
#include "app/custom/CustomHooks.h"

#include "app/custom/KeyMapForm.h"
#include "app/custom/ToolBarCustomizeForm.h"
#include "app/common/FormLists.h"
#include "app/window/ChildForm.h"
#include "app/window/ToolBarLayout.h"
#include "ui/controls/ToolBarEx.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowCommands.h"

void InstallCustomHooks()
{
    ExecuteKeyMapDialog = [](TChildForm& window, TShortCutMap& keys) { ShowKeyMapDialog(window, keys); };
    TKeyMapForm::ExecuteOptions = [](TChildForm& window) { return window.ExecuteOptions(false); };
    TKeyMapForm::GetShortCutList = [](TChildForm& window) { return GetShortCutList(*window.Actions()); };
    // The window's bar from the dialog, stored, and every other window's bar loaded from the store.
    CustomizeStandardBar = [](TChildForm& window) {
        TToolBarEx* bar = window.ToolBar(TWindowBar::Standard);
        if (!ExecuteToolBarCustomizeDialog(&window, window.Actions(), bar))
            return;
        SaveToolBar(*bar);
        window.SetToolBarDropDownMenus();
        for (int i = 0; ChildForms && i < ChildForms->Count(); ++i) {
            TChildForm* other = ChildForms->Get(i);
            if (other == &window)
                continue;
            LoadToolBar(*other->Actions(), *other->ToolBar(TWindowBar::Standard));
            other->SetToolBarDropDownMenus();
        }
    };
}
