// The in-memory INI file: order kept, case-insensitive names, value rules, sections, and safe writing.
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "base/Stream.h"
#include "base/TextServices.h"
#include "HeapCounter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(IniFile, RoundTripKeepsOrderAndAppendsNewOnesAtTheEnd)
{
    TempFolder folder;
    // No byte-order mark, blanks around names and values, a comment, a blank line, a key before any section.
    const String file = folder.Write("a.ini", "stray=1\r\n[B]\r\n z = 1 \r\n; note\r\ny=2\n\n[A]\r\nx=3\r\n[日本]\r\n名前=値\r\n");
    TMemIniFile ini(file);
    ini.WriteString(u"b", u"w", u"4");  // an existing section, found without case
    ini.WriteString(u"C", u"k", u"v");  // a new section
    ini.WriteString(u"A", u"X", u"30"); // an existing key keeps its place, its name takes the new case
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFileBytes(file), kBom + "[B]\r\nz=1\r\ny=2\r\nw=4\r\n\r\n[A]\r\nX=30\r\n\r\n[日本]\r\n名前=値\r\n\r\n"
                                           "[C]\r\nk=v\r\n\r\n");
    TMemIniFile again(file);
    EXPECT_EQ(again.ReadString(u"日本", u"名前", u""), u"値");
    EXPECT_EQ(again.ReadString(u"a", u"x", u""), u"30");
    EXPECT_EQ(again.ReadString(u"", u"stray", u"none"), u"none") << "lines before the first section are dropped";
}

TEST(IniFile, AValueKeepsTheTabsItStartsWith)
{
    TempFolder folder;
    TMemIniFile ini(folder.Write("t.ini", "[PopupMenu]\r\nMenuItem0=Sub\r\nMenuItem1=\t\tA|B \r\nMenuItem2= \tC\r\n"));
    EXPECT_EQ(ini.ReadString(u"PopupMenu", u"MenuItem1", u""), u"\t\tA|B");
    EXPECT_EQ(ini.ReadString(u"PopupMenu", u"MenuItem2", u""), u"\tC");
    ini.WriteString(u"PopupMenu", u"MenuItem3", u"\tD");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TMemIniFile(ini.FileName()).ReadString(u"PopupMenu", u"MenuItem3", u""), u"\tD");
}

TEST(IniFile, LookupsAndTheValueAfterTheFirstEquals)
{
    TempFolder folder;
    TMemIniFile ini(folder.Write("b.ini", kBom + "[Search]\r\nFind=a=b\r\nEmpty=\r\n[Search]\r\nFind=second\r\n"));
    EXPECT_EQ(ini.ReadString(u"SEARCH", u"find", u"d"), u"a=b");
    EXPECT_EQ(ini.ReadString(u"Search", u"Empty", u"d"), u"") << "a present empty value is not the default";
    EXPECT_EQ(ini.ReadString(u"Search", u"Missing", u"d"), u"d");
    EXPECT_EQ(ini.ReadString(u"Nowhere", u"Find", u"d"), u"d");
    EXPECT_TRUE(ini.ValueExists(u"search", u"EMPTY"));
    EXPECT_FALSE(ini.ValueExists(u"search", u"Missing"));
}

