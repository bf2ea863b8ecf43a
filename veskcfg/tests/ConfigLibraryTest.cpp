// The configuration library as the editor sees it: loaded by file name, exports bound by name,
// records and lists read through the returned pointers.
#include "veskcfg/ConfigRecords.h"

#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"
#include "base/String.h"

#include "test/BuildPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the library once for the whole suite rather than for each test. The tables are constants,
// so tests can share the three bound function pointers without affecting one another, and the
// records they return may be read until TearDownTestSuite deletes Library.
class ConfigLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Library = new DynamicLibrary(ProgramFolder(), ConfigLibraryFileName);
        Mode = Library->ProcAs<TGetModeRec>(GetModeRecName);
        Words = Library->ProcAs<TGetWordRec>(GetWordRecName);
        Theme = Library->ProcAs<TGetThemeRec>(GetThemeRecName);
    }
    static void TearDownTestSuite()
    {
        delete Library;
        Library = nullptr;
    }
    static DynamicLibrary* Library;
    static TGetModeRec Mode;
    static TGetWordRec Words;
    static TGetThemeRec Theme;
};
DynamicLibrary* ConfigLibraryTest::Library = nullptr;
TGetModeRec ConfigLibraryTest::Mode = nullptr;
TGetWordRec ConfigLibraryTest::Words = nullptr;
TGetThemeRec ConfigLibraryTest::Theme = nullptr;

