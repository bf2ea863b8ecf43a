// The print engine under Wine: the printer and its papers, one line drawn into a metafile, the drawing
// pass with its pages, cancel and GDI balance, the preview's trimming, and a print with a page range
// and copies to the test printer's file.
#include "PrintTestSupport.h"

#include "app/printing/PaperTable.h"
#include "app/printing/PrintProgressForm.h"
#include "app/settings/Theme.h"
#include "framework/Graphics.h"
#include "engine/language/NotePadMode.h"
#include "engine/language/tests/TestFolder.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <fstream>
#include <vector>

TEST(PrinterInfo, TestPrinterPapersAndNoPrinter)
{
    ASSERT_TRUE(UseTestPrinter()) << "the set-up program registers the test printer";
    TPrinterInfo info;
    EXPECT_EQ(info.GetPrinterName(), TestPrinterName);
    EXPECT_EQ(info.GetPaperKind(), PaperKindA4);
    EXPECT_EQ(info.GetPaperSize(), (TPoint{210, 297}));
    EXPECT_FALSE(info.GetPaperName().empty());
    EXPECT_GE(info.PaperItems().Count(), 2) << "A4 and Letter from the PPD";
    // Asking again without a switch does not call the driver; a switch reloads once.
    EXPECT_EQ(info.PaperItems().LoadCount, 1);
    info.GetPaperSize();
    EXPECT_EQ(info.PaperItems().LoadCount, 1);
    TPrinter::Current().SetPrinterIndex(-1);
    EXPECT_EQ(info.GetPrinterName(), u"不明");
    EXPECT_EQ(info.GetPaperKind(), 9);
    EXPECT_EQ(info.GetPaperName(), u"A4") << "the table's name as a user reads it";
    EXPECT_EQ(info.GetPaperSize(), (TPoint{210, 297}));
    ASSERT_TRUE(UseTestPrinter());
    info.GetPaperSize();
    EXPECT_EQ(info.PaperItems().LoadCount, 2);
}

class DrawLineTest : public PrintFixture {};

// The plain runs' advance arrays are the measuring control's cached widths; emoji and combining runs
// go out without one; a tab moves the next text to its stop.
TEST_F(DrawLineTest, AdvancesTabsEmojiAndClusters)
{
    ASSERT_TRUE(UseTestPrinter());
    Load(u"ab日本\tx e\u0301 \U0001F600z");
    Printer->CountPages();
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, screen);
    Printer->DrawLine(0, dc, {100, 200, 5000, 300});
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    const std::vector<TTextRecord> records = TextRecords(emf);
    ::DeleteEnhMetaFile(emf);

    const TLine& line = *Printer->Strings().GetItem(0);
    const char16_t* text = Printer->Strings().TextPtr(line.Offset);
    const auto cached = [&](int from, int count) {
        std::vector<int> widths;
        for (int i = from; i < from + count; ++i)
            widths.push_back(Printer->NotePad().GetCharWidth(text, text + i, line.Offset + i));
        return widths;
    };
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0].Text, u"ab日本");
    EXPECT_EQ(records[0].Dx, cached(0, 4));
    EXPECT_EQ(records[0].At.x, 100);
    // After the tab: at the first stop past "ab日本".
    const int stop = Printer->NotePad().GetSpaceWidth() * Printer->Strings().TabWidth();
    const int before = cached(0, 4)[0] + cached(0, 4)[1] + cached(0, 4)[2] + cached(0, 4)[3];
    int expected = stop - before % stop;
    if (expected < Printer->NotePad().GetSpaceWidth())
        expected += stop;
    EXPECT_EQ(records[1].Text, u"x ");
    EXPECT_EQ(records[1].At.x, 100 + before + expected);
    EXPECT_EQ(records[1].Dx, cached(5, 2));
    // The cluster and the emoji are placed by the font: their records' advances are not the cache's
    // (the cache gives the mark and the low surrogate no width).
    const auto cluster = std::find_if(records.begin(), records.end(), [](const TTextRecord& r) { return r.Text == u"e\u0301"; });
    ASSERT_NE(cluster, records.end());
    const auto emoji = std::find_if(records.begin(), records.end(), [](const TTextRecord& r) { return r.Text == u"\U0001F600"; });
    ASSERT_NE(emoji, records.end());
    EXPECT_NE(emoji->Dx, cached(11, 2));
}

