// Character types and case mapping: known Windows answers in both builds, and under Windows every unit
// compared with the system's own functions.
#include "base/TextServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace CharType1;
namespace C2 = CharType2;
namespace C3 = CharType3;

// One unit with its expected answers: the three character types, then its upper and lower case. A
// unit without a counterpart has itself there, so each row can be checked in the same way.
struct KnownUnit {
    const char* name;
    char16_t c;
    uint16_t type1, type2, type3;
    char16_t upper, lower;
};

// What GetStringTypeW, CharUpperBuffW and CharLowerBuffW answer on Windows for these units.
const KnownUnit kKnown[] = {
    {"NUL", 0x0000, Cntrl | Defined, C2::NotApplicable, 0, 0x0000, 0x0000},
    {"tab", 0x0009, Space | Cntrl | Blank | Defined, C2::SegmentSeparator, C3::Symbol, 0x0009, 0x0009},
    {"line feed", 0x000A, Space | Cntrl | Defined, C2::BlockSeparator, C3::Symbol, 0x000A, 0x000A},
    {"space", 0x0020, Space | Blank | Defined, C2::WhiteSpace, C3::Symbol | C3::HalfWidth, 0x0020, 0x0020},
    {"exclamation", 0x0021, Punct | Defined, C2::OtherNeutral, C3::Symbol | C3::HalfWidth, 0x0021, 0x0021},
    {"digit zero", 0x0030, Digit | XDigit | Defined, C2::EuropeNumber, C3::HalfWidth, 0x0030, 0x0030},
    {"capital A", 0x0041, Upper | XDigit | Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::HalfWidth, 0x0041, 0x0061},
    {"small a", 0x0061, Lower | XDigit | Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::HalfWidth, 0x0041, 0x0061},
    {"delete", 0x007F, Cntrl | Defined, C2::NotApplicable, 0, 0x007F, 0x007F},
    {"no-break space", 0x00A0, Space | Blank | Defined, C2::CommonSeparator, C3::Symbol, 0x00A0, 0x00A0},
    {"superscript two", 0x00B2, Digit | Punct | Defined, C2::EuropeNumber, 0, 0x00B2, 0x00B2},
    {"sharp s has no single upper case", 0x00DF, Lower | Alpha | Defined, C2::LeftToRight, C3::Alpha, 0x00DF, 0x00DF},
    {"e acute", 0x00E9, Lower | Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::NonSpacing | C3::Diacritic, 0x00C9, 0x00E9},
    {"y diaeresis leaves Latin-1", 0x00FF, Lower | Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::NonSpacing | C3::Diacritic, 0x0178, 0x00FF},
    {"dotless i keeps its case", 0x0131, Lower | Alpha | Defined, C2::LeftToRight, C3::Alpha, 0x0131, 0x0131},
    {"capital DZ lower-cases only", 0x01F1, Upper | Alpha | Defined, C2::LeftToRight, C3::Alpha, 0x01F1, 0x01F3},
    {"final sigma keeps its case", 0x03C2, Lower | Alpha | Defined, C2::LeftToRight, C3::Alpha, 0x03C2, 0x03C2},
    {"Cyrillic De", 0x0414, Upper | Alpha | Defined, C2::LeftToRight, C3::Alpha, 0x0414, 0x0434},
    {"Hebrew alef", 0x05D0, Alpha | Defined, C2::RightToLeft, C3::Alpha, 0x05D0, 0x05D0},
    {"Arabic tatweel", 0x0640, Alpha | Defined, C2::RightToLeft, C3::Alpha | C3::Kashida | C3::Lexical, 0x0640, 0x0640},
    {"Arabic-Indic zero", 0x0660, Digit | Defined, C2::ArabicNumber, 0, 0x0660, 0x0660},
    {"combining acute", 0x0301, Defined, C2::OtherNeutral, C3::NonSpacing | C3::Diacritic, 0x0301, 0x0301},
    {"line separator", 0x2028, Space | Defined, C2::WhiteSpace, 0, 0x2028, 0x2028},
    {"euro sign", 0x20AC, Defined, C2::EuropeTerminator, C3::Symbol, 0x20AC, 0x20AC},
    {"ideographic space", 0x3000, Space | Blank | Defined, C2::WhiteSpace, C3::FullWidth, 0x3000, 0x3000},
    {"hiragana a", 0x3042, Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::Hiragana, 0x3042, 0x3042},
    {"katakana a", 0x30A2, Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::Katakana | C3::FullWidth, 0x30A2, 0x30A2},
    {"ideograph one", 0x4E00, Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::Ideograph, 0x4E00, 0x4E00},
    {"high surrogate", 0xD800, Defined, C2::LeftToRight, C3::HighSurrogate, 0xD800, 0xD800},
    {"low surrogate", 0xDC00, Defined, C2::LeftToRight, C3::LowSurrogate, 0xDC00, 0xDC00},
    {"private use", 0xE000, Defined, C2::LeftToRight, 0, 0xE000, 0xE000},
    {"byte-order mark", 0xFEFF, Cntrl | Blank | Defined, C2::NotApplicable, 0, 0xFEFF, 0xFEFF},
    {"full-width capital A", 0xFF21, Upper | XDigit | Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::FullWidth, 0xFF21, 0xFF41},
    {"half-width katakana a", 0xFF71, Alpha | Defined, C2::LeftToRight, C3::Alpha | C3::Katakana | C3::HalfWidth, 0xFF71, 0xFF71},
    {"noncharacter", 0xFFFF, 0, C2::NotApplicable, 0, 0xFFFF, 0xFFFF},
};