// A keyword copied out of the library's memory. Word is a std::string so that the defaulted ==
// compares the text and not the pointer, and Flags is an int because a uint8_t would print as a
// character in failure messages.
struct Entry {
    std::string Word;
    int32_t Kind;
    int Flags;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Walks a list to its terminator, the entry whose Word is null, which is not copied. No length is
// passed, so a list must end that way; one that starts with the terminator, as plain text's does,
// gives an empty vector.
std::vector<Entry> ListOf(const TWordRec* rec)
{
    std::vector<Entry> out;
    for (; rec->Word; ++rec)
        out.push_back({rec->Word, rec->Kind, rec->Flags});
    return out;
}

std::string Utf8(const char16_t* s) { return StringToUtf8(s); }

// Folds ASCII letters only and ignores the locale. It serves the duplicate check below, where
// words without MatchCase count as equal whatever their case: "Echo" and "ECHO" both give "ECHO".
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Layout as the loader sees it: consecutive records 104 and 824 bytes apart, list entries 16.
TEST_F(ConfigLibraryTest, RecordsHaveTheirPublishedSizes)
{
    // Signed distance in bytes between two records. The mode and theme exports return addresses
    // inside one contiguous array, so the distance from index n to n + 1 is the record size the
    // library was built with, padding included.
    auto bytes = [](const void* a, const void* b) {
        return reinterpret_cast<const char*>(b) - reinterpret_cast<const char*>(a);
    };
    EXPECT_EQ(bytes(Mode(1), Mode(2)), 104);
    EXPECT_EQ(bytes(Mode(31), Mode(32)), 104);
    EXPECT_EQ(bytes(Theme(1), Theme(2)), 824);
    EXPECT_EQ(bytes(Theme(22), Theme(23)), 824);
    const TWordRec* cpp = Words(4);
    EXPECT_EQ(bytes(&cpp[0], &cpp[1]), 16);
    // The reserved bytes are zero, so a reader that copies whole records copies no garbage.
    for (int32_t i = 1; i <= ConfigModeCount; ++i) {
        const TModeRec* m = Mode(i);
        for (uint8_t b : m->Reserved1) EXPECT_EQ(b, 0) << i;
        for (uint8_t b : m->Reserved2) EXPECT_EQ(b, 0) << i;
        for (const TWordRec* w = Words(i); w->Word; ++w)
            EXPECT_TRUE(w->Reserved[0] == 0 && w->Reserved[1] == 0 && w->Reserved[2] == 0) << w->Word;
    }
}

TEST_F(ConfigLibraryTest, OutOfRangeIndexesGiveTheFallbackRecords)
{
    // Both ends are probed: 0 and -1 below, 33 one past the last mode, and the int32_t extremes,
    // where taking 1 from INT_MIN before the range check would overflow. Addresses are compared,
    // so the fallback must be the very record that index 25 returns, not an equal copy.
    for (int32_t index : {0, -1, 33, INT_MIN, INT_MAX}) {
        EXPECT_EQ(Mode(index), Mode(25)) << index;
        EXPECT_EQ(Words(index), Words(25)) << index;
    }
    for (int32_t index : {0, -1, 24, INT_MIN, INT_MAX})
        EXPECT_EQ(Theme(index), Theme(19)) << index;
    // Inside the range every index has its own record.
    std::set<const void*> modes, themes;
    for (int32_t i = 1; i <= ConfigModeCount; ++i)
        modes.insert(Mode(i));
    for (int32_t i = 1; i <= ConfigThemeCount; ++i)
        themes.insert(Theme(i));
    EXPECT_EQ(modes.size(), 32u);
    EXPECT_EQ(themes.size(), 23u);
    EXPECT_EQ(Words(25)->Word, nullptr) << "plain text has no keywords";
}

// Every mode record field by field: tags, comments, quotes, escape, script, special syntax.
TEST_F(ConfigLibraryTest, ModeRecordsAreExact)
{
    // One expected record as UTF-8 text. Cells follow the eleven text pointers, skipping the quote
    // bytes that lie between LineComment2 and EscapeCharacter in TModeRec; those are packed into
    // Quotes.
    struct Row {
        const char* Cells[11]; // TagBegin..LineComment2, EscapeCharacter, ScriptBegin, ScriptEnd
        const char* Quotes;    // single, double, continue
        int Special;
    };
    // Row order is the mode index less one, so a mode's place here is part of the check: C++ is
    // the fourth row and Mode(4). A row left out would leave null pointers at the end instead of a
    // compile error, since the array size is fixed.
    const Row rows[ConfigModeCount] = {
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "", ""}, "110", 0},                         // Arduino
        {{"", "", "", "", "REM", "", "", "::", "", "", ""}, "000", 0},                            // Bat
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "", ""}, "110", 0},                         // C#
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "", ""}, "110", 0},                         // C++
        {{"", "", "/*", "*/", "//", "", "", "", "\"", "<cfscript>", "</cfscript>"}, "111", 2},    // ColdFusion
        {{"", "", "/*", "*/", "", "", "", "", "\\", "", ""}, "110", 0},                           // CSS
        {{"", "", "{", "}", "//", "(*", "*)", "", "", "", ""}, "100", 0},                         // Delphi
        {{"", "", "/*", "*/", ";", "", "", "//", "\\", "", ""}, "010", 0},                        // HSP
        {{"<", ">", "<!--", "-->", "", "", "", "", "", "", ""}, "111", 1},                        // HTML
        {{"", "", "", "", ";", "", "", "#", "", "", ""}, "000", 0},                               // INI
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "", ""}, "110", 0},                         // Java
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "", ""}, "110", 0},                         // JavaScript
        {{"", "", "", "", "", "", "", "", "\\", "", ""}, "010", 0},                               // JSON
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "<%", "%>"}, "110", 2},                     // JSP
        {{"<", ">", "```", "```", "", "<!--", "-->", "", "", "", ""}, "000", 0},                  // Markdown
        {{"", "", "", "", "#", "", "", "", "\\", "", ""}, "110", 0},                              // Perl
        {{"", "", "", "", "#", "", "", "", "\\", "", ""}, "110", 0},                              // PerlScript
        {{"", "", "/*", "*/", "//", "", "", "#", "\\", "<?", "?>"}, "111", 2},                    // PHP
        {{"", "", "<#", "#>", "#", "", "", "", "`", "", ""}, "111", 0},                           // PowerShell
        {{"", "", "\"\"\"", "\"\"\"", "#", "", "", "", "\\", "", ""}, "110", 0},                  // Python
        {{"", "", "=begin", "=end", "#", "", "", "", "\\", "<%", "%>"}, "110", 2},                // RHTML
        {{"", "", "=begin", "=end", "#", "", "", "", "\\", "", ""}, "110", 0},                    // Ruby
        {{"", "", "/*", "*/", "--", "", "", "", "\\", "", ""}, "100", 0},                         // SQL
        {{"{", "}", "\\begin{comment}", "\\end{comment}", "%", "", "", "", "", "", ""}, "000", 0}, // TeX
        {{"", "", "", "", "", "", "", "", "", "", ""}, "000", 0},                                 // Text
        {{"", "", "/*", "*/", "//", "", "", "", "\\", "", ""}, "110", 0},                         // TypeScript
        {{"", "", "", "", "//", "", "", "", "", "", ""}, "010", 0},                               // UWSC
        {{"", "", "", "", "'", "", "", "", "", "", ""}, "010", 0},                                // VBScript
        {{"", "", "", "", "'", "", "", "", "", "", ""}, "010", 0},                                // VisualBasic
        {{"<", ">", "<comment>", "</comment>", "", "", "", "", "", "", ""}, "110", 1},            // Windows Script
        {{"", "", "", "", ";", "", "", "", "\\", "", ""}, "110", 0},                              // x86 Assembler
        {{"<", ">", "<!--", "-->", "", "", "", "", "", "", ""}, "111", 1},                        // XML
    };
    for (int32_t i = 1; i <= ConfigModeCount; ++i) {
        const TModeRec& m = *Mode(i);
        const Row& row = rows[i - 1];
        const char16_t* fields[11] = {m.TagBegin,     m.TagEnd,      m.CommentBegin1, m.CommentEnd1,
                                      m.LineComment1, m.CommentBegin2, m.CommentEnd2, m.LineComment2,
                                      m.EscapeCharacter, m.ScriptBegin, m.ScriptEnd};
        for (int f = 0; f < 11; ++f) {
            // ASSERT ends the test here on a null, because Utf8 on the next line reads through the
            // pointer.
            ASSERT_NE(fields[f], nullptr) << "mode " << i << " field " << f << ": an empty text is a NUL, never null";
            EXPECT_EQ(Utf8(fields[f]), row.Cells[f]) << "mode " << i << " field " << f;
        }
        // Spells the three bytes as digits: C# holds 1, 1 and 0, which gives "110". A byte other
        // than 0 or 1 yields another character and so fails the comparison too.
        const std::string quotes{char('0' + m.QuoteSingle), char('0' + m.QuoteDouble), char('0' + m.QuoteContinue)};
        EXPECT_EQ(quotes, row.Quotes) << "mode " << i;
        EXPECT_EQ(m.SpecialSyntax, row.Special) << "mode " << i;
        // Embedded-in-HTML modes are exactly those with script delimiters.
        EXPECT_EQ(m.SpecialSyntax == 2, m.ScriptBegin[0] != 0 && m.ScriptEnd[0] != 0) << "mode " << i;
    }
}

