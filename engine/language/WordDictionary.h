// TWordDictionary: highlight words filed by their first character, and the regular-expression words.
#pragma once

#include "WordList.h"

#include <vector>

class TWordDictionary {
public:
    TWordDictionary() = default;
    TWordDictionary(const TWordDictionary&) = delete;
    TWordDictionary& operator=(const TWordDictionary&) = delete;

    // Files one word: an empty text is dropped, a RegEx word goes to RegexWords, any other word to
    // the list of its first unit upper-cased alone (also for MatchCase words).
    void Add(std::unique_ptr<TWord> word);
    // Frees every list and the regular-expression words; Index keeps its size, all -1.
    void Clear();
    // The list filed under ch, or null.
    TWordList* FindList(char16_t ch) const noexcept
    {
        if (FIndex.empty() || FIndex[ch] < 0)
            return nullptr;
        return FLists[FIndex[ch]].get();
    }
    // Sorts every character list (RegexWords keep their order); call once after filling.
    void SortLists();
    // The number of character lists.
    int32_t Count() const noexcept { return static_cast<int32_t>(FLists.size()); }
    TWordList* Items(int32_t i) const noexcept { return FLists[i].get(); }
    // The length of the longest plain word (0 for none): how far before a row a word that reaches
    // into it may begin.
    int32_t LongestWord() const noexcept { return FLongestWord; }
    TWordList& RegexWords() noexcept { return FRegexWords; }
    const TWordList& RegexWords() const noexcept { return FRegexWords; }

private:
    std::vector<std::unique_ptr<TWordList>> FLists;
    // 65,536 entries once the first word is filed: the position of each key's list, -1 for none.
    // 16-bit entries keep it small and limit a dictionary to 32,767 lists.
    std::vector<int16_t> FIndex;
    TWordList FRegexWords;
    int32_t FLongestWord = 0;
};
