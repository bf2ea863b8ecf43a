// Benchmark of the highlighter:
//  - ParseLine + MatchKeywords over every row of a 100,000-line C++-like file in a mode with 200
//     keywords: rows per second, against a reference pass that only copies each row's characters
//     into the class array.
//  - One 10 MB line, RegExMode 2, three regular-expression keywords: milliseconds for that row's
//     ParseLine + MatchKeywords (first run, and a second run served by the logical-line cache),
//     against a reference pass that upper-cases the line once.
//  - Lines of the Markdown mode's keywords' worst case: N "*" + "y" + N "*", and N "[" + "x" + N "]",
//     for N = 2,000, 4,000 and 20,000: milliseconds for ParseLine + MatchKeywords of one such line
//     under the keyword step limit, and, for the shorter runs, without a limit (as before the limit).
//   usage: HighlightBench [lines=100000] [megabytes=10] [unlimited run=4000]
#include "base/TextServices.h"
#include "engine/language/NotePadMode.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/RegExEngine.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/WorkArrays.h"
#include "engine/text/tests/FixedWidthMeasurer.h"
#include "veskcfg/ConfigRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Fractional seconds from a steady clock, which setting the system time does not move; callers
// multiply by 1000 for milliseconds.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Sets the block comment, line comment, quotes and escape character that the rows of CppLikeText
// and the long line's quoted text use, so both benchmarks highlight with the same settings.
TConfig CppConfig()
{
    TConfig c;
    c.CommentBegin1 = u"/*";
    c.CommentEnd1 = u"*/";
    c.LineComment1 = u"//";
    c.QuoteSingle = c.QuoteDouble = true;
    c.EscapeCharacter = u"\\";
    return c;
}

// The C++ keywords and common library names, then identifiers up to 200 words.
void AddKeywords(TWordDictionary& words)
{
    static const char* const names[] = {
        "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "char8_t", "char16_t",
        "char32_t", "class", "co_await", "co_return", "co_yield", "concept", "const", "consteval", "constexpr",
        "constinit", "const_cast", "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast",
        "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
        "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private",
        "protected", "public", "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof",
        "static", "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
        "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while", "xor", "std", "string", "vector", "map", "size_t", "int32_t", "uint8_t", "unique_ptr",
        "shared_ptr", "make_unique", "move", "#include", "#define", "#pragma", "#ifdef", "#endif"};
    // The count runs on through both loops: it deals the words out over kinds 0 to 7 in turn and
    // stops the second loop at 200 in all.
    int32_t count = 0;
    for (const char* name : names) {
        words.Add(std::make_unique<TWord>(U(name), count % 8, WordFlag::WholeWord | WordFlag::MatchCase));
        ++count;
    }
    // Identifiers of a project's own, spread over the initial letters as real keyword lists are.
    for (int32_t i = 0; count < 200; ++i, ++count) {
        // The letter follows i modulo 26, so i = 12 gives Mident12 and i = 57 gives Fident57 (57 -
        // 52 = 5, the sixth letter). CppLikeText uses exactly these two, so changing the scheme
        // would leave its rows without identifier hits.
        const std::string name = std::string(1, char('A' + i % 26)) + "ident" + std::to_string(i);
        words.Add(std::make_unique<TWord>(U(name), count % 8, WordFlag::WholeWord));
    }
    // Sorting comes once, after the last Add and before a parser is created on the mode.
    words.SortLists();
}

String CppLikeText(int32_t lines)
{
    static const char* const patterns[] = {
        "#include <vector>",
        "namespace engine {",
        "    // Counts the rows that carry a mark; the list is kept sorted.",
        "    static int32_t CountMarked(const std::vector<int32_t>& rows, int32_t limit) noexcept",
        "    {",
        "        int32_t count = 0;",
        "        for (const auto row : rows) {",
        "            if (row >= limit && row != 0x7FFF) /* past the end */",
        "                break;",
        "            count += row % 2 == 0 ? 1 : 0;",
        "        }",
        "        const std::string text = \"rows: \" + std::to_string(count) + '\\n';",
        "        return static_cast<int32_t>(text.size()) + Mident12 + Fident57;",
        "    }",
        "",
        "} // namespace engine",
    };
    String text;
    for (int32_t i = 0; i < lines; ++i) {
        text += U(patterns[i % (sizeof(patterns) / sizeof(patterns[0]))]);
        // No break follows the last line, as it would add an empty row at the end.
        if (i + 1 < lines)
            text += u'\n';
    }
    return text;
}

