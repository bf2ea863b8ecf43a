// TNotePadPrinter: prints one editor control's text. It keeps a private copy of the document (text,
// editor options, layout switches, highlighting mode), lays the copy out with the print font into
// columns and pages, and records every page as an enhanced metafile that the preview shows and the
// printer plays. Lengths are printer pixels. Settings setters clamp as the dialog's ranges say.
#pragma once

#include "app/printing/PageIndex.h"
#include "app/printing/PrintCall.h"
#include "app/printing/PrintLayout.h"
#include "app/printing/PrinterInfo.h"
#include "editor/input/NotePad.h"
#include "framework/Component.h"
#include "framework/GdiHandle.h"

#include <climits>
#include <cstring>
#include <functional>
#include <memory>

class TFont;
class TNotePadStrings;
class TPrintProgressForm;
class TWordDictionary;

// The measuring control of a printout: never shown; control characters are measured with the font.
class TPrintNotePad : public TNotePad {
public:
    explicit TPrintNotePad(TComponent* owner);
    // Measures with font, columnWidth as its column and charSpacing as extra advance (0 too).
    void MeasureWith(TFont& font, int32_t columnWidth, int32_t charSpacing);
};

// A print that could not be made (no printer, the document could not be started, a page failed).
class EPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TNotePadPrinter : public TComponent {
public:
    explicit TNotePadPrinter(TComponent* owner);
    ~TNotePadPrinter() override;

    // Settings.
    TFont& Font() noexcept { return *FFont; }
    int32_t LineSpace() const noexcept { return FLineSpace; }
    void SetLineSpace(int32_t v);
    int32_t CharacterSpace() const noexcept { return FCharacterSpace; }
    void SetCharacterSpace(int32_t v);
    int32_t Columns() const noexcept { return FColumns; }
    void SetColumns(int32_t v);
    int32_t ColumnSpace() const noexcept { return FColumnSpace; }
    void SetColumnSpace(int32_t v);
    int32_t MarginLeft() const noexcept { return FMargins.Left; }
    int32_t MarginTop() const noexcept { return FMargins.Top; }
    int32_t MarginRight() const noexcept { return FMargins.Right; }
    int32_t MarginBottom() const noexcept { return FMargins.Bottom; }
    void SetMarginLeft(int32_t v);
    void SetMarginTop(int32_t v);
    void SetMarginRight(int32_t v);
    void SetMarginBottom(int32_t v);
    String Header, Footer;
    uint8_t HeaderAlign = 0, FooterAlign = 0; // 0 no band, 1 left, 2 centre, 3 right
    bool IncludeLineNumbers = false;
    bool UseColors = false;
    bool Vertical() const noexcept { return FVertical; }
    void SetVertical(bool v);
    bool SelectionOnly = false;
    int32_t FirstLine() const noexcept { return FFirstLine; }
    void SetFirstLine(int32_t v);
    int32_t LastLine() const noexcept { return FLastLine; }
    void SetLastLine(int32_t v);
    int32_t FirstLineNumber() const noexcept { return FFirstLineNumber; }
    void SetFirstLineNumber(int32_t v);
    bool PageRangeOnly = false;
    int32_t FromPage() const noexcept { return FFromPage; }
    void SetFromPage(int32_t v);
    int32_t ToPage() const noexcept { return FToPage; }
    void SetToPage(int32_t v);
    int32_t Copies = 1;
    String FileName;

    TPrinterInfo& PrinterInfo() noexcept { return FPrinterInfo; }
    TPrintNotePad& NotePad() noexcept { return *FNotePad; }
    TNotePadStrings& Strings() noexcept { return *FStrings; }
    const TNotePadOptions& Options() const noexcept { return FOptions; }

    // What the window that asked for this print handed with it: the copy's highlighting mode comes
    // through it, and the preview takes its placement and tool bar from it. Set before SetNotePad.
    TPrintCall Call;
    // Copies the document of source (once, right after creation).
    void SetNotePad(TNotePad& source);

