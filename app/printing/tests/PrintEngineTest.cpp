// The print engine under Wine: the printer and its papers, one line drawn into a metafile, the drawing
// pass with its pages, cancel and GDI balance, the preview's trimming, and a print with a page range
// and copies to the test printer's file.
#include "PrintTestSupport.h"

#include "app/printing/PaperTable.h"
#include "app/printing/PreviewPages.h"
#include "app/printing/PrintProgressForm.h"
#include "app/settings/Theme.h"
#include "framework/Graphics.h"
#include "engine/language/NotePadMode.h"
#include "engine/language/tests/TestFolder.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <cstddef>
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
    // The preview counts its pages under the progress window: closed at once, nothing is shown.
    TNotePadPrinter::OnProgressShown = [](TPrintProgressForm& form) { ::PostMessageW(form.Handle(), WM_CLOSE, 0, 0); };
    EXPECT_FALSE(Printer->Preview()) << "nothing is shown after a cancel";
    EXPECT_FALSE(TNotePadPrinter::Rendering());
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

TEST_F(RenderTest, PreviewShowsTheRangesPages)
{
    ASSERT_TRUE(UseTestPrinter());
    Load(u"p1\f\np2\f\np3\f\np4");
    // The first text of each page shown: the document's own line on it.
    const auto shown = [&](int from, int to, bool selection) {
        Printer->SetFromPage(from);
        Printer->SetToPage(to);
        Printer->SelectionOnly = selection;
        Printer->SetFirstLine(1);
        Printer->SetLastLine(4);
        TPreviewPages pages(*Printer);
        EXPECT_TRUE(pages.Begin());
        std::vector<std::u16string> texts;
        for (int i = 0; i < pages.Count(); ++i) {
            const std::vector<TTextRecord> records = TextRecords(pages.Page(i).Handle());
            texts.push_back(records.empty() ? u"" : records.front().Text.substr(0, 2));
        }
        return texts;
    };
    EXPECT_EQ(shown(2, 3, false), (std::vector<std::u16string>{u"p2", u"p3"}));
    EXPECT_EQ(shown(1, 999999, false), (std::vector<std::u16string>{u"p1", u"p2", u"p3", u"p4"}));
    EXPECT_EQ(shown(2, 3, true), (std::vector<std::u16string>{u"p1", u"p2", u"p3", u"p4"})) << "a selection keeps every page";
    EXPECT_EQ(shown(7, 9, false), (std::vector<std::u16string>{u""})) << "one empty page when none is left";
    Printer->SelectionOnly = false;
}

namespace {

// The page's records as bytes. A font's record is taken up to the end of its LOGFONT: the system
// leaves the rest of the extended record (full name, style, script) as it finds it.
std::vector<std::vector<BYTE>> Records(HENHMETAFILE emf)
{
    std::vector<std::vector<BYTE>> records;
    ::EnumEnhMetaFile(
        nullptr, emf,
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) -> int {
            const auto* bytes = reinterpret_cast<const BYTE*>(record);
            size_t size = record->nSize;
            if (record->iType == EMR_EXTCREATEFONTINDIRECTW)
                size = offsetof(EMREXTCREATEFONTINDIRECTW, elfw) + sizeof(LOGFONTW);
            reinterpret_cast<std::vector<std::vector<BYTE>>*>(param)->emplace_back(bytes, bytes + size);
            return 1;
        },
        &records, nullptr);
    return records;
}

} // namespace

