// Progress texts of a document's long operations.
#include "ProgressTexts.h"

#include "DocumentTexts.h"
#include "app/common/TextHelpers.h"
#include "base/Format.h"


// Builds the titles, messages and bar range shown while cursors move, a bulk edit or its undo
// runs, or a search goes on. The wording follows the kind of operation or which counts are known.
// Numbers become strings here before they enter a message, grouped in threes, and 0 still shows as
// a digit. Nothing is remembered between calls.
String FormatCount(int value) { return FormatFloat(u"#,###,##0", value); }

String MoveTitle() { return DocumentTexts::MoveTitle; }

String MoveMessage(int position, int count)
{
    return Format(DocumentTexts::MoveMessage, {FormatCount(position), FormatCount(count)});
}

String BatchTitle(TBatchKind kind)
{
    switch (kind) {
    case TBatchKind::Redo:
        return DocumentTexts::RedoTitle;
    case TBatchKind::Undo:
        return DocumentTexts::UndoTitle;
    case TBatchKind::TakeBack:
        return DocumentTexts::TakeBackTitle;
    // Characters and Other share this title; only their messages differ.
    default:
        return DocumentTexts::BatchTitle;
    }
}

String BatchMessage(TBatchKind kind, int index, int count)
{
    switch (kind) {
    case TBatchKind::Redo:
        return Format(DocumentTexts::RedoMessage, {FormatCount(index), FormatCount(count)});
    case TBatchKind::Undo:
    // A take-back reads like an undo in its message and is told apart by its title.
    case TBatchKind::TakeBack:
        return Format(DocumentTexts::UndoMessage, {FormatCount(index), FormatCount(count)});
    case TBatchKind::Characters:
        return Format(DocumentTexts::PassMessage, {FormatCount(index), FormatCount(count)});
    default:
        return Format(DocumentTexts::BatchMessage, {FormatCount(index), FormatCount(count)});
    }
}

String SearchTitle(bool replace) { return replace ? DocumentTexts::ReplaceTitle : DocumentTexts::SearchTitle; }

// Only the find text is escaped: a search for a&b ends the caption in a&&b.
String SearchCaption(const String& title, StringView findText) { return title + u": " + EscapeMenuCaption(findText); }

String SearchMessage(int searchCount, int position, int total)
{
    // Tested first: a search that does not count shows its position alone.
    if (searchCount < 0)
        return Format(DocumentTexts::SearchPosition, {FormatCount(position), FormatCount(total)});
    if (total < 0)
        return Format(DocumentTexts::SearchFound, {FormatCount(searchCount)});
    // The joined format has the found count's placeholder first, so the arguments must keep this
    // order.
    return Format(String(DocumentTexts::SearchFound) + DocumentTexts::SearchPosition,
                  {FormatCount(searchCount), FormatCount(position), FormatCount(total)});
}

// For 10 steps the indexes 0 to 9 run over a maximum of 9, so the last one fills the bar.
TProgressBarRange ProgressBarRange(int index, int count) noexcept { return {count >= 2 ? count - 1 : 0, index}; }