TEST(IniFile, IntegerBooleanFloatAndBinaryRules)
{
    const struct {
        const char* value;
        int expected;
    } integers[] = {
        {"10", 10},      {"-5", -5},        {"+7", 7},           {"0x1F", 31},         {"0X1f", 31},
        {"$FF", 255},    {"$ffffffff", -1}, {"0x80000000", INT32_MIN}, {"-2147483648", INT32_MIN},
        {"0x", 99},      {"$", 99},         {"12a", 99},         {"", 99},             {"1.5", 99},
        {"2147483648", 99}, {"0x100000000", 99}, {"true", 99},   {"0", 0},
    };
    TempFolder folder;
    TMemIniFile ini(folder / "c.ini");
    for (const auto& c : integers) {
        ini.WriteString(u"N", u"v", U(c.value));
        EXPECT_EQ(ini.ReadInteger(u"N", u"v", 99), c.expected) << '"' << c.value << '"';
    }
    const struct {
        const char* value;
        bool expected; // with default true
    } booleans[] = {{"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"$0", false}, {"false", true}, {"", true}};
    for (const auto& c : booleans) {
        ini.WriteString(u"B", u"v", U(c.value));
        EXPECT_EQ(ini.ReadBool(u"B", u"v", true), c.expected) << '"' << c.value << '"';
    }
    ini.WriteBool(u"B", u"t", true);
    ini.WriteBool(u"B", u"f", false);
    ini.WriteInteger(u"B", u"i", -13);
    EXPECT_EQ(ini.ReadString(u"B", u"t", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"B", u"f", u""), u"0");
    EXPECT_EQ(ini.ReadString(u"B", u"i", u""), u"-13");

    ini.WriteFloat(u"F", u"Gamma", static_cast<double>(1.8f));
    EXPECT_EQ(ini.ReadString(u"F", u"Gamma", u""), u"1.79999995231628") << "a Single widened to double";
    EXPECT_EQ(static_cast<float>(ini.ReadFloat(u"F", u"Gamma", 0)), 1.8f);
    ini.WriteString(u"F", u"Bad", u"1,5");
    EXPECT_EQ(ini.ReadFloat(u"F", u"Bad", 2.5), 2.5);

    ini.WriteBinary(u"Bin", u"v", std::string("\x00\xAB\x10", 3));
    EXPECT_EQ(ini.ReadString(u"Bin", u"v", u""), u"00AB10") << "upper-case hexadecimal";
    ini.WriteString(u"Bin", u"w", u"0aFFz012");
    EXPECT_EQ(ini.ReadBinary(u"Bin", u"w"), "\x0A\xFF") << "reading stops at the first pair that is not hexadecimal";
    TMemoryStream stream;
    EXPECT_EQ(ini.ReadBinaryStream(u"Bin", u"v", stream), 3);
    EXPECT_EQ(stream.Bytes(), std::string("\x00\xAB\x10", 3));
    EXPECT_EQ(ini.ReadBinary(u"Bin", u"missing"), "");
}

TEST(IniFile, SectionsExistOnlyWithKeys)
{
    TempFolder folder;
    TMemIniFile ini(folder.Write("d.ini", "[Empty]\r\n[Full]\r\na=1\r\nb=2\r\n[Macros\\Macro0]\r\nFileName=x.js\r\n"));
    EXPECT_FALSE(ini.SectionExists(u"Empty"));
    EXPECT_TRUE(ini.SectionExists(u"full"));
    EXPECT_FALSE(ini.SectionExists(u"Other"));
    TStringList names;
    ini.ReadSections(names);
    EXPECT_EQ(names.CommaText(), u"Empty,Full,Macros\\Macro0");
    ini.ReadSection(u"Full", names);
    EXPECT_EQ(names.CommaText(), u"a,b");
    ini.ReadSectionValues(u"Full", names);
    EXPECT_EQ(names.CommaText(), u"a=1,b=2");
    ini.DeleteKey(u"Full", u"A");
    ini.ReadSection(u"Full", names);
    EXPECT_EQ(names.CommaText(), u"b");
    ini.EraseSection(u"macros\\macro0");
    ini.ReadSections(names);
    EXPECT_EQ(names.CommaText(), u"Empty,Full");
    ini.Clear();
    ini.ReadSections(names);
    EXPECT_EQ(names.Count(), 0);
}

// Lookups go through an index of names: after every kind of change (new keys, deleted keys, sections
// erased one at a time and by a rule, duplicate sections and keys read from the file) they answer as
// a walk of the file in order would, the first section and the first key of a name winning.
TEST(IniFile, LookupsFollowEveryChangeAsAWalkOfTheFileWould)
{
    // A walk of the file in order, as the lookups are defined.
    struct Model {
        std::vector<std::pair<String, std::vector<std::pair<String, String>>>> Sections;
        const std::vector<std::pair<String, String>>* Find(const String& name) const
        {
            for (const auto& s : Sections)
                if (SameText(s.first, name))
                    return &s.second;
            return nullptr;
        }
        String Read(const String& section, const String& key) const
        {
            if (const auto* keys = Find(section))
                for (const auto& k : *keys)
                    if (SameText(k.first, key))
                        return k.second;
            return u"-";
        }
    };
    TempFolder folder;
    TMemIniFile ini(folder.Write("i.ini", "[S0]\r\nk0=a\r\nK0=b\r\n[s1]\r\nk1=c\r\n[S0]\r\nk0=d\r\nk2=e\r\n"));
    Model model;
    model.Sections = {{u"S0", {{u"k0", u"a"}, {u"K0", u"b"}}}, {u"s1", {{u"k1", u"c"}}}, {u"S0", {{u"k0", u"d"}, {u"k2", u"e"}}}};
    const std::vector<String> sections = {u"S0", u"s0", u"S1", u"s2", u"S3"};
    // Enough keys that sections outgrow the few lines that are walked and get their index.
    std::vector<String> keys = {u"k0", u"K1", u"k2", u"k3"};
    for (int i = 4; i < 24; ++i)
        keys.push_back(u"k" + IntToStr(i));
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Copies taken now and then share the image until a change: neither side may see the other's.
    TMemIniFile copy{String()};
    Model copyModel;
    for (int step = 0; step < 2000; ++step) {
        if (step % 97 == 0) {
            copy.Assign(ini);
            copyModel = model;
        }
        if (step % 89 == 0)
            copy.WriteString(u"S0", u"k0", u"copy's own");
        if (step % 89 == 0) {
            auto* s0 = [&]() -> std::vector<std::pair<String, String>>* {
                for (auto& s : copyModel.Sections)
                    if (SameText(s.first, u"S0"))
                        return &s.second;
                copyModel.Sections.push_back({u"S0", {}});
                return &copyModel.Sections.back().second;
            }();
            bool replaced = false;
            for (auto& k : *s0)
                if (!replaced && SameText(k.first, u"k0")) {
                    k.second = u"copy's own";
                    replaced = true;
                }
            if (!replaced)
                s0->push_back({u"k0", u"copy's own"});
        }
        const String& section = sections[next(static_cast<uint32_t>(sections.size()))];
        const String& key = keys[next(static_cast<uint32_t>(keys.size()))];
        switch (next(10)) {
        case 0: {
            ini.EraseSection(section);
            for (auto it = model.Sections.begin(); it != model.Sections.end(); ++it)
                if (SameText(it->first, section)) {
                    model.Sections.erase(it);
                    break;
                }
            break;
        }
        case 1: {
            ini.DeleteKey(section, key);
            for (auto& s : model.Sections)
                if (SameText(s.first, section)) {
                    for (auto it = s.second.begin(); it != s.second.end(); ++it)
                        if (SameText(it->first, key)) {
                            s.second.erase(it);
                            break;
                        }
                    break;
                }
            break;
        }
        case 2: {
            const char16_t first = section[1];
            ini.EraseSections([first](const String& name) { return name[1] == first; });
            std::erase_if(model.Sections, [first](const auto& s) { return s.first[1] == first; });
            break;
        }
        default: {
            const String value = String(1, static_cast<char16_t>(u'a' + next(26)));
            ini.WriteString(section, key, value);
            auto* found = [&]() -> std::vector<std::pair<String, String>>* {
                for (auto& s : model.Sections)
                    if (SameText(s.first, section))
                        return &s.second;
                model.Sections.push_back({section, {}});
                return &model.Sections.back().second;
            }();
            bool replaced = false;
            for (auto& k : *found)
                if (!replaced && SameText(k.first, key)) {
                    k = {key, value};
                    replaced = true;
                }
            if (!replaced)
                found->push_back({key, value});
        }
        }
        for (const String& s : sections)
            for (const String& k : keys) {
                ASSERT_EQ(ini.ReadString(s, k, u"-"), model.Read(s, k))
                    << "step " << step << " [" << StringToUtf8(s) << "] " << StringToUtf8(k);
                ASSERT_EQ(copy.ReadString(s, k, u"-"), copyModel.Read(s, k))
                    << "copy, step " << step << " [" << StringToUtf8(s) << "] " << StringToUtf8(k);
            }
    }
}

// A file's bytes read straight into sections give what reading them as a list of lines gave, and are
// written back as the lines were.
TEST(IniFile, BytesReadAsTheirLinesAreRead)
{
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"CR LF, LF and CR line ends", "[A]\r\nk=1\n[B]\rk=2\r\n\r\nj=3"},
        {"UTF-8 mark, blanks, comments, lines before a section",
         "\xEF\xBB\xBF lost=0\r\n ;c\r\n [ Name ] \r\n  key  =  v a  \r\nnoequals\r\n;k=v\r\n"},
        {"value keeping its TABs, empty value, '=' in the value", "[S]\r\nt=\t\tx \r\ne=\r\nq=a=b\r\n"},
        {"empty and blank names, a name that stands twice", "[]\r\nk=1\r\n[ ]\r\n[s]\r\nk=2\r\n[S]\r\nk=3\r\n"},
        {"Japanese text", "[\xE6\x97\xA5\xE6\x9C\xAC]\r\n\xE8\xAA\x9E=\xE5\x80\xA4\r\n"},
        {"UTF-16 little-endian", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0", 18)},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0v", 16)},
        {"no line end at the end, a lone bracket", "[x\r\n[\r\n]\r\n[T]\r\nk=v"},
    };
    for (const auto& c : cases) {
        TMemIniFile bytes{String()}, lines{String()};
        bytes.SetBytes(c.Bytes);
        TStringList list;
        list.SetTextBytes(c.Bytes);
        lines.SetStrings(list);
        TStringList fromBytes, fromLines;
        bytes.GetStrings(fromBytes);
        lines.GetStrings(fromLines);
        EXPECT_EQ(fromBytes.Text(), fromLines.Text()) << c.Name;
        EXPECT_EQ(bytes.Utf8Text(), StringToUtf8(fromLines.Text())) << c.Name;
        EXPECT_FALSE(fromBytes.Text().empty()) << c.Name;
    }
}

