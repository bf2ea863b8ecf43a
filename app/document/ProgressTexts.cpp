// Progress texts of a document's long operations.
#include "ProgressTexts.h"

#include "DocumentTexts.h"
#include "app/shell/TextHelpers.h"
#include "base/Format.h"

namespace {
// Fills the "%s" placeholders of format in order.
String FillCounts(const char16_t* format, std::initializer_list<int> values)
{
    String text = format;
    size_t from = 0;
    for (int value : values) {
        const size_t at = text.find(u"%s", from);
        if (at == String::npos)
            break;
        const String number = FormatCount(value);
        text.replace(at, 2, number);
        from = at + number.size();
    }
    return text;
}
} // namespace

String FormatCount(int value) { return FormatFloat(u"#,###,##0", value); }

String MoveTitle() { return DocumentTexts::MoveTitle; }

String MoveMessage(int position, int count) { return FillCounts(DocumentTexts::MoveMessage, {position, count}); }

String BatchTitle(TBatchKind kind)
{
    switch (kind) {
    case TBatchKind::Redo:
        return DocumentTexts::RedoTitle;
    case TBatchKind::Undo:
        return DocumentTexts::UndoTitle;
    default:
        return DocumentTexts::BatchTitle;
    }
}

String BatchMessage(TBatchKind kind, int index, int count)
{
    switch (kind) {
    case TBatchKind::Redo:
        return FillCounts(DocumentTexts::RedoMessage, {index, count});
    case TBatchKind::Undo:
        return FillCounts(DocumentTexts::UndoMessage, {index, count});
    default:
        return FillCounts(DocumentTexts::BatchMessage, {index, count});
    }
}

String SearchTitle(bool replace) { return replace ? DocumentTexts::ReplaceTitle : DocumentTexts::SearchTitle; }

String SearchCaption(const String& title, StringView findText) { return title + u": " + EscapeMenuCaption(findText); }

String SearchMessage(int searchCount, int position, int total)
{
    if (searchCount < 0)
        return FillCounts(DocumentTexts::SearchPosition, {position, total});
    if (total < 0)
        return FillCounts(DocumentTexts::SearchFound, {searchCount});
    return FillCounts((String(DocumentTexts::SearchFound) + DocumentTexts::SearchPosition).c_str(),
                      {searchCount, position, total});
}

TProgressBarRange ProgressBarRange(int index, int count) noexcept { return {count >= 2 ? count - 1 : 0, index}; }
