// The record layouts that veskcfg.dll returns, its export names and the file name it is loaded by.
#pragma once

#include <cstddef>
#include <cstdint>

// Built-in mode indexes run 1..32 (plain text is 25); theme indexes run 1..23 (Windows Classic is 19).
constexpr int32_t ConfigModeCount = 32;
constexpr int32_t ConfigTextModeIndex = 25;
constexpr int32_t ConfigThemeCount = 23;
constexpr int32_t ConfigClassicThemeIndex = 19;

// One highlighting mode. Every text is a NUL-terminated UTF-16LE string, never null (an empty text
// is a lone NUL); Booleans are bytes 0 or 1.
struct TModeRec {
    const char16_t* TagBegin;
    const char16_t* TagEnd;
    const char16_t* CommentBegin1;
    const char16_t* CommentEnd1;
    const char16_t* LineComment1;
    const char16_t* CommentBegin2;
    const char16_t* CommentEnd2;
    const char16_t* LineComment2;
    uint8_t QuoteSingle;
    uint8_t QuoteDouble;
    uint8_t QuoteContinue;
    uint8_t Reserved1[5];
    const char16_t* EscapeCharacter;
    const char16_t* ScriptBegin;
    const char16_t* ScriptEnd;
    uint8_t SpecialSyntax; // 0 none, 1 HTML-like, 2 embedded in HTML
    uint8_t Reserved2[7];
};

// One keyword; a list ends with an all-zero entry (Word null).
struct TWordRec {
    const char* Word; // 8-bit text (all built-in texts are ASCII)
    int32_t Kind;     // keyword group 0..7
    uint8_t Flags;    // 1 WholeWord, 2 RightSide, 4 MatchCase, 8 InsideTag, 0x10 RegEx, 0x40 RightAll
    uint8_t Reserved[3];
};

// One display element: Windows colour values (0x00BBGGRR, 0xFF000000 + a system-colour index, or
// 0x1FFFFFFF for none) and style bits (1 bold, 2 italic, 4 underline, 8 strike-out).
struct TThemeColorRec {
    int32_t ForeColor;
    int32_t BackColor;
    uint8_t Style;
    uint8_t Reserved[3];
};

// The 70 display elements in the order of the editor's colour block.
struct TThemeRec {
    TThemeColorRec General, Selection, MultiSelection;
    int32_t CaretColor, ImeCaretColor;
    TThemeColorRec CurrentLine, EvenLines, Hyperlink, ColorString, String, Comment, Script, Bracket, Tag;
    TThemeColorRec Keyword1, Keyword2, Keyword3, Keyword4, Keyword5, Keyword6, Keyword7, Keyword8;
    TThemeColorRec CRLF, Wrap, Tab, Eof, Caret; // Eof: the element "EOF"
    TThemeColorRec LineNumbers, ChangedLineNumbers, SelectedLineNumbers, LineNumbersLine, Ruler, RulerLine;
    TThemeColorRec VerticalLine, IndentGuides;
    TThemeColorRec SBAlphabetic, SBNumber, SBSymbol, SBKatakana, SBSpace;
    TThemeColorRec DBAlphabet, DBNumber, DBSymbol, DBHiragana, DBKatakana, DBKanji, DBSpace;
    TThemeColorRec Bookmark, Spell, SearchString, AutoMarker;
    TThemeColorRec Marker1, Marker2, Marker3, Marker4, Marker5, Marker6, Marker7, Marker8;
    TThemeColorRec IndicatorModified, IndicatorSaved;
    TThemeColorRec ScrollBarModified, ScrollBarSaved, ScrollBarBookmark, ScrollBarFound, ScrollBarCaret;
    TThemeColorRec Foreign, Other, Control, Invalid;
};

static_assert(sizeof(TModeRec) == 104 && offsetof(TModeRec, QuoteSingle) == 64 &&
              offsetof(TModeRec, EscapeCharacter) == 72 && offsetof(TModeRec, SpecialSyntax) == 96);
static_assert(sizeof(TWordRec) == 16 && offsetof(TWordRec, Kind) == 8 && offsetof(TWordRec, Flags) == 12);
static_assert(sizeof(TThemeColorRec) == 12);
static_assert(sizeof(TThemeRec) == 824 && offsetof(TThemeRec, CaretColor) == 36 &&
              offsetof(TThemeRec, CurrentLine) == 44 && offsetof(TThemeRec, Keyword1) == 152 &&
              offsetof(TThemeRec, ScrollBarModified) == 716 && offsetof(TThemeRec, Invalid) == 812);

// The exports, bound by name; each maps an index to a record and never returns null.
using TGetModeRec = const TModeRec* (*)(int32_t index);
using TGetWordRec = const TWordRec* (*)(int32_t index);
using TGetThemeRec = const TThemeRec* (*)(int32_t index);
constexpr const char* GetModeRecName = "GetModeRec";
constexpr const char* GetWordRecName = "GetWordRec";
constexpr const char* GetThemeRecName = "GetThemeRec";

// The library beside the program (the native build names its shared library the same way).
#ifdef _WIN32
constexpr const char16_t* ConfigLibraryFileName = u"veskcfg.dll";
#else
constexpr const char16_t* ConfigLibraryFileName = u"veskcfg.so";
#endif
