// Benchmark of the editor control's paint under Wine: a full repaint of a 1600 x 1000 view of mixed
// Japanese and ASCII text with every mark shown, against one plain ExtTextOutW per row into the same
// back buffer; the same repaint drawn through DirectWrite, for the record (Wine's Direct2D text is
// hundreds of times slower than its GDI, so no frame-time goal holds there); and one typed character
// at the end of a 100,000-line document (its edit, caret update and paint), against the store's edit
// alone.
//   usage: PaintBench [frames=60] [keystrokes=100] [directwrite frames=3]
// Needs a screen of at least 1600 x 1000 (xvfb-run -s "-screen 0 1920x1200x24").
#include "editor/view/DWriteContext.h"
#include "editor/view/FontUtils.h"
#include "editor/view/NotePadView.h"
#include "editor/view/tests/TestHostForm.h"
#include "framework/Form.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void PaintNow(TNotePadView& view)
{
    for (int i = 0; i < 10 && ::GetUpdateRect(view.Handle(), nullptr, FALSE); ++i)
        ::UpdateWindow(view.Handle());
    ::GdiFlush();
}

String MixedText(int lines)
{
    static const char16_t* const samples[] = {
        u"\tif (count > 0) {\u3000// 件数が正なら処理する",
        u"日本語の文章と ASCII text が混ざった行です。 Mixed line with spaces.",
        u"\t\treturn \"文字列\" + value;  // 戻り値",
        u"The quick brown fox jumps over the lazy dog. 素早い茶色の狐が怠け者の犬を飛び越える。",
        u"}",
    };
    String text;
    for (int i = 0; i < lines; ++i) {
        text += samples[i % 5];
        text += u"\r\n";
    }
    return text;
}

struct Stats {
    double Mean = 0, Median = 0, Worst = 0;
};

