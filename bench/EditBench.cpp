// Benchmark of multi-caret editing and undo: one character typed at 10,000 carets (one on each of
// 10,000 lines of a 20,000-line text) and its undo; the undo of one edit in the middle of a 100 MB text.
// The reference, measured in the same run, is one copy of the whole text (what any edit that moves the
// text behind it costs at least once). Last, a whole text's lines joined into one (as the join
// command's result) put into the store in one undoable step, by a copy and by trading it in, with
// its undo, beside `tr '\n' ' '` over the same text in a file. And Enter at a caret on every line of a
// text (fresh, and with every line marked changed by an earlier edit), with its undo and redo, beside
// `sed 's/^/\n/'` over the same text in a file.
//   usage: EditBench [megabytes=100] [carets=10000] [lines=20000] [folder=/tmp] [enterLines=80000]
#include "engine/text/CharProperties.h"
#include "engine/text/NotePadStrings.h"
#include "bench/TableMeasurer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }


// Lines of words (some Japanese) of about `lineLength` units each.
String MakeText(int64_t lines, int64_t lineLength)
{
    static const char16_t* const words[] = {u"store", u"text", u"line", u"\u65E5\u672C\u8A9E", u"wrap", u"edit",
                                            u"caret", u"\u30C6\u30AD\u30B9\u30C8", u"buffer", u"undo"};
    String text;
    text.reserve(static_cast<size_t>(lines * (lineLength + 1)));
    uint32_t seed = 12345;
    for (int64_t line = 0; line < lines; ++line) {
        const size_t end = text.size() + static_cast<size_t>(lineLength);
        while (text.size() < end) {
            seed = seed * 1103515245 + 12345;
            text += words[(seed >> 16) % 10];
            text += u' ';
        }
        text.resize(end);
        if (line + 1 < lines)
            text += u'\n';
    }
    return text;
}

double CopyMs(const String& text)
{
    std::vector<char16_t> copy(text.size());
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t = Clock::now();
        std::memcpy(copy.data(), text.data(), text.size() * sizeof(char16_t));
        best = std::min(best, Ms(t));
    }
    volatile char16_t sink = copy[copy.size() / 2];
    (void)sink;
    return best;
}

void ManyCarets(int32_t carets, int32_t lines)
{
    std::printf("\n%d carets on every other line of a %d-line text, wrap off\n", carets, lines);
    const String text = MakeText(lines, 40);
    TableMeasurer measurer;
    TNotePadStrings store(&measurer);
    store.SetText(text);
    store.ClearUndo();
    const double copy = CopyMs(text);

    // One caret at the start of every other line, as the view adds them.
    const int32_t step = std::max(lines / carets, 1);
    for (int32_t i = 0; i < carets; ++i) {
        const int32_t line = std::min(i * step, store.GetCount() - 1);
        const TTextPosition p{0, line, store.GetItem(line)->Offset};
        store.AddSelection(TSelection::Create(p, p, -1, 0));
    }
    store.MergeSelections(0);

    auto t = Clock::now();
    store.ReplaceSelections(u"x", false);
    const double edit = Ms(t);
    t = Clock::now();
    store.Undo();
    const double undo = Ms(t);
    t = Clock::now();
    store.Redo();
    const double redo = Ms(t);
    std::printf("  copy of the text      %8.2f ms (%.1f MB)\n", copy, static_cast<double>(text.size()) * 2 / 1e6);
    std::printf("  typing one character  %8.2f ms (goal: 250 ms)\n", edit);
    std::printf("  its undo              %8.2f ms (goal: 250 ms)\n", undo);
    std::printf("  its redo              %8.2f ms\n", redo);
    std::printf("  selections after      %8d, text %s\n", store.Selections().Count(),
                store.GetTextLength() == static_cast<int32_t>(text.size()) + carets ? "as expected" : "WRONG");
}

