// TNotePad: go to the matching bracket, or select up to it, at every selection.
#include "editor/input/NotePad.h"

#include "editor/input/BracketScan.h"

void TNotePad::GoToBracket(bool extend)
{
    SetBoxSelection(false);
    TNotePadStrings& s = *FStrings;
    const StoreUpdate update(s);
    DoSelectionCommand(
        [&] {
            const auto target = BracketTarget(s.TextBuffer(), s.GetAnchorOffset(), s.GetCaretOffset(), extend,
                                              FOpenBrackets, FCloseBrackets);
            if (!target)
                return;
            s.InvalidateSelection();
            s.SetAnchorOffset(target->Anchor);
            s.SetCaretOffset(target->Caret);
            s.InvalidateSelection();
        },
        false, TMergeMode::Newest, false);
}
