// Highlight words: option letters, plain and regular-expression matching, filing, sorting, streams.
#include "engine/language/WordDictionary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(WordFlags, LettersBothWays)
{
    EXPECT_EQ(WordFlagsToStr(0x5F, false), u"WACTRB");
    EXPECT_EQ(WordFlagsToStr(0xB5, true), u"WCRT");
    EXPECT_EQ(WordFlagsToStr(0x20, false), u""); // Enabled has no letter
    EXPECT_EQ(StrToWordFlags(u"RW", true), 0x31);
    EXPECT_EQ(StrToWordFlags(u"", true), 0x20);
    EXPECT_EQ(StrToWordFlags(u"wc", false), 0);
    EXPECT_EQ(StrToWordFlags(u"B-x-W", false), WordFlag::RightAll | WordFlag::WholeWord);
    EXPECT_EQ(StrToWordFlags(u"T", true), WordFlag::Titled | WordFlag::Enabled);
    EXPECT_EQ(StrToWordFlags(u"T", false), WordFlag::InsideTag);
    for (int f = 0; f < 256; ++f) {
        const auto modeBits = static_cast<TWordFlags>(f & ~(WordFlag::Enabled | WordFlag::Titled));
        EXPECT_EQ(StrToWordFlags(WordFlagsToStr(TWordFlags(f), false), false), modeBits);
    }
}

TEST(Word, UpperTextFollowsMatchCase)
{
    TWord plain(u"Straße", 1, 0);
    EXPECT_EQ(plain.UpperText(), u"STRAßE"); // CharUpperBuffW leaves ß alone
    EXPECT_EQ(plain.Length(), 6);
    TWord exact(u"Straße", 1, WordFlag::MatchCase);
    EXPECT_EQ(exact.UpperText(), u"Straße");
    exact.SetFlags(0);
    EXPECT_EQ(exact.UpperText(), u"STRAßE");
    exact.SetText(u"ab");
    EXPECT_EQ(exact.UpperText(), u"AB");
    EXPECT_EQ(exact.Length(), 2);
}

struct MatchCase {
    const char* name;
    const char* word;
    TWordFlags flags;
    const char* text; // what the caller hands in (already upper-cased where needed)
    int at;           // position of the word in text
    int expected;
};

TEST(Word, MatchAtTable)
{
    const MatchCase cases[] = {
        {"plain hit", "INT", 0, "INT X", 0, 3},
        {"mismatch in the last unit", "INT", 0, "INX", 0, 0},
        {"too little room", "INT", 0, "IN", 0, 0},
        {"whole word followed by underscore", "INT", WordFlag::WholeWord, "INT_X", 0, 0},
        {"whole word followed by parenthesis", "INT", WordFlag::WholeWord, "INT(X", 0, 3},
        {"Japanese is no word character", "INT", WordFlag::WholeWord, "INT日本", 0, 3},
        {"whole word preceded by a letter", "INT", WordFlag::WholeWord, "XINT", 1, 0},
        {"whole word preceded by a digit", "INT", WordFlag::WholeWord, "1INT", 1, 0},
        {"whole word preceded by a space", "INT", WordFlag::WholeWord, " INT", 1, 3},
        {"whole word at the range end", "INT", WordFlag::WholeWord, "INT", 0, 3},
        {"without whole word inside a word", "INT", 0, "XINTX", 1, 3},
        {"right side takes the rest", "REM", WordFlag::RightSide, "REM comment", 0, 11},
        {"right all takes the rest", "REM", WordFlag::RightAll, "xREM comment", 1, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWord word(U(c.word), 0, c.flags | WordFlag::MatchCase);
        const String text = U(c.text);
        EXPECT_EQ(word.MatchAt(text.c_str() + c.at, c.at > 0, int(text.size()) - c.at), c.expected);
    }
}

TEST(Word, WholeWordWithoutPredecessorIgnoresTheUnitBefore)
{
    // HasPrev false: the unit before p is not read, even when p is inside a word of the buffer.
    TWord word(u"INT", 0, WordFlag::WholeWord | WordFlag::MatchCase);
    const String text = u"XINT";
    EXPECT_EQ(word.MatchAt(text.c_str() + 1, false, 3), 3);
}

TEST(Word, RegExMatchesSkipNothingAndRightSideTakesOne)
{
    TWord word(u"a", 0, WordFlag::RegEx | WordFlag::MatchCase);
    ASSERT_NE(word.RegEx(), nullptr);
    const String text = u"aaa";
    const auto matches = word.FindMatches(text.c_str(), 0, 3, 3);
    ASSERT_EQ(MatchCount(matches), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MatchItem(matches, i).Position, i);
        EXPECT_EQ(MatchItem(matches, i).Length, 1);
    }
    EXPECT_EQ(MatchItem(matches, 3).Position, -1);
    EXPECT_EQ(MatchItem(matches, -1).Length, -1);

    TWord right(u"a", 0, WordFlag::RegEx | WordFlag::RightSide);
    const auto one = right.FindMatches(text.c_str(), 0, 3, 3);
    ASSERT_EQ(MatchCount(one), 1);
    EXPECT_EQ(one[0].Position, 0);
    EXPECT_EQ(one[0].Length, 3);
}

