// Commands on the whole of a large document, each as a user waits for it in a document form: Ctrl+C of
// everything, find all and select (of a word, of a word in everything selected, of everything
// selected), Remove line breaks of everything to its paint (and the longest the program then goes
// without serving its messages while it parses the new line) with the new line parsed before its
// paint as it was and while idle as it is now, its undo and redo, Replace all of a word on every line
// with its undo and redo, a reload in Shift_JIS, a save as Shift_JIS (its check for lost characters
// and its write) and a reload of the file saved; before them the View toggles
// of word wrap and vertical writing, each to its paint. command-bench.sh runs it beside tr, sed, iconv
// and xclip on the same file and compares the files written with theirs.
//   usage: CommandBench <file> <folder for the files written> [rounds=1] [parts=vcfjro] [word=fox]
// parts picks what runs: v the View toggles, c Ctrl+C (and the bare Win32 copy of the same text),
// f find all and select of the word, j Remove line breaks, r Replace all, o the
// reload and the save; e the Edit menu's commands on everything selected (case and width conversions,
// indent and unindent, tabs, the line commands, Delete, Ctrl+X, Ctrl+V), each with its undo, the
// progress window's reports counted and the text after the undo compared with the text as opened
// (COMMAND_BENCH_EDITS=<words> runs only those named); m more commands (the font size, the
// highlighting mode, Go to line, bookmarks on every line, a caret on every line and a character typed
// there with its undo, a save in UTF-16); p runs the find all commands, the undo and redo steps and
// the commands of e once more under the sampler (StepSampler.h) and tells where each spent its time.
#include "app/document/tests/DocumentStandIns.h"

#include "app/common/FormLists.h"
#include "app/document/DocumentFiles.h"
#include "app/document/EditorFormSearch.h"
#include "app/shell/MainState.h"
#include "bench/windows/StepSampler.h"
#include "editor/input/Clipboard.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/NotePadOptions.h"
#include "editor/view/NotePadView.h"
#include "engine/text/NotePadStrings.h"
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/Graphics.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine's load average over the last minute (the machine is shared), or -1.
double LoadAverage()
{
    std::ifstream in("Z:\\proc\\loadavg");
    double load = -1;
    in >> load;
    return load;
}

void Paint(TNotePadEx& pane)
{
    ::InvalidateRect(pane.Handle(), nullptr, FALSE);
    ::UpdateWindow(pane.Handle());
}

// Serves messages as the program's loop does until every row's states are known (at most limit
// seconds); returns the longest one pass of the loop took (s), the time the program went without
// answering.
double LongestPassUntilParsed(TNotePadEx& pane, double limit, double& total)
{
    TNotePadStrings& s = pane.Strings();
    const auto start = std::chrono::steady_clock::now();
    double longest = 0;
    while (s.StatesFrom() < s.GetCount() && Seconds(start) < limit) {
        const auto pass = std::chrono::steady_clock::now();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application().ProcessMessages();
        longest = std::max(longest, Seconds(pass));
    }
    total = Seconds(start);
    return longest;
}

