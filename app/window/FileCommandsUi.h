// What the File and conversion commands of an editor window show the user: message boxes, the open
// dialogs, the Base64 file dialogs and Explorer. Replaceable, so that tests answer them.
#pragma once

#include "base/String.h"

#include <functional>
#include <vector>

class TForm;

// The open dialog of Open, Close-and-open and Insert: what the command asks for and what the user chose.
struct TOpenDialogRequest {
    String Title;
    String OkLabel;           // the item dialog's OK button
    bool ReadOnlyVisible = true;
    bool MultiSelect = true;
    String InitialDir;
    String Filter;            // "name|mask|..." entries
    int FilterEntry = 0;      // in: preselected 1-based entry (0: the dialog's own); out: the chosen one
    // Out.
    std::vector<String> Files;
    int EncodingIndex = 0;    // index into the open dialogs' encoding list
    bool ReadOnly = false;
};

struct TFileCommandsUi {
    // Caption "Vesk"; MB_* flags -> IDYES ...
    std::function<int(const String& text, unsigned flags)> MessageBox;
    // False when cancelled.
    std::function<bool(TForm& window, TOpenDialogRequest& request)> OpenDialog;
    // The save dialog of Base64 decode (save) and the open dialog of Base64 encode: all files, starting
    // in the user's documents folder. False when cancelled.
    std::function<bool(TForm& window, bool save, String& fileName)> Base64FileDialog;
    // Starts a program through the shell (no verb, SW_SHOW).
    std::function<void(const String& program, const String& parameters, const String& folder)> RunProgram;
};
TFileCommandsUi& FileCommandsUi();