// Sections judged while they are read: the image never holds more than the sections kept and the one
// being read, and the kept ones read as they would have whole.
TEST(IniFile, SectionsNotKeptAreDroppedWhileReading)
{
    std::string text = "[kept]\r\nk=1\r\n";
    for (int i = 0; i < 200; ++i)
        text += "[junk" + std::to_string(i) + "]\r\nk=0\r\n";
    text += "[KEPT]\r\nk=2\r\n[other]\r\nk=3\r\n[Kept]\r\nk=4\r\n";
    TMemIniFile ini{String()};
    int judged = 0, most = 0;
    std::vector<String> seen;
    ini.SetBytes(text, [&](const TMemIniFile& image, const String& name) {
        ++judged;
        TStringList held;
        image.ReadSections(held);
        most = std::max(most, held.Count());
        seen.push_back(name);
        return image.ReadInteger(name, u"k", 0) != 0 && name != u"Kept";
    });
    EXPECT_EQ(judged, 204) << "every section judged once";
    EXPECT_LE(most, 4) << "at most the kept sections and the one being read";
    EXPECT_EQ(seen.front(), u"kept");
    EXPECT_EQ(seen.back(), u"Kept");
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Text(), u"kept\r\nKEPT\r\nother\r\n");
    EXPECT_EQ(ini.ReadInteger(u"KEPT", u"k", 0), 1) << "the first of a name is found";
    ini.EraseSection(u"kept");
    EXPECT_EQ(ini.ReadInteger(u"kept", u"k", 0), 2) << "then the next of the name";
    EXPECT_EQ(ini.Utf8Text(), "[KEPT]\r\nk=2\r\n\r\n[other]\r\nk=3\r\n\r\n");
}

