// A large text laid out on several threads gets the rows, indents and widest row that one thread
// gives it: tabs, wide and joined characters, marks, controls, lines that wrap, empty lines and the
// text's end with and without a line feed.
#include "engine/text/tests/StoreTestSupport.h"

#include "base/Numbers.h"

#include <atomic>
#include <set>
#include <string>
#include <tuple>

namespace {

// Shares the widths of units that take their width alone, as the view does: not surrogates, zero-width
// units or controls.
class SharingMeasurer : public FixedWidthMeasurer {
public:
    bool PreparePlainWidths(const bool* present) override
    {
        ++Prepared;
        Widths.assign(65536, -1);
        for (char32_t u = 0; u < 65536; ++u) {
            const auto c = static_cast<char16_t>(u);
            const bool alone = !(u < 0x20 || (u >= 0xD800 && u <= 0xDFFF) || u == 0x200D || u == 0x0301 ||
                                 (u >= 0xFE00 && u <= 0xFE0F));
            if (present[u] && alone) {
                const char16_t text[2] = {c, 0};
                Widths[u] = GetCharWidth(nullptr, text, -1);
            }
        }
        return true;
    }
    int32_t PlainWidth(char16_t u) const noexcept override { return Widths.empty() ? -1 : Widths[u]; }
    std::vector<int32_t> Widths;
    int Prepared = 0;
};

struct LinesPerThread {
    int32_t Saved = LayoutLinesPerThread;
    explicit LinesPerThread(int32_t lines) { LayoutLinesPerThread = lines; }
    ~LinesPerThread() { LayoutLinesPerThread = Saved; }
};

struct Layout {
    std::vector<LineShape> Rows;
    std::vector<int32_t> Indents;
    int32_t MaxWidth = 0;
    int64_t Measured = 0;
    int Prepared = 0;
};

Layout LayOut(const String& text, int32_t wrapColumn, bool wrapIndent, int32_t linesPerThread)
{
    const LinesPerThread lines(linesPerThread);
    SharingMeasurer measurer;
    TNotePadStrings store(&measurer);
    store.FLineBreak = false;
    store.SetWrapColumn(wrapColumn);
    if (wrapIndent)
        store.FWrapIndent = 1;
    TTextBlock block;
    block.Str = text;
    measurer.Calls = 0;
    store.LoadText(std::move(block));
    Layout layout{Shapes(store), {}, store.MaxLineWidth(), measurer.Calls, measurer.Prepared};
    for (int32_t i = 0; i < store.GetCount(); ++i)
        layout.Indents.push_back(store.GetItem(i)->Indent);
    return layout;
}

TEST(ParallelLayoutTest, RowsAsOneThreadLaysThemOut)
{
    const char16_t* pieces[] = {
        u"plain ascii words",
        u"\ttab\tin the middle\t",
        u"全角の文字と半角 mixed",
        u"e\u0301 a mark, a joiner x\u200Dy",
        u"a pair \U0001F600 of surrogates",
        u"",
        u"a control \x1B char",
        u"a line long enough to wrap at a narrow wrap column, with more words after it",
        u"    indented line that also runs on long enough to wrap somewhere along the way",
    };
    String text;
    uint32_t seed = 7;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % std::size(pieces)];
        text += u'\n';
    }
    // Units met only far from the start are measured once the threads have met them.
    String late;
    while (late.size() < 70000)
        late += u"plain ascii words\n";
    late += u"全角の文字 only here\n\ttab\n";
    struct Case {
        const char* name;
        String text;
        int32_t wrap;
        bool indent;
        int prepared = 1;
    };
    const Case cases[] = {
        {"no wrap", text, 8000, false},
        {"narrow wrap", text, 30, false},
        {"wrap with indents (one thread only)", text, 30, true, 0},
        {"no line feed at the end", text + u"last", 40, false},
        {"units met only far from the start", late, 8000, false, 2},
        {"no unit past the start unprepared", late.substr(0, 60000), 8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout one = LayOut(c.text, c.wrap, c.indent, 1 << 30);
        const Layout shared = LayOut(c.text, c.wrap, c.indent, 7);
        EXPECT_EQ(shared.Rows, one.Rows);
        EXPECT_EQ(shared.Indents, one.Indents);
        EXPECT_EQ(shared.MaxWidth, one.MaxWidth);
        EXPECT_EQ(one.Prepared, 0);
        EXPECT_EQ(shared.Prepared, c.prepared); // 0: wrap indents are laid out on one thread
        if (c.wrap > 1000) {
            EXPECT_LT(shared.Measured, one.Measured / 2) << "most lines took the shared widths";
        }
    }
}

