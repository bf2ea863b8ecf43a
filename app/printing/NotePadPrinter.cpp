// TNotePadPrinter: settings, the copy of the document, units, fonts, metrics and the counting pass.
#include "app/printing/NotePadPrinter.h"

#include "app/printing/PrintTexts.h"
#include "app/settings/Theme.h"
#include "base/Format.h"
#include "engine/text/NotePadStrings.h"
#include "framework/Graphics.h"

#include <algorithm>

namespace {

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return std::max(low, std::min(high, v)); }

int ScreenPixelsPerInch()
{
    const int dpi = ::GetDeviceCaps(ScopedWindowDC(nullptr).Get(), LOGPIXELSX);
    return dpi > 0 ? dpi : 96;
}

// A metafile DC recorded against the screen whose units are page pixels; null when it cannot be made.
HDC CreatePageMetafile(int32_t pageWidth, int32_t pageHeight)
{
    const ScopedWindowDC screenDc(nullptr);
    HDC screen = screenDc.Get();
    const RECT frame{0, 0, ::MulDiv(pageWidth, ::GetDeviceCaps(screen, HORZSIZE) * 100, ::GetDeviceCaps(screen, HORZRES)),
                     ::MulDiv(pageHeight, ::GetDeviceCaps(screen, VERTSIZE) * 100, ::GetDeviceCaps(screen, VERTRES))};
    return ::CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
}

// The printer's horizontal resolution, 0 when it cannot be asked.
int PrinterPixelsPerInch()
{
    const TDCHandle ic(TPrinter::Current().CreatePrinterDC(true));
    return ic ? ::GetDeviceCaps(ic.Get(), LOGPIXELSX) : 0;
}

// "@" and the face without its leading characters up to "@", at most 31 characters.
void MakeVerticalFace(LOGFONTW& lf)
{
    const wchar_t* face = lf.lfFaceName;
    while (*face && *face <= L'@')
        ++face;
    wchar_t vertical[LF_FACESIZE] = L"@";
    wcsncat(vertical, face, LF_FACESIZE - 2);
    wcsncpy(lf.lfFaceName, vertical, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    lf.lfEscapement = lf.lfOrientation = 2700;
}

} // namespace

TPrintNotePad::TPrintNotePad(TComponent* owner) : TNotePad(owner)
{
    FShowControlCharNames = false;
}

void TPrintNotePad::MeasureWith(TFont& font, int32_t columnWidth, int32_t charSpacing)
{
    // InitFont keeps the control's own spacing when it is given 0: the printout's 0 must win.
    FCharSpacing = charSpacing;
    InitFont(font, columnWidth, charSpacing);
}

TNotePadPrinter::TNotePadPrinter(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>())
{
    FFont->SetName(PrintTexts::DefaultFontFace);
    FNotePad = Make<TPrintNotePad>();
    FStrings = std::make_unique<TNotePadStrings>(FNotePad);
}

TNotePadPrinter::~TNotePadPrinter()
{
    FStrings.reset();
    DeleteFonts();
}

void TNotePadPrinter::SetLineSpace(int32_t v) { FLineSpace = Clamp(v, -2, 30); }
void TNotePadPrinter::SetCharacterSpace(int32_t v) { FCharacterSpace = Clamp(v, -2, 30); }
void TNotePadPrinter::SetColumns(int32_t v) { FColumns = Clamp(v, 1, 3); }
void TNotePadPrinter::SetColumnSpace(int32_t v) { FColumnSpace = Clamp(v, 0, 999); }
void TNotePadPrinter::SetMarginLeft(int32_t v) { FMargins.Left = Clamp(v, 0, 999); }
void TNotePadPrinter::SetMarginTop(int32_t v) { FMargins.Top = Clamp(v, 0, 999); }
void TNotePadPrinter::SetMarginRight(int32_t v) { FMargins.Right = Clamp(v, 0, 999); }
void TNotePadPrinter::SetMarginBottom(int32_t v) { FMargins.Bottom = Clamp(v, 0, 999); }
void TNotePadPrinter::SetFirstLine(int32_t v) { FFirstLine = Clamp(v, 1, 999999); }
void TNotePadPrinter::SetLastLine(int32_t v) { FLastLine = Clamp(v, 1, 999999); }
void TNotePadPrinter::SetFirstLineNumber(int32_t v) { FFirstLineNumber = Clamp(v, 1, 999999); }
void TNotePadPrinter::SetFromPage(int32_t v) { FFromPage = Clamp(v, 1, 999999); }
void TNotePadPrinter::SetToPage(int32_t v) { FToPage = Clamp(v, 1, 999999); }

