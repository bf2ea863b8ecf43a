// TReplaceHits: collecting the hits, and building a range's text before or after them.
#include "engine/text/ReplaceHits.h"

#include "engine/text/StringBuffer.h"

// Records the hits of a replacement and rebuilds either side of the changed range from the other.
// Add keeps one shared removed text while all are equal and switches to a text per hit at the
// first difference. Apply and Revert each walk the hits once, copying the unchanged gaps between
// them, and read removed texts through OldText, which hides the two forms.
void TReplaceHits::Add(int32_t offset, StringView removed)
{
    const auto length = static_cast<int32_t>(removed.size());
    if (FStarts.empty()) {
        FOld.assign(removed);
    } else {
        if (length != OldLength(FStarts.size() - 1))
            FSameLength = false;
        if (FEnds.empty() && removed != StringView(FOld)) {
            // The first hit whose text differs: from here on each hit keeps its own.
            const String shared = FOld;
            FOld.clear();
            // With hits "ab", "ab" and now "AB", this leaves FOld "abab" and FEnds {2, 4}; the
            // append below then makes "ababAB" and {2, 4, 6}.
            for (size_t i = 0; i < FStarts.size(); ++i) {
                FOld += shared;
                FEnds.push_back(static_cast<int32_t>(FOld.size()));
            }
        }
        if (!FEnds.empty()) {
            FOld.append(removed);
            FEnds.push_back(static_cast<int32_t>(FOld.size()));
        }
    }
    if (removed.find(u'\n') != StringView::npos)
        FLineFeeds = true;
    FStarts.push_back(offset);
    FRemoved += length;
    // Must follow the push_back, since the first hit reads its own offset through front().
    FOldLength = offset + length - FStarts.front();
}

StringView TReplaceHits::OldText(size_t i) const noexcept
{
    if (FEnds.empty())
        return FOld;
    const int32_t start = i == 0 ? 0 : FEnds[i - 1];
    return StringView(FOld).substr(static_cast<size_t>(start), static_cast<size_t>(FEnds[i] - start));
}

size_t TReplaceHits::Bytes() const noexcept
{
    return (FStarts.capacity() + FEnds.capacity()) * sizeof(int32_t) + (FOld.capacity() + FNew.capacity()) * sizeof(char16_t);
}

String TReplaceHits::Apply(StringView oldRange) const
{
    String text = ReservedText(static_cast<size_t>(NewLength()));
    size_t read = 0;
    for (size_t i = 0; i < FStarts.size(); ++i) {
        // Hit offsets count from the whole text's start, while oldRange begins at the first hit.
        const auto start = static_cast<size_t>(FStarts[i] - Offset());
        text.append(oldRange.substr(read, start - read));
        text.append(FNew);
        read = start + OldText(i).size();
    }
    text.append(oldRange.substr(read));
    return text;
}

String TReplaceHits::Revert(StringView newRange) const
{
    String text = ReservedText(static_cast<size_t>(FOldLength));
    size_t read = 0;
    int64_t shift = 0; // where a hit stands in the new text minus where it stood in the old
    for (size_t i = 0; i < FStarts.size(); ++i) {
        const StringView old = OldText(i);
        const auto start = static_cast<size_t>(FStarts[i] - Offset() + shift);
        text.append(newRange.substr(read, start - read));
        text.append(old);
        read = start + FNew.size();
        // Replacing "a" at 5 and 9 with "xyz" makes shift 2, so the second hit is found at 9 - 5 +
        // 2 = 6.
        shift += static_cast<int64_t>(FNew.size()) - static_cast<int64_t>(old.size());
    }
    text.append(newRange.substr(read));
    return text;
}
