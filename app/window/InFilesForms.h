// The find-in-files and replace-in-files dialogs: modeless, sizeable, owned by an editor window or the
// main form. Their boxes (find text, replacement, file types, folders), the option boxes, the encoding
// list, the ">" menus of the boxes, the file-type and folder menus, drops and history keys. The command
// actions have no handlers here: whoever opens a dialog binds them.
#pragma once

// The rules' records first: <windows.h>, which the form headers bring, maps the name FindText.
#include "app/window/FindDialogRules.h"
#include "app/window/InFilesRules.h"

#include "app/shell/FindFormBase.h"
#include <functional>

class TAction;
class TActionList;
class TAutoComboBox;
class TButton;
class TComboBoxFx;
class TDragDropTarget;
class TLabel;
class TPopupMenu;
struct TMainState;
struct TProgramSettings;
namespace DarkModeClasses {
class TCheckBox;
class TComboBox;
}

class TInFilesForm : public TCustomFindForm {
public:
    TInFilesForm(TComponent* owner, TProgramSettings& settings, const TMainState& state, bool replace);

    TLabel* FindLabel = nullptr;
    TComboBoxFx* FindComboBox = nullptr;
    TButton* FindRegExButton = nullptr;
    TLabel* ReplaceLabel = nullptr;           // replace in files
    TComboBoxFx* ReplaceComboBox = nullptr;   // replace in files
    TButton* ReplaceRegExButton = nullptr;    // replace in files
    TLabel* FindMaskLabel = nullptr;
    TComboBoxFx* FindMaskComboBox = nullptr;
    TButton* FindMaskButton = nullptr;
    TLabel* FindDirLabel = nullptr;
    TAutoComboBox* FindDirComboBox = nullptr;
    TButton* FindDirButton = nullptr;
    DarkModeClasses::TCheckBox* FindMatchCaseCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindWholeWordCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindRecursiveCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindCloseCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindRegExCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindMigemoCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindFuzzyCheckBox = nullptr;
    TButton* FindFuzzyButton = nullptr;
    DarkModeClasses::TCheckBox* FindFileNamesOnlyCheckBox = nullptr; // find in files
    DarkModeClasses::TCheckBox* ReplaceBackupCheckBox = nullptr;     // replace in files
    TLabel* FindEncodingLabel = nullptr;
    DarkModeClasses::TComboBox* FindEncodingComboBox = nullptr;
    TButton* FindButton = nullptr;
    TButton* ReplaceButton = nullptr; // find in files: the switch; replace in files: replace all
    TButton* Find2Button = nullptr;   // replace in files: the switch
    TButton* CloseButton = nullptr;

    TActionList* ActionList = nullptr;
    TAction* FindAction = nullptr;
    TAction* ReplaceAction = nullptr;    // find in files: switch to replace in files
    TAction* ReplaceAllAction = nullptr; // replace in files
    TAction* Find2Action = nullptr;      // replace in files: switch to find in files
    TAction* CloseAction = nullptr;
    TAction* FindRegExAction = nullptr;
    TAction* ReplaceRegExAction = nullptr;
    TAction* FindMaskAction = nullptr;
    TAction* FindDirAction = nullptr;
    TAction* FindFuzzyAction = nullptr;
    TAction* SelectAllAction = nullptr;
    TPopupMenu* PopupMenu = nullptr; // the ">" menus
    TPopupMenu* FindMaskPopupMenu = nullptr;
    TPopupMenu* FindDirPopupMenu = nullptr;
    TDragDropTarget* FindDragDropTarget = nullptr;
    TDragDropTarget* ReplaceDragDropTarget = nullptr;
    TDragDropTarget* FindMaskDragDropTarget = nullptr;
    TDragDropTarget* FindDirDragDropTarget = nullptr;

    // What the initial texts read of the editor that last had the focus and of the current document;
    // unset: none.
    std::function<void(TInitialFindText& in)> ReadEditor;
    std::function<void(TInitialFindMask& in)> ReadDocument;
    // The folder dialog (tests answer it): caption, the initial folder (in) and the chosen one (out).
    std::function<bool(const String& caption, String& folder)> SelectFolder;
    // The dialog closed: its owner forgets it (the dialog frees itself afterwards).
    std::function<void(TInFilesForm& sender)> OnClosed;

    bool IsReplaceForm() const noexcept { return FReplace; }
    TInFilesDialogState DialogState() const;
    // Fills the boxes, the option boxes and the encoding list from the program-wide values.
    void LoadFromSettings(const TMainState& state);
    void SetInitialFindText();
    void SetInitialFindMask();
    void SetInitialFindDir();
    void SetFindBoxText(const String& text);
    void FocusFindBox();
    void AssignHistories();
    bool FindBoxFocused() const;
    void ApplyMultiline();
    void UpdateEnabledStates();
    void FindRegExActionExecute();
    void RegExMenuItemClick(const String& caption);
    std::vector<TMenuEntry> RegExMenu(const TRegExMenuState& state);
    void ReplaceRegExMenuItemClick(const String& caption);
    // The file-type menu and its items (by position); the folder menu, built as it opens, and its items.
    void FindMaskActionExecute();
    void FindMaskMenuItemClick(int index);
    void FindDirPopupMenuPopup();
    void FindDirActionExecute();
    void FindDirMenuItemClick(int index);
    void FindRegExCheckBoxClick(DarkModeClasses::TCheckBox& sender);
    // Drops on the boxes.
    void DropOnFindBox(TComboBoxFx& box, const TStringList* files, const String& text);
    void DropOnMaskBox(const TStringList* files, const String& text);
    void DropOnDirBox(const TStringList* files, const String& text);
    // Closing as the dialog's own handler does: its placement is stored and OnClosed runs.
    void FormClose(TCloseAction& action);

    void CreateParams(TCreateParams& params) override;

protected:
    void DoShow() override;
    void FormShow();
    void FormResize();

private:
    TDialogExtended& ExtendedRecord();

    TProgramSettings& FSettings;
    const TMainState& FState;
    bool FReplace;
    TRect FFindBoxBounds, FReplaceLabelBounds, FReplaceBoxBounds;
};

class TFindInFilesForm : public TInFilesForm {
public:
    TFindInFilesForm(TComponent* owner, TProgramSettings& settings, const TMainState& state)
        : TInFilesForm(owner, settings, state, false)
    {
    }
};

class TReplaceInFilesForm : public TInFilesForm {
public:
    TReplaceInFilesForm(TComponent* owner, TProgramSettings& settings, const TMainState& state)
        : TInFilesForm(owner, settings, state, true)
    {
    }
};