TEST(TextServicesTest, KnownUnitsGetWindowsAnswers)
{
    // The expected values are constants, so this check needs no system call and holds in builds
    // for other systems too. The name in each message tells which row failed.
    for (const auto& k : kKnown) {
        EXPECT_EQ(GetCharType1(k.c), k.type1) << k.name;
        EXPECT_EQ(GetCharType2(k.c), k.type2) << k.name;
        EXPECT_EQ(GetCharType3(k.c), k.type3) << k.name;
        EXPECT_EQ(CharToUpper(k.c), k.upper) << k.name;
        EXPECT_EQ(CharToLower(k.c), k.lower) << k.name;
    }
}

TEST(TextServicesTest, BuffersMapSurrogatePairsAsOneCharacter)
{
    // Deseret small long I (U+10428) and its capital (U+10400).
    String s = u"a\xD801\xDC28z";
    // Only the low half changes, from DC28 to DC00, as both letters share the high half D801.
    // Mapping the two units one by one could not find this, since a half alone has no case.
    CharUpperBuff(s.data(), s.size());
    EXPECT_EQ(s, u"A\xD801\xDC00Z");
    CharLowerBuff(s.data(), s.size());
    EXPECT_EQ(s, u"a\xD801\xDC28z");

    // Lone halves stay as they are; a pair cut by the length is two lone halves.
    String lone = u"\xD801\xD801\xDC28\xDC28";
    // The first D801 is followed by another high half and stays. The second pairs with the DC28
    // after it, which becomes DC00. The last DC28 has no high half left before it and stays.
    CharUpperBuff(lone.data(), lone.size());
    EXPECT_EQ(lone, String(u"\xD801\xD801\xDC00\xDC28"));
    String cut = u"\xD801\xDC28";
    // With a length of 1 the low half lies outside the buffer: it must be neither changed nor used
    // to complete the pair.
    CharUpperBuff(cut.data(), 1);
    EXPECT_EQ(cut, String(u"\xD801\xDC28"));
}

TEST(TextServicesTest, LongBuffersMapAsTheirUnitsDo)
{
    // ASCII runs of every length up to past two blocks, each ended by another unit, then every unit
    // outside the surrogates: wherever a run starts or stops, the buffer maps as its units alone do.
    const char16_t others[] = {0x00E9, 0x0080, 0x00FF, 0x0414, 0x3042, 0xFF41, 0x01F1, 0xFFFF};
    String text;
    // The run lengths go from 0 to 39, and each run is followed by one of the eight units above in
    // turn.
    for (int run = 0; run < 40; ++run) {
        // The characters cycle through 0x20 to 0x7F, and the start shifts by seven with each run:
        // run 1 starts at 0x27, run 2 at 0x2E. So letters and other characters fall on changing
        // positions within a run.
        for (int k = 0; k < run; ++k)
            text += static_cast<char16_t>(0x20 + (run * 7 + k) % 0x60);
        text += others[run % std::size(others)];
    }
    // Surrogates are left out because the buffer functions join neighbouring halves: DBFF followed
    // by DC00 would be mapped as a pair, while the comparison below maps each unit alone.
    for (unsigned u = 0; u < 0x10000; ++u)
        if (u < 0xD800 || u > 0xDFFF)
            text += static_cast<char16_t>(u);
    // The buffer functions work in place, so each direction gets its own copy, and the untouched
    // text stays as the source for the comparison.
    String upper = text, lower = text;
    CharUpperBuff(upper.data(), upper.size());
    CharLowerBuff(lower.data(), lower.size());
    // All differences are counted but only the first ten are printed, so a broken table does not
    // flood the output; the final check still gives the full number.
    int mismatches = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (upper[i] != CharToUpper(text[i]) || lower[i] != CharToLower(text[i]))
            if (++mismatches <= 10)
                ADD_FAILURE() << "unit U+" << std::hex << static_cast<unsigned>(text[i]) << " at " << std::dec << i;
    EXPECT_EQ(mismatches, 0);

    // A surrogate pair across the end of an ASCII stretch is still one character.
    String pair = String(15, u'a') + u"\xD801\xDC28" + String(20, u'z');
    CharUpperBuff(pair.data(), pair.size());
    EXPECT_EQ(pair, String(15, u'A') + u"\xD801\xDC00" + String(20, u'Z'));

#ifdef _WIN32
    // The same text goes through the system's function in one call, which checks the result for
    // the whole buffer and not just for single units.
    std::wstring system(text.begin(), text.end());
    ::CharUpperBuffW(system.data(), static_cast<DWORD>(system.size()));
    // With both end iterators given, std::equal compares the lengths as well as the units.
    EXPECT_TRUE(std::equal(upper.begin(), upper.end(), system.begin(), system.end()));
#endif
}