void UndoInTheMiddle(int64_t megabytes)
{
    const int64_t lines = megabytes * 10000; // lines of about 50 units: 100 bytes each
    std::printf("\none edit in the middle of a %lld MB text (%lld lines), wrap off\n", static_cast<long long>(megabytes),
                static_cast<long long>(lines));
    const String text = MakeText(lines, 49);
    TableMeasurer measurer;
    auto store = std::make_unique<TNotePadStrings>(&measurer);
    store->SetText(text);
    store->ClearUndo();
    const double copy = CopyMs(text);

    const int32_t middle = store->GetTextLength() / 2;
    double edit = 1e9, undo = 1e9, redo = 1e9;
    for (int i = 0; i < 5; ++i) {
        store->SetAnchorOffset(middle);
        store->SetCaretOffset(middle);
        auto t = Clock::now();
        store->ReplaceSelections(u"x", false);
        edit = std::min(edit, Ms(t));
        t = Clock::now();
        store->Undo();
        undo = std::min(undo, Ms(t));
        t = Clock::now();
        store->Redo();
        redo = std::min(redo, Ms(t));
        store->Undo();
    }
    std::printf("  copy of the text      %8.2f ms (%.1f MB)\n", copy, static_cast<double>(text.size()) * 2 / 1e6);
    std::printf("  typing one character  %8.2f ms\n", edit);
    std::printf("  its undo              %8.2f ms (goal: 50 ms)\n", undo);
    std::printf("  its redo              %8.2f ms\n", redo);
}

// Enter and the Backspace that joins its two lines again, in the middle of a text of `lines` lines of
// 74 units (1.33 M lines: about 100 MB). Every row below an edit that adds or removes a line moves down
// or up by one line number; the rows listed are the ones below the edit.
void EnterInTheMiddle(int64_t lines)
{
    std::printf("\nEnter and a joining Backspace in the middle of a %lld-line text, wrap off\n",
                static_cast<long long>(lines));
    const String text = MakeText(lines, 74);
    TableMeasurer measurer;
    auto store = std::make_unique<TNotePadStrings>(&measurer);
    store->SetText(text);
    store->ClearUndo();
    store->ClearChanges(); // as a file just opened: no line counts as changed yet
    const int32_t middle = store->GetItem(store->GetCount() / 2)->Offset + 10;
    double enter = 1e9, back = 1e9, typed = 1e9, typedBack = 1e9;
    for (int i = 0; i < 9; ++i) {
        // The reference: a character typed and removed at the same place, which moves no line number.
        store->SetAnchorOffset(middle);
        store->SetCaretOffset(middle);
        auto r = Clock::now();
        store->SetSelText(u"x");
        typed = std::min(typed, Ms(r));
        r = Clock::now();
        store->DeleteLeft();
        typedBack = std::min(typedBack, Ms(r));
        store->SetAnchorOffset(middle);
        store->SetCaretOffset(middle);
        auto t = Clock::now();
        store->SetSelText(u"\n");
        enter = std::min(enter, Ms(t));
        t = Clock::now();
        store->DeleteLeft();
        back = std::min(back, Ms(t));
    }
    std::printf("  rows below the edit   %8d\n", store->GetCount() - store->GetCaretPoint().Y - 1);
    std::printf("  a character typed     %8.3f ms (reference)\n", typed);
    std::printf("  its Backspace         %8.3f ms (reference)\n", typedBack);
    std::printf("  Enter                 %8.3f ms\n", enter);
    std::printf("  joining Backspace     %8.3f ms\n", back);
    std::printf("  text after            %s\n", store->GetTextLength() == static_cast<int32_t>(text.size()) ? "as expected" : "WRONG");
}

// The text as UTF-8 in a file, for the tools measured beside the store.
void WriteUtf8(const String& text, const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) { // UTF-8 of the BMP text
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    file << bytes;
}