TEST_F(DrawLineTest, VerticalDigitPairsStandUpright)
{
    ASSERT_TRUE(UseTestPrinter());
    TNotePadOptions options;
    Source->GetOptions(options);
    options.HorzInVert = true;
    Source->SetOptions(options);
    Load(u"第12回と345");
    Printer->SetVertical(true);
    Printer->CountPages();
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, screen);
    Printer->DrawLine(0, dc, {100, 200, 5000, 6000});
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    const std::vector<TTextRecord> records = TextRecords(emf);
    ::DeleteEnhMetaFile(emf);
    // The pair goes out upright (no escapement) on its own; the vertical text holds two spaces there,
    // and three digits in a row stay in the vertical text.
    const auto pair = std::find_if(records.begin(), records.end(), [](const TTextRecord& r) { return r.Text == u"12"; });
    ASSERT_NE(pair, records.end());
    EXPECT_EQ(pair->Escapement, 0);
    const auto column = std::find_if(records.begin(), records.end(),
                                     [](const TTextRecord& r) { return r.Text == u"第  回と345"; });
    ASSERT_NE(column, records.end());
    EXPECT_EQ(column->Escapement, 2700);
    EXPECT_EQ(column->At.x, 5000) << "vertical text stands at the line's right edge";
}

class RenderTest : public PrintFixture {};

// The copy's highlighting mode comes from the call of its own print: a printer made for a later print
// without one keeps plain text and asks nobody, whatever an earlier print was handed.
TEST_F(RenderTest, TheCopyTakesItsModeOnlyFromItsOwnPrintCall)
{
    Source->Mode().SetName(u"C++");
    std::vector<String> asked;
    Printer->Call.LoadMode = [&asked](const String& name, TNotePadMode& mode) {
        asked.push_back(name);
        mode.SetName(name);
        mode.SetFileNameLinks(true);
    };
    Load(u"int x;");
    EXPECT_EQ(asked, std::vector<String>{u"C++"});
    EXPECT_EQ(Printer->NotePad().Mode().Name(), u"C++");
    EXPECT_TRUE(Printer->NotePad().Mode().FileNameLinks());

    TNotePadPrinter* later = Host->Make<TNotePadPrinter>();
    later->SetNotePad(*Source);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_NE(later->NotePad().Mode().Name(), u"C++");
    EXPECT_FALSE(later->NotePad().Mode().FileNameLinks());
}

// Paper is white: a dark theme prints in the default theme's colours, a light one in its own. The
// letters take the theme's colour of their character class, as Monokai Dark's pale text does.
TEST_F(RenderTest, ADarkThemePrintsInTheLightColoursALightThemeInItsOwn)
{
    ASSERT_TRUE(UseTestPrinter());
    TNotePadOptions light;
    Source->GetOptions(light);
    TTheme().SaveToOptions(light);
    const struct {
        const char* Name;
        TColor Fore, Back;
        TColor Printed;
    } cases[] = {
        {"pale letters on near-black (Monokai Dark's)", 0xF2F8F8, 0x222827, light.SBAlphabetic.ForeColor},
        {"navy letters on pale yellow", 0x800000, 0xE0FFFF, 0x800000},
        {"dark red letters on the system's window colour", 0x000080, clWindow, 0x000080},
    };
    for (const auto& c : cases) {
        TNotePadOptions options = light;
        options.General.ForeColor = c.Fore;
        options.General.BackColor = c.Back;
        options.SBAlphabetic.ForeColor = c.Fore;
        Source->SetOptions(options);
        Load(u"printed");
        Printer->UseColors = true;
        TMetaFileList pages;
        ASSERT_TRUE(Printer->RenderPages(pages, u"処理中...")) << c.Name;
        ASSERT_GE(pages.Count(), 1);
        // The colour the text goes out in: the last one set before the document's text.
        struct Seen {
            COLORREF Current = 0;
            std::vector<COLORREF> ForText;
        } seen;
        ::EnumEnhMetaFile(
            nullptr, pages.GetMetaFile(0).Handle(),
            [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) -> int {
                auto& s = *reinterpret_cast<Seen*>(param);
                if (record->iType == EMR_SETTEXTCOLOR)
                    s.Current = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
                else if (record->iType == EMR_EXTTEXTOUTW) {
                    const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
                    const auto* chars = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(record) +
                                                                         text->emrtext.offString);
                    if (std::u16string(chars, text->emrtext.nChars) == u"printed")
                        s.ForText.push_back(s.Current);
                }
                return 1;
            },
            &seen, nullptr);
        ASSERT_EQ(seen.ForText.size(), 1u) << c.Name;
        const TColor printed = c.Printed == clNone ? clWindowText : c.Printed;
        EXPECT_EQ(seen.ForText[0], ColorToRGB(printed)) << c.Name;
    }
    Printer->UseColors = false;
}