// Times highlighting row by row. The text, the keywords and the row states are prepared before the
// clock starts, so only creating the parser and the two calls per row count.
void BenchRows(int32_t lines)
{
    EightPixelMeasurer measurer;
    TNotePadStrings store(&measurer);
    store.SetText(CppLikeText(lines));
    TNotePadMode mode;
    mode.SetConfig(CppConfig());
    AddKeywords(mode.Words());
    TWordDictionary markers;
    InitWorkArrays();
    const int32_t rows = store.GetCount();
    {
        // The states of all rows are brought up to date once, outside the timings, by a parser
        // that is gone before the measured rounds create their own.
        auto parser = mode.CreateParser(store, markers);
        parser->UpdateStates(0, rows - 1);
    }

    // Reference: copy every row's characters into the class array, nothing else.
    auto start = Clock::now();
    // Collects a character of each row from both passes; the test at the end of the function makes
    // the sum matter, so that the compiler cannot drop the reference copy as unused.
    uint64_t sink = 0;
    for (int32_t i = 0; i < rows; ++i) {
        const TLine& line = *store.GetItem(i);
        const char16_t* p = store.TextPtr(line.Offset);
        std::copy(p, p + line.Length, TokenBuffer.begin());
        sink += TokenBuffer[0];
    }
    const double reference = Seconds(start);

    // Starts above any real round, and the fastest of five is kept, since other load on the
    // machine can only lengthen a round.
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        start = Clock::now();
        auto parser = mode.CreateParser(store, markers);
        for (int32_t i = 0; i < rows; ++i) {
            parser->ParseLine(i);
            parser->MatchKeywords(i);
            sink += TokenBuffer[0];
        }
        best = std::min(best, Seconds(start));
    }
    // Rates come from rows and seconds: 100,000 rows in 0.05 s print as 50.0 ms and 2.00 million
    // rows/s.
    std::printf("rows: %d rows, %.1f ms, %.2f million rows/s (goal >= 1.0); reference copy %.1f ms, %.1f million rows/s\n",
                rows, best * 1000, rows / best / 1e6, reference * 1000, rows / reference / 1e6);
    if (sink == 42)
        std::printf("\n");
}

void BenchLongLine(int32_t megabytes)
{
    EightPixelMeasurer measurer;
    TNotePadStrings store(&measurer);
    // One line of C++-like words with no line break: 10 MB of UTF-16 is 5 million units.
    const int32_t units = megabytes * 1024 * 1024 / 2;
    String text;
    text.reserve(units);
    const String piece = u"value = compute(x, 0x1F) + \"text\"; color #ff8000 id_42 ";
    // Adds whole pieces while they fit. A piece has 55 units and holds one match for each of the
    // three expressions added below.
    while (static_cast<int32_t>(text.size()) + static_cast<int32_t>(piece.size()) <= units)
        text += piece;
    // Fills the rest with spaces to the exact length: at 10 MB, 95,325 pieces make 5,242,875 of
    // 5,242,880 units, leaving five spaces.
    text.resize(units, u' ');
    store.SetText(text);
    TNotePadMode mode;
    mode.SetConfig(CppConfig());
    mode.Words().Add(std::make_unique<TWord>(u"0x[0-9A-F]+", 0, WordFlag::RegEx));
    mode.Words().Add(std::make_unique<TWord>(u"#[0-9a-f]{6}", 1, WordFlag::RegEx));
    mode.Words().Add(std::make_unique<TWord>(u"id_[0-9]+", 2, WordFlag::RegEx));
    mode.Words().SortLists();
    TWordDictionary markers;
    InitWorkArrays();
    // This setting is global and outlives the function; BenchMarkdownRuns sets its own value
    // before it measures.
    RegExMode = 2;

    auto start = Clock::now();
    // The copy is inside the timing, so the reference is one copy plus one upper-casing.
    String upper = text;
    CharUpperBuff(upper.data(), upper.size());
    const double reference = Seconds(start);

    auto parser = mode.CreateParser(store, markers);
    start = Clock::now();
    parser->ParseLine(0);
    parser->MatchKeywords(0);
    const double first = Seconds(start);
    // The second run keeps the same parser, row and unchanged text; a new parser here would
    // measure something else.
    start = Clock::now();
    parser->ParseLine(0);
    parser->MatchKeywords(0);
    const double cached = Seconds(start);
    std::printf("long line: %d units (%d MB), %d rows; highlight %.1f ms (goal < 200), cached %.1f ms; "
                "reference upper-casing %.1f ms\n",
                units, megabytes, store.GetCount(), first * 1000, cached * 1000, reference * 1000);
}