// A read that keeps little of a file moves what it keeps to a smaller text: a kept section that the
// judge looked into (a large one gets an index of its keys then) keeps its name, keys and values.
TEST(IniFile, WhatIsKeptOfAFileOfJunkReadsAsItStood)
{
    std::string text = "[Large]\r\n";
    for (int i = 0; i < 40; ++i)
        text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 500; ++i)
        text += "[junk " + std::to_string(i) + "]\r\n; a comment of some length\r\nk=0\r\n";
    text += "[Small]\r\nk=1\r\n";
    TMemIniFile ini{String()};
    ini.SetBytes(text, [](const TMemIniFile& image, const String& name) {
        return image.ValueExists(name, u"Key39") || image.ReadInteger(name, u"k", 0) != 0;
    });
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Text(), u"Large\r\nSmall\r\n");
    EXPECT_EQ(ini.ReadString(u"large", u"key39", String()), u"value 39");
    EXPECT_EQ(ini.ReadString(u"Small", u"k", String()), u"1");
    std::string written = "[Large]\r\n";
    for (int i = 0; i < 40; ++i)
        written += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    EXPECT_EQ(ini.Utf8Text(), written + "\r\n[Small]\r\nk=1\r\n\r\n");
}

// A file of many small sections (a settings file grown with junk) is read with two blocks of the heap
// for each section, itself and its lines, and none for its place in the index or a key map of its
// own: a block per section more, or a list and an index grown step by step, cost most of such a read
// under Wine, where each fresh block of memory is dear.
TEST(IniFile, ManySmallSectionsTakeNoBlockOfTheIndexEach)
{
    constexpr long sections = 20000;
    std::string text = "\xEF\xBB\xBF";
    for (long i = 0; i < sections; ++i)
        text += "[J" + std::to_string(i) + "]\r\nK=v\r\n";
    TMemIniFile ini{String()};
    long blocks = 0;
    {
        const THeapCounter counter;
        ini.SetBytes(text);
        blocks = counter.Blocks();
    }
    EXPECT_LE(blocks, 2 * sections + 16);
    EXPECT_EQ(ini.ReadString(u"j19999", u"k", String()), u"v") << "every section is found";
    EXPECT_EQ(ini.ReadString(u"J0", u"K", String()), u"v");
    // Erased names free their places in the index; the names placed after them must still be found.
    for (long i = 0; i < 3000; i += 3)
        ini.EraseSection(u"J" + IntToStr(static_cast<int>(i)));
    long found = 0, wrong = 0;
    for (long i = 0; i < sections; ++i) {
        const bool erased = i < 3000 && i % 3 == 0;
        const bool there = ini.SectionExists(u"j" + IntToStr(static_cast<int>(i)));
        found += there ? 1 : 0;
        wrong += there == erased ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(found, sections - 1000);
}

// Files read and written back: the bytes written are the lines kept, in their order, whatever form
// the file was read in; the values read are the pieces of those lines.
TEST(IniFile, FilesReadAreWrittenBackLineForLine)
{
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Written; // after the byte-order mark
        std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*>> Reads; // section, key, value
    } cases[] = {
        {"UTF-8 mark and CR LF", kBom + "[A]\r\nk=1\r\nj=two\r\n", "[A]\r\nk=1\r\nj=two\r\n\r\n",
         {{u"a", u"J", u"two"}, {u"A", u"k", u"1"}}},
        {"no mark, LF only, blanks round names and values", "[ A ]\n k = 1 \nlong key name = a longer value \n",
         "[A]\r\nk=1\r\nlong key name=a longer value\r\n\r\n", {{u"A", u"long key name", u"a longer value"}}},
        {"a section and a key that stand twice", "[S]\r\nkey=first\r\nKEY=second\r\n[s]\r\nkey=third\r\n",
         "[S]\r\nkey=first\r\nKEY=second\r\n\r\n[s]\r\nkey=third\r\n\r\n", {{u"s", u"Key", u"first"}}},
        {"lines without '=', empty values and keys", "[S]\r\na bare line\r\ne=\r\n = v\r\n",
         "[S]\r\na bare line\r\ne=\r\n=v\r\n\r\n", {{u"S", u"e", u""}, {u"S", u"", u"v"}, {u"S", u"a bare line", u"-"}}},
        {"comments and blank lines go, a value keeps its '='",
         ";head\r\n\r\n[S]\r\n; note\r\n\r\n\r\nq=a=b\r\n;k=v\r\n", "[S]\r\nq=a=b\r\n\r\n",
         {{u"S", u"q", u"a=b"}, {u"S", u";k", u"-"}}},
        {"non-ASCII names and values", "[\xE6\x97\xA5\xE6\x9C\xAC]\r\n\xE5\x90\x8D\xE5\x89\x8D=\xE5\x80\xA4\xF0\x9F\x98\x80\r\n",
         "[\xE6\x97\xA5\xE6\x9C\xAC]\r\n\xE5\x90\x8D\xE5\x89\x8D=\xE5\x80\xA4\xF0\x9F\x98\x80\r\n\r\n",
         {{u"日本", u"名前", u"値😀"}}},
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0", 18), "[S]\r\nk=v\r\n\r\n",
         {{u"S", u"k", u"v"}}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const String file = folder.Write("f.ini", c.Bytes);
        {
            TMemIniFile ini(file);
            for (const auto& [section, key, value] : c.Reads)
                EXPECT_EQ(ini.ReadString(section, key, u"-"), value) << c.Name << ": " << StringToUtf8(key);
            EXPECT_TRUE(ini.UpdateFile()) << c.Name;
        }
        EXPECT_EQ(ReadFileBytes(file), kBom + c.Written) << c.Name;
        EXPECT_EQ(TMemIniFile(file).Utf8Text(), c.Written) << c.Name << ": a second round changes nothing";
    }
}