TEST_F(RenderTest, OneMetafilePerPageHeaderFooterAndNumbers)
{
    ASSERT_TRUE(UseTestPrinter());
    String text;
    for (int i = 1; i <= 200; ++i)
        text += u"行" + IntToStr(i) + u"\n";
    Load(text + u"\f最後");
    Printer->Header = u"&f";
    Printer->HeaderAlign = 1;
    Printer->Footer = u"&p/&a ページ";
    Printer->FooterAlign = 2;
    Printer->FileName = u"C:\\docs\\memo.txt";
    Printer->IncludeLineNumbers = true;
    Printer->Font().SetSize(12);
    TMetaFileList pages;
    ASSERT_TRUE(Printer->RenderPages(pages, u"処理中..."));
    EXPECT_GT(Printer->PageCount, 2);
    EXPECT_EQ(pages.Count(), Printer->PageCount);
    for (int i = 0; i < pages.Count(); ++i) {
        const std::vector<TTextRecord> records = TextRecords(pages.GetMetaFile(i).Handle());
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front().Text, u"memo.txt") << "page " << i + 1;
        EXPECT_EQ(records.back().Text, IntToStr(i + 1) + u"/" + IntToStr(pages.Count()) + u" ページ");
    }
    // The last page holds the line after the form feed alone, with its number 201.
    const std::vector<TTextRecord> last = TextRecords(pages.GetMetaFile(pages.Count() - 1).Handle());
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const TTextRecord& r) { return r.Text == u"201: "; }));
    EXPECT_EQ(last.size(), 4u) << "header, number, line, footer";
}

TEST_F(RenderTest, CancelFreesEveryPageAndBalancesGdi)
{
    ASSERT_TRUE(UseTestPrinter());
    String text;
    for (int i = 0; i < 400; ++i)
        text += u"キャンセルの試験\n";
    Load(text);
    const int before = GdiObjects();
    int updates = 0;
    TNotePadPrinter::OnProgressShown = [&](TPrintProgressForm& form) {
        // The window closes itself from the message loop after some lines: Alt+F4 does the same.
        ::SetTimer(form.Handle(), 1, 1, [](HWND w, UINT, UINT_PTR, DWORD) {
            ::KillTimer(w, 1);
            ::PostMessageW(w, WM_CLOSE, 0, 0);
        });
        ++updates;
    };
    {
        TMetaFileList pages;
        EXPECT_FALSE(Printer->RenderPages(pages, u"処理中..."));
        EXPECT_LT(pages.Count(), 40);
    }
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(TNotePadPrinter::Rendering());
    EXPECT_FALSE(Printer->Preview()) << "nothing is shown after a cancel";
    TNotePadPrinter::OnProgressShown = nullptr;
    {
        TMetaFileList pages;
        ASSERT_TRUE(Printer->RenderPages(pages, u"処理中..."));
    }
    // Fonts of the last pass stay with the printer until it goes.
    Host->FreeComponent(Printer);
    Printer = nullptr;
    EXPECT_EQ(GdiObjects(), before);
    // The document's editor takes input at once.
    EXPECT_TRUE(::IsWindowEnabled(Host->Handle()));
}