Stats Summarise(std::vector<double> samples)
{
    Stats s;
    if (samples.empty())
        return s;
    for (double v : samples)
        s.Mean += v;
    s.Mean /= static_cast<double>(samples.size());
    std::sort(samples.begin(), samples.end());
    s.Median = samples[samples.size() / 2];
    s.Worst = samples.back();
    return s;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int frames = argc > 1 ? std::max(1, _wtoi(argv[1])) : 60;
    const int keystrokes = argc > 2 ? std::max(1, _wtoi(argv[2])) : 100;
    const int dwFrames = argc > 3 ? std::max(1, _wtoi(argv[3])) : 3;
    TPrivateFonts fonts(ProgramFontsFolder());
    if (fonts.Paths().empty()) {
        std::fprintf(stderr, "the font IPAGothic is missing from the folder Fonts beside the program\n");
        return 1;
    }

    auto host = std::make_unique<THostForm>(nullptr);
    host->SetPixelsPerInch(96);
    host->SetBounds(0, 0, 1600, 1000);
    TNotePadView* view = host->Make<TNotePadView>();
    view->SetParent(host.get());
    view->SetBorderStyle(TBorderStyle::bsNone);
    view->SetBounds(0, 0, 1600, 1000);
    host->Show();
    TFont font;
    font.SetName(u"IPAGothic");
    font.SetHeight(-16);
    TNotePadOptions options;
    options.Font = &font;
    options.ShowTabs = options.ShowSBSpaces = options.ShowDBSpaces = true;
    options.ShowCRLF = options.ShowEOF = options.ShowWrap = options.ShowIndentGuides = true;
    view->SetOptions(options);
    view->SetText(MixedText(400));
    view->SetSelStart(30);
    view->SetSelLength(300);
    PaintNow(*view);
    std::printf("view %d x %d, %d rows on screen\n", view->ClientWidth(), view->ClientHeight(), view->VisibleRows);

    // A full repaint of the view.
    std::vector<double> repaint;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        view->Invalidate();
        PaintNow(*view);
        repaint.push_back(Milliseconds(start));
    }
    // The reference: one plain text call per row of the same text into the same back buffer.
    std::vector<double> plain;
    {
        TCanvas& canvas = view->BackBuffer().Canvas();
        canvas.Font().Assign(font);
        TNotePadStrings& s = view->Strings();
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            canvas.Brush().SetColor(clWhite);
            canvas.FillRect({0, 0, 1600, 1000});
            const HDC dc = canvas.Handle();
            for (int row = 0; row < view->VisibleRows && row < s.GetCount(); ++row) {
                const TLine& line = *s.GetItem(row);
                ::ExtTextOutW(dc, 60, row * view->LineHeight(), 0, nullptr,
                              reinterpret_cast<const wchar_t*>(s.TextPtr(line.Offset)), static_cast<UINT>(line.Length),
                              nullptr);
            }
            ::GdiFlush();
            plain.push_back(Milliseconds(start));
        }
    }
    const Stats r = Summarise(repaint), p = Summarise(plain);
    std::printf("full repaint of 1600 x 1000, marks on: mean %.2f ms, median %.2f ms, worst %.2f ms per frame\n",
                r.Mean, r.Median, r.Worst);
    std::printf("  reference, one ExtTextOutW per row: mean %.2f ms, median %.2f ms per frame\n", p.Mean, p.Median);

    // The same repaint through DirectWrite, beside the GDI path again in the same run.
    if (IsDWriteAvailable()) {
        view->SetDWriteEnabled(true);
        view->SetOptions(options);
        PaintNow(*view);
        std::vector<double> direct, gdi;
        for (int i = 0; i < dwFrames; ++i) {
            const auto start = Clock::now();
            view->Invalidate();
            PaintNow(*view);
            direct.push_back(Milliseconds(start));
        }
        view->SetDWriteEnabled(false);
        view->SetOptions(options);
        PaintNow(*view);
        for (int i = 0; i < dwFrames; ++i) {
            const auto start = Clock::now();
            view->Invalidate();
            PaintNow(*view);
            gdi.push_back(Milliseconds(start));
        }
        const Stats d = Summarise(direct), g = Summarise(gdi);
        std::printf("full repaint through DirectWrite: mean %.2f ms, median %.2f ms, worst %.2f ms per frame (%d frames)\n",
                    d.Mean, d.Median, d.Worst, dwFrames);
        std::printf("  the GDI path in the same run: mean %.2f ms, median %.2f ms per frame (%.0f times faster)\n",
                    g.Mean, g.Median, g.Mean > 0 ? d.Mean / g.Mean : 0.0);
    } else {
        std::printf("DirectWrite is not available: no DirectWrite figures\n");
    }

    // Typing at the end of a 100,000-line document with the caret in view.
    view->SetText(MixedText(100000));
    view->SetSelStart(view->GetTextLength());
    view->BeginCompletion(); // the caret may scroll the view without the window's activation
    view->ScrollCaret(ScrollFlag::Centre);
    PaintNow(*view);
    std::vector<double> typing, editing;
    for (int i = 0; i < keystrokes; ++i) {
        const auto start = Clock::now();
        view->InsertChar(i % 2 ? u'a' : u'あ');
        editing.push_back(Milliseconds(start));
        PaintNow(*view);
        typing.push_back(Milliseconds(start));
    }
    // The reference: the same keystrokes into a store of the same text without a view.
    std::vector<double> edits;
    {
        TNotePadView measurer(nullptr); // measures like the view, shows nothing
        measurer.SetParent(host.get());
        measurer.SetBounds(0, 0, 10, 10);
        measurer.SetOptions(options);
        TNotePadStrings store(&measurer);
        store.SetText(MixedText(100000));
        store.SetCaretOffset(store.GetTextLength());
        store.CollapseToCaret(false);
        for (int i = 0; i < keystrokes; ++i) {
            const char16_t c = i % 2 ? u'a' : u'あ';
            const auto start = Clock::now();
            store.ReplaceSelections(StringView(&c, 1), false);
            edits.push_back(Milliseconds(start));
        }
    }
    const Stats t = Summarise(typing), e = Summarise(edits), v = Summarise(editing);
    std::printf("typing at the end of 100,000 lines, edit to end of paint: mean %.2f ms, median %.2f ms, worst %.2f "
                "ms per keystroke\n",
                t.Mean, t.Median, t.Worst);
    std::printf("  of which the view's edit with its notifications: mean %.2f ms\n", v.Mean);
    std::printf("  reference, the store's edit alone: mean %.3f ms, median %.3f ms\n", e.Mean, e.Median);
    view->EndCompletion();
    return 0;
}
