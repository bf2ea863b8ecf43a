// The marker set: its round trip through the settings file, the older section, hostile values, the
// deep copy and the colour of a new marker.
#include "app/custom/Markers.h"

#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes of a little-endian integer.
std::string Le(uint32_t value, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return s;
}

String Hex(const std::string& bytes)
{
    static const char16_t* digits = u"0123456789ABCDEF";
    String text;
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

struct WordRow {
    String Text;
    int32_t Kind;
    TWordFlags Flags;
    String Title;
    friend bool operator==(const WordRow&, const WordRow&) = default;
};

std::vector<WordRow> Rows(const TMarker& m)
{
    std::vector<WordRow> rows;
    for (int32_t i = 0; i < m.WordList.Count(); ++i) {
        const TWord& w = *m.WordList.Items(i);
        rows.push_back({w.Text(), w.Kind(), w.Flags(), w.Title()});
    }
    return rows;
}

} // namespace

TEST(Markers, SettingsRoundTrip)
{
    TMarker m;
    m.WordList.Add(std::make_unique<TWord>(u"TODO", 0, WordFlag::MatchCase | WordFlag::Enabled));
    m.WordList.Add(std::make_unique<TWord>(u"注意", 7, WordFlag::WholeWord | WordFlag::Titled, u"要確認"));
    m.WordList.Add(std::make_unique<TWord>(u"", 3, WordFlag::Enabled)); // an empty word stays in the set
    m.DefaultColor = 5;
    m.AutoMarker = m.WholeWord = m.AlphaNumeric = true;
    TMemIniFile ini(u"");
    m.SaveToIni(ini, true);
    EXPECT_EQ(ini.ReadString(u"Markers", u"AutoMarker", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"Markers", u"Marker", u"").substr(0, 8), u"03000000") << "count first, little-endian";

    TMarker back;
    bool wrap = false;
    back.LoadFromIni(ini, wrap);
    EXPECT_EQ(Rows(back), Rows(m));
    EXPECT_EQ(Rows(back)[1].Title, u"要確認");
    EXPECT_EQ(back.DefaultColor, 5);
    EXPECT_TRUE(back.AutoMarker && back.WholeWord && back.AlphaNumeric);
    EXPECT_FALSE(back.RetrieveWord || back.MatchCase);
    EXPECT_TRUE(wrap);

    // The deep copy is a set of its own.
    TMarker copy;
    copy.Assign(m);
    EXPECT_EQ(Rows(copy), Rows(m));
    EXPECT_NE(copy.WordList.Items(0), m.WordList.Items(0));
    EXPECT_EQ(copy.DefaultColor, 5);
}

TEST(Markers, WhichSectionIsRead)
{
    // Both sections: only "Markers"; without its "Marker" key the words stay and the options are read.
    TMemIniFile ini(u"");
    ini.WriteInteger(u"Markers", u"DefaultColor", 2);
    ini.WriteInteger(u"Marker", u"DefaultColor", 6);
    ini.WriteInteger(u"Marker", u"Count", 1);
    TMarker m;
    m.WordList.Add(std::make_unique<TWord>(u"keep", 1, WordFlag::Enabled));
    bool wrap = true;
    m.LoadFromIni(ini, wrap);
    EXPECT_EQ(m.DefaultColor, 2);
    EXPECT_FALSE(wrap);
    ASSERT_EQ(m.WordList.Count(), 1);
    EXPECT_EQ(m.WordList.Items(0)->Text(), u"keep");
    // Neither section: nothing changes.
    TMemIniFile none(u"");
    wrap = true;
    m.LoadFromIni(none, wrap);
    EXPECT_EQ(m.DefaultColor, 2);
    EXPECT_TRUE(wrap);
}