TEST(Word, RegExMatchesStayInTheWindow)
{
    TWord word(u"b+", 0, WordFlag::RegEx);
    const String text = u"xbb bbb b";
    // Window [1, 7): the match at 8 lies outside; upper-case pattern is not applied to regexes.
    const auto m = word.FindMatches(text.c_str(), 1, 7, 7);
    ASSERT_EQ(MatchCount(m), 2);
    EXPECT_EQ(m[0].Position, 1);
    EXPECT_EQ(m[0].Length, 2);
    EXPECT_EQ(m[1].Position, 4);
    EXPECT_EQ(m[1].Length, 3);
    auto e = GetEnumerator(m);
    int n = 0;
    while (e->MoveNext())
        EXPECT_EQ(e->Current().Position, m[n++].Position);
    EXPECT_EQ(n, 2);
}

TEST(Word, RegExMatchesDoNotStartOnAMarkOfThePreviousMatch)
{
    // "e" + U+0301 (combining acute), then "e": the match "e" ends before the mark, and the next
    // search starts after the mark, so a pattern that could match the mark alone does not.
    TWord word(u"e|\u0301", 0, WordFlag::RegEx | WordFlag::MatchCase);
    const String text = u"e\u0301e";
    const auto m = word.FindMatches(text.c_str(), 0, 3, 3);
    ASSERT_EQ(MatchCount(m), 2);
    EXPECT_EQ(m[0].Position, 0);
    EXPECT_EQ(m[1].Position, 2);
    // A mark outside the plane (U+1D167, a surrogate pair) is passed over as two units.
    TWord any(u".", 0, WordFlag::RegEx);
    const String pair = U("a\U0001D167b");
    const auto n = any.FindMatches(pair.c_str(), 0, 4, 4);
    ASSERT_EQ(MatchCount(n), 2);
    EXPECT_EQ(n[1].Position, 3);
}

TEST(Word, BadRegExNeverMatchesAndEngineSurvivesFlagChanges)
{
    TWord word(u"(a", 0, WordFlag::RegEx);
    const String text = u"(a";
    EXPECT_EQ(MatchCount(word.FindMatches(text.c_str(), 0, 2, 2)), 0);
    TWord later(u"a", 0, 0);
    EXPECT_EQ(later.RegEx(), nullptr);
    later.SetFlags(WordFlag::RegEx);
    ASSERT_NE(later.RegEx(), nullptr);
    TCustomOnigRegEx* engine = later.RegEx();
    later.SetFlags(0);
    EXPECT_EQ(later.RegEx(), engine); // clearing the flag keeps the engine
    later.SetFlags(WordFlag::RegEx);
    later.SetText(u""); // an empty text leaves the engine as it was
    EXPECT_EQ(later.RegEx()->GetPattern(), u"a");
}

TEST(WordDictionary, FilesByUpperCasedFirstUnit)
{
    TWordDictionary dict;
    EXPECT_EQ(dict.FindList(u'I'), nullptr); // no index yet
    dict.Add(std::make_unique<TWord>(u"If", 1, 0));
    dict.Add(std::make_unique<TWord>(u"if", 2, WordFlag::MatchCase));
    dict.Add(std::make_unique<TWord>(u"", 1, 0));
    dict.Add(std::make_unique<TWord>(u"i.+", 3, WordFlag::RegEx));
    dict.Add(std::make_unique<TWord>(u"ä", 3, 0));
    ASSERT_NE(dict.FindList(u'I'), nullptr);
    EXPECT_EQ(dict.FindList(u'I')->Count(), 2);
    EXPECT_EQ(dict.FindList(u'i'), nullptr);
    EXPECT_EQ(dict.FindList(u'Ä')->Count(), 1);
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_EQ(dict.RegexWords().Count(), 1);
    dict.Clear();
    EXPECT_EQ(dict.FindList(u'I'), nullptr);
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_EQ(dict.RegexWords().Count(), 0);
    dict.Add(std::make_unique<TWord>(u"x", 1, 0));
    EXPECT_EQ(dict.FindList(u'X'), dict.Items(0));
}

TEST(WordDictionary, ListsSortLongestFirstThenByGroup)
{
    TWordDictionary dict;
    for (auto [text, kind] : {std::pair{u"for", 2}, {u"foreach", 1}, {u"fo", 1}, {u"fox", 1}})
        dict.Add(std::make_unique<TWord>(text, kind, 0));
    dict.SortLists();
    const TWordList* list = dict.FindList(u'F');
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Items(0)->Text(), u"foreach");
    EXPECT_EQ(list->Items(1)->Text(), u"fox"); // same length as "for", lower group
    EXPECT_EQ(list->Items(2)->Text(), u"for");
    EXPECT_EQ(list->Items(3)->Text(), u"fo");
}

