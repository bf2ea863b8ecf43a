// Word completion's rules.
#include "app/custom/Completion.h"

#include "base/TextServices.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The same values as VK_LEFT and VK_RIGHT of Windows, defined here so that the rules build without
// windows.h.
constexpr uint16_t VkLeft = 0x25, VkRight = 0x27;

bool IsAsciiLetter(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

} // namespace

// Only ASCII letters count, so an accented letter ends a word: "café" yields "caf".
bool IsCompletionWordStart(char16_t c) noexcept { return IsAsciiLetter(c) || c == u'_'; }

bool IsCompletionWordChar(char16_t c, bool hyphenInWords) noexcept
{
    return IsCompletionWordStart(c) || IsDigit(c) || (hyphenInWords && c == u'-');
}

TWordFile ParseWordFile(StringView text)
{
    TWordFile file;
    file.HyphenInWords = text.find(u'-') != StringView::npos;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        file.Words.emplace_back(text.substr(start, end - start));
        // CR LF is one line break; without this step each such line would be followed by an empty
        // word.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        // Moves past the break. A break at the very end adds no further word, but blank lines in
        // between stay as empty words until BuildWordList removes them.
        start = end + 1;
    }
    // The marker has to be the whole first line. It is taken out so that it is never offered as a
    // word.
    if (!file.Words.empty() && file.Words.front() == u"^") {
        file.Words.erase(file.Words.begin());
        file.FileOnly = true;
    }
    return file;
}

std::vector<String> DocumentWords(StringView text, int32_t caret, bool hyphenInWords)
{
    // Each word once, where it first stands: a large document repeats a few thousand words millions of
    // times, and a list of every occurrence took seconds to build and to filter at each Ctrl+Space. The
    // candidates are the same, as the filter keeps the first of each spelling.
    std::vector<String> words;
    // The views point into text, so the set costs no copies but is valid only while text stays
    // unchanged.
    std::unordered_set<StringView> seen;
    const int32_t n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        if (!IsCompletionWordStart(text[static_cast<size_t>(i)])) {
            // Digits and hyphens inside no word are skipped with the rest.
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i < n && IsCompletionWordChar(text[static_cast<size_t>(i)], hyphenInWords))
            ++i;
        // This is the word being typed, which should not be offered as its own completion. The
        // same spelling elsewhere in the text is still taken. Going on without a step is fine, as
        // the loop above has moved i past at least one character.
        if (i == caret)
            continue;
        const StringView word = text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start));
        if (seen.insert(word).second)
            words.emplace_back(word);
    }
    return words;
}

int32_t CompletionWordStart(StringView text, int32_t caret, bool hyphenInWords)
{
    caret = std::clamp(caret, 0, static_cast<int32_t>(text.size()));
    int32_t start = caret;
    // First back over all word characters, then forward to one that may begin a word. With "12ab"
    // before the caret the first loop stops at 1 and the second at a, so the prefix is "ab"; with
    // "12" alone the start ends up at the caret and the prefix is empty.
    while (start > 0 && IsCompletionWordChar(text[static_cast<size_t>(start - 1)], hyphenInWords))
        --start;
    while (start < caret && !IsCompletionWordStart(text[static_cast<size_t>(start)]))
        ++start;
    return start;
}

std::vector<String> FilterCompletionWords(const std::vector<String>& words, StringView prefix)
{
    const String lowerPrefix = LowerCase(prefix);
    struct Entry {
        String Lower;
        // Points into words, which therefore has to stay unchanged until the result is copied out.
        const String* Word;
    };
    std::vector<Entry> kept;
    for (const String& word : words) {
        if (word.empty() || word.size() < prefix.size())
            continue;
        String lower = LowerCase(word);
        if (lower.compare(0, lowerPrefix.size(), lowerPrefix) != 0)
            continue;
        kept.push_back({std::move(lower), &word});
    }
    // The sort has to be stable: among spellings that differ only in case, the one that came first
    // in words stays in front and is the one kept below. For Foo, foo, FOO that is Foo.
    std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.Lower < b.Lower; });
    std::vector<String> result;
    // Comparing with the neighbour is enough, because sorting has put equal lower-case forms side
    // by side.
    for (size_t i = 0; i < kept.size(); ++i)
        if (i == 0 || kept[i].Lower != kept[i - 1].Lower)
            result.push_back(*kept[i].Word);
    return result;
}

bool TCompletion::BuildWordList(TCompletionEditor& editor, const std::optional<String>& wordFileText)
{
    // Only the address is kept, so the editor has to outlive the whole completion, not just this
    // call.
    FEditor = &editor;
    FWords.clear();
    FItems.clear();
    bool fileOnly = false;
    FHyphenInWords = false;
    // The word file comes first because its hyphen rule decides how the document is split, and
    // because its spellings then win over the document's in FilterCompletionWords.
    if (wordFileText) {
        TWordFile file = ParseWordFile(*wordFileText);
        FWords = std::move(file.Words);
        fileOnly = file.FileOnly;
        FHyphenInWords = file.HyphenInWords;
    }
    const StringView text = editor.Text();
    const int32_t caret = std::clamp(editor.CaretOffset(), 0, static_cast<int32_t>(text.size()));
    if (!fileOnly)
        for (String& word : DocumentWords(text, caret, FHyphenInWords))
            FWords.push_back(std::move(word));
    std::erase_if(FWords, [](const String& w) { return w.empty(); });
    if (FWords.empty())
        return false;
    FWordStart = CompletionWordStart(text, caret, FHyphenInWords);
    FPrefix = String(text.substr(static_cast<size_t>(FWordStart), static_cast<size_t>(caret - FWordStart)));
    return true;
}