TEST_F(ConfigLibraryTest, ListsTheEditorFixesAreExact)
{
    // Each row is word, Kind and Flags, where Flags is a sum of the bits in TWordRec: 3 is
    // WholeWord + RightSide, 9 is WholeWord + InsideTag, and 13 adds MatchCase to that. Vector
    // equality also pins the order and the length, so a reordered list fails.
    const std::vector<Entry> bat = {
        {"CALL", 0, 1}, {"DO", 0, 1},   {"ENDLOCAL", 0, 1}, {"ERRORLEVEL", 0, 1}, {"EXIST", 0, 1},
        {"FOR", 0, 1},  {"GOTO", 0, 1}, {"IF", 0, 1},       {"IN", 0, 1},         {"NOT", 0, 1},
        {"OFF", 0, 1},  {"ON", 0, 1},   {"PAUSE", 0, 1},    {"SETLOCAL", 0, 1},   {"SHIFT", 0, 1},
        {"ECHO", 3, 3}, {"%", 4, 0},    {"@", 4, 0}};
    EXPECT_EQ(ListOf(Words(2)), bat);
    EXPECT_EQ(ListOf(Words(10)), (std::vector<Entry>{{"[", 0, 2}}));
    EXPECT_EQ(ListOf(Words(13)), (std::vector<Entry>{{"false", 3, 5}, {"null", 3, 5}, {"true", 3, 5}}));
    const std::vector<Entry> xml = {
        {"!ATTLIST", 1, 9}, {"!DOCTYPE", 1, 9}, {"!ELEMENT", 1, 9}, {"!ENTITY", 1, 9}, {"!NOTATION", 1, 9},
        {"&", 2, 4},        {"CDATA", 3, 13},   {"ENTITIES", 3, 13}, {"ENTITY", 3, 13}, {"ID", 3, 13},
        {"IDREF", 3, 13},   {"IDREFS", 3, 13},  {"NMTOKEN", 3, 13},  {"NMTOKENS", 3, 13}, {"#FIXED", 3, 13},
        {"#IMPLIED", 3, 13}, {"#REQUIRED", 3, 13}};
    EXPECT_EQ(ListOf(Words(32)), xml);
    // C#, C++, JSP and VisualBasic each hold one "#" that highlights the rest of the line.
    for (int32_t index : {3, 4, 14, 29}) {
        int hashes = 0;
        for (const Entry& e : ListOf(Words(index)))
            if (e.Word == "#") {
                ++hashes;
                EXPECT_EQ(e.Kind, 3);
                EXPECT_EQ(e.Flags, 2);
            }
        EXPECT_EQ(hashes, 1) << index;
    }
    EXPECT_EQ(ListOf(Words(21)), ListOf(Words(22))) << "RHTML and Ruby share one list";
}

TEST_F(ConfigLibraryTest, MarkdownHoldsItsSeventeenExpressions)
{
    const std::vector<Entry> md = ListOf(Words(15));
    // The size is asserted first, since the lines below index up to md[16] and kinds has 17
    // places; a list of another length would be read out of bounds.
    ASSERT_EQ(md.size(), 17u);
    const int kinds[17] = {6, 6, 7, 0, 0, 3, 3, 5, 4, 4, 2, 2, 2, 2, 2, 2, 2};
    for (size_t i = 0; i < md.size(); ++i) {
        EXPECT_EQ(md[i].Kind, kinds[i]) << i;
        // 20 is MatchCase 4 + RegEx 16; 22 adds RightSide 2, carried by entries 7 and 8, the
        // heading and quote expressions checked below.
        EXPECT_EQ(md[i].Flags, (i == 7 || i == 8) ? 22 : 20) << i;
    }
    // The expressions are compared as text and not run here: named groups, \g calls and \K are
    // beyond std::regex. Raw strings keep each backslash as the list stores it.
    EXPECT_EQ(md[0].Word, R"((?=(?:(?:(?<a>\*\*)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\k<a>\g<b>+?\k<a>))");
    EXPECT_EQ(md[5].Word, R"((?=(?:(?:(?<a>`)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\k<a>\g<b>+?\k<a>))");
    EXPECT_EQ(md[6].Word, R"(^ {0,3}((\*\s*){3,}|(_\s*){3,}|(-\s*){3,})$)");
    // Up to three spaces, one to six # signs, then a space or the line's end: "  ## Title"
    // matches, while seven # signs or four leading spaces do not.
    EXPECT_EQ(md[7].Word, R"(^ {0,3}#{1,6}( |$))");
    EXPECT_EQ(md[8].Word, R"(^ {0,3}>)");
    EXPECT_EQ(md[9].Word, R"(((^[^\S\n]*[\*\-+] )|(^[^\S\n]*[0-9]{1,9}[\.\)] ))(\[[ x]\] )?)");
    EXPECT_EQ(md[15].Word, R"(\[[^\]\n]*\K\]:?)");
    EXPECT_EQ(md[16].Word, R"(!?\[(?=[^\[\n]*?\])|!?\[(?=[^\[\]\n]*\[[^\[\n]*\][^\[\n]*\]))");
}

