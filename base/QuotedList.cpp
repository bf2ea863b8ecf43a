// Splitting a quoted list.
#include "QuotedList.h"

// Walks the text once with a single index, taking one item per round of the main loop. Each round
// uses up at least one character: an empty unquoted item can only arise at a delimiter, which is
// then stepped over.
std::vector<String> SplitQuotedList(StringView text, char16_t delimiter, char16_t quote, bool blanksSeparate)
{
    std::vector<String> items;
    const size_t n = text.size();
    size_t i = 0;
    const auto skipBlanks = [&] {
        if (blanksSeparate)
            while (i < n && IsListBlank(text[i]))
                ++i;
    };
    skipBlanks();
    while (i < n) {
        String item;
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    // With the default quote, "a""b" yields a"b: the pair adds one quote and the
                    // item goes on.
                    if (i + 1 < n && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const size_t start = i;
            while (i < n && text[i] != delimiter && (!blanksSeparate || !IsListBlank(text[i])))
                ++i;
            item.assign(text.substr(start, i - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            // Nothing is left for another round, so a,b, gets its third, empty item here.
            if (i + 1 == n)
                items.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return items;
}
