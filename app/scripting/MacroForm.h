// The run dialog ("オプションを指定して実行"): a modeless, sizeable dialog of an editor window in which
// the user picks the macro to run (a file, quick-macro text, the clipboard or the recording) and how.
// Its combo box turns into a multi-line memo on request; its placement and its multi-line height are
// kept in the program's placements ("MacroForm").
#pragma once

#include "app/shell/FindFormBase.h"

class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TDragDropTarget;
class TChildForm;
class TComboBoxFx;
class TLabel;
class TPopupMenu;
class TSpinEditEx;

class TMacroForm final : public TCustomFindForm {
public:
    // Made by the window (its owner) through ShowMacroForm.
    TMacroForm(TComponent* owner, TChildForm& window);

    TLabel* MacroLabel = nullptr;
    TComboBoxFx* MacroComboBox = nullptr;
    TButton* MacroButton = nullptr; // "...": a macro file; its arrow drops PopupMenu down
    TPopupMenu* PopupMenu = nullptr;
    TCheckBox* MacroDefaultCheckBox = nullptr;
    TCheckBox* MacroRepeatCheckBox = nullptr;
    TSpinEditEx* MacroRepeatSpinEdit = nullptr;
    TCheckBox* MacroFindStopCheckBox = nullptr;
    TCheckBox* MacroNoRedrawCheckBox = nullptr;
    TCheckBox* MacroCloseCheckBox = nullptr;
    TButton* MacroRunButton = nullptr;
    TButton* CloseButton = nullptr;
    TActionList* ActionList = nullptr;
    TAction* SelectAllAction = nullptr; // Ctrl+A in the combo box or its memo
    // Files and texts dropped on the combo box or its memo (null where drops cannot be registered).
    TDragDropTarget* MacroDragDropTarget = nullptr;

    // Fills the controls from the program-wide values (each opening).
    void Fill();
    // The text of the combo box (LF line breaks, from the memo in multi-line mode).
    String MacroText() const;
    void SetMacroText(const String& text);
    // The run button: stores the values, runs the macro, closes when asked to.
    void Run();
    // The close button: stores the values and closes the dialog.
    void CloseDialog();
    // The default check box takes input only for a text that can become the current macro.
    void UpdateControls();
    // The drop-down menu made anew (as its arrow is pressed), and its entry at index chosen.
    void BuildPopupMenu();
    void PopupMenuItemClick(int index);
    // Switches the combo box to the stored multi-line and word-wrap options (and back).
    void ApplyMultiline();
    // Closed: the window no longer finds it (it is freed once the close has run).
    bool Closed() const noexcept { return FClosed; }

    // Closing when a run is done (for the program run, not stored).
    static bool& CloseWhenDone();

    void CreateParams(TCreateParams& params) override;

protected:
    void DoShow() override;

private:
    void FormShow();
    void FormResize();
    void FormClose(TCloseAction& action);
    void DropFiles(TStringList& files);
    void Store();
    TChildForm& FWindow;
    TRect FComboBounds;
    bool FClosed = false;
};

// The window's run dialog, made on first use and kept while it is open; shown modeless with the focus
// in its combo box.
void ShowMacroForm(TChildForm& window);
// The window's open run dialog, else null.
TMacroForm* MacroFormOf(const TChildForm& window);
