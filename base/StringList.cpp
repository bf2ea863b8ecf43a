// String lists: storage, sorting and search, name/value lines, comma and delimited text, files.
#include "StringList.h"

#include "QuotedList.h"
#include "Stream.h"
#include "TextServices.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Keeps each string paired with an integer in one vector, and turns the list into and out of line
// text, delimited text and file bytes. On a sorted list AddObject lets Find choose the place and
// the duplicate setting decide the rest; that binary search needs the items in CompareStrings
// order, so a change of comparison sorts them again. Loading runs from bytes through SetTextBytes
// and SetText to Add; saving encodes Text as UTF-8 into a stream. TStringListEx changes how a line
// splits into name and value, and Values follows it through virtual calls.
String IndexText(int index) { return Utf8ToString(std::to_string(index)); }

} // namespace

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(u"List index out of bounds (" + IndexText(index) + u")");
}

const String& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].S;
}

void TStringList::SetStrings(int index, const String& s)
{
    if (FSorted)
        throw EStringListError(u"Operation not allowed on sorted list");
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].S = s;
}

intptr_t TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::SetObjects(int index, intptr_t object)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Object = object;
}

int TStringList::AddObject(const String& s, intptr_t object)
{
    int index = Count();
    // Find overwrites index even when it returns false, so a new string goes to its sorted place;
    // an unsorted list skips Find and keeps Count, which appends. With dupAccept the new item
    // lands before its equals.
    if (FSorted && Find(s, index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return index;
        if (FDuplicates == TDuplicates::dupError)
            throw EStringListError(u"String list does not allow duplicates");
    }
    FItems.insert(FItems.begin() + index, Item{s, object});
    return index;
}

void TStringList::AddStrings(const TStringList& strings)
{
    // A copy first: strings may be this list.
    const std::vector<Item> items = strings.FItems;
    for (const Item& item : items)
        AddObject(item.S, item.Object);
}

int TStringList::Add(String&& s)
{
    // A sorted list needs the search for a place, and AddObject copies s there; only the unsorted
    // path moves it.
    if (FSorted)
        return AddObject(s, 0);
    FItems.push_back(Item{std::move(s), 0});
    return Count() - 1;
}

void TStringList::InsertObject(int index, const String& s, intptr_t object)
{
    if (FSorted)
        throw EStringListError(u"Operation not allowed on sorted list");
    // Count itself is allowed here, unlike in CheckIndex: inserting there appends.
    if (index < 0 || index > Count())
        throw EStringListError(u"List index out of bounds (" + IndexText(index) + u")");
    FItems.insert(FItems.begin() + index, Item{s, object});
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    // Both indexes are checked before anything is taken out, so a bad one leaves the list as it
    // was. newIndex is the final position, after the removal: with A B C D, Move(0, 2) takes out A
    // and inserts it at 2 of B C D, giving B C A D.
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Item item = std::move(FItems[static_cast<size_t>(curIndex)]);
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, std::move(item));
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

int TStringList::CompareStrings(StringView a, StringView b) const noexcept
{
    if (!FCaseSensitive)
        return CompareText(a, b);
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A lower-bound search: items before lo are less than s, items from hi on are not. In a, b, b, d a
// search for b ends at 1, the first match; a search for c ends at 3 with false, the place to
// insert it. On an unsorted list the result means nothing.
bool TStringList::Find(StringView s, int& index) const
{
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[static_cast<size_t>(mid)].S, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].S, s) == 0;
}

int TStringList::IndexOf(StringView s) const
{
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FItems[static_cast<size_t>(i)].S, s) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfObject(intptr_t object) const noexcept
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Object == object)
            return i;
    return -1;
}

void TStringList::SortItems()
{
    // The stable sort keeps items that compare equal, such as "b" and "B" without case
    // sensitivity, in their earlier order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.S, b.S) < 0; });
}

void TStringList::Sort()
{
    SortItems();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare)
{
    std::vector<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted instead of items because compare reads the strings through this list,
    // which must stay unchanged until the last comparison. The items are moved out only
    // afterwards, each once, since order holds every index once.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (const int i : order)
        sorted.push_back(std::move(FItems[static_cast<size_t>(i)]));
    FItems = std::move(sorted);
}