TEST_F(RenderTest, PreviewTrimsToTheRange)
{
    ASSERT_TRUE(UseTestPrinter());
    Load(u"1\f\n2\f\n3\f\n4");
    Printer->CountPages();
    ASSERT_EQ(Printer->PageCount, 4);
    const auto trimmed = [&](int from, int to, bool selection) {
        TMetaFileList pages;
        for (int i = 0; i < 4; ++i)
            pages.Add().Width = i + 1; // marks the page number
        Printer->SetFromPage(from);
        Printer->SetToPage(to);
        Printer->SelectionOnly = selection;
        Printer->TrimToRange(pages);
        std::vector<int> kept;
        for (int i = 0; i < pages.Count(); ++i)
            kept.push_back(pages.GetMetaFile(i).Width);
        return kept;
    };
    EXPECT_EQ(trimmed(2, 3, false), (std::vector<int>{2, 3}));
    EXPECT_EQ(trimmed(1, 999999, false), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(trimmed(2, 3, true), (std::vector<int>{1, 2, 3, 4})) << "a selection keeps every page";
    const std::vector<int> beyond = trimmed(7, 9, false);
    ASSERT_EQ(beyond.size(), 1u) << "one empty page when none is left";
    EXPECT_EQ(beyond[0], Printer->PageWidth);
}

TEST_F(RenderTest, PrintSendsThePagesInRangeWithCopies)
{
    ASSERT_TRUE(UseTestPrinter());
    TestFolder folder;
    const std::filesystem::path out = folder.Path() / "range.ps";
    TPrinter::Current().OutputFileName = String(out.u16string());
    Load(u"一\f\n二\f\n三\f\n四");
    Printer->PageRangeOnly = true;
    Printer->SetFromPage(2);
    Printer->SetToPage(3);
    Printer->Copies = 3;
    const bool printed = Printer->Print();
    TPrinter::Current().OutputFileName.clear();
    ASSERT_TRUE(printed);
    const std::string ps = ReadAll(out);
    size_t pageCount = 0;
    for (size_t p = 0; (p = ps.find("%%Page:", p)) != std::string::npos; ++p)
        ++pageCount;
    EXPECT_EQ(pageCount, 2u);
    EXPECT_NE(ps.find("copies=3"), std::string::npos) << ps.substr(0, 600);
}

TEST_F(RenderTest, PrintWithoutPrinterFails)
{
    Load(u"x");
    TPrinter::Current().SetPrinterIndex(-1);
    EXPECT_THROW(Printer->Print(), EPrintError);
    // The layout still works on the paper table's A4 at the screen's resolution.
    Printer->CountPages();
    EXPECT_EQ(Printer->PageCount, 1);
    EXPECT_EQ(Printer->PageWidth, MMToDevice(210, 96));
    ASSERT_TRUE(UseTestPrinter());
}

TEST_F(RenderTest, ProgressWindowShowsPercentAndCancelsOnClose)
{
    Host->Show();
    std::unique_ptr<TPrintProgressForm> progress = ShowPrintProgress(*Printer, u"印刷中...");
    EXPECT_EQ(progress->Caption(), u"Vesk");
    EXPECT_FALSE(::IsWindowEnabled(Host->Handle())) << "the other windows wait while pages render";
    progress->UpdateProgress(u"印刷中...", 0, 0);
    EXPECT_EQ(progress->Position(), 100) << "a document of one display line shows 100 at once";
    progress->UpdateProgress(u"印刷中...", 1, 3);
    EXPECT_EQ(progress->Position(), 33);
    EXPECT_FALSE(progress->Cancelled);
    // Closing the window (the system menu, Alt+F4) cancels like the button.
    ::PostMessageW(progress->Handle(), WM_CLOSE, 0, 0);
    progress->UpdateProgress(u"印刷中...", 2, 3);
    EXPECT_TRUE(progress->Cancelled);
    progress.reset();
    EXPECT_TRUE(::IsWindowEnabled(Host->Handle()));
    Host->Hide();
}
