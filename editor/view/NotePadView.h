// TNotePadView: the editor control's view - one text store shown with its options, colours, fonts,
// width cache, coordinates, scrolling and wrap width, the store's notifications, properties and
// queries, painting, the carets, marks, gutter and ruler. The control itself (TNotePad, engine/input)
// derives from it and adds the commands and input. The sources are split by concern
// (NotePadView.*.cpp); the row painter lives in RowPainter.h.
#pragma once

#include "engine/language/FuzzyOptions.h"
#include "engine/language/NotePadMode.h"
#include "engine/language/WordDictionary.h"
#include "engine/text/NotePadStrings.h"
#include "editor/view/CharWidthCache.h"
#include "editor/view/NotePadOptions.h"
#include "editor/view/NotePadShared.h"
#include "editor/view/NotePadViewTypes.h"
#include "framework/Bitmap.h"
#include "framework/CustomControl.h"
#include "framework/GdiHandle.h"

#include <functional>
#include <memory>
#include <optional>

// <windows.h>'s macro (see engine/text/TextMeasurer.h); the headers above include <windows.h>, so it
// cannot come back after this point.
#undef GetCharWidth

class TTimer;
class TRowPainter;

// A re-parse of more display lines than this after an edit or a re-wrap (a file opened, the wrap
// width changed) parses only what is shown at once and the rest in slices while the program idles.
extern int32_t DeferredParseRows;
// The same for a re-parse over more units than this, however few its rows (one long line made by a
// command: thousands of units a row). A paint of rows whose states are unknown for more units than
// this of their own logical line above them (the end of that line) classes them from the states they
// hold, and paints them again once the idle parse has come to them, instead of parsing the stretch
// of the line above them first (one thread's work, seconds for a 100 MB line).
extern int32_t DeferredParseUnits;
// The rows below an edit are re-parsed until their states come out as before, or (a comment opened
// above a long text) until this many units were parsed: the rest then waits as after a long re-parse.
extern int32_t SettleParseUnits;
// An undo or redo step whose replay walks this many units or more (the undo of a replace-all or of a
// joining of lines through a large text: seconds on a loaded machine) runs under the store's progress:
// its window shows before the step, and stays up until the rows shown are parsed and painted.
extern int64_t LargeHistoryStepUnits;
// What one selection's part of an edit at every selection (or one record of an undo step) weighs
// against LargeHistoryStepUnits beside the text it moves.
extern int64_t SelectionEditUnits;

class TNotePadView : public TCustomControl, public ITextMeasurer, private IRunMeasurer {
public:
    using TNotifyEvent = std::function<void(TNotePadView& sender)>;

    explicit TNotePadView(TComponent* owner);
    ~TNotePadView() override;

    // Events; Sender is the view.
    TNotifyEvent OnCaretMoved;      // after a caret update that moved the anchor or the caret
    TNotifyEvent OnChange;          // the store reported changed text, after its rows were re-parsed
    TNotifyEvent OnChanged;         // after every caret update, and when view state changed
    TNotifyEvent OnModifiedChanged; // the first change of a text that was not modified

    // Takes another view's options (no DPI scaling, no metrics, no repaint).
    void Assign(TNotePadView& source);
    TNotePadStrings& Strings() noexcept { return *FStrings; }
    // The highlighting mode and the marker words; a second view of a split uses its owner view's.
    TNotePadMode& Mode() noexcept { return *FMode; }
    TWordDictionary& Dictionary() noexcept { return *FDictionary; }

    // Options (NotePadView.Options.cpp).
    void GetOptions(TNotePadOptions& options);
    void SetOptions(const TNotePadOptions& options);
    const TNotePadOptions& Options() const noexcept { return FOptions; }
    TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // The bracket pairs for the mode: "([{「『【（［" and their closers, with "<" ">" for HTML, and
    // the same followed by the three quote characters.
    void UpdateBrackets();
    const String& OpenBrackets() const noexcept { return FOpenBrackets; }
    const String& CloseBrackets() const noexcept { return FCloseBrackets; }
    const String& OpenPairs() const noexcept { return FOpenPairs; }
    const String& ClosePairs() const noexcept { return FClosePairs; }

