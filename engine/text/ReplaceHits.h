// TReplaceHits: the places a replace-all changed and their texts, as the store applies them in place
// and as the undo step keeps them instead of two copies of the whole range.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// Hits are added in ascending order and never overlap; offsets count UTF-16 units of the text before
// the change. Every hit gets the same new text (a literal replacement); the removed texts may differ
// (a case-blind search), and are then kept one after the other.
class TReplaceHits {
public:
    explicit TReplaceHits(String newText = String())
        : FNew(std::move(newText)), FLineFeeds(FNew.find(u'\n') != String::npos)
    {
    }

    void Add(int32_t offset, StringView removed);

    bool Empty() const noexcept { return FStarts.empty(); }
    size_t Count() const noexcept { return FStarts.size(); }
    // The changed range: from the first hit's start to the last hit's end, before and after.
    int32_t Offset() const noexcept { return FStarts.empty() ? 0 : FStarts.front(); }
    int32_t OldLength() const noexcept { return FOldLength; }
    int32_t NewLength() const noexcept
    {
        return static_cast<int32_t>(FOldLength + static_cast<int64_t>(Count()) * (static_cast<int64_t>(FNew.size())) - FRemoved);
    }
    // Whether every removed text has the same length, so that every hit moves the text behind it by
    // the same amount and one pass in one direction can apply the change in place.
    bool SameOldLength() const noexcept { return FSameLength; }
    const String& NewText() const noexcept { return FNew; }
    // Whether the new text or a removed one holds a line feed: then the change moves lines.
    bool LineFeeds() const noexcept { return FLineFeeds; }
    int32_t Start(size_t i) const noexcept { return FStarts[i]; }
    StringView OldText(size_t i) const noexcept;
    int32_t OldLength(size_t i) const noexcept { return static_cast<int32_t>(OldText(i).size()); }
    // Bytes held beside the texts' own: what an undo step of these hits costs.
    size_t Bytes() const noexcept;

    // The range's new text from its old one, and back (both as the range stands, from Offset()).
    String Apply(StringView oldRange) const;
    String Revert(StringView newRange) const;

private:
    std::vector<int32_t> FStarts;
    // The removed texts: one text all hits share (FEnds empty), or each hit's after the one before,
    // hit i's ending at FEnds[i].
    String FOld;
    std::vector<int32_t> FEnds;
    String FNew;
    int64_t FRemoved = 0; // units all hits removed
    int32_t FOldLength = 0;
    bool FSameLength = true;
    bool FLineFeeds = false;
};
