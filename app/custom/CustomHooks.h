// Puts the customisation dialogs behind the editor window's commands, which lie below this folder.
#pragma once

// Called once by the program at start.
void InstallCustomHooks();
