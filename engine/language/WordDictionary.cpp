// Filing words under their first character.
#include "WordDictionary.h"

#include "base/TextServices.h"

#include <algorithm>

// Words are reached through a two-step lookup: FIndex maps an upper-cased first unit to a position
// in FLists, which owns the lists. Add builds both on demand, and Clear resets them together,
// because a position left in FIndex would point past the emptied FLists.
void TWordDictionary::Add(std::unique_ptr<TWord> word)
{
    if (word->Text().empty())
        return;
    if (word->Flags() & WordFlag::RegEx) {
        FRegexWords.Add(std::move(word));
        return;
    }
    const char16_t key = CharToUpper(word->Text()[0]);
    if (TWordList* list = FindList(key)) {
        // The length is read before the move, which leaves word null.
        FLongestWord = std::max(FLongestWord, word->Length());
        list->Add(std::move(word));
        return;
    }
    // A 32,768th key has no room in the 16-bit index; its words are left out.
    if (FLists.size() >= 32767)
        return;
    if (FIndex.empty())
        FIndex.assign(65536, -1);
    FLongestWord = std::max(FLongestWord, word->Length());
    auto list = std::make_unique<TWordList>();
    list->Add(std::move(word));
    // The size before push_back is the new list's position: 0 for the first key.
    FIndex[key] = static_cast<int16_t>(FLists.size());
    FLists.push_back(std::move(list));
}

void TWordDictionary::Clear()
{
    FLists.clear();
    FLongestWord = 0;
    if (!FIndex.empty())
        FIndex.assign(65536, -1);
    FRegexWords.Clear();
}

void TWordDictionary::SortLists()
{
    for (auto& list : FLists)
        list->Sort();
}