void TNotePadPrinter::SetVertical(bool v)
{
    if (v == FVertical)
        return;
    FVertical = v;
    FNotePad->SetVertical(v);
}

void TNotePadPrinter::SetNotePad(TNotePad& source)
{
    FNotePad->Assign(source);
    source.GetOptions(FOptions);
    // Paper is white: a dark theme's pale text would hardly show on it, so a document shown on a dark
    // background prints in the default (light) theme's colours. A light theme prints as it shows.
    const COLORREF page = ColorToRGB(FOptions.General.BackColor == clNone ? clWindow : FOptions.General.BackColor);
    if (0.299 * GetRValue(page) + 0.587 * GetGValue(page) + 0.114 * GetBValue(page) < 127.0) {
        TTheme().SaveToOptions(FOptions);
        FNotePad->SetOptions(FOptions);
    }
    // The text goes into Strings at the first run, which lays it out once at the wrap column it
    // finds instead of at the widest one first.
    FCopy = source.GetTextLF();
    FCopyLoaded = false;
    const TNotePadStrings& from = source.Strings();
    FStrings->FWrapIndent = from.FWrapIndent;
    FStrings->FIndentChars = from.FIndentChars;
    FStrings->FBulletIndent = from.FBulletIndent;
    FStrings->FLineBreak = from.FLineBreak;
    FStrings->FShowIndentGuides = false;
    FWordDictionary = &source.Dictionary();
    if (Call.LoadMode)
        Call.LoadMode(source.Mode().Name(), FNotePad->Mode());
}

int32_t TNotePadPrinter::MMToDevice(double millimetres) const
{
    const int dpi = PrinterPixelsPerInch();
    return ::MMToDevice(millimetres, dpi > 0 ? dpi : ScreenPixelsPerInch());
}

double TNotePadPrinter::GetScreenToPrinterRatio() const
{
    const int dpi = PrinterPixelsPerInch();
    return dpi > 0 ? static_cast<double>(ScreenPixelsPerInch()) / dpi : 1.0;
}

TRect TNotePadPrinter::GetPrintableOffsets()
{
    const TDCHandle ic(TPrinter::Current().CreatePrinterDC(true));
    if (!ic)
        return {};
    const int pageWidth = ::GetDeviceCaps(ic.Get(), HORZRES), pageHeight = ::GetDeviceCaps(ic.Get(), VERTRES);
    const int dpi = ::GetDeviceCaps(ic.Get(), LOGPIXELSX);
    TPoint paper = FPrinterInfo.GetPaperSize();
    if (TPrinter::Current().Landscape())
        std::swap(paper.X, paper.Y);
    return PrintableOffsets(::MMToDevice(paper.X, dpi), ::MMToDevice(paper.Y, dpi), pageWidth, pageHeight);
}

void TNotePadPrinter::CreateFonts(const LOGFONTW& lf)
{
    for (int i = 0; i < 8; ++i) {
        LOGFONTW f = lf;
        if (i & 2)
            f.lfWeight = std::min(1000L, f.lfWeight + 300);
        if (i & 4)
            f.lfItalic = TRUE;
        if (i & 1)
            MakeVerticalFace(f);
        FFonts[i].Reset(::CreateFontIndirectW(&f));
    }
}

void TNotePadPrinter::DeleteFonts() noexcept
{
    for (TFontHandle& font : FFonts)
        font.Reset(nullptr);
}