    // Properties and state operations (NotePadView.State.cpp). "Mirrored" setters pass the value on to
    // the second view of a split.
    bool Overwrite() const noexcept { return FOverwrite; }
    void SetOverwrite(bool value); // mirrored
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value); // mirrored
    // Caret updates never scroll.
    bool KeepScrollPos() const noexcept { return FKeepScrollPos; }
    void SetKeepScrollPos(bool value); // mirrored
    bool ScriptRunning() const noexcept { return FScriptRunning; }
    void SetScriptRunning(bool value); // mirrored
    bool ShowDecorations() const noexcept { return FShowDecorations; }
    void SetShowDecorations(bool value);
    uint16_t CodePageMask() const noexcept { return FCodePageMask; }
    void SetCodePageMask(uint16_t mask);
    void SetLineEnding(TLineEnding value);
    int32_t IndentSize() const noexcept { return FIndentSize; }
    void SetIndentSize(int32_t value);
    TIndentStyle IndentStyle() const noexcept { return FIndentStyle; }
    void SetIndentStyle(TIndentStyle value);
    bool FileNameLinks() const noexcept { return FFileNameLinks; }
    void SetFileNameLinks(bool value);
    bool SpellCheck() const noexcept { return FSpellCheck; }
    void SetSpellCheck(bool value);
    uint8_t SpellOptions() const noexcept { return FSpellOptions; }
    void SetSpellOptions(uint8_t value);
    const String& AutoMarkerText() const noexcept { return FAutoMarkerText; }
    void SetAutoMarkerText(const String& text);
    void SetAutoMarkerMatchCase(bool value) noexcept { FAutoMarkerMatchCase = value; }
    void SetAutoMarkerWholeWord(bool value) noexcept { FAutoMarkerWholeWord = value; }
    // The search highlight: the switches take effect at the next SetSearchText.
    void SetSearchFuzzy(bool value);
    void SetSearchMatchCase(bool value);
    void SetSearchRegEx(bool value);
    void SetSearchWholeWord(bool value);
    void SetSearchFuzzyOptions(const TFuzzyOptions& value);
    bool SearchFuzzy() const noexcept { return FSearchFuzzy; }
    bool SearchMatchCase() const noexcept { return FSearchMatchCase; }
    bool SearchRegEx() const noexcept { return FSearchRegEx; }
    bool SearchWholeWord() const noexcept { return FSearchWholeWord; }
    const TFuzzyOptions& SearchFuzzyOptions() const noexcept { return FSearchFuzzyOptions; }
    const String& SearchText() const noexcept { return FSearchText; }
    void SetSearchText(StringView text);
    void SetBoxSelection(bool value);
    TScrollBarStyle ScrollBarStyle() const noexcept { return FScrollBarStyle; }
    virtual void SetScrollBarStyle(TScrollBarStyle style);
    // A word-completion list holds the focus: caret and selection keep their focused look.
    void BeginCompletion();
    void EndCompletion();
    bool Modified() const noexcept { return FModified; }
    void SetModified(bool value);
    void SetMultiSelect(bool value);
    TMoveFlags SelectMode() const noexcept { return FSelectMode; }
    void BeginSelectMode(bool box);
    void CancelSelection();
    void ClearSelections();
    void AddBookmark(int32_t line);
    // Bookmarks (marked) or clears the given logical lines, then repaints and recomputes the markers
    // once: many cursors' lines are one pass over the scroll bar's slots, not one pass per line.
    void SetBookmarks(const std::vector<int32_t>& lines, bool marked);
    void AddBookmarksInSelection();
    void RemoveBookmark(int32_t line);
    // The bookmark of each caret's logical line.
    void RemoveBookmarksInSelection();
    void ClearBookmarks();
    void ClearUndo();
    void Clear();
    void SetSelStart(int32_t start);
    void SetSelLength(int32_t length);
    void SetCaretLine(int32_t line);
    void SetCaretRow(int32_t row);
    void InsertChar(char16_t ch);
    void InsertText(const String& text);
    void SetSelText(const String& text);
    void SetSelTextKeepBookmarks(const String& text);
    void SetText(const String& text);
    void CancelComposition();
    void CompleteComposition();
    void SetImeOpen(bool open);
    bool CanPaste() const;
    // The bracket pair at (col, row): the opening one at (BracketCol1, BracketRow1), the closing one at
    // (BracketCol2, BracketRow2); False when there is none within 200 rows.
    bool FindMatchingBracket(int32_t col, int32_t row);
    // Repaints the rows of every selection of the view.
    void InvalidateSelections();

    // Queries (NotePadView.Query.cpp).
    String GetText() const { return FStrings->GetTextLF(); }
    String GetTextLF() const { return FStrings->GetTextLF(); }
    String GetTextCR() const { return FStrings->GetTextCR(); }
    String GetTextCRLF() const { return FStrings->GetTextCRLF(); }
    String GetTextWithLineEnding() const;
    int32_t GetTextLength() const noexcept { return FStrings->GetTextLength(); }
    String GetSelText() { return FStrings->GetSelText(); }
    String GetAllSelText();
    int32_t GetSelStart() const noexcept { return FStrings->GetAnchorOffset(); }
    int32_t GetSelLength() const noexcept { return FStrings->GetCaretOffset() - FStrings->GetAnchorOffset(); }
    TLineEnding GetLineEnding() const noexcept { return FStrings->LineEnding(); }
    int32_t GetCaretRow() const noexcept { return FStrings->Caret().Y; }
    int32_t GetCaretLine() const;
    bool GetBoxSelection() const noexcept { return FStrings->FBoxMode; }
    bool IsMultiCursor() const noexcept { return FStrings->HasSelections(); }
    bool HasMultiSelection() const noexcept;
    bool SelectionWithinLine() const;
    bool SelectionIsOneLine() const;
    TPoint GetCaretPoint();
    bool GetCanUndo() const noexcept { return FStrings->CanUndo(); }
    bool GetCanRedo() const noexcept { return FStrings->CanRedo(); }
    bool IsGdiCompatible() const noexcept { return FGdiCompatible && !FVariablePitch; }
    bool GetColorFontEnabled() const noexcept;
    bool IsImeTrueInline() const noexcept;
    // The program-wide option "ImeTrueInline" as this view applies it.
    void SetImeTrueInline(bool value) noexcept { FImeTrueInline = value; }
    bool IsUiaActive() const noexcept;
    bool IsDefaultCaret() const noexcept;
    // How many times the system caret was made (a paint that keeps its shape keeps the caret).
    int CaretCreations() const noexcept { return FCaretCreations; }
    // How many times the system caret was moved (a paint that finds it in place leaves it).
    int CaretMoves() const noexcept { return FCaretMoves; }
    // The logical lines of the rows that start at one of the offsets, in row order.
    void OffsetsToLines(const std::vector<int32_t>& offsets, std::vector<int32_t>& lines) const;

    // Store notifications (NotePadView.Notify.cpp): requests a caret update with scroll flags and runs it.
    void ScrollCaret(uint8_t flags);

    // Colours of a character cell (NotePadView.Options.cpp).
    TColor GetBackColor(uint16_t kind, uint16_t flags) const noexcept;
    TColor GetForeColor(uint16_t kind, uint16_t flags) const noexcept;
    TFontStyles GetFontStyle(uint16_t kind, uint16_t flags) const noexcept;

    // Fonts and metrics (NotePadView.Fonts.cpp).
    TFont& Font() noexcept { return *FFont; }
    HFONT GetFont(TFontStyles style, bool vertical) const noexcept;
    void GetTextExtent(HDC dc, const char16_t* text, int32_t count, SIZE& size, bool vertical);
    void UpdateFontMetrics();
    void UpdateLineNumberWidth();
    bool IsDWriteActive() const noexcept;
    // The view's own switches, which the document form writes from the program options before it
    // applies the editor options (SetOptions re-measures with them).
    bool DWriteEnabled() const noexcept { return FDWriteEnabled; }
    void SetDWriteEnabled(bool value) noexcept { FDWriteEnabled = value; }
    void SetColorFontEnabled(bool value) noexcept { FColorFontEnabled = value; }
    bool GdiCompatible() const noexcept { return FGdiCompatible; }
    void SetGdiCompatible(bool value) noexcept { FGdiCompatible = value; }
    int32_t LineHeight() const noexcept { return FLineHeight; }
    int32_t LineGap() const noexcept { return FLineGap; }
    int32_t TextHeight() const noexcept { return FTextHeight; }
    int32_t Ascent() const noexcept { return FAscent; }
    int32_t ColumnWidth() const noexcept { return FColumnWidth; }
    int32_t CharSpacing() const noexcept { return FCharSpacing; }
    int32_t ZeroWidth() const noexcept { return FZeroWidth; }
    int32_t LineNumberWidth() const noexcept { return FLineNumberWidth; }
    int32_t FontWeight() const noexcept { return FFontWeight; }
    uint8_t FontKind() const noexcept { return FFontKind; }
    bool VariablePitch() const noexcept { return FVariablePitch; }
    int32_t UnderlinePos() const noexcept { return FUnderlinePos; }
    int32_t UnderlineSize() const noexcept { return FUnderlineSize; }
    int32_t MarkOffsetX() const noexcept { return FMarkOffsetX; }
    int32_t MarkOffsetY() const noexcept { return FMarkOffsetY; }

    // The width cache (NotePadView.Fonts.cpp): the store measures through these.
    void InitFont(TFont& font, int32_t columnWidth, int32_t charSpacing);
    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset) override;
    void GetCharWidths(const char16_t* lineStart, const char16_t* p, int32_t count, int32_t offset,
                       int32_t* widths) override
    {
        FWidths.GetCharWidths(lineStart, p, count, offset, widths);
    }
    bool PreparePlainWidths(const bool* present) override
    {
        FWidths.PreparePlainWidths(present);
        return true;
    }
    int32_t PlainWidth(char16_t u) const noexcept override { return FWidths.PlainWidth(u); }
    const int16_t* PlainWidthTable() noexcept override { return FWidths.PlainWidthTable(); }
    int32_t GetColumnWidth() override { return FWidths.ColumnWidth(); }
    int32_t GetSpaceWidth() override { return FWidths.TabUnitWidth(); }

    // Coordinates (NotePadView.Coords.cpp).
    int32_t GetRulerHeight() const noexcept;
    bool IsClassicRuler() const noexcept { return FAt96Dpi && FOptions.UseClassicRuler; }
    int32_t HeaderHeight() const noexcept { return FRulerShown * GetRulerHeight() + FOptions.TopMargin; }
    int32_t TextLeft() const noexcept { return FLineNumberWidth + FOptions.LeftMargin + 7; }
    TPoint PosToClient(int32_t col, int32_t row);
    TPoint ClientToText(int32_t x, int32_t y, bool round, bool noSnap);
    TPoint ClientToPos(int32_t x, int32_t y);

    // Scrolling (NotePadView.Scroll.cpp).
    int32_t MaxTopRow() const noexcept;
    int32_t GetScrollMargin() const noexcept;
    void UpdateScrollBars();
    // The first visible display row (the rightmost one in vertical writing), and the horizontal
    // scroll position in pixels, a multiple of the column width.
    int32_t TopRow() const noexcept { return FTopRow; }
    void SetScrollY(int32_t row);
    int32_t ScrollX() const noexcept { return FScrollX; }
    void SetScrollX(int32_t pixels);
    void InvalidateLines(int32_t first, int32_t last);
    // Repaints this view and the other pane of its split.
    void InvalidatePanes();

    // The split link (NotePadView.Split.cpp): this view becomes the second pane of view, showing its
    // store, mode and marker words; nullptr unlinks.
    void SetPartner(TNotePadView* view);
    // Whether this pane holds the store's live caret and selections (the other uses the saved ones).
    bool OwnsStrings() const noexcept { return FStrings->FFocusedView == this; }
    // Box mode with anchor and caret on different rows.
    bool HasBoxSelection() const noexcept;

    // Wrap width and writing direction (NotePadView.Wrap.cpp).
    bool UpdateWordWrap();
    TWrapMode WrapMode() const noexcept { return FWrapMode; }
    void SetWrapMode(TWrapMode mode);
    // Columns, for wrap mode 1.
    int32_t FixedWrapWidth() const noexcept { return FFixedWrapWidth; }
    void SetMaxLineLength(int32_t columns);
    bool Vertical() const noexcept { return FVertical; }
    void SetVertical(bool value);

    // Drawing primitives (NotePadView.Draw.cpp): GDI here, the DirectWrite context while it is active.
    void FillRect(TCanvas& canvas, const TRect& rect);
    void DrawLine(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int DrawChars(TCanvas& canvas, const char16_t* text, int32_t count, int32_t x, int32_t y, int32_t layoutWidth,
                  int32_t layoutHeight, const int32_t* advances, bool colorFont, bool vertical);
    void DrawWavyLine(TCanvas& canvas, int32_t x1, int32_t y, int32_t x2);

    // Painting (NotePadView.Paint.cpp, RowPainter*.cpp).
    // Sizes the back buffer to the view; true when the paint message is to paint nothing and leave the
    // whole view to the next one.
    bool ResizeBackBuffer();
    // After the view's own resize from the client size before: true when what it shows stays in place
    // and only its rows at the bottom edge are invalidated (the back buffer takes the new size here).
    bool KeepsPictureAtNewSize(TSize before);
    void PrepareBuffers();
    void PaintRegion(TCanvas& canvas, const RGNDATA& region);
    // The units of row `line` from its start whose classes the row's paint reads: up to a little past
    // the text area's right edge (INT32_MAX: a short row, classed whole).
    int32_t PaintedUnits(int32_t line);
    // The first unit of row `line` whose marks the row's paint reads: a little left of the text area's
    // left edge (0: a short row, or one that is not scrolled far).
    int32_t PaintedUnitsFrom(int32_t line);
    void PaintBorder(TCanvas& canvas);
    // Writes the inline composition's clause classes into the work arrays of the row (the control,
    // which holds the composition, overrides it).
    virtual void PaintComposition(int32_t row);
    void PaintLine(int32_t row, bool caretLine, bool imeInline, int32_t guideWidth, TCanvas& canvas);
    // The back buffer this view paints into: [1] for the second view of a split, else [0].
    TBitmap& BackBuffer() const noexcept;
    // Moves the window's pixels in area by (dx, dy), leaving what they expose to the next paint, and
    // the back buffer's with them: the extra carets are drawn from the buffer, so it has to hold what
    // the window shows.
    void ScrollClientArea(const RECT& area, int dx, int dy);

    // Carets (NotePadView.Caret.cpp).
    void UpdateCaretPos();
    // UpdateCaretPos with the focus already known (asked of the window system when not given), and
    // where the window system last put this view's caret when that is known.
    void PlaceCaret(std::optional<bool> focused, std::optional<TPoint> placed = std::nullopt);
    void ShowSystemCaret();
    void HideCaret();
    // After a paint: the caret moved to its place, made anew only when its shape changed.
    void RefreshCaretAfterPaint();
    void StartCaretBlink();
    void StopCaretBlink();
    void BlinkTimerTick();
    void DrawExtraCarets();
    void UpdateImeCaret();

    void WndProc(TMessage& message) override;
    // The whole client area repainted; without erasing its background once the back buffer covers
    // every pixel (an erase is one more round trip to the window server under Wine), and inside a
    // store update's batch as part of its one region.
    void Invalidate() override;
    void DefaultHandler(TMessage& message) override;
    // A DPI change of the form: m is the new pixels per inch, d the old; the bounds scale by m / d.
    void ChangeScale(int m, int d) override;

    // Marker slots, search-hit marks, per-row highlights, tokens and links, view-level operations,
    // gutter and ruler, background picture (engine/view).
    // Scroll-bar marker slots of rows first..last; kinds: 1 changed lines, 2 bookmarks, 4 search
    // hits (NotePadView.Marks.cpp). The bars repaint their marks afterwards; with onlyChanged (an
    // edit, which changes no colour) only when a slot changed.
    void UpdateScrollBarMarkers(int32_t first, int32_t last, uint8_t kinds, bool onlyChanged = false);
    // The highlight bits of display line `line` in MarkBuffer, which holds that line.
    void MarkSearchHits(int32_t line);
    // Units from..to of the row are painted (a row of a long line scrolled sideways): the words
    // checked are those that reach them.
    void MarkMisspellings(int32_t line, int32_t from = 0, int32_t to = INT32_MAX);
    void MarkAutoMarkerHits(int32_t line);
    void MarkSelection(int32_t line);
    void MarkMultiSelections(int32_t line);
    // Every marker of a parsed row, in their order; a paint passes the units it reads (PaintedUnits).
    void MarkRow(int32_t line, int32_t paintedFrom = 0, int32_t paintedTo = INT32_MAX);
    void ParseAll();
    // The search text is set and its display element has a look of its own.
    bool SearchHighlightActive() const noexcept;
    // Tokens and links (NotePadView.Links.cpp); offsets are buffer offsets.
    void TokenAt(int32_t col, int32_t row, int32_t& prevStart, int32_t& start, int32_t& length, bool& isURL,
                 bool& isFileName, bool& isColorString);
    void WordAt(int32_t col, int32_t row, int32_t& prevStart, int32_t& start, int32_t& length);
    void SelectWord(int32_t col, int32_t row);
    void SelectCurrentWord();
    String GetCurrentWord();
    bool ClickLink(int32_t col, int32_t row, bool doubleClick);
    void OpenLink();
    void LinkAt(String& text, String& fileName, int32_t& line, int32_t& column, TColor& color, int32_t& pos,
                int32_t& len);
    bool GetSyntaxAt(int32_t col, int32_t row, int32_t flags, int32_t& classBits, String& language, String& modeName);
    std::function<void(TNotePadView& sender, const String& fileName, int32_t line, int32_t column)> OnFileNameDblClick;
    std::function<void(TNotePadView& sender, TColor color, int32_t start, int32_t length)> OnColorStringDblClick;
    // View-level operations (NotePadView.Operations.cpp).
    void Select(int32_t start, int32_t length);
    void SelectAll();
    // Undo and Redo answer whether the history is back at the save point (the modified flag is then
    // cleared).
    bool Undo();
    bool Redo();
    void SplitSelectionIntoLines();
    bool InsertFinalNewLine(bool ensure);
    bool TrimTrailingWhiteSpace();
    const char16_t* GetTextPointer(int32_t offset) const noexcept;
    // The misspelt word at the caret and the checker's suggestions; start -1 when there is none.
    void GetSuggestions(int32_t& start, int32_t& length, std::vector<String>& list);
    void DoChanged() { FireChanged(); }
    // Gutter and ruler (NotePadView.Gutter.cpp).
    void GutterInputs(int32_t line, bool& selectedLine, int32_t& ref) const;
    void PaintGutter(TCanvas& canvas, int32_t line, int32_t y, bool selectedLine, int32_t ref);
    void PaintRuler(TCanvas& canvas, const TRect& rect);
    void UpdateRulerGlyphs();
    // Background picture (NotePadView.Picture.cpp).
    bool HasPicture() const noexcept;
    TBitmap& PictureBuffer() const noexcept;
    bool PictureStale() const noexcept;
    void ComposePicture();
    void NotePicturePrepared() noexcept;

private:
    void ConfigureSearch() const;
    // Where a row's searches start: the row before when it wraps onto this one.
    int32_t SearchStart(int32_t row) const noexcept;
    void OpenLinkTarget(const char16_t* verb, const String& target);
    void CopyPicture(TCanvas& canvas, const TRect& rect);
    // The same rectangle of the picture, through the DirectWrite context while it draws the view.
    void RestorePicture(TCanvas& canvas, const TRect& rect);

public:
    // -- end of the marks and decorations

    // View state that other parts of the program read and set directly.
    int32_t VisibleRows = 1;
    int32_t VisibleColumns = 0;
    int32_t TypewriterRow = 0;
    float TypewriterRatio = 0.5f;
    int32_t SavedCaretRowOffset = -1;
    bool Initialising = true; // until the first re-wrap
    bool NotifyEnabled = true;
    bool CaretFollow = true;
    uint8_t ScrollFlags = 0;
    bool KeepCaretRow = false;  // one-shot: keep the caret on TypewriterRow
    TPoint LastAnchorPoint;     // the selection's ends at the last OnCaretMoved
    TPoint LastCaretPoint;
    bool BracketShown = false; // a matching-bracket pair is highlighted
    int32_t BracketCol1 = 0, BracketRow1 = 0, BracketCol2 = 0, BracketRow2 = 0;
    bool RulerDragging = false;
    bool DropCaretShown = false; // a drag over the view shows the caret at DropPoint
    TPoint DropPoint;            // column, row
    // Carets.
    int32_t DefaultCaretWidth = 2;
    TColor CaretColorSetting = clNone;
    int32_t CaretWidthSetting = 0;
    int32_t CaretHeightSetting = 0; // percent of the text height; the sign chooses the side
    bool CaretPending = true;       // the system caret does not exist
    unsigned BlinkInterval = 530;   // milliseconds
    bool BlinkPhase = false;        // the extra carets are shown
    TNotePadView* SecondView = nullptr; // the view that shows this view's store; not owned
    TNotePadView* OwnerView = nullptr;  // the view whose store this view shows; not owned
    bool ScrolledPastEnd = false;       // scrolled past the widest line when the window narrowed
    int32_t KeepX() const noexcept { return FKeepX; }
    // The context menu; its Tag is 1 while a menu asked for by the mouse is served. Not owned.
    class TPopupMenu* PopupMenu = nullptr;

    // The private messages the control posts to itself.
    static constexpr UINT NPM_CHANGED = 0x1424;
    static constexpr UINT NPM_POPUPCLOSED = 0x1425;
    static constexpr UINT NPM_UPDATECARET = 0x1426;

    // Cursor numbers the editor registers with the screen: an arrow pointing right (over the line
    // numbers), an I-beam lying on its side (over vertical text), the system arrow mirrored.
    static constexpr TCursor crRightArrow = 3;
    static constexpr TCursor crVerticalIBeam = 4;
    static constexpr TCursor crMirroredArrow = 5;
    // Registers the three with the screen the first time the editor shows one of them.
    static void RegisterCursors();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;
    void Paint() override;
    // Unlinks a split and destroys the window: the control calls it first, so the window's last
    // messages still reach the whole object.
    void DestroyView();
    // The marker slots were recomputed: own-drawn scroll bars repaint their marks (the system bars
    // show none).
    virtual void InvalidateScrollBarMarkers() {}
    // The end of every caret placement: the input side raises the accessibility event.
    virtual void UiaNotifySelectionChanged() {}

    friend class TRowPainter;

    int32_t MeasureRun(const char16_t* text, int32_t count) override;
    // Store notifications (NotePadView.Notify.cpp).
    void StringsChanging();
    void StringsModified();
    void StringsBeforeWrap();
    void StringsWrapped();
    // Parses ahead the lines a long re-parse left for later, a few milliseconds a timer tick: timer
    // messages come after input and paints, so a key or a paint waits for one tick at most. The same
    // ticks first move the store's gap to the caret shown when it stands far from it (after an open,
    // or the caret put far away), so that the next key does not carry the text across the document.
    void StartParseAhead();
    // Whether the states are unknown for more than DeferredParseUnits units of the row's own logical
    // line above it.
    bool StatesFarAbove(int32_t row) const noexcept;
    void ParseAheadTick();
    bool GapFarFromCaret(bool moving = false) const noexcept;
    void StringsEndUpdate();
    void BindModified();
    // The caret and anchor of this view: the store's own, or the saved ones for the pane that does
    // not hold the store.
    const TTextPosition& ViewCaret() const noexcept;
    const TTextPosition& ViewAnchor() const noexcept;
    // Fires OnChanged and OnCaretMoved and remembers where the selection ends are.
    void CaretMoved();
    void InvalidateClient(const RECT& rect);
    void InvalidateMargin();
    // The gutter beside every row: line numbers and the marks of changed lines.
    void InvalidateGutter();
    // After an update that laid rows out once, incrementally: the last row whose colours can read the
    // changed rows first..last or the rows the layout moved, and no further than where the layout
    // stopped; -1 where rows further on may paint differently too (see StringsEndUpdate).
    int32_t RowsReadingLayout(int32_t first, int32_t last) const;
    // The first row whose colours can read the changed rows from first on: of a wrapped line, rows
    // above it whose keywords or delimiters may run into the change (a long keyword over short rows).
    int32_t FirstRowReadingChange(int32_t first) const;
    // While a store update ends, the rectangles it invalidates are gathered into one region and handed
    // to the window system at once (each InvalidateRect is a round trip to the window server under
    // Wine); the batch is flushed before anything that needs the window to know them (a scroll of
    // its pixels, a paint).
    HRGN FInvalidBatch = nullptr; // owned by the StringsEndUpdate that started it
    void AddInvalid(const RECT& rect);
    void FlushInvalidBatch();
    bool LineNumbersFollowCaret() const noexcept;
    void FireChanged() { if (OnChanged) OnChanged(*this); }
    // Carets (NotePadView.Caret.cpp): the client point of a caret's top-left, its width for the
    // selection it ends (thin or block), and its height.
    TPoint CaretClientPoint(int32_t col, int32_t row);
    int32_t CaretWidthFor(bool selectionEmpty, const TTextPosition& caret);
    int32_t CaretHeightPercent() const noexcept { return FOverwrite ? 0 : CaretHeightSetting; }
    int32_t CaretPixelHeight() const noexcept;
    void PlaceSystemCaret(TPoint p, std::optional<TPoint> placed = std::nullopt);
    // The system caret's size and colour as ShowSystemCaret makes it now.
    struct TCaretShape {
        int32_t Width = 0, Height = 0; // along and across the row
        int32_t CX = 0, CY = 0;        // of the caret window
        TColor Color = clNone;
        bool operator==(const TCaretShape&) const = default;
    };
    TCaretShape SystemCaretShape();
    TCaretShape FSystemCaretShape; // of the system caret while it exists
    int FCaretCreations = 0;
    int FCaretMoves = 0;
    void MoveImeWindow(TPoint p);
    void WMPaint(TMessage& message);
    void WMNCPaint(TMessage& message);
    void WMSize(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    // The metrics changed (or the direction) since the IME last got its composition font.
    static inline bool FImeFontStale = true;
    static inline bool FImeFontVertical = false;
    void CreateFonts(LOGFONTW lf);
    void ReleaseFonts() noexcept;
    void ApplyFontFromOptions(int pixelsPerInch);
    int HostPixelsPerInch() const;
    void ResetKeepX();
    // One undo or redo step of the store; a large one under its progress window.
    void HistoryStep(bool redo);
    // One edit that moves about units of text (a cut, a paste or a duplication of a whole large
    // text): a large one under the progress window as a large undo step, whose Cancel leaves text,
    // history and selections as they were.
    void LargeEdit(int64_t units, const std::function<void()>& edit);
    // An edit at every selection, or at every line of a box (typing over them), putting about
    // perSelection units at each: over many, under the progress window as LargeEdit, its reports
    // counting the selections.
    void SelectionsEdit(const std::function<void()>& edit, int64_t perSelection = 1);
    // step(), when it handles units or more of text between two reports of the store's progress of
    // kind (0 of count, then count of count) and the paint of the rows shown. The step is all or
    // nothing: a Cancel during it, or one that comes in with its last report, takes back what it did
    // (history: the undo or redo steps it replayed), unless it passed a point of no return
    // (TNotePadStrings::RunToEnd).
    void RunUnderProgress(int64_t units, uint8_t kind, int32_t count, const std::function<void()>& step,
                          bool history = false);
    // Whether an update's end would bring the caret into view without being asked to.
    bool FollowsCaretNow() const;
    // After undo or redo: repaints the selections and answers whether the history stands at the
    // save point, clearing the modified flag there.
    bool AfterHistoryStep();
    // A box over several rows becomes one selection per line, unless a multi-selection exists.
    void BoxToSelectionsIfSpanning();
    // The options as Assign and SetOptions take them: clamped, with the store's share passed on.
    void TakeOptions(const TNotePadOptions& options);
    void ApplyStoreOptions();
    // Whether Tab indents with spaces: the indent style, or the InsertSpaces option when it follows it.
    bool InsertsSpaces() const noexcept;
    void BindStore();
    int32_t ScrollColumnLimit() const noexcept;

    TNotePadOptions FOptions;
    // Scrolling, wrapping and direction, set through their setters.
    int32_t FTopRow = 0;
    int32_t FScrollX = 0;
    TWrapMode FWrapMode = TWrapMode::None;
    int32_t FFixedWrapWidth = 80;
    bool FVertical = false;
    bool FKeepScrollPos = false;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    std::unique_ptr<TNotePadStrings> FOwnStrings;
    TNotePadStrings* FStrings = nullptr; // the own store, or OwnerView's while split; not owned
    std::unique_ptr<TNotePadMode> FOwnMode;
    std::unique_ptr<TWordDictionary> FOwnDictionary;
    TNotePadMode* FMode = nullptr;           // not owned: the own mode, or OwnerView's while split
    TWordDictionary* FDictionary = nullptr;  // likewise
    String FOpenBrackets, FCloseBrackets, FOpenPairs, FClosePairs;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBitmap> FMeasureBitmap;
    std::unique_ptr<TBitmap> FSelectionBitmap;
    std::unique_ptr<TBitmap> FMultiSelectionBitmap;
    TCharWidthCache FWidths;
    TFontHandle FFonts[8]; // index 2 x bold + 4 x italic + vertical

    // Metrics, in pixels.
    int32_t FZeroWidth = 0;
    int32_t FAscent = 0;
    int32_t FOutlineAscent = 0;
    int32_t FCharSpacing = 0;
    int32_t FTextHeight = 0;
    int32_t FFontWeight = 0;
    int32_t FColumnWidth = 0;
    int32_t FLineHeight = 0;
    int32_t FLineGap = 0;
    int32_t FLineNumberWidth = 0;
    int32_t FMarkOffsetX = 0;
    int32_t FMarkOffsetY = 0;
    int32_t FUnderlinePos = 0;
    int32_t FUnderlineSize = 0;
    uint8_t FFontKind = 0; // 0 TrueType or device vector, 1 raster, 2 other vector
    bool FVariablePitch = false;
    bool FMetricsValid = false;
    // The store's rows were all laid out since the metrics last changed (by a loaded text or a full
    // re-wrap): a re-wrap at the same column would only lay them out, and parse them, again.
    bool FLaidOutWithMetrics = false;
    bool FDWriteEnabled = false;
    bool FGdiCompatible = false;
    bool FAt96Dpi = true;
    uint8_t FPictureAlpha = 51;
    int32_t FLineNumbersShown = 1; // 0 or 1, used as a multiplier
    int32_t FRulerShown = 1;
    int32_t FKeepX = -1;
    int32_t FIndentSize = -1; // -1: the TabColumns option
    TIndentStyle FIndentStyle = TIndentStyle::FollowOption;
    bool FFirstHandle = true;
    bool FBuffersInvalid = true;
    TSize FSizedClient; // the client size the last WM_SIZE found
    bool FModified = false;
    bool FShowControlCharNames = true; // the printer's measuring view turns it off
    TScrollBarStyle FScrollBarStyle = TScrollBarStyle::System;
    // State set through the operations of NotePadView.State.cpp.
    bool FOverwrite = false;
    bool FReadOnly = false;
    bool FScriptRunning = false;
    bool FShowDecorations = true;
    uint16_t FCodePageMask = 0;
    bool FFileNameLinks = false;
    bool FSpellCheck = false;
    uint8_t FSpellOptions = 135;
    String FAutoMarkerText;
    bool FAutoMarkerMatchCase = false;
    bool FAutoMarkerWholeWord = false;
    bool FSearchFuzzy = false, FSearchMatchCase = false, FSearchRegEx = false, FSearchWholeWord = false;
    TFuzzyOptions FSearchFuzzyOptions;
    String FSearchText;
    // The search values last applied to the highlight.
    bool FAppliedSearchFuzzy = false, FAppliedSearchMatchCase = false, FAppliedSearchRegEx = false;
    bool FAppliedSearchWholeWord = false;
    TFuzzyOptions FAppliedFuzzyOptions;
    String FAppliedSearchText;
    bool FKeepFocusedLook = false;
    TMoveFlags FSelectMode = TMoveFlags::None;
    bool FImeTrueInline = true;
    bool FCaretPosValid = true;
    bool FComposing = false; // the input side's text service holds a composition string
    bool FColorFontEnabled = false;
    std::unique_ptr<TTimer> BlinkTimer;
    std::unique_ptr<TTimer> FParseAheadTimer;
    bool FPaintedAhead = false; // rows were painted from states not yet known (StatesFarAbove)
    bool FGapMoving = false; // the ticks carry the store's gap to the caret, a slice at a time
    TBitmapHandle FCaretImage; // the coloured system caret's picture while it exists
};
