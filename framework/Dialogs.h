// Common dialogs: open and save (the classic dialog, filter "name|mask|...", 1-based filter index),
// the full colour dialog with sixteen custom colours kept as "ColorA=FFFFFF" texts, a folder
// browser, and the program's message box.
#pragma once

#include "Component.h"
#include "base/GraphicsTypes.h"

#include <windows.h>

#include <commdlg.h>

#include <cstdint>
#include <vector>

using TOpenOptions = uint32_t;
namespace OpenOption {
constexpr TOpenOptions ofReadOnly = 0x0001, ofOverwritePrompt = 0x0002, ofHideReadOnly = 0x0004,
                       ofNoChangeDir = 0x0008, ofAllowMultiSelect = 0x0010, ofPathMustExist = 0x0020,
                       ofFileMustExist = 0x0040, ofCreatePrompt = 0x0080, ofNoReadOnlyReturn = 0x0100,
                       ofEnableSizing = 0x0200, ofNoValidate = 0x0400;
}

class TOpenDialog : public TComponent {
public:
    using TComponent::TComponent;

    String Title;
    String FileName;
    // Pairs of a display name and a mask separated by "|": "Text (*.txt)|*.txt|All (*.*)|*.*".
    String Filter;
    // 1-based; the dialog hands back the one the user chose.
    int FilterIndex = 1;
    // Added to a name typed without extension (no dot).
    String DefaultExt;
    String InitialDir;
    TOpenOptions Options = OpenOption::ofHideReadOnly | OpenOption::ofEnableSizing;
    // The chosen files (one unless multiple selection is on), full paths.
    std::vector<String> Files;

    // Shows the dialog modally for the owner (the active form when none); true when the user chose.
    virtual bool Execute(HWND owner = nullptr);

protected:
    // Subclasses add a template, a hook or flags before the dialog shows.
    virtual void Prepare(OPENFILENAMEW& ofn) { (void)ofn; }
    bool Run(HWND owner, bool save);
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool Execute(HWND owner = nullptr) override { return Run(owner, true); }
};

// The filter text of a dialog as Win32 takes it: each part ended by a zero, two zeros at the end.
std::u16string FilterForDialog(const String& filter);

class TColorDialog : public TComponent {
public:
    using TComponent::TComponent;

    TColor Color = clBlack;
    // "ColorA=FFFFFF" .. "ColorP=FFFFFF": six hexadecimal digits of the colour value each; a missing
    // or unreadable entry is white. Execute writes all sixteen back.
    std::vector<String> CustomColors;
    // Opens with the custom-colour part shown.
    bool FullOpen = true;

    virtual bool Execute(HWND owner = nullptr);
};

// Lets the user pick a folder below root (the whole namespace when empty), starting at directory;
// true with the chosen folder in directory.
bool SelectDirectory(const String& caption, const String& root, String& directory, HWND owner = nullptr);