HFONT TNotePadPrinter::GetFont(TFontStyles style, bool vertical) const noexcept
{
    const int index = (style & FontStyle::Bold ? 2 : 0) + (style & FontStyle::Italic ? 4 : 0) + (vertical ? 1 : 0);
    return FFonts[index].Get();
}

void TNotePadPrinter::Prepare()
{
    // Page geometry: the printable area, or the paper at the screen's resolution without a printer.
    int dpi = 0;
    if (const TDCHandle ic(TPrinter::Current().CreatePrinterDC(true)); ic) {
        PageWidth = ::GetDeviceCaps(ic.Get(), HORZRES);
        PageHeight = ::GetDeviceCaps(ic.Get(), VERTRES);
        dpi = ::GetDeviceCaps(ic.Get(), LOGPIXELSX);
    }
    if (dpi <= 0) {
        dpi = ScreenPixelsPerInch();
        TPoint paper = FPrinterInfo.GetPaperSize();
        PageWidth = ::MMToDevice(paper.X, dpi);
        PageHeight = ::MMToDevice(paper.Y, dpi);
    }
    const double ratio = GetScreenToPrinterRatio();

    // Fonts and metrics, measured on a metafile recorded against the screen whose units are printer
    // pixels: the font is scaled by the screen-to-printer ratio.
    TScratchMetafileDc measured(CreatePageMetafile(PageWidth, PageHeight));
    if (!measured)
        throw EPrintError("CreateEnhMetaFile failed");
    HDC dc = measured.Get();
    TFont canvasFont;
    canvasFont.Assign(*FFont);
    canvasFont.SetSize(static_cast<int>(Round(FFont->Size() / ratio)));
    LOGFONTW lf = canvasFont.LogFont();
    lf.lfWeight = 0;
    TEXTMETRICW tm{};
    {
        const TFontHandle probe(::CreateFontIndirectW(&lf));
        const ScopedSelectObject select(dc, probe.Get());
        ::GetTextMetricsW(dc, &tm);
    }
    lf.lfWeight = tm.tmWeight;
    DeleteFonts();
    CreateFonts(lf);
    HGDIOBJ old = ::SelectObject(dc, GetFont(0, FVertical));
    ::GetTextMetricsW(dc, &tm);
    const int32_t lineHeight = tm.tmHeight + tm.tmExternalLeading;
    const int32_t lineSpace = static_cast<int32_t>(Round((tm.tmHeight + tm.tmExternalLeading + 1) / 10.0 * FLineSpace));
    TextHeight = tm.tmHeight;
    CellHeight = tm.tmHeight + tm.tmExternalLeading + 1;
    BaselineOffset = tm.tmAscent + tm.tmExternalLeading;
    SIZE zero{};
    ::GetTextExtentPoint32W(dc, L"0", 1, &zero);
    const int32_t cw = zero.cx;
    CharSpacing = static_cast<int32_t>(Round(cw / 10.0 * FCharacterSpace));
    MinColumnWidth = std::max(cw, 2);
    OUTLINETEXTMETRICW otm{};
    otm.otmSize = sizeof(otm);
    if (::GetOutlineTextMetricsW(dc, sizeof(otm), &otm)) {
        UnderlinePos = otm.otmsUnderscorePosition;
        UnderlineThickness = std::max<int32_t>(static_cast<int32_t>(otm.otmsUnderscoreSize), 1);
    } else {
        UnderlinePos = -1;
        UnderlineThickness = 1;
    }
    UnderlinePos -= UnderlineThickness / 2;
    ::SelectObject(dc, old);
    measured.Reset();
    FNotePad->MeasureWith(canvasFont, cw, CharSpacing);

    FInput = {};
    FInput.PageWidth = PageWidth;
    FInput.PageHeight = PageHeight;
    FInput.PixelsPerInch = dpi;
    FInput.Offsets = GetPrintableOffsets();
    FInput.MarginLeft = FMargins.Left;
    FInput.MarginTop = FMargins.Top;
    FInput.MarginRight = FMargins.Right;
    FInput.MarginBottom = FMargins.Bottom;
    FInput.ColumnSpace = FColumnSpace;
    FInput.Columns = FColumns;
    FInput.Vertical = FVertical;
    FInput.IncludeLineNumbers = IncludeLineNumbers;
    FInput.HeaderShown = HeaderAlign != 0 && !Header.empty();
    FInput.FooterShown = FooterAlign != 0 && !Footer.empty();
    FInput.LineHeight = lineHeight;
    FInput.LineSpace = lineSpace;
    FInput.ColumnWidth = std::max(cw, 1);
    FPage = LayoutPage(FInput);
    FMeasured.Font = canvasFont.LogFont();
    FMeasured.CharSpacing = CharSpacing;
    FMeasured.TabColumns = FOptions.TabColumns;
    FMeasured.Input = FInput;
    LayOutCopy();
    FLaidOut = FMeasured;
}

