// The key map list's rows, keys text, sort and copy.
#include "app/custom/KeyMapModel.h"

#include "base/QuotedList.h"

#include "app/window/ShortCutTexts.h"
#include "base/TextServices.h"

#include <algorithm>

namespace {

constexpr StringView ChordSeparator = u", ";

// A chord contains the same comma and blank that separate the keys, so it is quoted to stay
// readable as one key: Ctrl+K, Ctrl+C becomes "Ctrl+K, Ctrl+C", while Ctrl+C stays bare.
String Quoted(const String& key)
{
    return key.find(ChordSeparator) != String::npos ? u"\"" + key + u"\"" : key;
}

// Column 0 and numbers outside 1 to 3 give the category.
const String& Field(const TKeyMapRec& rec, int32_t column)
{
    switch (column) {
    case 1: return rec.Command;
    case 2: return rec.ShortCut;
    case 3: return rec.Description;
    default: return rec.Category;
    }
}

} // namespace

String KeyMapShortCutText(StringView shortCutsText)
{
    const std::vector<String> keys = SplitQuotedList(shortCutsText, u',');
    // An empty primary key hides the whole text, even when further keys follow it.
    if (keys.empty() || keys.front().empty())
        return String();
    String text = Quoted(keys.front());
    for (size_t i = 1; i < keys.size(); ++i)
        text += String(ChordSeparator) + Quoted(keys[i]);
    return text;
}

void TKeyMapModel::FillRows(const TShortCutMap& map)
{
    FRows.clear();
    int32_t n = 0;
    // The counter runs on across the categories, so Order is unique in the whole list and
    // RowOfOrder finds at most one row.
    for (const TShortCutItem& category : map)
        for (const TShortCutRec& rec : category.Items)
            FRows.push_back({category.Caption, rec.Description, KeyMapShortCutText(rec.ShortCuts), rec.LongHint, n++});
    Sort();
}

// Three clicks on column 2 give ascending, descending and none; the third also resets the sort
// column to -1.
void TKeyMapModel::ColumnClick(int32_t column)
{
    if (column != FSortColumn || FSortOrder == 0)
        FSortOrder = 1;
    else
        FSortOrder = FSortOrder == 1 ? 2 : 0;
    FSortColumn = FSortOrder != 0 ? column : -1;
    Sort();
}

// std::sort does not keep equal rows in place, so Order decides ties, and decides everything when
// no column is sorted. Descending swaps the compared fields instead of reversing the result, which
// keeps ties in keyboard map order.
void TKeyMapModel::Sort()
{
    std::sort(FRows.begin(), FRows.end(), [this](const TKeyMapRec& a, const TKeyMapRec& b) {
        int c = 0;
        if (FSortOrder == 1)
            c = CompareText(Field(a, FSortColumn), Field(b, FSortColumn));
        else if (FSortOrder == 2)
            c = CompareText(Field(b, FSortColumn), Field(a, FSortColumn));
        return c != 0 ? c < 0 : a.Order < b.Order;
    });
}

int32_t TKeyMapModel::RowOfOrder(int32_t order) const noexcept
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Order == order)
            return static_cast<int32_t>(i);
    return -1;
}

String TKeyMapModel::CopyText(std::span<const int32_t> rows) const
{
    std::vector<int32_t> sorted(rows.begin(), rows.end());
    // Sorting a copy of the indexes makes the lines follow the list from top to bottom, whatever
    // order the caller passed; indexes outside the rows are skipped.
    std::sort(sorted.begin(), sorted.end());
    String text;
    for (int32_t row : sorted) {
        if (row < 0 || row >= static_cast<int32_t>(FRows.size()))
            continue;
        const TKeyMapRec& r = FRows[static_cast<size_t>(row)];
        text += r.Category + u"\t" + r.Command + u"\t" + r.ShortCut + u"\t" + r.Description + u"\r\n";
    }
    return text;
}
