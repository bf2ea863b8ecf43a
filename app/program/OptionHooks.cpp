// The editor window's hooks into the options component's dialogs.
#include "app/program/OptionHooks.h"

#include "app/options/EditorFontDialog.h"
#include "app/window/ChildForm.h"
#include "app/window/ViewDialogs.h"

void InstallOptionHooks()
{
    // View > Font > Customize: the editor font dialog, owned by the window.
    ExecuteFontCustomizeDialog = [](TForm& owner, TOptions& options, TFont& font) {
        return ExecuteEditorFontDialog(&owner, options, font);
    };
}
