// The editor window's hooks into the customisation dialogs.
#include "app/custom/CustomHooks.h"

#include "app/custom/KeyMapForm.h"
#include "app/window/ChildForm.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowCommands.h"

void InstallCustomHooks()
{
    ExecuteKeyMapDialog = [](TChildForm& window, TShortCutMap& keys) { ShowKeyMapDialog(window, keys); };
    TKeyMapForm::ExecuteOptions = [](TChildForm& window) { return window.ExecuteOptions(false); };
    TKeyMapForm::GetShortCutList = [](TChildForm& window) { return GetShortCutList(*window.Actions()); };
}
