// TWordList: sorting and the word streams.
#include "WordList.h"

#include "WordStream.h"

#include <algorithm>
#include <istream>

namespace {
// A count this far past the stream's end is corrupt rather than a list cut short.
constexpr int32_t MaxEmptyTail = 65536;
} // namespace

void TWordList::Sort()
{
    std::sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        if (a->Length() != b->Length())
            return a->Length() > b->Length();
        return a->Kind() < b->Kind();
    });
}

void TWordList::LoadFromStream(std::istream& stream, bool markerLayout)
{
    Clear();
    const int32_t count = WordStreamReader(stream).ReadInt32();
    // The count is trusted only as far as the stream goes: words past its end read empty, and a
    // corrupt count does not make millions of them.
    for (int32_t i = 0; i < count; ++i) {
        auto word = TWord::CreateEmpty();
        word->LoadFromStream(stream, markerLayout);
        FItems.push_back(std::move(word));
        if (!stream.good()) {
            // Every further word would read as empty: add them without reading.
            const int32_t left = count - i - 1;
            if (left > 0 && left <= MaxEmptyTail) {
                for (int32_t k = 0; k < left; ++k)
                    FItems.push_back(TWord::CreateEmpty());
            }
            break;
        }
    }
}

void TWordList::SaveToStream(std::ostream& stream, bool markerLayout) const
{
    WriteInt32(stream, Count());
    for (const auto& word : FItems)
        word->SaveToStream(stream, markerLayout);
}