TEST(Markers, OlderSectionReads)
{
    // The mode layout: int32 count, then per word int32 length, UTF-8, int32 kind, uint8 flags.
    const std::string bytes = Le(2, 4) + Le(3, 4) + "abc" + Le(4, 4) + Le(0x25, 1) + Le(6, 4) + "\xE8\xAD\xA6\xE5\x91\x8A" +
                              Le(1, 4) + Le(0x10, 1);
    const String hex = Hex(bytes);
    TMemIniFile ini(u"");
    // The digits run on from one value to the next, split inside a word.
    ini.WriteInteger(u"Marker", u"Count", 2);
    ini.WriteString(u"Marker", u"Word0", hex.substr(0, 14));
    ini.WriteString(u"Marker", u"Word1", hex.substr(14));
    ini.WriteBool(u"Marker", u"MatchCase", true);
    ini.WriteBool(u"Marker", u"WrapAround", true);
    TMarker m;
    bool wrap = false;
    m.LoadFromIni(ini, wrap);
    EXPECT_EQ(Rows(m), (std::vector<WordRow>{{u"abc", 4, 0x25, u""}, {u"警告", 1, 0x10, u""}}));
    EXPECT_TRUE(m.MatchCase);
    EXPECT_TRUE(wrap);
    // A count of 0 gives an empty list and still reads the options.
    ini.WriteInteger(u"Marker", u"Count", 0);
    ini.WriteInteger(u"Marker", u"DefaultColor", 4);
    TMarker empty;
    empty.LoadFromIni(ini, wrap);
    EXPECT_EQ(empty.WordList.Count(), 0);
    EXPECT_EQ(empty.DefaultColor, 4);
}

TEST(Markers, HostileValuesGiveTheWordsReadSoFar)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<WordRow> First; // the words that must come through intact
    } cases[] = {
        {"a count far beyond the words", Le(0x7FFFFFFF, 4) + Le(2, 2) + "ok" + Le(1, 1) + Le(0x20, 1) + Le(0, 2),
         {{u"ok", 1, 0x20, u""}}},
        {"a text length beyond the bytes", Le(1, 4) + Le(0xFFFF, 2) + "short", {}},
        {"a negative count", Le(0x80000000, 4) + Le(2, 2) + "no", {}},
        {"flags no marker has", Le(1, 4) + Le(1, 2) + "x" + Le(2, 1) + Le(0xFF, 1) + Le(0, 2),
         {{u"x", 2, MarkerWordFlags, u""}}},
        {"nothing but a count", Le(5, 4), {}},
    };
    for (const Case& c : cases) {
        TMemIniFile ini(u"");
        ini.WriteBinary(u"Markers", u"Marker", c.Bytes);
        TMarker m;
        bool wrap = false;
        m.LoadFromIni(ini, wrap);
        const std::vector<WordRow> rows = Rows(m);
        ASSERT_GE(rows.size(), c.First.size()) << c.Name;
        EXPECT_LE(rows.size(), c.First.size() + 5) << c.Name << ": no words made up beyond the bytes";
        EXPECT_EQ(std::vector<WordRow>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(c.First.size())), c.First)
            << c.Name;
        for (const WordRow& r : rows)
            EXPECT_EQ(r.Flags & ~MarkerWordFlags, 0) << c.Name;
    }
    // An older section whose count is far beyond its values reads what is there, at once.
    TMemIniFile old(u"");
    old.WriteInteger(u"Marker", u"Count", 2000000000);
    old.WriteString(u"Marker", u"Word0", Hex(Le(1, 4) + Le(1, 4) + "z" + Le(3, 4) + Le(0x20, 1)));
    old.WriteString(u"Marker", u"Word1", u"ZZ"); // not hexadecimal: a 0 byte
    TMarker m;
    bool wrap = false;
    m.LoadFromIni(old, wrap);
    ASSERT_GE(m.WordList.Count(), 1);
    EXPECT_EQ(m.WordList.Items(0)->Text(), u"z");
}

TEST(Markers, ColourOfANewMarker)
{
    struct Case {
        const char* Name;
        int32_t DefaultColor;
        std::vector<int32_t> Kinds;
        int32_t Expected;
    } cases[] = {
        {"an empty bar: the first colour", 0, {}, 0},
        {"the least used", 0, {0, 0, 1, 2, 3, 4, 5, 6, 7, 1}, 2},
        {"the lowest among equals", 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {"kinds outside 0 to 7 are not counted", 0, {0, 1, 2, 3, 4, 5, 6, -1, 8, 99}, 7},
        {"a chosen colour", 3, {0, 1, 2}, 2},
        {"colour 8", 8, {}, 7},
        {"out of range: automatic", 9, {0}, 1},
    };
    for (const Case& c : cases) {
        TMarker m;
        m.DefaultColor = c.DefaultColor;
        EXPECT_EQ(m.NewMarkerColor(c.Kinds), c.Expected) << c.Name;
    }
}
