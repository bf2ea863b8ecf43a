// TNotePad: the entry points through which the document form, commands, scripts and plug-ins change
// the text, and ask about tokens and links under the caret or the pointer.
#include "editor/input/NotePad.h"

#include "base/ScopeExit.h"
#include "engine/language/LineParser.h"

#include <algorithm>
#include <utility>

void TNotePad::ReplaceText(String text, int32_t start, int32_t length)
{
    FKeepX = -1;
    if (!FStrings->IsInBatch())
        FStrings->Selections().SetAllKeepX(-1);
    FStrings->ReplaceTaking(std::move(text), start, length);
}

void TNotePad::ReplaceAllText(String text, int32_t start, int32_t length, const std::vector<int32_t>& lines,
                              const std::vector<TPoint>& ranges, uint8_t kind)
{
    FKeepX = -1;
    if (!FStrings->IsInBatch())
        FStrings->Selections().SetAllKeepX(-1);
    FStrings->ReplaceKeepMarks(std::move(text), start, length, lines, ranges, kind);
}

void TNotePad::ReplaceAllHits(TReplaceHits hits, const std::vector<int32_t>& lines, uint8_t kind)
{
    FKeepX = -1;
    if (!FStrings->IsInBatch())
        FStrings->Selections().SetAllKeepX(-1);
    FStrings->ReplaceHitsKeepMarks(std::move(hits), lines, kind);
}

void TNotePad::LoadText(String text)
{
    TTextBlock block;
    block.Str = std::move(text);
    LoadText(std::move(block));
}

void TNotePad::LoadText(TTextBlock text)
{
    TNotePadStrings& s = *FStrings;
    FKeepX = -1;
    s.InUpdate([&] {
        // A loaded file is not a modification: the handler is away while the text goes in.
        auto modified = std::move(s.OnModified);
        s.OnModified = nullptr;
        const ScopeExit restore([&] { s.OnModified = std::move(modified); });
        s.LoadText(std::move(text)); // a loaded file's text moves into the store, never copied
        s.ClearBookmarks();
        s.ResetModified();
        FModified = false;
    });
}

String TNotePad::GetCaretToken()
{
    // A window of 4,000 units on either side: a very long line is not tokenized whole.
    const TNotePadStrings& s = *FStrings;
    const int32_t a = s.GetAnchorOffset();
    const int32_t first = std::max(0, a - 4000);
    const int32_t last = std::min(a + 4000, s.GetTextLength());
    const String window = s.TextBuffer().Copy(first, last - first);
    const TLineParser parser(window, a - first, FFileNameLinks, FOptions.ColorPicker);
    return window.substr(static_cast<size_t>(parser.TokenStart()), static_cast<size_t>(parser.TokenLength()));
}

bool TNotePad::IsCtrlClickLinks() const noexcept
{
    return (FOptions.URL && FOptions.Links == 1) || (FOptions.ColorPicker && FOptions.ColorPickerClick == 1);
}

bool TNotePad::IsLinkAt(int32_t x, int32_t row)
{
    TNotePadStrings& s = *FStrings;
    if (row < 0 || row >= s.GetCount())
        return false;
    bool pastEnd = false;
    const int32_t col = std::max(s.XToCol(x, row, pastEnd), 0);
    if (pastEnd)
        return false;
    // The rows of the logical line around the row, at most 51 on either side.
    int32_t first = row, before = 0;
    for (int32_t n = 0; n < 51 && first > 0 && s.GetItem(first - 1)->LineEnd == leSoftWrap; ++n) {
        --first;
        before += s.GetItem(first)->Length;
    }
    int32_t after = s.GetItem(row)->Length;
    for (int32_t r = row, n = 0; n < 51 && r + 1 < s.GetCount() && s.GetItem(r)->LineEnd == leSoftWrap; ++n)
        after += s.GetItem(++r)->Length;
    const int32_t length = std::min(before + after, 20000);
    const String text = s.TextBuffer().Copy(s.GetItem(first)->Offset, length);
    const TLineParser parser(text, col + before, FFileNameLinks, FOptions.ColorPicker);
    if ((parser.IsURL() || parser.IsFileName()) && FOptions.URL && FOptions.Links == 1)
        return true;
    return parser.IsColorString() && FOptions.ColorPicker && FOptions.ColorPickerClick == 1;
}

bool TNotePad::CanAutoSurround() const
{
    if (!FOptions.AutoSurround)
        return false;
    const TNotePadStrings& s = *FStrings;
    const int32_t length = std::abs(s.GetCaretOffset() - s.GetAnchorOffset());
    if (length > 1)
        return true;
    if (length == 1) {
        const char16_t c = *s.TextPtr(std::min(s.GetCaretOffset(), s.GetAnchorOffset()));
        if (FOpenPairs.find(c) == String::npos && FClosePairs.find(c) == String::npos)
            return true;
    }
    return HasMultiSelection();
}