void TStringList::SetSorted(bool value)
{
    // Only the change from unsorted to sorted sorts; switching it off leaves the items where they
    // are.
    if (value && !FSorted)
        SortItems();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    // Find would miss strings in a list ordered by the other comparison.
    if (FSorted)
        SortItems();
}

// Strings checks the index, so Names and ValueFromIndex raise the usual error for one past the
// end.
size_t TStringList::SeparatorPos(int index) const { return Strings(index).find(FNameValueSeparator); }

String TStringList::Names(int index) const
{
    const size_t pos = SeparatorPos(index);
    return pos == String::npos ? String() : Strings(index).substr(0, pos);
}

int TStringList::IndexOfName(StringView name) const
{
    for (int i = 0; i < Count(); ++i) {
        const String& s = FItems[static_cast<size_t>(i)].S;
        const size_t pos = s.find(FNameValueSeparator);
        // A line without separator is skipped, so an empty name matches only a line that starts
        // with the separator.
        if (pos != String::npos && CompareStrings(StringView(s).substr(0, pos), name) == 0)
            return i;
    }
    return -1;
}

String TStringList::ValueFromIndex(int index) const
{
    // A negative index gives an empty value instead of an error, so the -1 of a failed IndexOfName
    // can be passed straight in.
    if (index < 0)
        return String();
    const size_t pos = SeparatorPos(index);
    return pos == String::npos ? String() : Strings(index).substr(pos + 1);
}

void TStringList::SetValueFromIndex(int index, const String& value)
{
    if (!value.empty()) {
        if (index < 0)
            index = Add(String());
        // Names checks the index, which the direct write below does not. It returns an empty name
        // for a line just appended, so that line becomes "=value".
        const String line = Names(index) + FNameValueSeparator + value;
        FItems[static_cast<size_t>(index)].S = line;
    } else if (index >= 0) {
        Delete(index);
    }
}

String TStringList::Values(StringView name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : String();
}

void TStringList::SetValues(const String& name, const String& value)
{
    int index = IndexOfName(name);
    if (!value.empty()) {
        if (index < 0)
            index = Add(String());
        // The whole line is rewritten with the name as the caller spells it: without case
        // sensitivity, setting "path" to 2 turns "Path=1" into "path=2".
        FItems[static_cast<size_t>(index)].S = name + FNameValueSeparator + value;
    } else if (index >= 0) {
        Delete(index);
    }
}

String TStringList::Text() const
{
    // Adds up the final length first, two units a line for CR LF, so the text is allocated once.
    size_t length = 0;
    for (const Item& item : FItems)
        length += item.S.size() + 2;
    String text;
    text.reserve(length);
    for (const Item& item : FItems) {
        text += item.S;
        text += u"\r\n";
    }
    return text;
}

void TStringList::SetText(StringView text)
{
    // The old items go before text is read, so text must not view a string of this list.
    Clear();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const size_t start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        Add(String(text.substr(start, i - start)));
        // CR and then LF are each skipped at most once, so CR LF is one break but LF CR is two.
        // "a", CR LF, LF, "b" gives the lines "a", "" and "b".
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
    }
}

String TStringList::CommaText() const
{
    // Only the items are copied: the new list's default comma, double quote and non-strict setting
    // are what comma text needs, and this list's own settings stay untouched.
    TStringList copy;
    copy.FItems = FItems;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(StringView text)
{
    // SetDelimitedText reads its settings from the fields, so they are switched for the call and
    // put back on both ways out, also when an Add raises for a duplicate.
    const char16_t delimiter = FDelimiter, quote = FQuoteChar;
    const bool strict = FStrictDelimiter;
    FDelimiter = u',';
    FQuoteChar = u'"';
    FStrictDelimiter = false;
    try {
        SetDelimitedText(text);
    } catch (...) {
        FDelimiter = delimiter, FQuoteChar = quote, FStrictDelimiter = strict;
        throw;
    }
    FDelimiter = delimiter, FQuoteChar = quote, FStrictDelimiter = strict;
}

String TStringList::DelimitedText() const
{
    // A lone empty item would otherwise give the same empty text as a list without items.
    if (FItems.size() == 1 && FItems[0].S.empty())
        return String(2, FQuoteChar);
    String text;
    for (size_t k = 0; k < FItems.size(); ++k) {
        const String& s = FItems[k].S;
        // With the default settings the items a b and c"d are written as "a b","c""d". A strict
        // list leaves the first one unquoted, as blanks do not separate there.
        const bool quote = std::any_of(s.begin(), s.end(), [&](char16_t c) {
            return c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && IsListBlank(c));
        });
        if (k > 0)
            text += FDelimiter;
        if (!quote) {
            text += s;
            continue;
        }
        text += FQuoteChar;
        for (const char16_t c : s) {
            if (c == FQuoteChar)
                text += c;
            text += c;
        }
        text += FQuoteChar;
    }
    return text;
}

