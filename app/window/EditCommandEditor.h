// What the Edit, EditMove and bookmark commands of an editor window share: the editor a command acts
// on, the display rows as the row walks see them, and moving the caret to a row.
#pragma once

#include "app/window/EditCommandRules.h"

class TChildFormServices;
class TEditorForm;
class TNotePadEx;
class TNotePadStrings;

// The active document's editor for a command, and the document through document when given; null
// without a document, and for a command that changes text while the document is read-only.
TNotePadEx* CommandEditor(TChildFormServices& window, bool changing, TEditorForm** document = nullptr);
// The store's display rows; valid while the store is not changed.
TRowLines RowsOf(TNotePadStrings& s);
// Leaves multi-cursor mode, moves caret and anchor to the start of the row inside one update of the
// store and brings the row into view.
void MoveCaretToRow(TNotePadEx& editor, int32_t row);
