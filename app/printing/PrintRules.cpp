// The print dialog's window-free rules.
#include "app/printing/PrintRules.h"

#include <algorithm>

// Turns selections into line ranges, keeps page ranges in order and takes tokens out of menu
// captions, working on plain values without shared state, so the functions need no order of calls.
TLineRange SelectionLineRange(TPoint anchor, TPoint caret, bool lineColumnView) noexcept
{
    const TPoint& early = anchor.Y < caret.Y || (anchor.Y == caret.Y && anchor.X <= caret.X) ? anchor : caret;
    const TPoint& late = &early == &anchor ? caret : anchor;
    TLineRange r;
    r.FirstLine = early.Y + 1;
    r.LastLine = late.Y + 1;
    if (late.Y != early.Y && late.X == 0)
        --r.LastLine;
    r.FirstLineNumber = lineColumnView ? 1 : r.FirstLine;
    return r;
}

void FromPageChanged(int32_t from, int32_t& to) noexcept
{
    if (to < from)
        to = from;
}

void ToPageChanged(int32_t& from, int32_t to) noexcept
{
    if (to < from)
        from = to;
}

const char16_t* const HeaderFooterTokenItems[8] = {
    u"&&f\tファイル名(&F)", u"&&n\tパス名(&N)", u"", u"&&p\tページ(&P)", u"&&a\t全ページ(&A)", u"",
    u"&&d\t日付(&D)", u"&&t\t時刻(&T)",
};

String TokenOfMenuCaption(StringView caption)
{
    const size_t tab = caption.find(u'\t');
    const StringView before = caption.substr(0, tab);
    String token;
    for (size_t i = 0; i < before.size(); ++i) {
        token += before[i];
        // Skipping the second ampersand turns "&&f" into "&f".
        if (before[i] == u'&' && i + 1 < before.size() && before[i + 1] == u'&')
            ++i;
    }
    return token;
}