void TNotePadPrinter::LayOutCopy()
{
    if (FCopyLoaded) {
        if (FMeasured == FLaidOut) {
            // Measured and fitted as the last run: its display lines stand.
            FPage.First = FirstColumn(FInput, FPage, FStrings->GetCount());
            FPage.Digits = DigitsOf(FStrings->GetCount());
            return;
        }
        FitWrapColumn(*FStrings, *FNotePad, FInput, FPage, FOptions.TabColumns);
        return;
    }
    TTextBlock text;
    text.Str = std::move(FCopy);
    FCopy = String();
    FCopyLoaded = true;
    // The text is laid out once, where the fit starts: with line numbers at the widest column (the
    // strip's digits follow the line count), without them straight at the fitting column with the tab
    // width the fit ends with. The store is still empty: setting them re-wraps nothing.
    if (!IncludeLineNumbers) {
        static const char16_t ideographicSpace[] = {0x3000, 0};
        const int32_t space = FNotePad->GetCharWidth(ideographicSpace, ideographicSpace, -1);
        FStrings->SetWrapColumn(WrapColumnFor(FirstColumn(FInput, FPage, 1), space, FInput.ColumnWidth, FInput.Vertical));
        FStrings->SetTabWidth(FOptions.TabColumns);
    }
    FStrings->LoadText(std::move(text)); // a copy to print: no undo step, no changed lines
    FitWrapColumn(*FStrings, *FNotePad, FInput, FPage, FOptions.TabColumns, true);
}

TWalkSettings TNotePadPrinter::WalkSettings() const
{
    TWalkSettings s;
    s.SelectionOnly = SelectionOnly;
    s.FirstLine = FFirstLine;
    s.LastLine = FLastLine;
    s.FirstLineNumber = FFirstLineNumber;
    s.IncludeLineNumbers = IncludeLineNumbers;
    s.LineColumnView = FOptions.LineColumnView;
    return s;
}

void TNotePadPrinter::BeginPages()
{
    FIndex.reset();
    FWalk.reset();
    Prepare();
    FWalkSettings = WalkSettings();
    FWalk = std::make_unique<TPageWalk>(*FStrings, FInput, FPage, FWalkSettings);
    FIndex = std::make_unique<TPageIndex>(*FWalk);
}

void TNotePadPrinter::CountPages()
{
    BeginPages();
    FIndex->CountAhead(INT32_MAX);
    PageCount = FIndex->Known();
}

bool TNotePadPrinter::ShowsPageCount() const
{
    const auto shows = [](uint8_t align, const String& text) {
        if (align == 0)
            return false;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == u'&') {
                if (text[i + 1] == u'a')
                    return true;
                ++i; // "&&" and the other tokens
            }
        return false;
    };
    return shows(HeaderAlign, Header) || shows(FooterAlign, Footer);
}

void TNotePadPrinter::RenderEmptyPage(TMetafile& page) const
{
    if (HDC dc = CreatePageMetafile(PageWidth, PageHeight))
        page.SetHandle(::CloseEnhMetaFile(dc));
}