// Enter at a caret at the start of every line, its undo and its redo; once in a fresh text, once with
// every line marked changed (a character typed at every line end before), so that the change marks of
// the lines below each caret move with them.
void EnterAtEveryLine(int32_t lines, const char* folder)
{
    std::printf("\nEnter at a caret on every line of a %d-line text, wrap off\n", lines);
    const String text = MakeText(lines, 40);
    for (const bool marked : {false, true}) {
        TableMeasurer measurer;
        TNotePadStrings store(&measurer);
        store.SetText(text);
        store.ClearUndo();
        const auto caretsAt = [&](bool ends) {
            for (int32_t line = 0; line < store.GetCount(); ++line) {
                const TLine& row = *store.GetItem(line);
                const int32_t x = ends ? row.Length : 0;
                const TTextPosition p{x, line, row.Offset + x};
                store.AddSelection(TSelection::Create(p, p, -1, 0));
            }
            store.MergeSelections(0);
        };
        if (marked) {
            caretsAt(true);
            store.ReplaceSelections(u"x", false);
            store.ClearSelections();
        }
        caretsAt(false);
        const int32_t before = store.GetTextLength();
        auto t = Clock::now();
        store.ReplaceSelections(u"\n", false);
        const double edit = Ms(t);
        const bool grown = store.GetTextLength() == before + lines && store.GetCount() == 2 * lines;
        t = Clock::now();
        store.Undo();
        const double undo = Ms(t);
        const bool back = store.GetTextLength() == before && store.GetCount() == lines;
        t = Clock::now();
        store.Redo();
        const double redo = Ms(t);
        std::printf("  %-21s %8.2f ms, its undo %8.2f ms, its redo %8.2f ms, text %s\n",
                    marked ? "lines marked changed" : "fresh text", edit, undo, redo,
                    grown && back && store.GetCount() == 2 * lines ? "as expected" : "WRONG");
    }
    const std::string in = std::string(folder) + "/editbench-enter.txt", out = in + ".out";
    WriteUtf8(text, in);
    double sed = 1e9;
    const std::string command = "sed 's/^/\\n/' < " + in + " > " + out;
    for (int i = 0; i < 3; ++i) {
        const auto t = Clock::now();
        if (std::system(command.c_str()) != 0)
            std::printf("  (sed failed)\n");
        sed = std::min(sed, Ms(t));
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::printf("  sed 's/^/\\n/' (file)  %8.2f ms (reference)\n", sed);
}

// The text's lines joined by blanks, as a whole-text join hands its result to the store: put in by
// Replace (copied) and by ReplaceTaking (traded in), each followed by its undo.
void JoinedTextPutIn(int64_t lines, const char* folder)
{
    std::printf("\na whole text of %lld lines joined into one line and put in, wrap off\n",
                static_cast<long long>(lines));
    const String text = MakeText(lines, 74);
    String joined = text;
    std::replace(joined.begin(), joined.end(), u'\n', u' ');
    TableMeasurer measurer;
    auto store = std::make_unique<TNotePadStrings>(&measurer);
    double copied = 1e9, traded = 1e9, copiedUndo = 1e9, tradedUndo = 1e9;
    bool same = true;
    for (int i = 0; i < 3; ++i) {
        for (const bool take : {false, true}) {
            store->SetText(text);
            store->ClearUndo();
            String result = joined; // what the command built, not timed
            auto t = Clock::now();
            if (take)
                store->ReplaceTaking(std::move(result), 0, store->GetTextLength());
            else
                store->Replace(result, 0, store->GetTextLength());
            (take ? traded : copied) = std::min(take ? traded : copied, Ms(t));
            same = same && store->GetTextLength() == static_cast<int32_t>(joined.size()) &&
                   store->GetItem(store->GetCount() - 1)->LogicalLine == 0;
            t = Clock::now();
            store->Undo();
            (take ? tradedUndo : copiedUndo) = std::min(take ? tradedUndo : copiedUndo, Ms(t));
            same = same && store->GetItem(store->GetCount() - 1)->LogicalLine == static_cast<int32_t>(lines) - 1;
        }
    }
    // The reference: tr over the same text as UTF-8 in a file, output to a file.
    const std::string in = std::string(folder) + "/editbench-join.txt", out = in + ".out";
    WriteUtf8(text, in);
    double tr = 1e9;
    const std::string command = "tr '\\n' ' ' < " + in + " > " + out;
    for (int i = 0; i < 3; ++i) {
        const auto t = Clock::now();
        if (std::system(command.c_str()) != 0)
            std::printf("  (tr failed)\n");
        tr = std::min(tr, Ms(t));
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::printf("  copy of the text      %8.2f ms (%.1f MB)\n", CopyMs(text), static_cast<double>(text.size()) * 2 / 1e6);
    std::printf("  tr '\\n' ' ' (file)    %8.2f ms (reference)\n", tr);
    std::printf("  put in by a copy      %8.2f ms, its undo %8.2f ms\n", copied, copiedUndo);
    std::printf("  put in by a trade     %8.2f ms, its undo %8.2f ms\n", traded, tradedUndo);
    std::printf("  text after            %s\n", same ? "as expected" : "WRONG");
}

} // namespace

int main(int argc, char** argv)
{
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const int32_t carets = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int32_t lines = argc > 3 ? std::atoi(argv[3]) : 20000;
    ManyCarets(carets, lines);
    UndoInTheMiddle(megabytes);
    EnterInTheMiddle(megabytes * 13300);
    JoinedTextPutIn(megabytes * 13300, argc > 4 ? argv[4] : "/tmp");
    EnterAtEveryLine(argc > 5 ? std::atoi(argv[5]) : 80000, argc > 4 ? argv[4] : "/tmp");
    return 0;
}