TEST(TextServicesTest, CaseOfWholeStrings)
{
    // Case mapping here never changes the length: the sharp s has no single capital and stays,
    // rather than becoming two letters. The y with diaeresis does have one, outside Latin-1.
    EXPECT_EQ(UpperCase(U("Straße ÿ déjà ａｂｃ")), U("STRAßE Ÿ DÉJÀ ＡＢＣ"));
    // The sigma at the end of the word becomes the ordinary small sigma, not the final form: each
    // character is mapped without regard to its place in the word.
    EXPECT_EQ(LowerCase(U("ÀÉÎ ΣΑΣ ДОМ")), U("àéî σασ дом"));
    EXPECT_EQ(UpperCase(u""), u"");
}

#ifdef _WIN32
// Goes through all 65,536 units, lone surrogates and unassigned ones included, so the types and
// both case mappings are checked in full against the running system.
TEST(TextServicesTest, EveryUnitAgreesWithTheSystem)
{
    int mismatches = 0;
    for (unsigned u = 0; u < 0x10000; ++u) {
        const wchar_t w = static_cast<wchar_t>(u);
        WORD t1 = 0, t2 = 0, t3 = 0;
        // These calls use ASSERT because after a failed call the zeros set above would be compared
        // as if they were the system's answers.
        ASSERT_TRUE(::GetStringTypeW(CT_CTYPE1, &w, 1, &t1));
        ASSERT_TRUE(::GetStringTypeW(CT_CTYPE2, &w, 1, &t2));
        ASSERT_TRUE(::GetStringTypeW(CT_CTYPE3, &w, 1, &t3));
        // The system maps in place, so each direction starts from its own copy of the unit.
        wchar_t up = w, low = w;
        ::CharUpperBuffW(&up, 1);
        ::CharLowerBuffW(&low, 1);
        const char16_t c = static_cast<char16_t>(u);
        // A unit counts as one mismatch however many of its five answers differ.
        if (GetCharType1(c) != t1 || GetCharType2(c) != t2 || GetCharType3(c) != t3 ||
            CharToUpper(c) != static_cast<char16_t>(up) || CharToLower(c) != static_cast<char16_t>(low)) {
            if (++mismatches <= 10)
                ADD_FAILURE() << "unit U+" << std::hex << u;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(TextServicesTest, EverySupplementaryCharacterAgreesWithTheSystem)
{
    int mismatches = 0;
    // Covers U+10000 to U+10FFFF, the characters that take two units in UTF-16.
    for (char32_t cp = 0x10000; cp < 0x110000; ++cp) {
        // For U+10428 the offset 0x428 shifted right by ten is 1, giving D801, and its low ten
        // bits are 0x28, giving DC28. The low half needs no subtraction, since 0x10000 has none of
        // those bits set.
        const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                  static_cast<char16_t>(0xDC00 + (cp & 0x3FF))};
        wchar_t up[2] = {static_cast<wchar_t>(pair[0]), static_cast<wchar_t>(pair[1])};
        wchar_t low[2] = {up[0], up[1]};
        ::CharUpperBuffW(up, 2);
        ::CharLowerBuffW(low, 2);
        char16_t myUp[2] = {pair[0], pair[1]}, myLow[2] = {pair[0], pair[1]};
        // Both halves are passed in one call with length 2; passed one by one they would be lone
        // halves and stay as they are.
        CharUpperBuff(myUp, 2);
        CharLowerBuff(myLow, 2);
        // Both halves are compared, so a mapping that changes the high half wrongly is caught as
        // well.
        if (myUp[0] != static_cast<char16_t>(up[0]) || myUp[1] != static_cast<char16_t>(up[1]) ||
            myLow[0] != static_cast<char16_t>(low[0]) || myLow[1] != static_cast<char16_t>(low[1])) {
            if (++mismatches <= 10)
                ADD_FAILURE() << "code point U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

} // namespace
