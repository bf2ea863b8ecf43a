// The display elements in block order.
#include "ThemeElements.h"

// Builds the table that pairs each display element's settings name with its byte offset in
// TThemeRec, so code can walk a theme by index instead of naming fields. The two macros take name
// and offset from one field identifier, so the two cannot drift apart.
#define ITEM(name) {u"" #name, offsetof(TThemeRec, name), false}
// Sets Single, which tells the reader of an entry to use ThemeColorAt; ThemeItemAt would treat the
// lone 32-bit colour as a whole item.
#define SINGLE(name) {u"" #name, offsetof(TThemeRec, name), true}

// EOF is written out because its key differs from the field name Eof. Too few entries would still
// compile, leaving null names at the end.
const ThemeElement ThemeElements[ThemeElementCount] = {
    ITEM(General), ITEM(Selection), ITEM(MultiSelection), SINGLE(CaretColor), SINGLE(ImeCaretColor),
    ITEM(CurrentLine), ITEM(EvenLines), ITEM(Hyperlink), ITEM(ColorString), ITEM(String), ITEM(Comment),
    ITEM(Script), ITEM(Bracket), ITEM(Tag), ITEM(Keyword1), ITEM(Keyword2), ITEM(Keyword3), ITEM(Keyword4),
    ITEM(Keyword5), ITEM(Keyword6), ITEM(Keyword7), ITEM(Keyword8), ITEM(CRLF), ITEM(Wrap), ITEM(Tab),
    {u"EOF", offsetof(TThemeRec, Eof), false}, ITEM(Caret), ITEM(LineNumbers), ITEM(ChangedLineNumbers),
    ITEM(SelectedLineNumbers), ITEM(LineNumbersLine), ITEM(Ruler), ITEM(RulerLine), ITEM(VerticalLine),
    ITEM(IndentGuides), ITEM(SBAlphabetic), ITEM(SBNumber), ITEM(SBSymbol), ITEM(SBKatakana), ITEM(SBSpace),
    ITEM(DBAlphabet), ITEM(DBNumber), ITEM(DBSymbol), ITEM(DBHiragana), ITEM(DBKatakana), ITEM(DBKanji),
    ITEM(DBSpace), ITEM(Bookmark), ITEM(Spell), ITEM(SearchString), ITEM(AutoMarker), ITEM(Marker1),
    ITEM(Marker2), ITEM(Marker3), ITEM(Marker4), ITEM(Marker5), ITEM(Marker6), ITEM(Marker7), ITEM(Marker8),
    ITEM(IndicatorModified), ITEM(IndicatorSaved), ITEM(ScrollBarModified), ITEM(ScrollBarSaved),
    ITEM(ScrollBarBookmark), ITEM(ScrollBarFound), ITEM(ScrollBarCaret), ITEM(Foreign), ITEM(Other),
    ITEM(Control), ITEM(Invalid),
};

#undef ITEM
#undef SINGLE