namespace MarkdownTables {
#include "veskcfg/KeywordTables.inc"
}

// Builds a fresh store and parser for each call, so no run profits from an earlier one, and times
// only the two calls on row 0. The mode with its words is the caller's and is reused.
double HighlightOneLine(TNotePadMode& mode, const String& line)
{
    EightPixelMeasurer measurer;
    TNotePadStrings store(&measurer);
    // Set before the text, and far beyond the longest line (2 x 20,000 + 1 = 40,001 characters),
    // so that row 0 is the whole line.
    store.SetWrapColumn(1000000);
    store.SetText(line);
    TWordDictionary markers;
    auto parser = mode.CreateParser(store, markers);
    const auto start = Clock::now();
    parser->ParseLine(0);
    parser->MatchKeywords(0);
    return Seconds(start);
}

// Measures each run length under the step limit first, then again without it for lengths up to
// unlimitedUpTo. With 4000 the 20,000 run is measured only under the limit; 0 skips the unlimited
// runs altogether.
void BenchMarkdownRuns(int32_t unlimitedUpTo)
{
    TNotePadMode mode;
    TConfig config;
    config.TagBegin = u"<";
    config.TagEnd = u">";
    config.CommentBegin1 = u"```";
    config.CommentEnd1 = u"```";
    config.CommentBegin2 = u"<!--";
    config.CommentEnd2 = u"-->";
    mode.SetConfig(config);
    // The table has no length; a record with a null Word ends it.
    for (const TWordRec* w = MarkdownTables::WordLists[15 - 1]; w->Word; ++w)
        mode.Words().Add(std::make_unique<TWord>(U(w->Word), w->Kind, w->Flags));
    mode.Words().SortLists();
    InitWorkArrays();
    RegExMode = 0;
    for (int32_t n : {2000, 4000, 20000}) {
        // Parentheses choose the constructor that repeats a character n times; braces would make a
        // string of two characters.
        const String stars = String(n, u'*') + u"y" + String(n, u'*');
        const String brackets = String(n, u'[') + u"x" + String(n, u']');
        const double limitedStars = HighlightOneLine(mode, stars);
        const double limitedBrackets = HighlightOneLine(mode, brackets);
        std::printf("markdown runs of %d: stars %.1f ms, brackets %.1f ms", n, limitedStars * 1000,
                    limitedBrackets * 1000);
        if (n <= unlimitedUpTo) {
            // The limit is global and 0 turns it off. It is put back before the next length, or
            // that length's limited figures would be taken without a limit.
            const unsigned long limit = KeywordRegExStepLimit;
            KeywordRegExStepLimit = 0;
            const double beforeStars = HighlightOneLine(mode, stars);
            const double beforeBrackets = HighlightOneLine(mode, brackets);
            KeywordRegExStepLimit = limit;
            std::printf("; without a limit: stars %.1f ms, brackets %.1f ms", beforeStars * 1000,
                        beforeBrackets * 1000);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int32_t lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int32_t megabytes = argc > 2 ? std::atoi(argv[2]) : 10;
    // The temporary engine and string live until the end of this statement, so the pointer from
    // c_str stays valid during the print.
    std::printf("engine: %s\n", StringToUtf8(CreateRegEx()->ClassAboutText()).c_str());
    BenchRows(lines);
    BenchLongLine(megabytes);
    BenchMarkdownRuns(argc > 3 ? std::atoi(argv[3]) : 4000);
    return 0;
}
