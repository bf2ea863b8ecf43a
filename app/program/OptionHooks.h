// Puts the options component's dialogs behind the editor window's commands that open them.
#pragma once

// Called once by the program at start.
void InstallOptionHooks();