// Generated lists: printable ASCII words, Kinds 0..7, only the Flags values the editor's lists use,
// and no word twice within a Kind (letter case counts only for MatchCase words).
TEST_F(ConfigLibraryTest, EveryListIsCleanAndFreeOfDuplicates)
{
    const std::set<int> flagValues = {0, 1, 2, 3, 4, 5, 9, 13, 20, 22};
    size_t total = 0;
    for (int32_t i = 1; i <= ConfigModeCount; ++i) {
        std::set<std::string> seen;
        for (const Entry& e : ListOf(Words(i))) {
            ++total;
            ASSERT_FALSE(e.Word.empty()) << i;
            for (unsigned char c : e.Word)
                ASSERT_TRUE(c >= 0x20 && c < 0x7F) << i << " " << e.Word;
            EXPECT_TRUE(e.Kind >= 0 && e.Kind <= 7) << i << " " << e.Word;
            EXPECT_TRUE(flagValues.count(e.Flags)) << i << " " << e.Word << " " << e.Flags;
            // The key is Kind, a colon, then the word, folded to capitals unless MatchCase is set.
            // ECHO with Kind 3 and Flags 3 gives "3:ECHO", so "echo" in that Kind would collide;
            // null with Flags 5 keeps its case as "3:null". The same word under two Kinds is
            // allowed.
            const std::string key = std::to_string(e.Kind) + ":" + ((e.Flags & 4) ? e.Word : Upper(e.Word));
            EXPECT_TRUE(seen.insert(key).second) << "mode " << i << " repeats " << e.Word;
        }
    }
    // Adds up all 32 lists, with the shared Ruby words counted twice, once for mode 21 and once
    // for 22. It has to move whenever the length of a list does.
    EXPECT_EQ(total, 18919u) << "the sum of the built figures of ListsHaveTheirKindAndFlagsSpreads";
    // Keywords are what their languages call keywords.
    auto has = [](const std::vector<Entry>& list, const char* word, int32_t kind) {
        for (const Entry& e : list)
            if (e.Word == word && e.Kind == kind)
                return true;
        return false;
    };
    EXPECT_TRUE(has(ListOf(Words(4)), "while", 0));
    EXPECT_TRUE(has(ListOf(Words(11)), "synchronized", 0));
    EXPECT_TRUE(has(ListOf(Words(18)), "str_replace", 3));
    EXPECT_TRUE(has(ListOf(Words(9)), "div", 1));
    EXPECT_TRUE(has(ListOf(Words(9)), "href", 2));
    EXPECT_TRUE(has(ListOf(Words(6)), "background-color", 0));
    EXPECT_TRUE(has(ListOf(Words(11)), "ConcurrentHashMap", 3));
    EXPECT_TRUE(has(ListOf(Words(14)), "HttpServletRequest", 5));
    EXPECT_TRUE(has(ListOf(Words(14)), "ArrayList", 4));
    EXPECT_TRUE(has(ListOf(Words(19)), "-notmatch", 0));
    EXPECT_TRUE(has(ListOf(Words(19)), "function", 0));
    EXPECT_TRUE(has(ListOf(Words(19)), "Get-ChildItem", 1));
    EXPECT_FALSE(has(ListOf(Words(19)), "Add-DhcpServerv4Scope", 1)) << "a server role's module, not PowerShell's own";
    EXPECT_TRUE(has(ListOf(Words(29)), "InStr", 4));
    EXPECT_TRUE(has(ListOf(Words(9)), "bgcolor", 2));
    EXPECT_TRUE(has(ListOf(Words(24)), "\\mathbf", 0));
}

// "0: 33, 1: 7" -> {0: 33, 1: 7}; "-" is an empty spread.
std::map<int, int> Spread(const std::string& text)
{
    std::map<int, int> out;
    if (text == "-")
        return out;
    size_t at = 0;
    // For "0: 33, 1: 7" the first pass finds the colon at 1 and the comma at 5 and stores 33 under
    // 0, std::stoi skipping the leading blank; the next starts at 6 and stores 7 under 1. With no
    // comma left, end is the text's size and at passes it, which ends the loop.
    while (at < text.size()) {
        const size_t colon = text.find(':', at);
        size_t end = text.find(',', colon);
        if (end == std::string::npos)
            end = text.size();
        out[std::stoi(text.substr(at, colon - at))] = std::stoi(text.substr(colon + 1, end - colon - 1));
        at = end + 1;
    }
    return out;
}

// Inverse of Spread. The map is ordered by key, so equal spreads give equal text, and a failed
// comparison shows the counts in the same notation as the table.
std::string SpreadText(const std::map<int, int>& spread)
{
    std::string out;
    for (const auto& [key, count] : spread)
        out += (out.empty() ? "" : ", ") + std::to_string(key) + ": " + std::to_string(count);
    return out.empty() ? "-" : out;
}

const char* const ModeNames[ConfigModeCount] = {
    "Arduino", "Bat", "C#", "C++", "ColdFusion", "CSS", "Delphi", "HSP", "HTML", "INI", "Java",
    "JavaScript", "JSON", "JSP", "Markdown", "Perl", "PerlScript", "PHP", "PowerShell", "Python", "RHTML",
    "Ruby", "SQL", "TeX", "Text", "TypeScript", "UWSC", "VBScript", "VisualBasic", "Windows Script",
    "x86 Assembler", "XML"};