// The bare Win32 copy of the same text, the reference for Ctrl+C: a block allocated and filled (fill),
// then the clipboard opened, emptied, handed the block and closed (set), as any program must do it.
void BareClipboardCopy(HWND owner, const String& text, double& fill, double& set)
{
    auto start = std::chrono::steady_clock::now();
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void* p = block ? ::GlobalLock(block) : nullptr) {
        std::memcpy(p, text.c_str(), bytes);
        ::GlobalUnlock(block);
    }
    fill = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (block && ::OpenClipboard(owner)) {
        ::EmptyClipboard();
        if (::SetClipboardData(CF_UNICODETEXT, block))
            block = nullptr;
        ::CloseClipboard();
    }
    set = Seconds(start);
    if (block)
        ::GlobalFree(block);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::printf("usage: CommandBench <file> <folder> [rounds=1] [parts=vcfjro] [word=fox]\n");
        return 2;
    }
    const String name = std::filesystem::path(argv[1]).u16string();
    const std::filesystem::path folder(argv[2]);
    const int rounds = argc > 3 ? std::max(1, std::stoi(argv[3])) : 1;
    const std::wstring parts = argc > 4 ? argv[4] : L"vcfjro";
    const String word = argc > 5 ? String(reinterpret_cast<const char16_t*>(argv[5])) : String(u"fox");
    const auto runs = [&](wchar_t part) { return parts.find(part) != std::wstring::npos; };

    TComponent root(nullptr);
    FakeMain main(&root);
    SetProgramDefaults(main.Program, false, false, u"IPAGothic", -13);
    Main = &main;
    TEditorFormList forms, byActivation;
    EditorForms = &forms;
    EditorFormsByActivation = &byActivation;
    FakeWindow window(&root);
    window.Window->Show();
    DocumentUi().MessageBox = [](const String&, unsigned) { return IDOK; };

    TEditorForm* doc = main.OpenFile(&window, name, feNone, -1, -1, false, {}, 0, {}, {}, true);
    if (!doc) {
        std::printf("the file did not open\n");
        return 1;
    }
    TNotePadEx& pane = *doc->NotePad;
    TNotePadStrings& s = pane.Strings();
    Paint(pane);
    double idle = 0;
    LongestPassUntilParsed(pane, 120, idle);
    const int32_t length = s.GetTextLength();
    std::printf("opened: %d units, %d rows\n", length, s.GetCount());

    // The View toggles as the menu runs them: the new rows are laid out at the paint that follows;
    // then the idle parse of the rows, during which the program answers.
    const auto toggle = [&](const char* what, const auto& change) {
        const auto begin = std::chrono::steady_clock::now();
        change();
        Paint(pane);
        const double painted = Seconds(begin);
        double parse = 0;
        const double longest = LongestPassUntilParsed(pane, 120, parse);
        std::printf("  %-34s %7.3f s to its paint, %d rows; then the idle parse %.3f s, longest unanswered %.3f s\n",
                    what, painted, s.GetCount(), parse, longest);
    };
    if (runs(L'v')) {
        std::printf("view toggles, load average %.1f:\n", LoadAverage());
        const TWrapMode openedMode = pane.WrapMode();
        toggle("wrap off (Ctrl+1):", [&] { pane.SetWrapMode(TWrapMode::None); });
        toggle("wrap at the window's edge (Ctrl+3):", [&] { pane.SetWrapMode(TWrapMode::Window); });
        toggle("wrap at a column count (Ctrl+2):", [&] { pane.SetWrapMode(TWrapMode::Columns); });
        toggle("vertical writing on:", [&] { pane.SetVertical(true); });
        toggle("vertical writing off:", [&] { pane.SetVertical(false); });
        toggle("wrap as opened:", [&] { pane.SetWrapMode(openedMode); });
    }

    // One step as the user waits for it: to its paint, then the longest the program goes without
    // answering while it parses what changed; the text's length checked against what it must be.
    // Under the sampler, each undo and redo step is a step of its own, named for its report.
    TStepSampler* sampler = nullptr;
    std::vector<std::string> sampled;
    const char* group = "";
    const auto step = [&](const char* what, const auto& command, int32_t expected) {
        const bool sample = sampler && (std::strstr(what, "undo") || std::strstr(what, "redo"));
        if (sample) {
            sampled.push_back(group + std::string(what));
            sampler->SetStep(static_cast<int>(sampled.size()) - 1);
        }
        const auto begin = std::chrono::steady_clock::now();
        command();
        Paint(pane);
        const double painted = Seconds(begin);
        if (sample)
            sampler->SetStep(-1);
        double parse = 0;
        const double longest = LongestPassUntilParsed(pane, 120, parse);
        std::printf("%-38s %7.3f s to its paint; then the idle parse %.3f s, longest unanswered %.3f s (%s)\n",
                    what, painted, parse, longest,
                    s.GetTextLength() == expected ? "the length right" : "WRONG LENGTH");
    };
    TMainState search;
    MainState = &search;

    // Find all and select as the window's command runs it: the selected text becomes the find text,
    // searched literally in the whole document; or the find dialog's find all of the word in the
    // selection. Timed to the paint that shows the selections.
    TMainState& state = doc->Search().SearchState();
    TSearchSettings& findSettings = state.Settings.Search;
    const auto findAll = [&](const char* what, bool selOnly, const auto& prepare) {
        prepare();
        findSettings.FindRegEx = findSettings.FindMigemo = findSettings.FindFuzzy = false;
        state.FindReplaceSelOnly = selOnly;
        if (sampler) {
            sampled.push_back(std::string("find all and select ") + what);
            sampler->SetStep(static_cast<int>(sampled.size()) - 1);
        }
        const auto begin = std::chrono::steady_clock::now();
        if (!selOnly)
            findSettings.FindText = pane.GetSelText();
        const int32_t found = doc->FindAll();
        const double command = Seconds(begin);
        if (sampler)
            sampler->SetStep(-1);
        Paint(pane);
        const double painted = Seconds(begin);
        const auto paint = std::chrono::steady_clock::now();
        Paint(pane);
        std::printf("  %-48s %7.3f s to its paint (%.3f s the command), %d selected; a repaint at row %d: %.3f s\n",
                    what, painted, command, found, pane.TopRow(), Seconds(paint));
        pane.ClearSelections();
        pane.SetSelStart(0);
        pane.SetSelLength(0);
        doc->ClearFindHighlight();
        Paint(pane);
    };
    const auto findRound = [&] {
        std::printf("  find all and select, load average %.1f:\n", LoadAverage());
        const size_t first = StringView(pane.Strings().TextPtr(0), static_cast<size_t>(length)).find(word);
        findAll("of the word (Ctrl+Shift+A):", false, [&] {
            pane.SetSelStart(static_cast<int32_t>(first));
            pane.SetSelLength(static_cast<int32_t>(word.size()));
        });
        findAll("of the word in everything selected:", true, [&] {
            pane.SelectAll();
            findSettings.FindText = word;
        });
        findAll("of everything selected (Ctrl+A, Ctrl+Shift+A):", false, [&] { pane.SelectAll(); });
    };

    const auto commands = [&](int round) {
        std::printf("round %d, load average %.1f\n", round, LoadAverage());
        auto start = std::chrono::steady_clock::now();
        if (runs(L'c')) {
            pane.SelectAll();
            start = std::chrono::steady_clock::now();
            pane.CopyToClipboard();
            const double copy = Seconds(start);
            const size_t copied = GetClipboardText().size();
            std::printf("  Ctrl+C of everything:               %7.3f s (%zu units on the clipboard)\n", copy, copied);
            double fill = 0, set = 0;
            BareClipboardCopy(pane.Handle(), pane.Strings().GetSelTextWithLineEnding(), fill, set);
            std::printf("  the bare Win32 copy of the same text: %7.3f s (%.3f s its block filled, %.3f s "
                        "SetClipboardData with opening and closing)\n",
                        fill + set, fill, set);
        }
        if (runs(L'f'))
            findRound();

        // The new line parsed before its paint, as every long line was (no limit in units), then
        // as it is now; the sampled round (0) runs the second only.
        const int32_t deferredUnits = DeferredParseUnits;
        for (const bool bounded : {false, true}) {
            if (!runs(L'j') || (round == 0 && !bounded))
                continue;
            DeferredParseUnits = bounded ? deferredUnits : INT32_MAX;
            group = "Remove line breaks:";
            pane.SelectAll();
            start = std::chrono::steady_clock::now();
            pane.RemoveNewLines();
            const double command = Seconds(start);
            Paint(pane);
            const double painted = Seconds(start);
            double parse = 0;
            const double longest = LongestPassUntilParsed(pane, 120, parse);
            std::printf("  Remove line breaks of everything, %s:\n"
                        "    %7.3f s to its paint (%.3f s the command), %d rows; then the idle parse %.3f s, "
                        "longest unanswered %.3f s\n",
                        bounded ? "the line parsed while idle" : "the line parsed before its paint", painted,
                        command, s.GetCount(), parse, longest);
            if (round == 1 && bounded &&
                !doc->SaveToFile((folder / "joined.txt").u16string(), feUTF8NoBOM, 0xFF, true))
                std::printf("  (the joined text was not saved)\n");
            const int32_t joinedLength = s.GetTextLength();

            step("    its undo", [&] { pane.Undo(); }, length);
            if (bounded) {
                step("    its redo", [&] { pane.Redo(); }, joinedLength);
                step("    the undo again", [&] { pane.Undo(); }, length);
            }
            pane.SetModified(false);
        }
        DeferredParseUnits = deferredUnits;

        // Replace all of a word on every line, through the form as the dialog runs it, then its undo
        // and redo; the replaced text and the text after the last undo are saved for comparison.
        if (runs(L'r')) {
            TSearchSettings& o = search.Settings.Search;
            o.FindText = u"fox";
            o.ReplaceText = u"cat";
            o.FindMatchCase = true;
            o.FindRegEx = false;
            o.ReplaceStrict = true;
            pane.SetSelStart(0);
            pane.SetSelLength(0);
            int32_t replaced = 0;
            group = "Replace all:";
            step("  Replace all \"fox\" by \"cat\":", [&] { replaced = doc->ReplaceAll(); }, length);
            std::printf("    %d replacements\n", replaced);
            step("    its undo", [&] { pane.Undo(); }, length);
            step("    its redo", [&] { pane.Redo(); }, length);
            if (round == 1 && !doc->SaveToFile((folder / "replaced.txt").u16string(), feUTF8NoBOM, 0xFF, true))
                std::printf("  (the replaced text was not saved)\n");
            step("    the undo again", [&] { pane.Undo(); }, length);
            if (round == 1 && !doc->SaveToFile((folder / "restored.txt").u16string(), feUTF8NoBOM, 0xFF, true))
                std::printf("  (the restored text was not saved)\n");
            pane.SetModified(false);
        }

        // The Edit menu's commands on everything selected, each with its undo: to its paint, the text's
        // length after it and the text after the undo checked against the text as opened.
        if (runs(L'e')) {
            std::printf("  edit commands on everything selected, load average %.1f:\n", LoadAverage());
            const String opened = pane.Strings().GetText();
            // COMMAND_BENCH_EDITS=<words> runs only the commands whose names hold one of them.
            const char* only = std::getenv("COMMAND_BENCH_EDITS");
            // saveAs: the text after the command saved there (UTF-8, the file's line ends) for comparison.
            const auto edit = [&](const char* what, const auto& command, const char* saveAs = nullptr) {
                if (only && *only && !std::strstr(only, std::string(what, std::strcspn(what, ":( ")).c_str()))
                    return;
                const auto mark = [&](const char* kind) {
                    if (!sampler)
                        return;
                    sampled.push_back(std::string(what) + kind);
                    sampler->SetStep(static_cast<int>(sampled.size()) - 1);
                };
                pane.SelectAll();
                // The progress window's reports (the window answers in them, and shows a cancel).
                int reports = 0;
                const auto report = s.OnProgress;
                s.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
                    ++reports;
                    report(sender, kind, index, count);
                };
                const auto begin = std::chrono::steady_clock::now();
                mark(" the command");
                command();
                Paint(pane);
                const double painted = Seconds(begin);
                const int commandReports = std::exchange(reports, 0);
                const int32_t after = s.GetTextLength();
                if (saveAs && !doc->SaveToFile((folder / saveAs).u16string(), feUTF8NoBOM, 0xFF, true))
                    std::printf("    (the text after it was not saved)\n");
                const auto undoBegin = std::chrono::steady_clock::now();
                mark(" its undo");
                pane.Undo();
                Paint(pane);
                if (sampler)
                    sampler->SetStep(-1);
                const double undone = Seconds(undoBegin);
                s.OnProgress = report;
                std::printf("    %-24s %7.3f s to its paint (%d units after it, %d progress reports); its undo "
                            "%7.3f s (%d reports; %s)\n",
                            what, painted, after, commandReports, undone, reports,
                            s.GetText() == opened ? "the text as opened" : "WRONG TEXT AFTER THE UNDO");
                pane.SetModified(false);
            };
            edit("upper case:", [&] { pane.UpperCase(); }, "upper.txt");
            edit("lower case:", [&] { pane.LowerCase(); });
            edit("capitalize:", [&] { pane.Capitalize(); });
            edit("full width:", [&] { pane.FullWidth(); });
            edit("half width:", [&] { pane.HalfWidth(); });
            edit("indent (Tab):", [&] { pane.Indent(); }, "indented.txt");
            edit("unindent (Shift+Tab):", [&] { pane.Unindent(); });
            edit("tabify:", [&] { pane.Tabify(); });
            edit("untabify:", [&] { pane.Untabify(); });
            edit("join lines:", [&] { pane.JoinLines(); });
            edit("split lines:", [&] { pane.SplitLines(); });
            edit("insert line breaks:", [&] { pane.InsertNewLines(); });
            edit("delete line:", [&] { pane.DeleteLine(); });
            edit("duplicate line:", [&] { pane.DuplicateLine(); });
            edit("Delete (key):", [&] { ::SendMessageW(pane.Handle(), WM_KEYDOWN, VK_DELETE, 0); });
            edit("Ctrl+X:", [&] { pane.CutToClipboard(); });
            edit("Ctrl+V (after Ctrl+C):", [&] {
                pane.CopyToClipboard();
                pane.PasteFromClipboard();
            });
        }

        // More of the menus' commands on the whole text: the font size, the highlighting mode, Go to
        // line, bookmarks on every line, a caret on every line with a character typed there and its
        // undo, a save in UTF-16.
        if (runs(L'm') && round != 0) {
            std::printf("  more commands, load average %.1f:\n", LoadAverage());
            // The program's editor font, which the document form here leaves to the view's default.
            const TNotePadOptions opened = pane.Options();
            TNotePadOptions options = opened;
            TFont font;
            font.SetName(u"IPAGothic");
            font.SetHeight(-13);
            if (!options.Font)
                options.Font = &font;
            const int height = options.Font->Height();
            toggle("font size larger (Ctrl++):", [&] {
                options.Font->SetHeight(height - 4);
                pane.SetOptions(options);
            });
            toggle("font size as it was:", [&] {
                options.Font->SetHeight(height);
                pane.SetOptions(opened.Font ? options : opened);
            });
            const String mode = doc->GetModeName();
            toggle("highlighting mode C++:", [&] { doc->SetModeName(u"C++"); });
            toggle("highlighting mode as it was:", [&] { doc->SetModeName(mode); });
            toggle("Go to line (the last):", [&] { pane.SetCaretLine(s.RowLogicalLine(s.GetCount() - 1)); });
            toggle("Go to line (the first):", [&] { pane.SetCaretLine(0); });
            toggle("bookmarks on every line:", [&] {
                pane.SelectAll();
                pane.AddBookmarksInSelection();
            });
            toggle("bookmarks cleared:", [&] { pane.ClearBookmarks(); });
            const int32_t lines = s.RowLogicalLine(s.GetCount() - 1) + 1;
            const String openedText = s.GetText();
            // The progress window's reports of a step, how long after its start the first came (the
            // window shows at the first) and the longest the window went without one (from the start
            // to the first, between two, from the last to the paint's end): how long it did not answer.
            const auto counted = [&](const char* what, const auto& command) {
                int reports = 0;
                double first = -1, last = 0, longest = 0;
                const auto report = s.OnProgress;
                const auto begin = std::chrono::steady_clock::now();
                s.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
                    const double now = Seconds(begin);
                    if (reports++ == 0)
                        first = now;
                    longest = std::max(longest, now - last);
                    last = now;
                    report(sender, kind, index, count);
                };
                toggle(what, [&] {
                    command();
                    Paint(pane);
                    longest = std::max(longest, Seconds(begin) - last);
                });
                s.OnProgress = report;
                std::printf("    %d progress reports, the first %.3f s after its start; %.3f s at most without one\n",
                            reports, first, longest);
            };
            counted("a caret on every line (Ctrl+Alt+L):", [&] {
                pane.SelectAll();
                pane.SplitSelectionIntoLines();
            });
            // Each line is selected: the character takes the place of every line's text.
            counted("a character typed over every line:", [&] { ::SendMessageW(pane.Handle(), WM_CHAR, 'x', 0); });
            String typed;
            typed.reserve(static_cast<size_t>(2 * lines));
            for (int32_t i = 0; i < lines; ++i)
                typed += i + 1 < lines ? u"x\n" : u"x";
            std::printf("    %d units after it (%s)\n", s.GetTextLength(),
                        s.GetBufferText() == typed ? "one character a line, as it must be" : "WRONG TEXT");
            counted("its undo:", [&] { pane.Undo(); });
            std::printf("    %s\n", s.GetText() == openedText ? "the text as opened" : "WRONG TEXT AFTER THE UNDO");
            pane.ClearSelections();
            pane.SetSelStart(0);
            pane.SetSelLength(0);
            pane.SetModified(false);
            const auto begin = std::chrono::steady_clock::now();
            if (!doc->SaveToFile((folder / "utf16.txt").u16string(), feUTF16LEBOM, 0xFF, true))
                std::printf("  (the save as UTF-16 failed)\n");
            std::printf("  save as UTF-16 LE with BOM:         %7.3f s\n", Seconds(begin));
        }

        if (!runs(L'o') || round == 0)
            return;
        start = std::chrono::steady_clock::now();
        if (!doc->Reload(name, feShiftJIS, doc->GetModeName()))
            std::printf("  (the reload failed)\n");
        Paint(pane);
        std::printf("  reload in Shift_JIS:                %7.3f s to its paint\n", Seconds(start));
        LongestPassUntilParsed(pane, 120, idle);
        // The same reload in the file's own encoding, whose decoder never was the system's: what the
        // reloads take besides their conversion.
        start = std::chrono::steady_clock::now();
        if (!doc->Reload(name, feUTF8NoBOM, doc->GetModeName()))
            std::printf("  (the reload in UTF-8 failed)\n");
        Paint(pane);
        std::printf("  reload in UTF-8 (its own encoding): %7.3f s to its paint\n", Seconds(start));
        LongestPassUntilParsed(pane, 120, idle);

        // A save first looks for characters the encoding would lose (and asks when it finds one), then
        // writes; the copy written here skips the question, so the check is timed on its own.
        start = std::chrono::steady_clock::now();
        const TStringBuffer& buffer = s.TextBuffer();
        const bool loses = LosesCharacters(buffer.View(0, buffer.Length()), feShiftJIS);
        const double check = Seconds(start);
        const String sjisName = (folder / "sjis.txt").u16string();
        start = std::chrono::steady_clock::now();
        if (!doc->SaveToFile(sjisName, feShiftJIS, 0xFF, true))
            std::printf("  (the save as Shift_JIS failed)\n");
        const double write = Seconds(start);
        std::printf("  save as Shift_JIS:                  %7.3f s (the check for lost characters %.3f s, %s; "
                    "the write of a copy %.3f s)\n",
                    check + write, check, loses ? "some lost" : "none lost", write);

        // The Shift_JIS file just written, reloaded in Shift_JIS; then the file as opened again.
        start = std::chrono::steady_clock::now();
        if (!doc->Reload(sjisName, feShiftJIS, doc->GetModeName()))
            std::printf("  (the reload of the Shift_JIS file failed)\n");
        Paint(pane);
        std::printf("  reload of a Shift_JIS file in it:   %7.3f s to its paint (%s)\n", Seconds(start),
                    s.GetTextLength() == length ? "the text as before" : "WRONG LENGTH");
        LongestPassUntilParsed(pane, 120, idle);
        if (!doc->Reload(name, feUTF8NoBOM, doc->GetModeName()))
            std::printf("  (the reload in UTF-8 failed)\n");
        LongestPassUntilParsed(pane, 120, idle);
    };
    for (int round = 1; round <= rounds; ++round)
        commands(round);
    if (runs(L'p')) {
        TStepSampler profiler;
        sampler = &profiler;
        std::printf("under the sampler (slower by its interruptions):\n");
        commands(0);
        sampler = nullptr;
        for (size_t i = 0; i < sampled.size(); ++i) {
            std::printf("  %s:\n", sampled[i].c_str());
            profiler.Report(static_cast<int>(i), static_cast<int>(i), 12, "    ");
        }
    }
    std::printf("load average at the end: %.1f\n", LoadAverage());
    doc->BeforeDestruction();
    root.FreeComponent(doc);
    MainState = nullptr;
    return 0;
}
