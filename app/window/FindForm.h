// The find and replace dialogs: modeless, sizeable, owned by an editor window. TFindReplaceForm holds
// what both show (the find box with its ">" menu, the nine option boxes, the incremental-search timer,
// the multi-line layout, the history keys and drops); TFindForm adds find all and the switch to
// replace, TReplaceForm (ReplaceForm.h) the replace box and its commands. The command actions have no
// handlers here: the window that opens a dialog binds them.
#pragma once

// The rules' records first: <windows.h>, which the form headers bring, maps the name FindText.
#include "app/window/FindDialogRules.h"
#include "app/window/SearchCommandRules.h"

#include "app/shell/FindFormBase.h"

#include <functional>

class TAction;
class TActionList;
class TButton;
class TComboBox;
class TComboBoxFx;
class TDragDropTarget;
class TLabel;
class TPopupMenu;
class TTimer;
struct TMainState;
struct TProgramSettings;
namespace DarkModeClasses {
class TCheckBox;
}

class TFindReplaceForm : public TCustomFindForm {
public:
    // settings: the program settings the dialog shows and its menus change (the multi-line option, the
    // initial-text rule ...); state: the program's engines (romaji search). Both outlive the dialog.
    TFindReplaceForm(TComponent* owner, TProgramSettings& settings, const TMainState& state, bool replace);

    TLabel* FindLabel = nullptr;
    TComboBoxFx* FindComboBox = nullptr;
    TButton* FindRegExButton = nullptr;
    DarkModeClasses::TCheckBox* FindMatchCaseCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindWholeWordCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindIncrementalCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindAroundCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindCloseCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindRegExCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindMigemoCheckBox = nullptr;
    DarkModeClasses::TCheckBox* FindFuzzyCheckBox = nullptr;
    TButton* FindFuzzyButton = nullptr;
    DarkModeClasses::TCheckBox* FindReplaceSelOnlyCheckBox = nullptr;
    TButton* CloseButton = nullptr;

    TActionList* ActionList = nullptr;
    TAction* FindPrevAction = nullptr;
    TAction* FindNextAction = nullptr;
    TAction* FindIncrementalAction = nullptr;
    TAction* ReplaceAction = nullptr; // find: switch to replace; replace: replace one match
    TAction* CloseAction = nullptr;
    TAction* FindRegExAction = nullptr;
    TAction* FindFuzzyAction = nullptr;
    TAction* SelectAllAction = nullptr;
    TPopupMenu* PopupMenu = nullptr; // both ">" menus
    TTimer* FindTimer = nullptr;
    TDragDropTarget* FindDragDropTarget = nullptr;

    // What the initial-text rules read of the editor control that last had the focus (its selection
    // and the word at its caret); unset or leaving HasEditor off: no editor.
    std::function<void(TInitialFindText& in)> ReadEditor;
    // The dialog closed: its owner forgets it (the dialog frees itself afterwards).
    std::function<void(TFindReplaceForm& sender)> OnClosed;

    bool IsReplaceForm() const noexcept { return FReplace; }
    // The texts and the nine option boxes.
    virtual TFindDialogState DialogState() const;
    // The find box: its text (LF line breaks), the start text by the rule FindInit, the focus with the
    // whole text selected, and its items from FindList again.
    String FindBoxText() const;
    void SetFindBoxText(const String& text);
    void SetInitialFindText();
    bool FindBoxFocused() const;
    void SelectAllFindBox();
    void FocusFindBox();
    void AssignFindHistory();
    // Switches the boxes to the multi-line option (and back), with the extended height.
    virtual void ApplyMultiline();
    // The enabled states of the whole-word box, the "..." button and the commands that follow the
    // option boxes.
    virtual void UpdateEnabledStates();
    // The find box's ">" menu and a click on one of its items (by the item's caption).
    void FindRegExActionExecute();
    void RegExMenuItemClick(const String& caption);
    std::vector<TMenuEntry> RegExMenu(const TRegExMenuState& state);

    void CreateParams(TCreateParams& params) override;

protected:
    void DoShow() override;
    virtual void FormShow();
    // Widens the option boxes to their captions in the dialog's font (the right column moves over,
    // the dialog grows where the boxes would reach under the buttons); no change once they fit.
    void FitOptionCaptions();
    virtual void FormResize();
    void FormClose(TCloseAction& action);
    // The state's placement records of this dialog.
    TDialogExtended& ExtendedRecord();
    void FindRegExCheckBoxClick(DarkModeClasses::TCheckBox& sender);
    void IncrementalOptionChanged();
    void FindComboBoxChange();
    void DropText(TComboBoxFx& box, const String& text);

    TProgramSettings& FSettings;
    const TMainState& FState;
    bool FReplace;
    TRect FFindBoxBounds;
};

class TFindForm : public TFindReplaceForm {
public:
    TFindForm(TComponent* owner, TProgramSettings& settings, const TMainState& state);

    TButton* FindPrevButton = nullptr;
    TButton* FindNextButton = nullptr;
    TButton* FindAllButton = nullptr;
    TButton* ReplaceButton = nullptr;
    TAction* FindAllAction = nullptr;
};

// What every history box of the search dialogs shares: its items from its history list again, keeping
// its text; and its keys: Alt+Delete, Alt+C and Alt+V on the open list (delete the entry, copy the
// list, add the clipboard's lines), Up and Down on the closed list open it.
void AssignHistory(TComboBox& box, TStringList& history);
void HistoryComboBoxKeyDown(TComboBox& box, TStringList& list, WORD& key, TShiftState shift);

// The question the find-all command asks before it turns multiple cursors on (Yes: true), and how a web
// search opens its address; tests put their own in.
extern std::function<bool(const String& question)> AskSearchQuestion;
extern std::function<void(const String& address)> OpenWebAddress;
// The dialog's client area is width x height at 96 DPI, and it never gets narrower.
void SizeDialogClient(TCustomFindForm& form, int width, int height);
// The client width at 96 DPI of the find, replace and find-in-files dialogs.
constexpr int FindDialogWidth = 409;
// The find box's start text by the rule FindInit of search, over what readEditor (when set) reads of
// the editor.
String InitialFindText(const TSearchSettings& search, const std::function<void(TInitialFindText& in)>& readEditor);
