// The run dialog ("オプションを指定して実行"): a modeless dialog of an editor window in which the
// user picks the macro to run (a file, quick-macro text, the clipboard or the recording) and how.
#pragma once

#include "app/window/FuzzyOptionsForm.h"

class TButton;
class TCheckBox;
class TDragDropTarget;
class TChildForm;
class TComboBox;
class TLabel;
class TSpinEditEx;

class TMacroRunForm final : public TOwnedDialog {
public:
    // Made by the window (its owner) through Make.
    TMacroRunForm(TComponent* owner, TChildForm& window);

    TLabel* MacroLabel = nullptr;
    TComboBox* MacroComboBox = nullptr;
    TButton* MacroButton = nullptr; // "...": a macro file
    TCheckBox* MacroDefaultCheckBox = nullptr;
    TCheckBox* MacroRepeatCheckBox = nullptr;
    TSpinEditEx* MacroRepeatSpinEdit = nullptr;
    TCheckBox* MacroFindStopCheckBox = nullptr;
    TCheckBox* MacroNoRedrawCheckBox = nullptr;
    TCheckBox* MacroCloseCheckBox = nullptr;
    TButton* MacroRunButton = nullptr;
    TButton* CloseButton = nullptr;
    // Files and texts dropped on the combo box (null where drops cannot be registered).
    TDragDropTarget* MacroDragDropTarget = nullptr;

    // Fills the controls from the program-wide values (each opening).
    void Fill();
    // The run button: stores the values, runs the macro, closes when asked to.
    void Run();
    // The close button: stores the values and hides the dialog.
    void CloseDialog();
    // The default check box takes input only for a text that can become the current macro.
    void UpdateControls();

    // Closing when a run is done (for the program run, not stored).
    static bool& CloseWhenDone();

private:
    void Store();
    TChildForm& FWindow;
};

// The window's run dialog, made on first use and kept with the window; shown modeless with the
// focus in its combo box.
void ShowMacroRunForm(TChildForm& window);
// The window's run dialog when one was made, else null.
TMacroRunForm* MacroRunFormOf(const TChildForm& window);