// A page drawn alone, when it is shown, is the page the pass over the whole document draws, record
// for record: for every page, asked last first, over a table of documents and settings.
TEST_F(RenderTest, APageDrawnAloneEqualsItsPageInTheWholePass)
{
    ASSERT_TRUE(UseTestPrinter());
    String lines, longLines, code;
    for (int i = 1; i <= 300; ++i)
        lines += u"行" + IntToStr(i) + u"\tタブ\tの後 text\n";
    for (int i = 1; i <= 120; ++i)
        longLines += String(u"長い行は折り返されて次の表示行に続きます。The long line wraps on. ") + IntToStr(i) +
                     u" 続きの文 continued C:\\dir\\file" + IntToStr(i) + u".txt(12) の後\n";
    for (int i = 1; i <= 400; ++i)
        code += i % 17 == 3 ? u"/* a comment opened here\n" : i % 17 == 9 ? u"still in it */ int x" + IntToStr(i) + u";\n"
                                                                           : u"int y" + IntToStr(i) + u" = \"s\"; // note\n";
    struct Case {
        const char* Name;
        String Text;
        int FontSize = 12;
        bool Numbers = false, LineColumnView = false, Colors = false, Vertical = false, Selection = false;
        int Columns = 1;
        TWrapMode Wrap = TWrapMode::None;
    };
    const Case cases[] = {
        {"short lines with tabs", lines},
        {"long lines wrapped, the editor wrapping too", longLines, 12, false, false, false, false, false, 1, TWrapMode::Window},
        {"line numbers on every display line", longLines, 10, true, true},
        {"a comment across pages in colour, two columns", code, 14, true, false, true, false, false, 2},
        {"vertical writing with line numbers", lines, 12, true, false, false, true},
        {"a selection with form feeds", lines + u"\f\n" + code + u"x\f", 12, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Source->SetWrapMode(c.Wrap);
        TNotePadOptions options;
        Source->GetOptions(options);
        options.LineColumnView = c.LineColumnView;
        Source->SetOptions(options);
        // A printer of its own for each case, as the print dialog makes one per print.
        Printer = Host->Make<TNotePadPrinter>();
        Printer->Call.LoadMode = [](const String&, TNotePadMode& copy) {
            TConfig config;
            config.CommentBegin1 = u"/*";
            config.CommentEnd1 = u"*/";
            config.LineComment1 = u"//";
            config.QuoteDouble = true;
            copy.SetConfig(config);
            copy.SetFileNameLinks(true);
        };
        Load(c.Text);
        Printer->Font().SetSize(c.FontSize);
        Printer->Header = u"&f &p/&a";
        Printer->HeaderAlign = 1;
        Printer->Footer = u"&p/&a ページ";
        Printer->FooterAlign = 2;
        Printer->FileName = u"C:\\docs\\memo.txt";
        Printer->IncludeLineNumbers = c.Numbers;
        Printer->UseColors = c.Colors;
        Printer->SetVertical(c.Vertical);
        Printer->SetColumns(c.Columns);
        Printer->SelectionOnly = c.Selection;
        Printer->SetFirstLine(280);
        Printer->SetLastLine(420);
        Printer->SetFirstLineNumber(3);
        TMetaFileList whole;
        ASSERT_TRUE(Printer->RenderPages(whole, u"処理中..."));
        ASSERT_GE(whole.Count(), 3);
        std::vector<std::vector<std::vector<BYTE>>> expected;
        for (int i = 0; i < whole.Count(); ++i)
            expected.push_back(Records(whole.GetMetaFile(i).Handle()));
        whole.Clear();

        Printer->CountPages();
        ASSERT_EQ(Printer->PageCount, static_cast<int>(expected.size()));
        std::vector<int> order{Printer->PageCount, 1};
        for (int p = Printer->PageCount - 1; p > 1; --p)
            order.push_back(p);
        for (int page : order) {
            TMetaFileList one;
            Printer->RenderPage(page, one);
            ASSERT_EQ(one.Count(), 1);
            const std::vector<std::vector<BYTE>> got = Records(one.GetMetaFile(0).Handle());
            const std::vector<std::vector<BYTE>>& want = expected[static_cast<size_t>(page - 1)];
            size_t at = 0;
            while (at < got.size() && at < want.size() && got[at] == want[at])
                ++at;
            EXPECT_TRUE(got == want) << "page " << page << ": " << got.size() << " records for " << want.size()
                                     << ", the first that differs is record " << at << " of type "
                                     << (at < want.size() ? reinterpret_cast<const EMR*>(want[at].data())->iType : 0);
        }
    }
}

// A run keeps the copy's display lines only when nothing it is laid out by changed: after other
// settings it stands as a first run with them lays it out.
TEST_F(RenderTest, ARunAfterOtherSettingsLaysTheCopyOutAsAFirstRunWould)
{
    ASSERT_TRUE(UseTestPrinter());
    String text;
    for (int i = 0; i < 30; ++i)
        text += u"折り返される長い行 with words and\ttabs, line " + IntToStr(i) + u" of the text\n";
    Load(text);
    struct Settings {
        const char* Name;
        int Size, Columns;
        bool Numbers, Vertical;
    };
    const Settings runs[] = {{"12 pt", 12, 1, false, false}, {"the same again", 12, 1, false, false},
                             {"8 pt", 8, 1, false, false},   {"two columns", 8, 2, false, false},
                             {"line numbers", 8, 2, true, false}, {"vertical", 8, 2, true, true}};
    const auto apply = [](TNotePadPrinter& p, const Settings& s) {
        p.Font().SetSize(s.Size);
        p.SetColumns(s.Columns);
        p.IncludeLineNumbers = s.Numbers;
        p.SetVertical(s.Vertical);
    };
    for (const Settings& run : runs) {
        SCOPED_TRACE(run.Name);
        apply(*Printer, run);
        Printer->CountPages();
        TNotePadPrinter* fresh = Host->Make<TNotePadPrinter>();
        fresh->SetNotePad(*Source);
        apply(*fresh, run);
        fresh->CountPages();
        EXPECT_EQ(Printer->Strings().WrapColumn(), fresh->Strings().WrapColumn());
        ASSERT_EQ(Printer->Strings().GetCount(), fresh->Strings().GetCount());
        for (int i = 0; i < fresh->Strings().GetCount(); ++i)
            ASSERT_EQ(Printer->Strings().GetItem(i)->Length, fresh->Strings().GetItem(i)->Length) << "line " << i;
        EXPECT_EQ(Printer->PageCount, fresh->PageCount);
        EXPECT_EQ(Printer->Layout().First.Text, fresh->Layout().First.Text);
    }
}

// A print of a range lays out no page after it, unless a header or footer shows the count.
TEST_F(RenderTest, PrintingARangeCountsOnlyAsFarAsItsLastPage)
{
    ASSERT_TRUE(UseTestPrinter());
    TestFolder folder;
    TPrinter::Current().OutputFileName = String((folder.Path() / "range.ps").u16string());
    String text;
    for (int i = 0; i < 60; ++i)
        text += u"page " + IntToStr(i + 1) + u"\f\n";
    Load(text);
    Printer->PageRangeOnly = true;
    Printer->SetFromPage(2);
    Printer->SetToPage(3);
    EXPECT_TRUE(Printer->Print());
    EXPECT_EQ(Printer->Pages().Known(), 3);
    EXPECT_FALSE(Printer->Pages().Complete());
    Printer->Footer = u"&p/&a";
    Printer->FooterAlign = 1;
    EXPECT_TRUE(Printer->Print());
    EXPECT_EQ(Printer->PageCount, 61);
    EXPECT_TRUE(Printer->Pages().Complete());
    TPrinter::Current().OutputFileName.clear();
}

// Closing the progress window cancels a print: nothing is written.
TEST_F(RenderTest, CancelledPrintWritesNothing)
{
    ASSERT_TRUE(UseTestPrinter());
    TestFolder folder;
    const std::filesystem::path out = folder.Path() / "cancelled.ps";
    TPrinter::Current().OutputFileName = String(out.u16string());
    Load(u"一\f\n二\f\n三");
    TNotePadPrinter::OnProgressShown = [](TPrintProgressForm& form) { ::PostMessageW(form.Handle(), WM_CLOSE, 0, 0); };
    EXPECT_FALSE(Printer->Print());
    TNotePadPrinter::OnProgressShown = nullptr;
    TPrinter::Current().OutputFileName.clear();
    EXPECT_FALSE(std::filesystem::exists(out) && std::filesystem::file_size(out) > 0);
    EXPECT_FALSE(TNotePadPrinter::Rendering());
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