void TStringList::SetDelimitedText(StringView text)
{
    Clear();
    for (String& item : SplitQuotedList(text, FDelimiter, FQuoteChar, !FStrictDelimiter))
        Add(std::move(item));
}

void TStringList::SetTextBytes(std::string_view bytes)
{
    String text;
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
        // Little-endian: the low byte comes first, so 41 00 gives U+0041. The loop starts after
        // the mark and drops an odd byte at the end.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    } else if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) << 8 | static_cast<uint8_t>(bytes[i + 1]));
    } else {
        // Without this the mark would become a character at the start of the first line.
        if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        text = Utf8ToString(bytes);
    }
    SetText(text);
}

void TStringList::LoadFromFile(const String& fileName) { SetTextBytes(ReadFileBytes(fileName)); }

void TStringList::LoadFromStream(TStream& stream) { SetTextBytes(stream.ReadRest()); }

void TStringList::SaveToFile(const String& fileName) const
{
    // The text is built completely in memory first, so a failure while converting it comes before
    // the file is touched.
    TMemoryStream stream;
    SaveToStream(stream);
    stream.SaveToFile(fileName);
}

void TStringList::SaveToStream(TStream& stream) const
{
    stream.WriteBytes("\xEF\xBB\xBF");
    stream.WriteBytes(StringToUtf8(Text()));
}

void TStringList::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TStringList*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Settings and items are copied straight into the fields, not through Add, so a sorted source
    // arrives in its order with its duplicates. A source that is null or of another type has
    // already gone to the base class.
    if (other == this)
        return;
    FSorted = other->FSorted;
    FCaseSensitive = other->FCaseSensitive;
    FDuplicates = other->FDuplicates;
    FNameValueSeparator = other->FNameValueSeparator;
    FDelimiter = other->FDelimiter;
    FQuoteChar = other->FQuoteChar;
    FStrictDelimiter = other->FStrictDelimiter;
    FItems = other->FItems;
}

String TStringListEx::Names(int index) const
{
    const String& s = Strings(index);
    // Searching from the end lets the name hold separators: "a=b=c" has the name "a=b" and, in
    // ValueFromIndex, the value "c".
    const size_t pos = s.rfind(NameValueSeparator());
    return pos == String::npos ? s : s.substr(0, pos);
}

int TStringListEx::IndexOfName(StringView name) const
{
    for (int i = 0; i < Count(); ++i) {
        const String& s = FItems[static_cast<size_t>(i)].S;
        // Unlike Names, this takes the first separator: "a=b=c" is found as "a", not as "a=b". A
        // line without one is compared whole.
        const size_t pos = s.find(NameValueSeparator());
        const StringView part = pos == String::npos ? StringView(s) : StringView(s).substr(0, pos);
        if (CompareStrings(part, name) == 0)
            return i;
    }
    return -1;
}

String TStringListEx::ValueFromIndex(int index) const
{
    if (index < 0)
        return String();
    const String& s = Strings(index);
    const size_t pos = s.rfind(NameValueSeparator());
    return pos == String::npos ? String() : s.substr(pos + 1);
}

void TStringListEx::SetValueFromIndex(int index, const String& value)
{
    if (!value.empty()) {
        if (index < 0)
            index = Add(String());
        FItems[static_cast<size_t>(index)].S = Names(index) + NameValueSeparator() + value;
    } else if (index >= 0 && index < Count()) {
        // Drops the last separator and the value but keeps the line, where the base class deletes
        // it: "a=b=c" becomes "a=b". An index outside the list does nothing here.
        FItems[static_cast<size_t>(index)].S = Names(index);
    }
}