// Changes to an image read from a file, and to one that shares it: each side sees its own changes
// only, and the lines read stay as read on both.
TEST(IniFile, ChangesToAReadImageAndToItsSharer)
{
    TMemIniFile ini{String()};
    ini.SetBytes(kBom + "[A]\r\nk=1\r\nbare\r\nj=2\r\n[B]\r\nx=3\r\n[C]\r\ny=4\r\n");
    TMemIniFile sharer{String()};
    sharer.Assign(ini);
    ini.WriteString(u"a", u"K", u"10");            // a key read, replaced in place
    ini.WriteString(u"A", u"new", u"v=w");         // a key added to a section read
    ini.DeleteKey(u"A", u"j");                      // a key read, deleted
    ini.WriteString(u"D", u"d", u"");               // a section added
    ini.EraseSection(u"B");                         // a section read, erased
    ini.WriteString(u"C", u"long name=x", u"value"); // a name holding '=' is found as the text before it
    EXPECT_EQ(ini.Utf8Text(), "[A]\r\nK=10\r\nbare\r\nnew=v=w\r\n\r\n[C]\r\ny=4\r\nlong name=x=value\r\n\r\n"
                              "[D]\r\nd=\r\n\r\n");
    EXPECT_EQ(ini.ReadString(u"A", u"new", u"-"), u"v=w");
    EXPECT_EQ(ini.ReadString(u"C", u"long name", u"-"), u"x=value");
    EXPECT_EQ(ini.ReadString(u"D", u"d", u"-"), u"");
    EXPECT_EQ(ini.ReadString(u"B", u"x", u"-"), u"-");
    EXPECT_EQ(sharer.Utf8Text(), "[A]\r\nk=1\r\nbare\r\nj=2\r\n\r\n[B]\r\nx=3\r\n\r\n[C]\r\ny=4\r\n\r\n")
        << "the image shared before the changes";
    sharer.WriteString(u"C", u"y", u"40");
    EXPECT_EQ(sharer.ReadString(u"C", u"y", u"-"), u"40");
    EXPECT_EQ(ini.ReadString(u"C", u"y", u"-"), u"4");
    EXPECT_FALSE(sharer.IsPlain()) << "a line without '=' is not what a write gives";
    ini.SetBytes("[A]\r\nk=1\r\n");
    EXPECT_EQ(sharer.ReadString(u"A", u"j", u"-"), u"2") << "a new read of one leaves the other's text alone";
}

