// The joined texts of a macro run and the mapping of engine positions back to them.
#include "ScriptItems.h"

#include <algorithm>

// Keeps the pieces of a macro in order, joins them into one text and turns a position in that text
// back into a piece's own line. GetText, LineCount and MapScriptError count lines by the same walk
// over FItems, so they agree as long as no item is added or changed between joining and mapping.
TScriptItem& TScriptItems::Add() { return FItems.emplace_back(); }

// The returned reference is good until the next Add or Insert, which may move the vector's
// elements.
TScriptItem& TScriptItems::Insert(size_t index)
{
    index = std::min(index, FItems.size());
    return *FItems.emplace(FItems.begin() + static_cast<std::ptrdiff_t>(index));
}

String TScriptItems::GetText() const
{
    size_t size = 0;
    for (const TScriptItem& item : FItems)
        for (const String& line : item.Script)
            size += line.size() + 2;
    String text;
    text.reserve(size);
    for (const TScriptItem& item : FItems)
        for (const String& line : item.Script) {
            text += line;
            text += u"\r\n";
        }
    return text;
}

int32_t TScriptItems::LineCount() const noexcept
{
    int64_t count = 0;
    for (const TScriptItem& item : FItems)
        count += static_cast<int64_t>(item.Script.size());
    return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

std::vector<String> SplitScriptLines(StringView text)
{
    std::vector<String> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, so that the pair ends one line, not two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

TScriptErrorPlace MapScriptError(const TScriptItems& items, int32_t line, int32_t pos, const String& runnerFileName)
{
    TScriptErrorPlace place;
    place.Pos = std::max(pos + 1, 1);
    int64_t offset = 0;
    for (const TScriptItem& item : items) {
        const auto count = static_cast<int64_t>(item.Script.size());
        if (line < offset + count) {
            place.Line = static_cast<int32_t>(line - offset + 1);
            place.FileName = item.FileName;
            return place;
        }
        offset += count;
    }
    place.Line = static_cast<int32_t>(line - offset + 1);
    place.FileName = runnerFileName;
    return place;
}