std::string Save(const TWordList& list, bool marker)
{
    std::ostringstream out;
    list.SaveToStream(out, marker);
    return out.str();
}

void Load(TWordList& list, const std::string& bytes, bool marker)
{
    std::istringstream in(bytes);
    list.LoadFromStream(in, marker);
}

TEST(WordListStream, RoundTripsBothLayouts)
{
    TWordList list;
    list.Add(std::make_unique<TWord>(U("関数"), 3, WordFlag::WholeWord | WordFlag::RegEx, U("題名")));
    list.Add(std::make_unique<TWord>(u"end", 300, WordFlag::MatchCase, u""));
    for (bool marker : {false, true}) {
        TWordList back;
        Load(back, Save(list, marker), marker);
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back.Items(0)->Text(), U("関数"));
        EXPECT_EQ(back.Items(0)->Kind(), 3);
        EXPECT_EQ(back.Items(0)->Flags(), WordFlag::WholeWord | WordFlag::RegEx);
        EXPECT_EQ(back.Items(0)->RegEx(), nullptr) << "loading compiles nothing";
        EXPECT_EQ(back.Items(0)->Title(), marker ? U("題名") : String());
        EXPECT_EQ(back.Items(1)->Kind(), marker ? 300 % 256 : 300);
        EXPECT_EQ(back.Items(1)->UpperText(), u"end");
    }
    // Exact bytes of the mode layout: count, length, text, kind, flags.
    TWordList one;
    one.Add(std::make_unique<TWord>(u"ab", 2, 0x05));
    EXPECT_EQ(Save(one, false), std::string("\1\0\0\0\2\0\0\0ab\2\0\0\0\5", 15));
    EXPECT_EQ(Save(one, true), std::string("\1\0\0\0\2\0ab\2\5\0\0", 12));
}

TEST(WordListStream, MarkerTextsAreCutAt65535Bytes)
{
    TWordList list;
    list.Add(std::make_unique<TWord>(String(70000, u'x'), 0, 0));
    String japanese;
    for (int i = 0; i < 30000; ++i)
        japanese += u'あ'; // 3 bytes each: 90,000 bytes
    list.Add(std::make_unique<TWord>(japanese, 0, 0));
    TWordList back;
    Load(back, Save(list, true), true);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0)->Length(), 65535);
    // Cut at a character boundary: 21,845 whole characters, no replacement character at the end.
    EXPECT_EQ(back.Items(1)->Text(), japanese.substr(0, 21845));
    // The mode layout has no limit.
    Load(back, Save(list, false), false);
    EXPECT_EQ(back.Items(0)->Length(), 70000);
}

TEST(WordListStream, TruncatedStreamsReadSafely)
{
    TWordList list;
    list.Add(std::make_unique<TWord>(u"first", 7, 0x21));
    list.Add(std::make_unique<TWord>(u"second", 8, 0x22));
    list.Add(std::make_unique<TWord>(u"third", 9, 0x23));
    const std::string bytes = Save(list, false);
    // Cut inside the second word's Kind: 4 + (4+5+4+1) + (4+6) + 2 bytes.
    TWordList back;
    Load(back, bytes.substr(0, 4 + 14 + 10 + 2), false);
    ASSERT_EQ(back.Count(), 3) << "the count still says how many";
    EXPECT_EQ(back.Items(0)->Text(), u"first");
    EXPECT_EQ(back.Items(0)->Kind(), 7);
    EXPECT_EQ(back.Items(1)->Text(), u"second");
    EXPECT_EQ(back.Items(1)->Kind(), 0);
    EXPECT_EQ(back.Items(1)->Flags(), 0);
    EXPECT_EQ(back.Items(2)->Text(), u"");
    // A length field running past the end gives an empty text and empty fields after it.
    Load(back, bytes.substr(0, 4 + 4 + 3), false);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Items(0)->Text(), u"");
    // Empty, negative and corrupt counts and lengths.
    Load(back, std::string(), false);
    EXPECT_EQ(back.Count(), 0);
    Load(back, std::string("\xFF\xFF\xFF\xFF", 4), false);
    EXPECT_EQ(back.Count(), 0);
    Load(back, std::string("\1\0\0\0\xFF\xFF\xFF\x7F" "abc", 11), false);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Text(), u"");
    Load(back, std::string("\xFF\xFF\xFF\x7F", 4), true);
    EXPECT_LE(back.Count(), 65537) << "a corrupt count makes no endless list";
    // A negative string length reads as empty and consumes nothing: Kind and Flags follow at once.
    Load(back, std::string("\1\0\0\0\xFE\xFF\xFF\xFF\5\0\0\0\3", 13), false);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Kind(), 5);
    EXPECT_EQ(back.Items(0)->Flags(), 3);
}

} // namespace
