// TNotePad: copying the link at the pop-up point or the caret.
#include "editor/input/NotePad.h"

#include "editor/input/Clipboard.h"

void TNotePad::CopyLink()
{
    FSelectMode = TMoveFlags::None;
    if (FStrings->GetTextLength() == 0)
        return;
    String text, fileName;
    int32_t line = -1, column = -1, pos = -1, len = -1;
    TColor color = clNone;
    LinkAt(text, fileName, line, column, color, pos, len);
    if (!text.empty())
        (void)SetClipboardText(text, false, false);
}