// A read of a large file takes a block of the heap for its text and each list, not several for each
// section and line; and the first change of an image another object shares copies those lists, not
// every name and line. A history file of 200,000 entries took 6 or 7 blocks an entry to read, and as
// many again at its first change, which cost most of the program's start under Wine.
TEST(IniFile, AReadAndTheFirstChangeTakeNoBlockForEachSection)
{
    constexpr int sections = 20000;
    std::string text = kBom;
    for (int i = 0; i < sections; ++i)
        text += "[C:\\Users\\me\\docs\\file " + std::to_string(i) + ".txt]\r\nPos=" + std::to_string(1000000 + i) +
                "\r\nMark0=" + std::to_string(10000 + i) + "\r\n\r\n";
    TMemIniFile ini{String()};
    long readBlocks = 0, changeBlocks = 0;
    TMemIniFile sharer{String()};
    {
        const THeapCounter counter;
        // Judged as the history's reader judges its entries, by the values they hold.
        ini.SetBytes(text, [](const TMemIniFile& image, const String& name) {
            return image.ValueExists(name, u"Mark0") || image.ReadInteger(name, u"Pos", 0) != 0;
        });
        readBlocks = counter.Blocks();
    }
    sharer.Assign(ini);
    {
        const THeapCounter counter;
        sharer.WriteString(u"C:\\Users\\me\\docs\\file 7.txt", u"Pos", u"1");
        changeBlocks = counter.Blocks();
    }
    EXPECT_LE(readBlocks, 32);
    EXPECT_LE(changeBlocks, 16);
    EXPECT_EQ(sharer.ReadInteger(u"c:\\users\\me\\docs\\FILE 7.txt", u"Pos", 0), 1);
    EXPECT_EQ(ini.ReadInteger(u"c:\\users\\me\\docs\\FILE 7.txt", u"Pos", 0), 1000007);
    EXPECT_EQ(ini.ReadString(u"C:\\Users\\me\\docs\\file 19999.txt", u"Mark0", String()), u"29999");
    EXPECT_EQ(ini.Utf8Text(), text.substr(kBom.size())) << "written as read";
}

