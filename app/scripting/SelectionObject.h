// TSelectionObject: the caret, the selections and the editing commands of one document as scripts
// see them (document.Selection). Positions come as view points, logical points or offsets; points and
// lines count from 1, offsets from 0. Most commands forward to the editor control's own.
#pragma once

#include "app/scripting/ScriptObject.h"

// Declares the script face of one editor form, with a handler for each script member. Handlers
// share one signature and take a TMemberCall, which brings the arguments and takes the result.
// Many are one-line adapters that add fixed flags and pass the call to a shared worker:
// PointReader for coordinates, Move for caret steps, and Deletes, Indents and Bookmark for paired
// commands. The object keeps a bare pointer to the form, so the form's lifetime is decided
// elsewhere, and TargetGone is the hook through which the base class can ask about it.
class TEditorForm;
class TNotePadEx;

// Set while a run whose failed searches end the macro is in progress (the run dialog's option).
extern bool StopMacroOnFindFailure;

class TSelectionObject final : public TScriptObjectOf<TSelectionObject> {
public:
    TSelectionObject(std::shared_ptr<TScriptRun> run, TEditorForm* form);
    // One static table serves every instance. Being a member itself, this function can name the
    // private handlers below, so they need not be public to be bound to script names.
    static std::span<const TMemberRow<TSelectionObject>> Members();

private:
    // A script can hold this object longer than the form exists, since FForm does not keep the
    // form alive.
    bool TargetGone() const override;
    TNotePadEx& Pad() const;

    // Positions and selections.
    void GetCount(TMemberCall& call);
    void GetIsEmpty(TMemberCall& call);
    void DoMode(TMemberCall& call);
    void DoText(TMemberCall& call);
    void GetTextLength(TMemberCall& call);
    void AddPoint(TMemberCall& call);
    void AddPos(TMemberCall& call);
    // The flags after the call are caret, ordered and y. The active and anchor readers leave
    // ordered false, so caret tells which end of the selection is meant.
    void GetActivePointX(TMemberCall& call) { PointReader(call, true, false, false); }
    void GetActivePointY(TMemberCall& call) { PointReader(call, true, false, true); }
    void GetAnchorPointX(TMemberCall& call) { PointReader(call, false, false, false); }
    void GetAnchorPointY(TMemberCall& call) { PointReader(call, false, false, true); }
    void GetBottomPointX(TMemberCall& call) { PointReader(call, false, true, false); }
    void GetBottomPointY(TMemberCall& call) { PointReader(call, false, true, true); }
    // With ordered true the caret flag changes meaning: true asks for the top end and false for
    // the bottom end, wherever the caret itself stands.
    void GetTopPointX(TMemberCall& call) { PointReader(call, true, true, false); }
    void GetTopPointY(TMemberCall& call) { PointReader(call, true, true, true); }
    void GetActivePos(TMemberCall& call);
    void GetAnchorPos(TMemberCall& call);
    void SetActivePoint(TMemberCall& call);
    void SetActivePos(TMemberCall& call);
    void SetAnchorPoint(TMemberCall& call);
    void SetAnchorPos(TMemberCall& call);
    void Collapse(TMemberCall& call);
    void Clear(TMemberCall& call);
    void SelectAll(TMemberCall& call);
    void SelectLine(TMemberCall& call);
    void SelectWord(TMemberCall& call);

    // Editing, clipboard, bookmarks.
    void CharLeft(TMemberCall& call) { Move(call, &TSelectionObject::MoveLeft, false); }
    void CharRight(TMemberCall& call) { Move(call, &TSelectionObject::MoveRight, false); }
    void LineUp(TMemberCall& call) { Move(call, &TSelectionObject::MoveUp, false); }
    void LineDown(TMemberCall& call) { Move(call, &TSelectionObject::MoveDown, false); }
    void PageUp(TMemberCall& call) { Move(call, &TSelectionObject::MovePageUp, false); }
    void PageDown(TMemberCall& call) { Move(call, &TSelectionObject::MovePageDown, false); }
    void WordLeft(TMemberCall& call) { Move(call, &TSelectionObject::MoveLeft, true); }
    void WordRight(TMemberCall& call) { Move(call, &TSelectionObject::MoveRight, true); }
    void StartOfLine(TMemberCall& call);
    void EndOfLine(TMemberCall& call);
    void StartOfDocument(TMemberCall& call);
    void EndOfDocument(TMemberCall& call);
    void GoToBracket(TMemberCall& call);
    void Copy(TMemberCall& call);
    void Paste(TMemberCall& call);
    void Cut(TMemberCall& call);
    void CopyLink(TMemberCall& call);
    void OpenLink(TMemberCall& call);
    void DuplicateLine(TMemberCall& call);
    void Tabify(TMemberCall& call);
    void Untabify(TMemberCall& call);
    void ToggleCharacterCode(TMemberCall& call);
    void Delete(TMemberCall& call) { Deletes(call, false); }
    void DeleteLeft(TMemberCall& call) { Deletes(call, true); }
    void Indent(TMemberCall& call) { Indents(call, false); }
    void Unindent(TMemberCall& call) { Indents(call, true); }
    void NewLine(TMemberCall& call);
    void LineOpen(TMemberCall& call);
    void DestructiveInsert(TMemberCall& call);
    void ChangeCase(TMemberCall& call);
    void ChangeWidth(TMemberCall& call);
    void Format(TMemberCall& call);
    void InsertDate(TMemberCall& call);
    void SetBookmark(TMemberCall& call);
    void ClearBookmark(TMemberCall& call);
    void NextBookmark(TMemberCall& call) { Bookmark(call, true); }
    void PreviousBookmark(TMemberCall& call) { Bookmark(call, false); }
    void DoOverwriteMode(TMemberCall& call);
    void InsertFromFile(TMemberCall& call);
    void Find(TMemberCall& call);
    void FindRepeat(TMemberCall& call);
    void Replace(TMemberCall& call);
    // A search that found nothing: 0, or the end of the macro when failed searches stop it.
    void SearchResult(TMemberCall& call, int32_t result);

    // Serves the eight coordinate readers. Swapping caret and ordered in a caller still compiles
    // but returns another end of the selection, so check the order when adding one.
    void PointReader(TMemberCall& call, bool caret, bool ordered, bool y);
    using TMove = void (TSelectionObject::*)(bool extend, bool word);
    // The adapters fix move and word but not extend, so that value has to come from here when the
    // step is called.
    void Move(TMemberCall& call, TMove move, bool word);
    void MoveLeft(bool extend, bool word);
    void MoveRight(bool extend, bool word);
    void MoveUp(bool extend, bool word);
    void MoveDown(bool extend, bool word);
    void MovePageUp(bool extend, bool word);
    void MovePageDown(bool extend, bool word);
    // Delete passes left as false and DeleteLeft passes true.
    void Deletes(TMemberCall& call, bool left);
    void Indents(TMemberCall& call, bool out);
    void Bookmark(TMemberCall& call, bool next);
    // Adds one selection (AddPoint, AddPos) without the final merge.
    void AddOne(int32_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void AddOffsets(int32_t anchor, int32_t caret);
    // AddOne leaves merging out, so a command that adds selections through it still needs the
    // merge afterwards.
    void MergeAndRepaint();
    bool Writable() const;

    TEditorForm* FForm; // not owned
};