// Replace all through most of a large text: the re-wrap of the new lines, measured on several threads,
// gives the rows and widest row of one thread and measures few units one by one.
// The lines a text's writer knows, cut into `parts` parts as a writer's workers would note them, measured
// with 8 pixels for every ASCII unit but 'i', which is narrowI when that is not 0.
TKnownLines KnownLinesOf(const String& text, size_t parts, int16_t narrowI = 0)
{
    TKnownLines known;
    known.AsciiWidths.fill(8);
    if (narrowI)
        known.AsciiWidths[u'i' - 0x20] = narrowI;
    std::vector<int32_t> all{0};
    int64_t width = 0;
    bool plain = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            known.Widest = std::max(known.Widest, width);
            width = 0;
            all.push_back(static_cast<int32_t>(i + 1));
        } else if (text[i] >= 0x20 && text[i] <= 0x7E) {
            width += known.AsciiWidths[text[i] - 0x20];
        } else {
            plain = false;
        }
    }
    known.Widest = std::max(known.Widest, width);
    known.PlainAscii = plain;
    known.Starts.TextLength = static_cast<int32_t>(text.size());
    known.Starts.FirstLine.push_back(0);
    const size_t share = (all.size() + parts - 1) / parts;
    for (size_t first = 0; first < all.size(); first += share) {
        known.Starts.Starts.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(first),
                                         all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + share)));
        known.Starts.FirstLine.push_back(known.Starts.FirstLine.back() +
                                         static_cast<int32_t>(known.Starts.Starts.back().size()));
    }
    return known;
}

// Counts the shared widths read: a pass over the text fills a table of every unit's.
class CountingMeasurer : public SharingMeasurer {
public:
    int32_t PlainWidth(char16_t u) const noexcept override
    {
        ++Reads;
        return SharingMeasurer::PlainWidth(u);
    }
    mutable std::atomic<int64_t> Reads{0};
};

