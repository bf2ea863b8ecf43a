// Benchmark of word moves: a caret walked word by word (Ctrl+Right) from the start to the end of one
// line of 1 MB, each step as the command takes it (the token under the caret, the caret set in one
// store update). Half the line is walked too, to show the cost grows with the line and not with its
// square. The reference, measured in the same run, is one tokenization of the whole line: what the
// first step costs at least.
//   usage: WordMoveBench [megachars=1]
#include "bench/TableMeasurer.h"
#include "editor/input/CaretPositions.h"
#include "engine/language/LineParser.h"
#include "engine/text/NotePadStrings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Words of Latin, Japanese and digits with blanks and punctuation, no line break, `length` units.
String MakeLine(int64_t length)
{
    static const char16_t* const words[] = {u"store", u"text,", u"line", u"\u65E5\u672C\u8A9E", u"wrap.",
                                            u"\u3072\u3089\u304C\u306A", u"caret", u"\u30C6\u30AD\u30B9\u30C8",
                                            u"buffer_2", u"12345"};
    String text;
    text.reserve(static_cast<size_t>(length) + 16);
    uint32_t seed = 12345;
    while (static_cast<int64_t>(text.size()) < length) {
        seed = seed * 1103515245 + 12345;
        text += words[(seed >> 16) % 10];
        text += u' ';
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

struct Walk {
    double Ms = 0;
    int64_t Steps = 0;
    int32_t Scans = 0;
};

Walk WalkRight(const String& line)
{
    TableMeasurer measurer;
    TNotePadStrings store(&measurer);
    store.SetText(line);
    TLineTokens tokens;
    Walk walk;
    const auto t = Clock::now();
    while (store.GetCaretOffset() < store.GetTextLength()) {
        const int32_t target = WordRightOffset(store, tokens, false, false);
        store.BeginUpdate();
        store.SetCaretOffset(target);
        store.CollapseToCaret(false);
        store.InvalidateSelection();
        store.EndUpdate();
        ++walk.Steps;
    }
    walk.Ms = Ms(t);
    walk.Scans = tokens.Scans();
    return walk;
}

} // namespace

int main(int argc, char** argv)
{
    const double mega = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int64_t length = static_cast<int64_t>(mega * 1024 * 1024);
    const String line = MakeLine(length);

    const auto t = Clock::now();
    const TLineParser parser(line, static_cast<int32_t>(line.size()) - 1, false, false);
    const double tokenizeMs = Ms(t);

    const Walk half = WalkRight(line.substr(0, line.size() / 2));
    const Walk whole = WalkRight(line);
    std::printf("word-right across one line of %lld UTF-16 units (%.1f MB as UTF-16)\n",
                static_cast<long long>(line.size()), static_cast<double>(line.size()) * 2 / 1048576.0);
    std::printf("  whole line: %.1f ms for %lld steps (%d tokenization)\n", whole.Ms,
                static_cast<long long>(whole.Steps), whole.Scans);
    std::printf("  half line:  %.1f ms for %lld steps (ratio %.2f; 2 is linear)\n", half.Ms,
                static_cast<long long>(half.Steps), half.Ms > 0 ? whole.Ms / half.Ms : 0.0);
    std::printf("  reference: one tokenization of the whole line %.1f ms (last token at %d)\n", tokenizeMs,
                parser.TokenStart());
    return 0;
}