// The top README's text with every run of spaces and line ends made one space.
std::string ReadmeText()
{
    // Reading word by word lets figures that wrap over a line end still match a pattern with
    // single spaces. A file that cannot be opened gives an empty text, which the caller asserts
    // against.
    std::ifstream in(SourceFolder() / "README.md", std::ios::binary);
    std::string text, word;
    while (in >> word)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// "3,838" for 3838, as the README writes figures.
std::string Grouped(int value)
{
    // Commas go in from the right so that positions further left stay valid: 3838 has four digits,
    // so at starts at 1 and gives "3,838". For 180 at starts at 0 and the loop does not run, so no
    // comma leads the number.
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// The README's "<mode> N of M" for a list ("N of M"), empty when it names none.
std::string ReadmeFigures(const std::string& readme, const std::string& mode)
{
    // Puts a backslash before each regex metacharacter, $& being the matched character, so C++
    // becomes C\+\+ and is searched for literally.
    const std::string escaped = std::regex_replace(mode, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    std::smatch match;
    // The name must follow a space, an opening bracket, a comma or the text's start, so HTML is
    // not found inside RHTML; the space after it keeps Java apart from JavaScript. "Java 3,838 of
    // 4,052" returns "3,838 of 4,052". Only the first match in the text counts.
    if (!std::regex_search(readme, match, std::regex("(?:^|[ (,])" + escaped + " ([0-9]+(?:,[0-9]{3})* of [0-9]+(?:,[0-9]{3})*)")))
        return {};
    return match[1];
}

// Every list's words per Kind and per Flags value. The intended spreads are the left pair; where the
// words come from outside data that has a different number of them, the built pair says what the
// list holds and the note says why. Either way the test pins the exact counts, so a lost source, a
// dropped category or a Kind or Flags value mixed up fails here.
TEST_F(ConfigLibraryTest, ListsHaveTheirKindAndFlagsSpreads)
{
    // Expected counts for one mode, in Spread's notation. BuiltKinds decides which pair applies,
    // so a row that sets it must set BuiltFlags and Why too: a null BuiltFlags would be turned
    // into a std::string.
    struct Row {
        const char* Kinds;
        const char* Flags;
        const char* BuiltKinds = nullptr; // null: the list holds exactly the intended spreads
        const char* BuiltFlags = nullptr;
        const char* Why = nullptr;
    };
    // Kinds and Flags describe the same words, so both sides of a pair add up to the same length:
    // built C# is 129 + 1 words by Kind and 1 + 129 by Flags. The rows stand in mode order.
    const Row rows[ConfigModeCount] = {
        /* 1 Arduino */ {"0: 33, 1: 7, 2: 105, 5: 165", "5: 310", "0: 99, 1: 24, 2: 77, 5: 333", "5: 533",
                         "highlight.js's Arduino words: C++'s with the Arduino core's"},
        /* 2 Bat */ {"0: 15, 3: 1, 4: 2", "0: 2, 1: 15, 3: 1"},
        /* 3 C# */ {"0: 102, 3: 1", "2: 1, 5: 102", "0: 129, 3: 1", "2: 1, 5: 129",
                    "highlight.js's C# keywords, built-ins and literals"},
        /* 4 C++ */ {"0: 132, 3: 1", "2: 1, 5: 132", "0: 117, 3: 1", "2: 1, 5: 117", "highlight.js's C++ keywords and types"},
        /* 5 ColdFusion */ {"0: 482, 1: 147", "1: 629", "0: 57, 1: 142", "1: 199",
                            "no package ships the CFML functions: script keywords and the reference's tags only"},
        /* 6 CSS */ {"0: 180", "1: 180", "0: 181", "1: 181", "Ace's CSS properties"},
        /* 7 Delphi */ {"0: 99", "1: 99", "0: 127", "1: 127", "highlight.js's Delphi keywords"},
        /* 8 HSP */ {"0: 1076, 2: 140, 3: 34, 5: 1", "1: 1250, 20: 1", "0: 344", "1: 344",
                     "highlight.js's HSP words, all of one group; no package has HSP's full command and macro lists"},
        /* 9 HTML */ {"1: 164, 2: 280", "9: 444", "1: 140, 2: 266", "9: 406",
                     "Ace's HTML5 elements and attributes with Vim's older ones"},
        /* 10 INI */ {"0: 1", "2: 1"},
        /* 11 Java */ {"0: 53, 3: 3999", "5: 4052", "0: 51, 3: 3787", "5: 3838",
                       "the public classes of the Java SE 8 platform (the JDK's ct.sym), one per simple name"},
        /* 12 JavaScript */ {"0: 64, 3: 18, 4: 85", "5: 167", "0: 40, 3: 6, 4: 74", "5: 120",
                             "highlight.js's keywords, literals and built-ins"},
        /* 13 JSON */ {"3: 3", "5: 3"},
        /* 14 JSP */ {"0: 52, 3: 1, 4: 493, 5: 219", "2: 1, 5: 764", "0: 51, 3: 1, 4: 281, 5: 123", "2: 1, 5: 455",
                      "java.lang, java.util and java.io of Java SE 8; the Servlet 4.0 and JSP 2.3 classes"},
        /* 15 Markdown */ {"0: 2, 2: 7, 3: 2, 4: 2, 5: 1, 6: 2, 7: 1", "20: 15, 22: 2"},
        /* 16 Perl */ {"0: 57, 3: 189", "5: 246", "0: 30, 3: 190", "5: 220", "Ace's Perl keywords and functions"},
        /* 17 PerlScript */ {"0: 56, 3: 187, 4: 51", "5: 294", "0: 30, 3: 190, 4: 13", "5: 233",
                             "Perl's list with Ace's ASP objects and collections"},
        /* 18 PHP */ {"0: 48, 3: 5715", "1: 5763", "0: 67, 3: 5843", "1: 5910", "Ace: PHP's keywords and functions"},
        /* 19 PowerShell */ {"0: 92, 1: 383, 3: 133, 4: 37, 5: 10", "0: 70, 1: 585", "0: 97, 1: 372, 3: 3",
                             "0: 57, 1: 415",
                             "highlight.js's and Ace's keywords, highlight.js's aliases and Ace's cmdlets of "
                             "PowerShell's own modules, Vim's operators and constants; no package lists the "
                             "automatic variables"},
        /* 20 Python */ {"0: 28", "5: 28", "0: 34", "5: 34", "highlight.js's Python keywords"},
        /* 21 RHTML */ {"0: 42, 3: 15, 4: 72, 5: 104", "5: 233", "0: 43, 3: 23, 4: 18, 5: 204", "5: 288", "Ruby's list"},
        /* 22 Ruby */ {"0: 42, 3: 15, 4: 72, 5: 104", "5: 233", "0: 43, 3: 23, 4: 18, 5: 204", "5: 288",
                       "Ace's Ruby keywords, constants, variables and Kernel functions"},
        /* 23 SQL */ {"0: 961", "1: 961", "0: 1071", "1: 1071", "standard SQL, MySQL's and SQL Server's words"},
        /* 24 TeX */ {"0: 693, 3: 28, 4: 4", "4: 23, 5: 674, 13: 28", "0: 540", "5: 540",
                      "highlight.js's LaTeX and MathJax's TeX math control words; no package lists LaTeX's text "
                      "commands, its environments or its special characters as words"},
        /* 25 Text */ {"-", "-"},
        /* 26 TypeScript */ {"0: 36, 3: 9, 4: 35", "5: 80", "0: 52, 3: 6, 4: 84", "5: 142",
                             "highlight.js's keywords, literals and built-ins"},
        /* 27 UWSC */ {"0: 238, 3: 108, 4: 169", "1: 515", "0: 55, 3: 111, 4: 141", "1: 307",
                       "no package has UWSC: the reference's statements, functions, constants and variables"},
        /* 28 VBScript */ {"0: 143, 3: 2, 4: 661, 5: 169, 6: 14", "1: 989", "0: 67, 3: 6, 4: 148, 5: 86, 6: 14", "1: 321",
                           "Ace's ASP and highlight.js's VBScript words"},
        /* 29 VisualBasic */ {"0: 151, 3: 1, 4: 156", "1: 307, 2: 1", "0: 132, 3: 1, 4: 201", "1: 333, 2: 1",
                              "highlight.js: VB.NET's keywords; Vim's and highlight.js's library functions and types"},
        /* 30 Windows Script */ {"1: 13, 2: 17, 3: 2", "4: 1, 9: 30, 13: 1"},
        /* 31 x86 Assembler */ {"0: 8, 3: 242, 4: 26, 5: 85", "1: 353, 5: 8", "3: 1796, 4: 305, 5: 118", "1: 2219",
                                "highlight.js's x86 instructions, registers and directives"},
        /* 32 XML */ {"1: 5, 2: 1, 3: 11", "4: 1, 9: 5, 13: 11"},
    };
    const std::string readme = ReadmeText();
    ASSERT_FALSE(readme.empty());
    int intended = 0;
    for (int32_t i = 1; i <= ConfigModeCount; ++i) {
        const Row& row = rows[i - 1];
        std::map<int, int> kinds, flags;
        for (const Entry& e : ListOf(Words(i))) {
            ++kinds[e.Kind];
            ++flags[e.Flags];
        }
        int intendedHere = 0;
        for (const auto& [kind, count] : Spread(row.Kinds))
            intendedHere += count;
        intended += intendedHere;
        // The README names every list shorter than intended, with both figures, and no other.
        const int built = static_cast<int>(ListOf(Words(i)).size());
        const std::string named = ReadmeFigures(readme, ModeNames[i - 1]);
        // Java has 3838 words where 4052 are intended, so the README must say "3,838 of 4,052".
        // Arduino's 533 exceed its 310, so the expected text is empty and a README figure for it
        // fails.
        EXPECT_EQ(named, built < intendedHere ? Grouped(built) + " of " + Grouped(intendedHere) : "")
            << "README.md on the " << ModeNames[i - 1] << " list";
        const bool asIntended = row.BuiltKinds == nullptr;
        EXPECT_EQ(SpreadText(kinds), SpreadText(Spread(asIntended ? row.Kinds : row.BuiltKinds))) << "mode " << i << " Kinds";
        EXPECT_EQ(SpreadText(flags), SpreadText(Spread(asIntended ? row.Flags : row.BuiltFlags))) << "mode " << i << " Flags";
        if (!asIntended) {
            // A built figure is there only while it differs, and says why.
            EXPECT_TRUE(row.Why && *row.Why) << "mode " << i;
            EXPECT_FALSE(SpreadText(Spread(row.Kinds)) == SpreadText(kinds) && SpreadText(Spread(row.Flags)) == SpreadText(flags))
                << "mode " << i << " now holds the intended spreads: drop its built figures";
        }
    }
    // The intended figures are constants as well; this total catches a slip made while editing
    // them, which a row with built figures would otherwise hide.
    EXPECT_EQ(intended, 19612);
}

// Colours in the order of the editor's colour block, by element name, for the checks below.
const TThemeColorRec& Item(const TThemeRec& t, const char* name)
{
    // Built once and kept. An element name that is not listed makes at throw, which fails the test
    // rather than reading some other colour.
    static const std::map<std::string, size_t> offsets = {
        {"General", offsetof(TThemeRec, General)},   {"Selection", offsetof(TThemeRec, Selection)},
        {"Comment", offsetof(TThemeRec, Comment)},   {"Keyword1", offsetof(TThemeRec, Keyword1)},
        {"String", offsetof(TThemeRec, String)},     {"Keyword2", offsetof(TThemeRec, Keyword2)}};
    return *reinterpret_cast<const TThemeColorRec*>(reinterpret_cast<const char*>(&t) + offsets.at(name));
}

const TThemeColorRec* Items(const TThemeRec& t) { return &t.General; }
// The 68 colour items in block order (the two single colours sit between the third and fourth).
std::vector<const TThemeColorRec*> AllItems(const TThemeRec& t)
{
    std::vector<const TThemeColorRec*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(Items(t) + i);
    // From CurrentLine to Invalid the record holds nothing but colour items: (824 - 44) / 12 = 65,
    // which with the first three makes 68. The pointers lead into t itself, so
    // ThemesFollowTheCommonRules can look them up by field address.
    for (const TThemeColorRec* p = &t.CurrentLine; p <= &t.Invalid; ++p)
        out.push_back(p);
    return out;
}

TEST_F(ConfigLibraryTest, ThemesFollowTheCommonRules)
{
    for (int32_t i = 1; i <= ConfigThemeCount; ++i) {
        const TThemeRec& t = *Theme(i);
        EXPECT_EQ(AllItems(t).size(), 68u);
        EXPECT_EQ(t.CaretColor, 0x1FFFFFFF) << i;
        EXPECT_EQ(t.ImeCaretColor, 0x1FFFFFFF) << i;
        // Steps through the five scroll bar items, which lie in a row. 0xFF000005 is system-colour
        // index 5; it does not fit a positive int32_t, hence the cast to compare it with the
        // signed field.
        for (const TThemeColorRec* p = &t.ScrollBarModified; p <= &t.ScrollBarCaret; ++p)
            EXPECT_EQ(p->BackColor, static_cast<int32_t>(0xFF000005)) << i;
        // Maps a field's address to its expected style bits; an element absent from the map must
        // have style 0. The keyword entries are added below for the themes that show them bold.
        std::map<const TThemeColorRec*, int> styles = {
            {&t.Hyperlink, 4}, {&t.ColorString, 4}, {&t.Bracket, 1}, {&t.Spell, 8}, {&t.AutoMarker, 4}};
        const bool bold1 = i == 10 || i == 13; // Mac Classic, Pastels on Dark
        const bool bold2 = i == 6 || i == 8 || i == 10; // Espresso Libre, iPlastic, Mac Classic
        if (bold1)
            styles[&t.Keyword1] = 1;
        if (bold2)
            styles[&t.Keyword2] = 1;
        for (const TThemeColorRec* p : AllItems(t)) {
            const auto found = styles.find(p);
            EXPECT_EQ(p->Style, found == styles.end() ? 0 : found->second)
                << "theme " << i << " element at " << (reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(&t));
            EXPECT_TRUE(p->Reserved[0] == 0 && p->Reserved[1] == 0 && p->Reserved[2] == 0);
        }
    }
}

TEST_F(ConfigLibraryTest, FixedThemeRowsStandAsGiven)
{
    constexpr int32_t N = 0x1FFFFFFF;
    struct Cell {
        int32_t Theme;
        const char* Element;
        uint32_t Fore, Back;
    };
    // Colours are 0x00BBGGRR, blue first: 0xFF0000 for theme 10's Keyword1 is pure blue, not red.
    // Theme 19's General uses system-colour indexes 8 and 5 rather than fixed colours.
    const Cell cells[] = {
        {10, "General", 0x000000, 0xFFFFFF}, {10, "Selection", N, 0xFFA96C}, {10, "Comment", 0xFF6600, N},
        {10, "Keyword1", 0xFF0000, N},       {10, "String", 0x076A03, N},
        {11, "General", 0xF2F8F8, 0x232928}, {11, "Selection", N, 0x647478}, {11, "Comment", 0x5D7074, N},
        {11, "Keyword1", 0x7224F9, N},       {11, "String", 0x74DBE7, N},
        {19, "General", 0xFF000008, 0xFF000005}, {19, "Selection", N, 0xD77800}, {19, "Comment", 0x008000, N},
        {19, "Keyword1", 0xFF0000, N},       {19, "String", 0x1515A3, N},
        {20, "General", 0xDCDCDC, 0x1E1E1E}, {20, "Selection", N, 0xFF9933}, {20, "Comment", 0x4AA657, N},
        {20, "Keyword1", 0xD69C56, N},       {20, "String", 0x859DD6, N},
        {21, "General", 0x261414, 0xFAF9F9}, {21, "Selection", N, 0x69625F}, {21, "Comment", 0x96918C, N},
        {21, "Keyword1", N, N},              {21, "String", N, N},
    };
    for (const Cell& c : cells) {
        const TThemeColorRec& item = Item(*Theme(c.Theme), c.Element);
        EXPECT_EQ(item.ForeColor, static_cast<int32_t>(c.Fore)) << c.Theme << " " << c.Element;
        EXPECT_EQ(item.BackColor, static_cast<int32_t>(c.Back)) << c.Theme << " " << c.Element;
    }
}

// Relative luminance and contrast ratio of two 0x00BBGGRR colours.
double Luminance(int32_t c)
{
    auto f = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The low byte is red in this layout, so it takes red's weight. The top byte is ignored, so
    // the none value 0x1FFFFFFF would count as white and system-colour index 5 as almost black:
    // callers must pass plain colours.
    return 0.2126 * f(c & 0xFF) + 0.7152 * f(c >> 8 & 0xFF) + 0.0722 * f(c >> 16 & 0xFF);
}
double Contrast(int32_t a, int32_t b)
{
    const double x = Luminance(a), y = Luminance(b);
    // Putting the lighter colour on top makes the argument order irrelevant, and the 0.05 keeps
    // black from dividing by zero. Black on white gives 1.05 / 0.05 = 21, two equal colours give
    // 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Text on every theme reads 4.5:1 on its background and comments 3:1, except where the colours are
// the editor's own fixed ones (Mac Classic, Monokai, Windows Classic, Windows Dark, Zen).
TEST_F(ConfigLibraryTest, ChosenColoursAreReadable)
{
    const std::set<int32_t> fixedRows = {10, 11, 19, 20, 21};
    for (int32_t i = 1; i <= ConfigThemeCount; ++i) {
        if (fixedRows.count(i))
            continue;
        const TThemeRec& t = *Theme(i);
        EXPECT_GE(Contrast(t.General.ForeColor, t.General.BackColor), 4.5) << "theme " << i;
        if (t.Comment.ForeColor != 0x1FFFFFFF) {
            EXPECT_GE(Contrast(t.Comment.ForeColor, t.General.BackColor), 3.0) << "theme " << i;
        }
        for (const TThemeColorRec* p : AllItems(t)) {
            // A zero top byte marks a plain colour. Backgrounds may also be system-colour index 5,
            // as ThemesFollowTheCommonRules demands of the scroll bar items; text colours may not.
            EXPECT_TRUE(p->ForeColor == 0x1FFFFFFF || (p->ForeColor & 0xFF000000) == 0) << i;
            EXPECT_TRUE(p->BackColor == 0x1FFFFFFF || (p->BackColor & 0xFF000000) == 0 ||
                        p->BackColor == static_cast<int32_t>(0xFF000005)) << i;
        }
    }
    // Monokai Dark's comments are Markdown's code blocks too: they read as text does.
    EXPECT_GE(Contrast(Theme(12)->Comment.ForeColor, Theme(12)->General.BackColor), 4.5);
}

#ifdef _WIN32
// The DLL links against nothing: its import directory is empty.
TEST_F(ConfigLibraryTest, DllImportsNothing)
{
    std::ifstream file(StringToUtf8(Library->Path()), std::ios::binary);
    // Reads the whole file as bytes. The extra parentheses around the first iterator keep the line
    // from being parsed as a function declaration.
    const std::string pe((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(pe.size(), 0x200u);
    auto u32 = [&](size_t at) {
        // memcpy copes with offsets that are not multiples of four. The bytes are taken in the
        // machine's own order, which on Windows is little-endian like the file's.
        uint32_t v;
        std::memcpy(&v, pe.data() + at, 4);
        return v;
    };
    // The field at 0x3C of the DOS header gives the offset of the PE signature.
    const size_t header = u32(0x3C);
    ASSERT_EQ(pe.compare(header, 4, std::string("PE\0\0", 4)), 0);
    // Skips the 4-byte signature and the 20-byte file header.
    const size_t optional = header + 24;
    ASSERT_EQ(static_cast<unsigned char>(pe[optional]) | static_cast<unsigned char>(pe[optional + 1]) << 8, 0x20B)
        << "a 64-bit image";
    // In a 64-bit image the data directories start 112 bytes into the optional header, 8 bytes
    // each, so entry 1, the imports, is at 120. An address of 0 means there is no import directory
    // and the test is done.
    const uint32_t importRva = u32(optional + 112 + 8); // data directory 1
    if (importRva == 0)
        return;
    // Find the section holding the directory; its first descriptor must be the terminator.
    auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(pe[at]) | static_cast<unsigned char>(pe[at + 1]) << 8); };
    // The section table follows the optional header, whose size is the 16-bit field 20 bytes from
    // the signature.
    const size_t sections = optional + u16(header + 20);
    // Section headers are 40 bytes each; their count is the 16-bit field at header + 6.
    for (size_t k = 0; k < u16(header + 6); ++k) {
        const size_t s = sections + 40 * k;
        const uint32_t va = u32(s + 12), size = u32(s + 16), raw = u32(s + 20);
        if (importRva >= va && importRva < va + size) {
            // Turns the address in memory into a file offset. With va 0x1000, raw 0x400 and an
            // import address of 0x1040 the directory is 0x40 into the section, at 0x440 in the
            // file.
            const size_t at = raw + (importRva - va);
            // Offsets 12 and 16 are the DLL name and the address table of a descriptor; zeros
            // there mean the list ends before naming a library.
            EXPECT_EQ(u32(at + 12), 0u) << "the first import descriptor names a DLL";
            EXPECT_EQ(u32(at + 16), 0u);
            return;
        }
    }
    ADD_FAILURE() << "import directory outside every section";
}
#endif

} // namespace
