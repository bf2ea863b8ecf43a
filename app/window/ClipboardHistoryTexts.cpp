// The clipboard-history slots' captions and hints.
#include "app/window/ClipboardHistoryTexts.h"

#include "app/common/TextHelpers.h"

TClipboardSlotTexts ClipboardSlotTexts(const String& entry, int index)
{
    // A line break shows as "\n", a TAB as "\t": one menu line per entry.
    const String escaped = EscapeScriptString(entry);
    return {GetMenuNumberPrefix(index + 1) + EscapeMenuCaption(TruncateWithEllipsis(escaped, 30)),
            EscapeMenuCaption(TruncateWithEllipsis(escaped, 80))};
}