    // Lays the copy out and counts every page at once.
    void CountPages();
    // Every page in one pass, one metafile per page appended to pages; false when the user cancelled.
    bool RenderPages(TMetaFileList& pages, const String& caption);
    // Lays the copy out for a run (geometry, fonts, metrics, wrap) and starts the page index afresh:
    // pages are then counted and drawn as they are needed.
    void BeginPages();
    // The pages of the run BeginPages started, as far as they are counted.
    TPageIndex& Pages() noexcept { return *FIndex; }
    // Counts the pages of the run up to page `upTo` (every page by default) in slices, letting the
    // progress window run between them; false when the user cancelled it. PageCount follows the count.
    bool CountPagesTo(TPrintProgressForm& progress, const String& caption, int32_t upTo = INT32_MAX);
    // Whether a shown header or footer prints the page count: every page must then be counted before
    // one is drawn.
    bool ShowsPageCount() const;
    // Draws page (1-based, counted already) into a metafile appended to pages.
    void RenderPage(int32_t page, TMetaFileList& pages);
    // An empty page (nothing recorded) of the run's page size.
    void RenderEmptyPage(TMetafile& page) const;
    // Shows the preview with the pages of the range drawn as they are shown; true when the preview's
    // print command closed it.
    bool Preview();
    // Sends the pages in range to the current printer, each drawn just before it goes; false when
    // cancelled (a document begun is then aborted). Failures throw EPrintError.
    bool Print();

    int32_t MMToDevice(double millimetres) const;
    double GetScreenToPrinterRatio() const;
    TRect GetPrintableOffsets();
    HFONT GetFont(TFontStyles style, bool vertical) const noexcept;

    int32_t LineNumber = 0, CurrentPage = 1, PageCount = 1;
    // The page size of the last pass (printer pixels).
    int32_t PageWidth = 0, PageHeight = 0;
    const TPageLayout& Layout() const noexcept { return FPage; }
    // Metrics of the last pass.
    int32_t TextHeight = 0, CellHeight = 0, BaselineOffset = 0, MinColumnWidth = 2, CharSpacing = 0;
    int32_t UnderlinePos = -1, UnderlineThickness = 1;

    // Set while pages are rendered (the progress window lets messages run): commands that would
    // close or change the document wait for it.
    static bool Rendering() noexcept { return FRenderingCount > 0; }
    // Told when the drawing pass shows and frees its progress window (the tests cancel through it).
    static inline std::function<void(TPrintProgressForm& form)> OnProgressShown;

    // Draws display line index into dc with the current text area (NotePadPrinter.DrawLine.cpp).
    void DrawLine(int32_t index, HDC dc, const TRect& text);

private:
    friend class TPageRecorder;
    // Geometry, fonts, metrics, bands and the wrap fit of one pass.
    void Prepare();
    void CreateFonts(const LOGFONTW& lf);
    void DeleteFonts() noexcept;
    // Puts the copy's text into Strings the first time and lays it out at the wrap column that fits.
    void LayOutCopy();
    TWalkSettings WalkSettings() const;
    TLayoutInput FInput;
    TPageLayout FPage;
    TWalkSettings FWalkSettings;
    std::unique_ptr<TPageWalk> FWalk;
    std::unique_ptr<TPageIndex> FIndex;
    // The document's text until the first run puts it into Strings, laid out straight at its wrap column.
    String FCopy;
    bool FCopyLoaded = true;
    // What the copy was last laid out with: the same again leaves its display lines as they are.
    struct TLaidOut {
        LOGFONTW Font{};
        int32_t CharSpacing = 0, TabColumns = 0;
        TLayoutInput Input;
        bool operator==(const TLaidOut& other) const noexcept
        {
            return std::memcmp(&Font, &other.Font, sizeof Font) == 0 && CharSpacing == other.CharSpacing &&
                   TabColumns == other.TabColumns && Input == other.Input;
        }
    };
    TLaidOut FLaidOut, FMeasured; // the last layout's, and this run's

    std::unique_ptr<TFont> FFont;
    int32_t FLineSpace = 0, FCharacterSpace = 0, FColumns = 1, FColumnSpace = 10;
    TRect FMargins;
    bool FVertical = false;
    int32_t FFirstLine = 1, FLastLine = 1, FFirstLineNumber = 1, FFromPage = 1, FToPage = 1;
    TPrinterInfo FPrinterInfo;
    TPrintNotePad* FNotePad = nullptr; // owned through the component tree
    std::unique_ptr<TNotePadStrings> FStrings;
    TNotePadOptions FOptions;
    TWordDictionary* FWordDictionary = nullptr; // the source's marker words; not owned
    TFontHandle FFonts[8];                      // 2 x bold + 4 x italic + vertical
    static inline int FRenderingCount = 0;
};
