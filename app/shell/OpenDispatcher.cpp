// The caret placement of a document that is already open (the dispatcher's rules are templates in
// the header).
#include "OpenDispatcher.h"

#include "engine/text/NotePadStrings.h"
#include "engine/text/StoreScopes.h"
#include "editor/view/NotePadView.h"
#include "editor/view/NotePadViewTypes.h"

void MoveCaretTo(TNotePadView& editor, int line, int column)
{
    if (line <= -1 && column <= -1)
        return;
    TNotePadStrings& strings = editor.Strings();
    {
        StoreUpdate update(strings);
        if (line > -1) {
            editor.ClearSelections();
            editor.SetCaretLine(line - 1);
        }
        if (column > -1) {
            const TPoint caret = strings.GetCaretPoint();
            const int32_t logicalLine = line > -1 ? strings.ToLogicalPoint(caret.X, caret.Y).Y : 0;
            strings.SetAnchorPoint(strings.FromLogicalPoint(column - 1, logicalLine));
            strings.CollapseToAnchor(true);
        }
    }
    editor.ScrollCaret(ScrollFlag::Centre);
}
