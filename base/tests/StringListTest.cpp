// String lists: comma and delimited text both ways, name/value lines, sorting, text and files.
#include "base/Stream.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// Items joined with "|" so a table can show them on one line; "<none>" for an empty list.
std::string Joined(const TStringList& list)
{
    if (list.Count() == 0)
        return "<none>";
    std::string s;
    // The bar goes before each item but the first, so empty items stay visible: "a", "" and "b"
    // join to "a||b", and two empty items to "|".
    for (int i = 0; i < list.Count(); ++i)
        s.append(i ? "|" : "").append(StringToUtf8(list[i]));
    return s;
}

// Builds the list with Add on default settings, so the items keep the order given, with duplicates
// and empty ones included.
TStringList ListOf(std::initializer_list<const char*> items)
{
    TStringList list;
    for (const char* item : items)
        list.Add(U(item));
    return list;
}

TEST(StringList, CommaTextWritesQuotesOnlyWhereNeeded)
{
    // An item is quoted for a blank, a control character, a comma or a quote inside it. The font
    // name gets its quotes for its space, not for its letters.
    const struct {
        const char* name;
        std::initializer_list<const char*> items;
        const char* text;
    } cases[] = {
        {"plain items", {"a", "b"}, "a,b"},
        {"space quotes", {"a b", "c"}, "\"a b\",c"},
        {"tab is a control character", {"a\tb"}, "\"a\tb\""},
        {"comma quotes", {"a,b"}, "\"a,b\""},
        {"inner quotes are doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {"empty item between others is bare", {"a", "", "b"}, "a,,b"},
        {"one empty item is two quotes", {""}, "\"\""},
        {"two empty items", {"", ""}, ","},
        {"no items", {}, ""},
        {"Japanese needs no quotes", {"日本語", "ＭＳ ゴシック"}, "日本語,\"ＭＳ ゴシック\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToUtf8(ListOf(c.items).CommaText()), c.text) << c.name;
        // The round trip shows why a single empty item needs two quotes: written bare it would be
        // an empty text, which reads back as no items. With two empty items the comma alone
        // already tells them apart from none.
        TStringList back;
        back.SetCommaText(ListOf(c.items).CommaText());
        EXPECT_EQ(Joined(back), Joined(ListOf(c.items))) << c.name << " (round trip)";
    }
}

TEST(StringList, CommaTextReadSplitsAtCommasAndUnquotedBlanks)
{
    // Outside quotes a blank ends an item just as a comma does, but blanks beside a comma add
    // nothing: "  a ,  b  " gives two items, not four. A comma always promises another item, so
    // "a," gives "a" and an empty one.
    const struct {
        const char* name;
        const char* text;
        const char* items;
    } cases[] = {
        {"commas", "a,b,c", "a|b|c"},
        {"blank splits", "a b", "a|b"},
        {"blanks around items are dropped", "  a ,  b  ", "a|b"},
        {"empty item in the middle", "a,,b", "a||b"},
        {"comma at the end adds an empty item", "a,", "a|"},
        {"comma alone", ",", "|"},
        {"quoted item keeps blanks and commas", "\"a b, c\",d", "a b, c|d"},
        {"doubled quote inside", "\"a\"\"b\"", "a\"b"},
        {"two quotes are one empty item", "\"\"", ""},
        {"text after a closing quote is its own item", "\"a\"b", "a|b"},
        {"unterminated quote runs to the end", "\"a b", "a b"},
        {"quote inside an unquoted item is kept", "a\"b", "a\"b"},
        {"empty text", "", "<none>"},
        {"blanks only", "   ", "<none>"},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText(U(c.text));
        EXPECT_EQ(Joined(list), c.items) << c.name;
    }
}

// In strict mode the delimiter alone splits. Blanks belong to the items, and quotes only protect a
// delimiter or a doubled quote inside them.
TEST(StringList, StrictDelimitedTextKeepsBlanksAndHonoursQuotes)
{
    const struct {
        const char* name;
        char16_t delimiter;
        const char* text;
        const char* items;
    } cases[] = {
        {"blanks stay in items", u';', "a; b ;c", "a| b |c"},
        {"empty items", u';', "a;;b", "a||b"},
        {"delimiter at the end", u';', "a;", "a|"},
        {"quoted delimiter", u';', "\"x;y\";z", "x;y|z"},
        {"doubled quote", u',', "\"Ctrl+K, M\",\"a\"\"b\"", "Ctrl+K, M|a\"b"},
        {"leading space is part of the item", u',', "Ctrl+F4, Ctrl+W", "Ctrl+F4| Ctrl+W"},
        {"mask list", u';', "*.txt;*.md", "*.txt|*.md"},
        {"bar-separated folders with a space", u'|', "C:\\My Files|D:\\x", "C:\\My Files|D:\\x"},
    };
    for (const auto& c : cases) {
        TStringList list;
        // Delimiter and strict flag are set before the text, because the text is split by the
        // settings in force at that moment.
        list.SetDelimiter(c.delimiter);
        list.SetStrictDelimiter(true);
        list.SetDelimitedText(U(c.text));
        EXPECT_EQ(Joined(list), c.items) << c.name;
    }

    // Now the writing side, with one item for each reason to quote: a blank, the delimiter and a
    // quote. The empty last item is written as nothing, so the text ends with a delimiter.
    TStringList list = ListOf({"a b", "c;d", "e\"f", ""});
    list.SetDelimiter(u';');
    list.SetStrictDelimiter(true);
    EXPECT_EQ(StringToUtf8(list.DelimitedText()), "a b;\"c;d\";\"e\"\"f\";") << "strict writing quotes for delimiter and quote only";
    // Without strict mode the blank becomes a reason for quotes again, so only "a b" is written
    // differently from before.
    list.SetStrictDelimiter(false);
    EXPECT_EQ(StringToUtf8(list.DelimitedText()), "\"a b\";\"c;d\";\"e\"\"f\";");
    // Here the comma is what needs quoting, so "c;d" is bare although the list's own delimiter is
    // still the semicolon.
    EXPECT_EQ(StringToUtf8(list.CommaText()), "\"a b\",c;d,\"e\"\"f\",") << "comma text ignores the custom delimiter";
}

TEST(StringList, NameValueLinesWithBarSeparator)
{
    TStringList list;
    list.SetNameValueSeparator(u'|');
    list.Add(u"Meiryo|3040-309F");
    list.Add(u"no separator");
    // The second bar is part of the value: name and value part at the first one.
    list.Add(u"Segoe UI Emoji|1F300-1FAFF|x");
    EXPECT_EQ(list.Names(0), u"Meiryo");
    EXPECT_EQ(list.Names(1), u"") << "a line without separator has no name";
    EXPECT_EQ(list.IndexOfName(u"meiryo"), 0) << "names match without case";
    // The line's whole text equals the name sought, yet it is not found, since a line without a
    // separator has no name to match.
    EXPECT_EQ(list.IndexOfName(u"no separator"), -1);
    EXPECT_EQ(list.Values(u"Segoe UI Emoji"), u"1F300-1FAFF|x") << "value after the first separator";
    EXPECT_EQ(list.ValueFromIndex(1), u"");
    // A known name has its line rewritten in place, at index 0. An unknown one, as "New" below, is
    // added as a new line at the end.
    list.SetValues(u"Meiryo", u"0-7F");
    EXPECT_EQ(list[0], u"Meiryo|0-7F");
    list.SetValues(u"New", u"v");
    EXPECT_EQ(list[3], u"New|v");
    // The name is found without case, its line goes, and the later lines move up by one, leaving
    // three.
    list.SetValues(u"meiryo", u"");
    EXPECT_EQ(Joined(list), "no separator|Segoe UI Emoji|1F300-1FAFF|x|New|v") << "an empty value deletes the line";
    // Index -1 adds a line instead of changing one. It has no name, so it starts with the
    // separator.
    list.SetValueFromIndex(-1, u"w");
    EXPECT_EQ(list[list.Count() - 1], u"|w");

    // Case sensitivity covers the search for names too. This list also shows the default
    // separator, the equals sign.
    TStringList caseful;
    caseful.SetCaseSensitive(true);
    caseful.Add(u"Key=1");
    EXPECT_EQ(caseful.IndexOfName(u"key"), -1);
    EXPECT_EQ(caseful.Values(u"Key"), u"1");
}

// Names, ValueFromIndex and SetValueFromIndex part a line at its last separator, while IndexOfName
// still uses the first. So for "a=b=c" the name read back, "a=b", is not one the search can find.
TEST(StringList, ExtendedNameValueSplitsAtTheLastSeparator)
{
    TStringListEx list;
    list.Add(u"a=b=c");
    list.Add(u"plain");
    list.Add(u"key=value");
    EXPECT_EQ(list.Names(0), u"a=b");
    EXPECT_EQ(list.ValueFromIndex(0), u"c");
    EXPECT_EQ(list.IndexOfName(u"a"), 0) << "the search splits at the first separator";
    EXPECT_EQ(list.IndexOfName(u"a=b"), -1);
    EXPECT_EQ(list.Names(1), u"plain") << "a line without separator is all name";
    EXPECT_EQ(list.ValueFromIndex(1), u"");
    EXPECT_EQ(list.IndexOfName(u"PLAIN"), 1);
    EXPECT_EQ(list.ValueFromIndex(-1), u"");
    // The separator goes together with the value: "key=value" becomes "key", not "key=".
    list.SetValueFromIndex(2, u"");
    EXPECT_EQ(list[2], u"key") << "an empty value leaves the name";
    list.SetValueFromIndex(-1, u"v");
    EXPECT_EQ(list[3], u"=v");
    // Only the part after the last separator is replaced, so "a=b" stays and "c" becomes "d".
    list.SetValueFromIndex(0, u"d");
    EXPECT_EQ(list[0], u"a=b=d");
    list.SetValueFromIndex(9, u"");
    EXPECT_EQ(list.Count(), 4) << "an empty value outside the list does nothing";

    TStringListEx bars;
    bars.SetNameValueSeparator(u'|');
    bars.Add(u"Fam|ily|0-FF");
    EXPECT_EQ(bars.Names(0), u"Fam|ily");
    EXPECT_EQ(bars.ValueFromIndex(0), u"0-FF");
}

TEST(StringList, SortedListsWithAndWithoutCase)
{
    // The items arrive as b, apple, C, Apple, _x, B. When duplicates are ignored the first to
    // arrive stays, so "Apple" and "B" are dropped; when accepted, a later equal goes in front. In
    // ordinal order capitals come before the underscore and small letters after it. Without case
    // the underscore still follows C, as it does when letters compare as capitals.
    const struct {
        const char* name;
        bool caseSensitive;
        TDuplicates duplicates;
        const char* sorted;
        int bbIndex; // where "bb" belongs
    } cases[] = {
        {"caseless, duplicates ignored", false, TDuplicates::dupIgnore, "apple|b|C|_x", 2},
        {"caseless, duplicates accepted before their equals", false, TDuplicates::dupAccept, "Apple|apple|B|b|C|_x", 4},
        {"with case, ordinal", true, TDuplicates::dupIgnore, "Apple|B|C|_x|apple|b", 6},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetCaseSensitive(c.caseSensitive);
        list.SetDuplicates(c.duplicates);
        // Sorting is switched on while the list is empty and after the case and duplicate rules
        // are set, so each Add below finds its place under those rules.
        list.SetSorted(true);
        for (const char* s : {"b", "apple", "C", "Apple", "_x", "B"})
            list.Add(U(s));
        EXPECT_EQ(Joined(list), c.sorted) << c.name;
        int index = -1;
        EXPECT_TRUE(list.Find(u"C", index)) << c.name;
        EXPECT_EQ(list[index], u"C") << c.name;
        // A failed Find still sets the index, to the place where the item would be inserted. In
        // the first case "bb" belongs after "apple" and "b", at 2. IndexOf, in contrast, gives -1
        // for a missing item.
        EXPECT_FALSE(list.Find(u"bb", index)) << c.name;
        EXPECT_EQ(index, c.bbIndex) << c.name << ": where bb belongs";
        EXPECT_EQ(list.IndexOf(u"zzz"), -1);
    }

    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupError);
    list.Add(u"x");
    // Without case "X" equals the "x" already there, so under dupError it counts as a duplicate.
    EXPECT_THROW(list.Add(u"X"), EStringListError);
    EXPECT_THROW(list.Insert(0, u"a"), EStringListError) << "no insert into a sorted list";
    EXPECT_EQ(list.Add(u"a"), 0) << "Add returns the sorted position";

    TStringList unsorted = ListOf({"c", "a", "b"});
    EXPECT_EQ(unsorted.IndexOf(u"A"), 1);
    unsorted.SetSorted(true);
    EXPECT_EQ(Joined(unsorted), "a|b|c") << "switching sorting on sorts";
    // The valid indexes are 0 to 2; an index equal to the count is already outside.
    EXPECT_THROW(unsorted[3], EStringListError);
}

TEST(StringList, TextLinesAndObjects)
{
    // CR LF, a lone LF and a lone CR each end a line, and an end of line after the last text adds
    // no further line. "\n\r" is not a pair but two ends, so it gives two empty lines, shown as
    // "|".
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"a\r\nb\nc\rd", "a|b|c|d"},
        {"a\r\n", "a"},
        {"a\r\n\r\nb", "a||b"},
        {"\r\n", ""},
        {"\n\r", "|"},
        {"", "<none>"},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(U(c.text));
        EXPECT_EQ(Joined(list), c.lines) << c.text;
    }
    // Writing ends each line with CR LF, the last one included.
    EXPECT_EQ(ListOf({"a", "", "b"}).Text(), u"a\r\n\r\nb\r\n");

    TStringList fonts;
    fonts.AddObject(u"ＭＳ ゴシック", -13);
    fonts.AddObject(u"Consolas", 20);
    // Moving a line must carry its object along: 20 arrives at index 0 with "Consolas", and -13
    // slips to index 1.
    fonts.Move(1, 0);
    EXPECT_EQ(fonts.Objects(0), 20);
    EXPECT_EQ(fonts.IndexOfObject(-13), 1);
    TStringList copy;
    copy.Assign(fonts);
    EXPECT_EQ(copy.Objects(1), -13) << "Assign copies the objects";
}

TEST(StringList, FilesAreUtf8WithByteOrderMark)
{
    // The random number keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("vesk-sl-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const String file = (folder / "list.txt").u16string();
    TStringList list = ListOf({"日本語", "", "𠮷 surrogate"});
    list.SaveToFile(file);
    // The raw bytes are compared, so the mark, the CR LF ends and the four-byte form of the
    // character outside the basic plane are checked without help from the list's own reader.
    EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF日本語\r\n\r\n𠮷 surrogate\r\n");
    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(Joined(back), Joined(list));

    TMemoryStream utf16;
    // The length 8 is given because the text holds zero bytes, which would otherwise end it. After
    // the mark FF FE come the units 0061, 000A and 65E5, low byte first. The literal is split so
    // that the "a" is not read as another hex digit of \xFE.
    utf16.WriteBytes(std::string("\xFF\xFE" "a\0\n\0\xE5\x65", 8));
    // Writing left the position at the end; the load needs it back at the mark.
    utf16.SetPosition(0);
    back.LoadFromStream(utf16);
    EXPECT_EQ(Joined(back), "a|日") << "UTF-16 with its mark";
    EXPECT_THROW(back.LoadFromFile((folder / "missing.txt").u16string()), EFOpenError);
    // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace
