// TNotePadOptions: every display and editing option of an editor control, its defaults and settings keys.
#pragma once

#include "base/String.h"
#include "base/GraphicsTypes.h"

#include <cstdint>

class TFont;
class TGraphic;

// One display element: colours and a style of the bits FontStyle::Bold, Italic, Underline and the
// fourth style (a wavy line for text, an opaque selection for the two selection elements).
struct TColorItem {
    TColor ForeColor = clNone;
    TColor BackColor = clNone;
    TFontStyles Style = 0;
    friend bool operator==(const TColorItem&, const TColorItem&) = default;
};

// A plain value: copying it copies the two strings and the two references, not the objects.
// A value-initialised record holds every default.
struct TNotePadOptions {
    TFont* Font = nullptr; // not owned; settings keys [Display] "FontName" and "FontHeight"

    // The colour block (a colour theme), 70 elements in this order.
    TColorItem General{clWindowText, clWindow};
    TColorItem Selection{clNone, 0xD77800};
    TColorItem MultiSelection;
    TColor CaretColor = clNone;
    TColor ImeCaretColor = clNone;
    TColorItem CurrentLine;
    TColorItem EvenLines;
    TColorItem Hyperlink{0xFF0000, clNone, FontStyle::Underline};
    TColorItem ColorString{0x170BC8, clNone, FontStyle::Underline};
    TColorItem String{0x1515A3, clNone};
    TColorItem Comment{0x008000, clNone};
    TColorItem Script;
    TColorItem Bracket{clNone, clNone, FontStyle::Bold};
    TColorItem Tag{0xFF0000, clNone};
    TColorItem Keyword1{0xFF0000, clNone};
    TColorItem Keyword2{0x000080, clNone};
    TColorItem Keyword3{0x0000FF, clNone};
    TColorItem Keyword4{0x808000, clNone};
    TColorItem Keyword5{0x7F371F, clNone};
    TColorItem Keyword6{0xC4088F, clNone};
    TColorItem Keyword7{0x1F5374, clNone};
    TColorItem Keyword8{0xFFFFFF, 0x800080};
    TColorItem CRLF{0xAF912B, clNone};
    TColorItem Wrap{0xAF912B, clNone};
    TColorItem Tab{0xAF912B, clNone};
    TColorItem Eof{0xAF912B, clNone}; // the element "EOF" (EOF itself is a C library macro)
    TColorItem Caret{0xAF912B, clNone};
    TColorItem LineNumbers;
    TColorItem ChangedLineNumbers;
    TColorItem SelectedLineNumbers;
    TColorItem LineNumbersLine;
    TColorItem Ruler;
    TColorItem RulerLine;
    TColorItem VerticalLine{0xAF912B, clNone};
    TColorItem IndentGuides{0xD9D9D9, clNone};
    TColorItem SBAlphabetic;
    TColorItem SBNumber;
    TColorItem SBSymbol;
    TColorItem SBKatakana;
    TColorItem SBSpace{0xAF912B, clNone};
    TColorItem DBAlphabet;
    TColorItem DBNumber;
    TColorItem DBSymbol;
    TColorItem DBHiragana;
    TColorItem DBKatakana;
    TColorItem DBKanji;
    TColorItem DBSpace{0xAF912B, clNone};
    TColorItem Bookmark{clNone, 0xFADBCC};
    TColorItem Spell{clNone, clNone, FontStyle::Fourth};
    TColorItem SearchString{clNone, 0x4DB9F6};
    TColorItem AutoMarker{clNone, clNone, FontStyle::Underline};
    TColorItem Marker1{clNone, 0xB8B9FE};
    TColorItem Marker2{clNone, 0xB3E0FE};
    TColorItem Marker3{clNone, 0xB0F0FF};
    TColorItem Marker4{clNone, 0xADF9C2};
    TColorItem Marker5{clNone, 0xFFD6B3};
    TColorItem Marker6{clNone, 0xFFD2F6};
    TColorItem Marker7{clNone, 0xD2BDFE};
    TColorItem Marker8{clNone, 0xCADEED};
    TColorItem IndicatorModified{clNone, 0x008CAE};
    TColorItem IndicatorSaved{clNone, 0x107C10};
    TColorItem ScrollBarModified{clNone, clWindow};
    TColorItem ScrollBarSaved{clNone, clWindow};
    TColorItem ScrollBarBookmark{clNone, clWindow};
    TColorItem ScrollBarFound{clNone, clWindow};
    TColorItem ScrollBarCaret{clNone, clWindow};
    TColorItem Foreign;
    TColorItem Other;
    TColorItem Control{0xAF912B, clNone};
    TColorItem Invalid{clNone, 0x3AFFFF};

    // Scalar options; sizes in pixels unless stated.
    bool LineColumnView = false;
    ::String QuoteCharacter = u"> ";
    int32_t TabColumns = 4;     // applied as 1..255
    int32_t LineSpace = 2;      // tenths of the text height, applied as -2..30
    int32_t CharacterSpace = 0; // tenths of the width of "0", applied as -2..30
    int32_t CharacterMinWidth = 0;
    bool ShowLineNumbers = true;
    uint8_t LineNumbersType = 0;
    int32_t LineNumbersCountBy = 10;
    bool ShowRuler = true;
    bool RulerEnabled = true;
    bool ShowLineNumbersLine = true;
    bool ShowWrapLine = true;
    bool ShowCaretLine = false;
    bool ShowIndentGuides = false;
    bool HighlightMatchingBrackets = true;
    bool AutoSurround = false;
    bool AutoIndent = true;
    bool WrapIndent = false;
    ::String IndentChars;
    bool BulletIndent = false;
    bool InsertSpaces = false;
    bool UseLegacyTabWidth = false;
    bool LineBreak = true;
    bool URL = true;
    uint8_t Links = 0;
    bool ColorPicker = false;
    uint8_t ColorPickerClick = 0;
    bool AutoScroll = true;
    bool ShowCRLF = true;
    bool ShowWrap = false;
    bool ShowEOF = true;
    bool ShowTabs = false;
    bool ShowSBSpaces = false;
    bool ShowDBSpaces = false;
    bool CRLFDifferent = false;
    bool ShowChanged = false;
    bool InvertColor = false;
    TGraphic* Graphic = nullptr; // not owned; no settings key (the program option holds its path)
    uint8_t GraphicAlign = 5;
    int32_t HorzMargin = 0;
    int32_t VertMargin = 0;
    int32_t AlphaBlend = 51; // 0..255
    bool HorzInVert = false;
    bool IncludeAlphaChars = false;
    int32_t TopMargin = 0;
    int32_t LeftMargin = 0;
    int32_t RightMargin = 3; // columns
    int32_t ScrollMargin = 2; // rows
    bool TypewriterScroll = false;
    uint8_t TypewriterScrollPos = 2;
    bool TypewriterScrollFixed = false;
    int32_t TypewriterScrollOffset = 0; // rows
    uint8_t OverScroll = 0;
    bool HideLineNumbers = true;
    bool HideRuler = true;
    bool HideMarks = true;
    bool ShowScrollBarMarkers = true;
    uint8_t ScrollBarMarkers = 6; // $01 changed lines, $02 bookmarks, $04 search hits, $08 caret
    bool UseClassicRuler = true;
    bool UseSystemCursor = true;
    bool MultiSelectEnabled = true;
    bool UndoCharByChar = false;
    int32_t CaretWidth = 0;
    int32_t CaretHeight = 0; // percent of the text height
    int32_t ImeCaretWidth = 0;
    int32_t ImeCaretHeight = 0;
    bool CursorIndicator = false;
};

// Fills a record with the defaults; Font stays as it is, Graphic becomes nullptr.
void InitNotePadOptions(TNotePadOptions& options);
