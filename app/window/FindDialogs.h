// TFindDialogs: an editor window's find and replace dialogs and the Search menu's commands, which
// share their state: the find text and options, the direction, the histories the dialogs show and
// whether the last search from a dialog was the incremental one.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
#include <vector>

class TAction;
class TChildFormServices;
class TComponent;
class TMarkerToolButton;
class TEditorForm;
class TFindForm;
class TFindInFilesForm;
class TFindReplaceForm;
class TForm;
class TInFilesForm;
class TMarkerMenu;
class TNotePad;
class TReplaceForm;
class TReplaceInFilesForm;
struct TProgramSettings;
struct TWindowParts;
enum class TStateTake : uint8_t;

class TFindDialogs {
public:
    // The dialogs are owned by the window's form; the Markers bar's button menu runs its searches here.
    TFindDialogs(const TWindowParts& parts, TChildFormServices& services, IFindDialogsDoor& door, TMarkerMenu& markerMenu)
        : FParts(parts), FServices(services), FDoor(door), FMarkerMenu(markerMenu)
    {
    }
    TFindDialogs(const TFindDialogs&) = delete;
    TFindDialogs& operator=(const TFindDialogs&) = delete;

    // Gives the Search menu's actions their handlers.
    void BindActions();
    // The open dialogs; null when closed.
    TFindForm* FindForm() const noexcept { return FFindForm; }
    TReplaceForm* ReplaceForm() const noexcept { return FReplaceForm; }
    TFindInFilesForm* FindInFilesForm() const noexcept { return FFindInFilesForm; }
    TReplaceInFilesForm* ReplaceInFilesForm() const noexcept { return FReplaceInFilesForm; }
    std::vector<TForm*> Dialogs() const;
    // A click on a Markers-bar button or on a menu entry standing for one: the next occurrence of its
    // text in the active document, the previous one with Shift held down.
    void MarkerButtonClick(TComponent* sender, bool shift);
    // The last command from the dialogs was the incremental search.
    bool LastFindIncremental() const noexcept { return FLastFindIncremental; }

private:
    void SearchActionExecute();
    void SearchFindActionExecute();
    // The Replace command; for a marker, with its text and search flags in the dialog.
    void SearchReplaceActionExecute(const TMarkerToolButton* marker = nullptr);
    // The marker menu's searches (FindDialogs.Markers.cpp): the marker's text and flags become the
    // program's marker search values, then the document searches.
    void FindMarker(TEditorForm& document, const TMarkerToolButton& button, bool forward, bool all);
    void BindMarkerSearch();
    // The find box and the case, expression and whole-word boxes from the marker; romaji and fuzzy off.
    static void SetMarkerInDialog(TFindReplaceForm& dialog, const TMarkerToolButton& marker);
    void SearchNextActionExecute(bool next);
    void SearchNextWordActionExecute(bool next);
    void SearchEraseFindHighlightActionExecute();
    void SearchWebActionExecute(bool wikipedia);
    // The dialogs' commands: each takes the dialog's state and runs it on the active document.
    void FindDialogFind(TAction& sender);
    void FindDialogFindAll();
    void ReplaceDialogFind(TAction& sender);
    void ReplaceDialogReplace(bool all);
    // The in-files dialogs and their commands (FindDialogs.InFiles.cpp).
    void SearchInFilesActionExecute(bool replace);
    void InFilesDialogFind(TInFilesForm* dialog);
    void ReplaceInFilesDialogReplaceAll();
    void InFilesDialogSwitch(TInFilesForm* from, bool toReplace);
    void InFilesDialogClose(TInFilesForm* dialog);
    void CloseOtherDialogs(const TForm* keep);
    std::vector<TForm*> InFilesDialogs() const;
    // The multi-cursor match commands (FindDialogs.MultiCursor.cpp).
    void SearchFindAllAndSelectActionExecute();
    void SearchAddNextMatchActionExecute(bool skip);
    void SearchSelectionHistoryActionExecute(bool redo);

    void PrepareDialog(TFindReplaceForm& dialog, TEditorForm& document, TProgramSettings& settings);
    void RefillFindHistories();
    // Runs search on the selected text taken literally: FindText and its history, the direction, and
    // the expression, romaji and fuzzy options off for the time of the search.
    bool SearchSelectedText(TEditorForm& document, TProgramSettings& settings, bool next,
                            const std::function<bool()>& search);
    void TakeDialogState(TFindReplaceForm& dialog, TStateTake how, uint8_t direction);
    // Selects the word at the caret; false (the caret left where it was) when there is none: blanks
    // between words are no word.
    static bool SelectWordAtCaret(TNotePad& pad);
    void DialogFind(TFindReplaceForm& dialog, TAction& sender);
    // Moves the dialog off the match the document just selected, so the user sees what was found.
    void MoveDialogOffMatch(TFindReplaceForm& dialog, TEditorForm& document);
    // Closes a dialog (its close command) and opens the other one with the find text.
    void SwitchDialog(TFindReplaceForm* from, const char16_t* openAction, bool toReplace);
    // Takes the dialog's state as closing does, then closes it.
    void CloseDialog(TFindReplaceForm* dialog);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IFindDialogsDoor& FDoor;
    TMarkerMenu& FMarkerMenu;
    TFindForm* FFindForm = nullptr;       // owned by the window
    TReplaceForm* FReplaceForm = nullptr; // owned by the window
    TFindInFilesForm* FFindInFilesForm = nullptr;       // owned by the window
    TReplaceInFilesForm* FReplaceInFilesForm = nullptr; // owned by the window
    bool FLastFindIncremental = false;
};
