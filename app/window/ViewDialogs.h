// The dialogs the View commands open that other parts of the program provide. Unset, the commands
// go on as after Cancel.
#pragma once

#include "base/String.h"

#include <functional>

class TForm;

// The mode list dialog with the named mode selected; on OK the name becomes the chosen mode's. Unset,
// the window shows the program's mode list dialog.
extern std::function<bool(TForm& owner, String& modeName)> ShowModeCustomizeDialog;