// A text loaded with the lines its writer noted gets the rows, widest row and text a pass over it
// gives, and is not read for them when every line is ASCII measured with the view's widths and fits;
// whatever the notes cannot stand for (a wide or joined unit, a tab, a line past the wrap, widths
// that are not the view's, wrap indents, breaks still to be made LFs, notes that miscount) is laid
// out by the pass.
TEST(ParallelLayoutTest, KnownLinesLayOutAsAPassDoes)
{
    String plain, japanese, tabs;
    for (int i = 0; i < 300; ++i) {
        const String line = u"f" + String(static_cast<size_t>(i % 17), u'x') + u".txt(" + IntToStr(i) + u"): this fox";
        plain += line + u'\n';
        japanese += (i == 150 ? u"全角 " + line : line) + u'\n';
        tabs += (i == 299 ? line + u'\t' : line) + u'\n';
    }
    String crlf = plain;
    crlf.insert(10, u"\r");
    const auto miscounted = [&] {
        TKnownLines known = KnownLinesOf(plain, 3);
        known.Starts.Starts.back().pop_back();
        return known;
    };
    struct Case {
        const char* name;
        String text;
        TKnownLines known;
        int32_t wrap = 8000;
        bool indent = false;
        int32_t narrowI = 0; // the view's width for 'i', unlike the other units' (KnownLinesOf)
        bool fast = false;   // laid out from the notes
    };
    const Case cases[] = {
        {"plain ASCII, the final line feed", plain, KnownLinesOf(plain, 3), 8000, false, 0, true},
        {"plain ASCII, no final line feed", plain + u"last", KnownLinesOf(plain + u"last", 5), 8000, false, 0, true},
        {"plain ASCII in one part", plain, KnownLinesOf(plain, 1), 8000, false, 0, true},
        {"the longest line just fits", plain, KnownLinesOf(plain, 3), 36, false, 0, true},
        {"a line past the wrap", plain, KnownLinesOf(plain, 3), 35},
        {"a wide unit", japanese, KnownLinesOf(japanese, 3)},
        {"a tab", tabs, KnownLinesOf(tabs, 3)},
        {"ASCII of several widths", plain, KnownLinesOf(plain, 3, 5), 8000, false, 5, true},
        {"the widest of several widths fits", plain, KnownLinesOf(plain, 3, 5), 36, false, 5, true},
        {"widths that are not the view's", plain, KnownLinesOf(plain, 3), 8000, false, 5},
        {"wrap indents", plain, KnownLinesOf(plain, 3), 8000, true},
        {"a CR to make an LF", crlf, KnownLinesOf(crlf, 3)},
        {"notes that miscount the lines", plain, miscounted()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinesPerThread lines(7);
        const auto load = [&](const TKnownLines* known, int64_t& reads) {
            CountingMeasurer measurer;
            if (c.narrowI)
                measurer.Overrides[u'i'] = c.narrowI;
            TNotePadStrings store(&measurer);
            store.FLineBreak = false;
            store.SetWrapColumn(c.wrap);
            if (c.indent)
                store.FWrapIndent = 1;
            TTextBlock block;
            block.Str = c.text;
            measurer.Reads = 0;
            if (known)
                store.LoadText(std::move(block), *known);
            else
                store.LoadText(std::move(block));
            reads = measurer.Reads;
            return std::tuple(Shapes(store), store.MaxLineWidth(), store.GetText());
        };
        int64_t passReads = 0, knownReads = 0;
        const auto pass = load(nullptr, passReads);
        const auto noted = load(&c.known, knownReads);
        EXPECT_EQ(std::get<0>(noted), std::get<0>(pass));
        EXPECT_EQ(std::get<1>(noted), std::get<1>(pass));
        EXPECT_EQ(std::get<2>(noted), std::get<2>(pass));
        if (c.fast)
            EXPECT_LT(knownReads, 1000) << "the text was read for its widths";
        else
            EXPECT_GE(knownReads, passReads) << "the pass laid the text out";
    }
}

TEST(ParallelLayoutTest, ReplaceAllRewrapsAsOneThread)
{
    String text;
    const char16_t* pieces[] = {u"plain ascii words", u"\ttab\tin the middle", u"全角の文字と半角 mixed",
                                u"e\u0301 a mark", u"", u"a line long enough to wrap at a narrow column, with more words"};
    for (int i = 0; i < 3000; ++i) {
        text += pieces[i % std::size(pieces)];
        text += u'\n';
    }
    struct Case {
        const char* name;
        const char16_t* from;
        const char16_t* to;
        int32_t wrap;
    };
    const Case cases[] = {
        {"same lines, wider", u"ascii", u"ASCII and more", 8000},
        {"lines added", u"ascii", u"as\ncii", 8000},
        {"lines joined", u"middle\n", u"middle ", 8000},
        {"lines made to wrap", u"plain", u"plain words that wrap on a narrow column", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String from = c.from, to = c.to;
        const int32_t first = static_cast<int32_t>(text.find(from));
        const int32_t end = static_cast<int32_t>(text.rfind(from) + from.size());
        String replaced;
        for (size_t p = static_cast<size_t>(first), q; p < static_cast<size_t>(end); p = q + from.size()) {
            q = text.find(from, p);
            replaced += text.substr(p, q - p) + to;
        }
        const auto replaceAll = [&](int32_t linesPerThread) {
            SharingMeasurer measurer;
            TNotePadStrings store(&measurer);
            store.FLineBreak = false;
            store.SetWrapColumn(c.wrap);
            TTextBlock block;
            block.Str = text;
            store.LoadText(std::move(block));
            const LinesPerThread lines(linesPerThread);
            measurer.Calls = 0;
            store.ReplaceKeepMarks(replaced, first, end - first, {}, {}, 2);
            Layout layout{Shapes(store), {}, store.MaxLineWidth(), measurer.Calls, measurer.Prepared};
            EXPECT_EQ(store.GetText(), text.substr(0, static_cast<size_t>(first)) + replaced + text.substr(static_cast<size_t>(end)));
            return layout;
        };
        const Layout one = replaceAll(1 << 30);
        const Layout shared = replaceAll(7);
        EXPECT_EQ(shared.Rows, one.Rows);
        EXPECT_EQ(shared.MaxWidth, one.MaxWidth);
        if (c.wrap > 1000) {
            EXPECT_LT(shared.Measured, one.Measured / 2) << "most lines took the shared widths";
        }
    }
}

// A large text opened on several threads has its rows' records made as they are read: edits, an undo
// and a re-wrap after a first screen was read give the text and rows of a text laid out by one thread.
TEST(ParallelLayoutTest, EditsAfterAnOpenOnSeveralThreadsMatchOneThread)
{
    String text;
    for (int i = 0; i < 3000; ++i)
        text += i % 5 == 0 ? String() : u"line " + String(static_cast<size_t>(i % 17), u'x') + u" 全角\n";
    text += u"last line without a line feed";
    struct Case {
        const char* name;
        void (*Edit)(TNotePadStrings& s);
    };
    const Case cases[] = {
        {"nothing but reads", [](TNotePadStrings&) {}},
        {"a character typed mid-text", [](TNotePadStrings& s) { s.Replace(u"y", 20000, 0); }},
        {"a line broken in two", [](TNotePadStrings& s) { s.Replace(u"\n", 30001, 0); }},
        {"lines deleted across parts", [](TNotePadStrings& s) { s.Replace(u"", 100, 40000); }},
        {"an edit undone", [](TNotePadStrings& s) {
             s.Replace(u"one\ntwo", 5000, 10);
             s.Undo();
         }},
        {"the last line edited", [](TNotePadStrings& s) { s.Replace(u"!", s.GetTextLength(), 0); }},
        {"characters typed and deleted at several places", [](TNotePadStrings& s) {
             // None of the places is a line feed: no line is joined or broken.
             s.Replace(u"ab", 20010, 0);
             s.Replace(u"", 3005, 1);
             s.Replace(u"全", 30010, 0);
             s.Replace(u"", 20011, 1);
         }},
        {"a character typed, then a line broken above it", [](TNotePadStrings& s) {
             s.Replace(u"y", 40000, 0);
             s.Replace(u"\n", 1000, 0);
         }},
        {"lines joined, broken and pasted at several places", [](TNotePadStrings& s) {
             const auto lineFeedAfter = [&s](int32_t at) {
                 return static_cast<int32_t>(s.GetText().find(u'\n', static_cast<size_t>(at)));
             };
             s.Replace(u"", lineFeedAfter(25000), 1); // a joining Backspace
             s.Replace(u"\n", 26000, 0);
             s.Replace(u"one\ntwo\n\nthree", 12000, 0);
             s.Replace(u"", lineFeedAfter(40000), 1);
             s.Replace(u"\n\n", 500, 0);
         }},
        {"a line broken, then the break undone and redone", [](TNotePadStrings& s) {
             s.Replace(u"\n", 30001, 0);
             s.Undo();
             s.Redo();
         }},
        {"a line broken after the rows were made while idle", [](TNotePadStrings& s) {
             while (s.MakeWaitingRows(100)) {
             }
             s.Replace(u"\n", 30001, 0);
         }},
        {"a re-wrap to a narrow column", [](TNotePadStrings& s) { s.SetWrapColumn(12); }},
        {"the text reloaded", [](TNotePadStrings& s) {
             TTextBlock again;
             again.Str = s.GetText();
             s.LoadText(std::move(again));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto open = [&](int32_t linesPerThread, TNotePadStrings& store) {
            const LinesPerThread lines(linesPerThread);
            store.FLineBreak = false;
            store.SetWrapColumn(8000);
            TTextBlock block;
            block.Str = text;
            store.LoadText(std::move(block));
        };
        SharingMeasurer oneMeasurer, sharedMeasurer;
        TNotePadStrings one(&oneMeasurer), shared(&sharedMeasurer);
        open(1 << 30, one);
        open(7, shared);
        EXPECT_TRUE(TNotePadStringsInspector::Lines(shared).Lazy()) << "the rows wait to be read";
        // A first screen and the last row, as a paint and the scroll range read them.
        for (int32_t i = 1200; i < 1240; ++i)
            shared.GetItem(i);
        shared.GetItem(shared.GetCount() - 1);
        c.Edit(one);
        c.Edit(shared);
        // An edit within a few lines moves the rows below as they are: those not read yet wait on.
        const std::string name = c.name;
        if (name.starts_with("characters") || name.starts_with("lines joined") || name.starts_with("a line broken,") ||
            name == "a line broken in two" || name == "an edit undone" || name == "the last line edited") {
            EXPECT_TRUE(TNotePadStringsInspector::Lines(shared).Lazy()) << "the edit made every row";
        }
        EXPECT_EQ(shared.GetText(), one.GetText());
        EXPECT_EQ(Shapes(shared), Shapes(one));
        EXPECT_EQ(shared.MaxLineWidth(), one.MaxLineWidth());
    }
}

// Edits at random places in a text opened on several threads, whose rows wait to be read, against the
// same edits in one laid out by one thread: joins that make lines wrap (rows put into the list's room
// one at a time), breaks, pastes, undo and redo, the waiting rows made in slices between.
TEST(ParallelLayoutTest, RandomEditsAfterAnOpenOnSeveralThreadsMatchOneThread)
{
    String text;
    for (int i = 0; i < 2000; ++i)
        text += i % 9 == 0 ? String() : u"row " + String(static_cast<size_t>(i % 31), u'x') + u" 全\n";
    const auto open = [&](int32_t linesPerThread, TNotePadStrings& store) {
        const LinesPerThread lines(linesPerThread);
        store.FLineBreak = false;
        store.SetWrapColumn(60);
        TTextBlock block;
        block.Str = text;
        store.LoadText(std::move(block));
    };
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SharingMeasurer oneMeasurer, sharedMeasurer;
        TNotePadStrings one(&oneMeasurer), shared(&sharedMeasurer);
        open(1 << 30, one);
        open(7, shared);
        ASSERT_TRUE(TNotePadStringsInspector::Lines(shared).Lazy());
        uint32_t r = seed;
        const auto next = [&r](uint32_t n) {
            r = r * 1103515245u + 12345u;
            return (r >> 8) % n;
        };
        for (int step = 0; step < 60; ++step) {
            const auto length = static_cast<uint32_t>(one.GetTextLength());
            const uint32_t kind = next(10);
            const auto at = static_cast<int32_t>(next(length + 1));
            const uint32_t most = kind < 3 ? 3000 : 40;
            const auto span = static_cast<int32_t>(std::min(next(most), length - static_cast<uint32_t>(at)));
            std::string what;
            const auto both = [&](auto&& edit) {
                edit(one);
                edit(shared);
            };
            if (kind < 3) { // a stretch of lines joined into one
                String joined = one.GetText().substr(static_cast<size_t>(at), static_cast<size_t>(span));
                std::erase(joined, u'\n');
                what = "join " + std::to_string(at) + "+" + std::to_string(span);
                both([&](TNotePadStrings& s) { s.ReplaceTaking(joined, at, span); });
            } else if (kind < 6) {
                const String pasted = next(2) ? u"\n" : u"ab\ncd\n\nef";
                what = "paste " + std::to_string(at) + "+" + std::to_string(span);
                both([&](TNotePadStrings& s) { s.Replace(pasted, at, span); });
            } else if (kind < 8) {
                what = "undo";
                both([](TNotePadStrings& s) { s.Undo(); });
            } else if (kind < 9) {
                what = "redo";
                both([](TNotePadStrings& s) { s.Redo(); });
            } else {
                what = "rows made";
                shared.MakeWaitingRows(static_cast<int32_t>(next(500)));
            }
            // A screen read here and there, as paints read it.
            const auto read = static_cast<int32_t>(next(static_cast<uint32_t>(shared.GetCount())));
            for (int32_t i = read; i < std::min(read + 20, shared.GetCount()); ++i)
                shared.GetItem(i);
            ASSERT_EQ(shared.GetText(), one.GetText()) << what;
            ASSERT_TRUE(Shapes(shared) == Shapes(one)) << "step " << step << ": " << what;
            ExpectConsistentLines(shared, "step " + std::to_string(step) + ": " + what);
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