TEST(IniFile, FailedWriteLeavesTheOldFileAndSaysSo)
{
    TempFolder folder;
    const std::string old = kBom + "[S]\r\nk=old\r\n\r\n";
    const String file = folder.Write("ro.ini", old);
    std::filesystem::permissions(folder.Path() / "ro.ini", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    TMemIniFile ini(file);
    ini.WriteString(u"S", u"k", u"new");
    EXPECT_FALSE(ini.UpdateFile()) << "a read-only file";
    EXPECT_EQ(ReadFileBytes(file), old);
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"new") << "the values stay in memory";

    TMemIniFile lost(folder / "missing-folder/x.ini");
    lost.WriteString(u"S", u"k", u"v");
    EXPECT_FALSE(lost.UpdateFile()) << "a folder that does not exist";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing-folder"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no stray file is left";
}

TEST(IniFile, RenameWithReloadReadsTheOtherFile)
{
    TempFolder folder;
    TMemIniFile ini(folder.Write("one.ini", "[S]\r\nk=1\r\n"));
    ini.Rename(folder.Write("two.ini", "[S]\r\nk=2\r\n"), true);
    EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 2);
    ini.Rename(folder / "three.ini", false);
    EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 2) << "without reload the contents stay";
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFileBytes(folder / "three.ini"), kBom + "[S]\r\nk=2\r\n\r\n");
}

} // namespace