bool TCompletion::FilterWords(bool autoInsert)
{
    // Filters the full FWords each time, not the last FItems, so that words come back when the
    // prefix gets shorter.
    FItems = FilterCompletionWords(FWords, FPrefix);
    Refill = true;
    if (autoInsert && FItems.size() == 1) {
        InsertWord(FItems.front());
        return false;
    }
    return !FItems.empty();
}

void TCompletion::InsertWord(const String& word)
{
    if (!FEditor)
        return;
    const StringView text = FEditor->Text();
    const int32_t n = static_cast<int32_t>(text.size());
    // Runs from the word's start to its end, also past the caret: with the caret after "foo" in
    // "foobar", all six characters are replaced.
    int32_t end = std::min(FWordStart, n);
    while (end < n && IsCompletionWordChar(text[static_cast<size_t>(end)], FHyphenInWords))
        ++end;
    const int32_t length = end - FWordStart;
    // With the word already there and the caret at its end, a replacement would change nothing but
    // still add an undo step.
    if (static_cast<int32_t>(word.size()) == length && end == FEditor->CaretOffset() &&
        text.substr(static_cast<size_t>(FWordStart), static_cast<size_t>(length)) == word)
        return;
    FEditor->Replace(FWordStart, length, word);
}

TCompletion::TResult TCompletion::Filtered()
{
    // No automatic insertion here: while the user types, a single remaining candidate is shown and
    // waits to be chosen. The popup closes when nothing matches.
    return FilterWords(false) ? TResult::Consumed : TResult::Close;
}

TCompletion::TResult TCompletion::Append(char16_t c)
{
    // FPrefix and the editor change together, as FWordStart plus the prefix length is taken as the
    // caret's place in KeyDown.
    FPrefix += c;
    FEditor->TypeChar(c);
    return Filtered();
}

TCompletion::TResult TCompletion::KeyDown(uint16_t virtualKey)
{
    Refill = false;
    if (!FEditor)
        return TResult::PassOn;
    if (virtualKey == VkLeft) {
        // At the word's start Left is swallowed, so the caret cannot leave the word while the list
        // is open.
        if (FPrefix.empty())
            return TResult::Consumed;
        FPrefix.pop_back();
        FEditor->KeyDown(VkLeft);
        return Filtered();
    }
    if (virtualKey == VkRight) {
        const StringView text = FEditor->Text();
        // The character just right of the caret, which Right would take into the prefix.
        const int32_t at = FWordStart + static_cast<int32_t>(FPrefix.size());
        if (at < 0 || at >= static_cast<int32_t>(text.size()))
            return TResult::Consumed;
        const char16_t c = text[static_cast<size_t>(at)];
        // The prefix can grow by a digit or hyphen but not begin with one, as in
        // CompletionWordStart.
        const bool takes = IsCompletionWordStart(c) ||
                           (!FPrefix.empty() && (IsDigit(c) || (FHyphenInWords && c == u'-')));
        if (!takes)
            return TResult::Consumed;
        FEditor->KeyDown(VkRight);
        // The prefix grows only if the caret really moved; otherwise the two would no longer
        // match.
        if (FEditor->CaretOffset() > at)
            FPrefix += c;
        return Filtered();
    }
    return TResult::PassOn;
}

TCompletion::TResult TCompletion::Char(char16_t c, int selected)
{
    Refill = false;
    if (!FEditor)
        return TResult::PassOn;
    switch (c) {
    case 8:
        // With an empty prefix Backspace is swallowed, so that it does not delete text in front of
        // the word.
        if (FPrefix.empty())
            return TResult::Consumed;
        FPrefix.pop_back();
        FEditor->TypeChar(8);
        return Filtered();
    case 9:
    case 13:
        // With no selection, or an index outside the candidates, Tab and Enter go on to the list
        // box.
        if (selected >= 0 && selected < static_cast<int>(FItems.size()) && !FItems[static_cast<size_t>(selected)].empty()) {
            InsertWord(FItems[static_cast<size_t>(selected)]);
            return TResult::Close;
        }
        return TResult::PassOn;
    case 27: return TResult::Close;
    case u' ':
        // A space ends the word as typed: it goes into the document and no candidate is inserted.
        FEditor->TypeChar(u' ');
        return TResult::Close;
    default: break;
    }
    if (c == u'-')
        return FHyphenInWords && !FPrefix.empty() ? Append(c) : TResult::PassOn;
    if (IsDigit(c))
        return !FPrefix.empty() ? Append(c) : TResult::PassOn;
    if (IsCompletionWordStart(c))
        return Append(c);
    // Other characters, punctuation for example, are left to the list box and do not reach the
    // document.
    return TResult::PassOn;
}
