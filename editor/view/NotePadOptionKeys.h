// The settings keys of TNotePadOptions: one visitor over the colour block and one over the scalars.
#pragma once

#include "NotePadOptions.h"

// Calls visit(name, item) for the 70 display elements in their order, with a TColorItem& for 68 of
// them and a TColor& for "CaretColor" and "ImeCaretColor". All live in the section "Display": an
// item under name + "ForeColor", "BackColor" and "Style" (the style as an integer), a single colour
// under its own name.
template <class Options, class Visitor> void VisitNotePadColors(Options& o, Visitor&& visit)
{
    // The names are stem texts of settings keys, not labels: this one stands for
    // "GeneralForeColor", "GeneralBackColor" and "GeneralStyle". Changing a text cuts the link to
    // values already stored under it, whereas the member can be renamed freely. Options is
    // deduced, so a const object gives the visitor const references.
    visit(u"General", o.General);
    visit(u"Selection", o.Selection);
    // Kept as an item of its own although its unset colours fall back to those of Selection in
    // GetBackColor and GetForeColor. A clNone here therefore has a meaning and must survive
    // loading and saving.
    visit(u"MultiSelection", o.MultiSelection);
    // This and the next entry pass a bare TColor, so a visitor needs an overload or a type test
    // for it besides the one for TColorItem.
    visit(u"CaretColor", o.CaretColor);
    visit(u"ImeCaretColor", o.ImeCaretColor);
    visit(u"CurrentLine", o.CurrentLine);
    visit(u"EvenLines", o.EvenLines);
    visit(u"Hyperlink", o.Hyperlink);
    visit(u"ColorString", o.ColorString);
    visit(u"String", o.String);
    visit(u"Comment", o.Comment);
    visit(u"Script", o.Script);
    visit(u"Bracket", o.Bracket);
    visit(u"Tag", o.Tag);
    visit(u"Keyword1", o.Keyword1);
    visit(u"Keyword2", o.Keyword2);
    visit(u"Keyword3", o.Keyword3);
    visit(u"Keyword4", o.Keyword4);
    visit(u"Keyword5", o.Keyword5);
    visit(u"Keyword6", o.Keyword6);
    visit(u"Keyword7", o.Keyword7);
    visit(u"Keyword8", o.Keyword8);
    visit(u"CRLF", o.CRLF);
    visit(u"Wrap", o.Wrap);
    visit(u"Tab", o.Tab);
    // The key is written in capitals while the member is Eof, since EOF is a macro of the C
    // library and could not serve as a member name where that header is included.
    visit(u"EOF", o.Eof);
    // A full item beside the single colour "CaretColor". Their keys do not clash, because this one
    // only produces "CaretForeColor", "CaretBackColor" and "CaretStyle".
    visit(u"Caret", o.Caret);
    visit(u"LineNumbers", o.LineNumbers);
    visit(u"ChangedLineNumbers", o.ChangedLineNumbers);
    visit(u"SelectedLineNumbers", o.SelectedLineNumbers);
    visit(u"LineNumbersLine", o.LineNumbersLine);
    visit(u"Ruler", o.Ruler);
    visit(u"RulerLine", o.RulerLine);
    visit(u"VerticalLine", o.VerticalLine);
    visit(u"IndentGuides", o.IndentGuides);
    visit(u"SBAlphabetic", o.SBAlphabetic);
    visit(u"SBNumber", o.SBNumber);
    visit(u"SBSymbol", o.SBSymbol);
    visit(u"SBKatakana", o.SBKatakana);
    visit(u"SBSpace", o.SBSpace);
    visit(u"DBAlphabet", o.DBAlphabet);
    visit(u"DBNumber", o.DBNumber);
    visit(u"DBSymbol", o.DBSymbol);
    visit(u"DBHiragana", o.DBHiragana);
    visit(u"DBKatakana", o.DBKatakana);
    visit(u"DBKanji", o.DBKanji);
    visit(u"DBSpace", o.DBSpace);
    visit(u"Bookmark", o.Bookmark);
    // The order of visits says nothing about precedence in a cell: Spell, SearchString and
    // AutoMarker follow each other here, but MarkElements in DisplayColors.cpp decides which of
    // them wins.
    visit(u"Spell", o.Spell);
    visit(u"SearchString", o.SearchString);
    visit(u"AutoMarker", o.AutoMarker);
    // The eight marker names match the groups 1 to 8 in the top four bits of a cell's flags. A
    // further marker would need an entry here and also in MarkerOf, which rejects higher numbers.
    visit(u"Marker1", o.Marker1);
    visit(u"Marker2", o.Marker2);
    visit(u"Marker3", o.Marker3);
    visit(u"Marker4", o.Marker4);
    visit(u"Marker5", o.Marker5);
    visit(u"Marker6", o.Marker6);
    visit(u"Marker7", o.Marker7);
    visit(u"Marker8", o.Marker8);
    visit(u"IndicatorModified", o.IndicatorModified);
    visit(u"IndicatorSaved", o.IndicatorSaved);
    visit(u"ScrollBarModified", o.ScrollBarModified);
    visit(u"ScrollBarSaved", o.ScrollBarSaved);
    visit(u"ScrollBarBookmark", o.ScrollBarBookmark);
    visit(u"ScrollBarFound", o.ScrollBarFound);
    visit(u"ScrollBarCaret", o.ScrollBarCaret);
    visit(u"Foreign", o.Foreign);
    visit(u"Other", o.Other);
    visit(u"Control", o.Control);
    visit(u"Invalid", o.Invalid);
}

// Calls visit(section, key, field) for every scalar option that the settings file keeps, in
// declaration order; field is a bool&, int32_t&, uint8_t& or String&.
template <class Options, class Visitor> void VisitNotePadOptionKeys(Options& o, Visitor&& visit)
{
    // A key is identified by section and name together, and both texts are the stored form. The
    // fields differ in type, so the visitor must be generic or overloaded for bool, int32_t,
    // uint8_t and String.
    visit(u"General", u"LineColumnView", o.LineColumnView);
    visit(u"General", u"QuoteCharacter", o.QuoteCharacter);
    visit(u"General", u"TabColumns", o.TabColumns);
    visit(u"General", u"LineSpace", o.LineSpace);
    // Sections alternate because the order follows the declarations, so a visitor has to take the
    // section from each call and cannot assume that one section is finished when the next begins.
    visit(u"Display", u"CharacterSpace", o.CharacterSpace);
    visit(u"Display", u"CharacterMinWidth", o.CharacterMinWidth);
    visit(u"General", u"ShowLineNumbers", o.ShowLineNumbers);
    visit(u"General", u"LineNumbersType", o.LineNumbersType);
    // The sign matters to LineNumberText, so a visitor should not clamp it to positive values.
    // There a count of -10 shows 20 as a number, 15 as "-" and 13 as a middle dot, while 10 leaves
    // the rows between empty.
    visit(u"General", u"LineNumbersCountBy", o.LineNumbersCountBy);
    visit(u"General", u"ShowRuler", o.ShowRuler);
    visit(u"General", u"RulerEnabled", o.RulerEnabled);
    // The section cannot be guessed from the name: this key lives in "Marks", while
    // ShowLineNumbers and ShowCaretLine live in "General".
    visit(u"Marks", u"ShowLineNumbersLine", o.ShowLineNumbersLine);
    visit(u"General", u"ShowWrapLine", o.ShowWrapLine);
    visit(u"General", u"ShowCaretLine", o.ShowCaretLine);
    visit(u"Marks", u"ShowIndentGuides", o.ShowIndentGuides);
    visit(u"General", u"HighlightMatchingBrackets", o.HighlightMatchingBrackets);
    visit(u"General", u"AutoSurround", o.AutoSurround);
    visit(u"General", u"AutoIndent", o.AutoIndent);
    visit(u"Indent", u"WrapIndent", o.WrapIndent);
    visit(u"Indent", u"IndentChars", o.IndentChars);
    visit(u"Indent", u"BulletIndent", o.BulletIndent);
    visit(u"General", u"InsertSpaces", o.InsertSpaces);
    visit(u"General", u"UseLegacyTabWidth", o.UseLegacyTabWidth);
    visit(u"General", u"LineBreak", o.LineBreak);
    visit(u"General", u"URL", o.URL);
    visit(u"General", u"Links", o.Links);
    // Also read by ElementOfKind, which gives the colour strings their ColorString element only
    // while this is on.
    visit(u"General", u"ColorPicker", o.ColorPicker);
    visit(u"General", u"ColorPickerClick", o.ColorPickerClick);
    visit(u"General", u"AutoScroll", o.AutoScroll);
    visit(u"Marks", u"ShowCRLF", o.ShowCRLF);
    visit(u"Marks", u"ShowWrap", o.ShowWrap);
    visit(u"Marks", u"ShowEOF", o.ShowEOF);
    visit(u"Marks", u"ShowTabs", o.ShowTabs);
    visit(u"Marks", u"ShowSBSpaces", o.ShowSBSpaces);
    visit(u"Marks", u"ShowDBSpaces", o.ShowDBSpaces);
    visit(u"Marks", u"CRLFDifferent", o.CRLFDifferent);
    visit(u"Marks", u"ShowChanged", o.ShowChanged);
    visit(u"View", u"InvertColor", o.InvertColor);
    visit(u"Display", u"GraphicAlign", o.GraphicAlign);
    visit(u"Display", u"HorzMargin", o.HorzMargin);
    visit(u"Display", u"VertMargin", o.VertMargin);
    visit(u"Display", u"AlphaBlend", o.AlphaBlend);
    visit(u"Display", u"HorzInVert", o.HorzInVert);
    visit(u"Display", u"IncludeAlphaChars", o.IncludeAlphaChars);
    visit(u"Display", u"TopMargin", o.TopMargin);
    visit(u"Display", u"LeftMargin", o.LeftMargin);
    visit(u"Display", u"RightMargin", o.RightMargin);
    visit(u"Scroll", u"ScrollMargin", o.ScrollMargin);
    visit(u"Scroll", u"TypewriterScroll", o.TypewriterScroll);
    visit(u"Scroll", u"TypewriterScrollPos", o.TypewriterScrollPos);
    visit(u"Scroll", u"TypewriterScrollFixed", o.TypewriterScrollFixed);
    visit(u"Scroll", u"TypewriterScrollOffset", o.TypewriterScrollOffset);
    visit(u"Scroll", u"OverScroll", o.OverScroll);
    // The three Hide options are stored apart from the Show options of the same parts, so loading
    // or saving one kind leaves the other as it was.
    visit(u"View", u"HideLineNumbers", o.HideLineNumbers);
    visit(u"View", u"HideRuler", o.HideRuler);
    visit(u"View", u"HideMarks", o.HideMarks);
    visit(u"Scroll", u"ShowScrollBarMarkers", o.ShowScrollBarMarkers);
    visit(u"Scroll", u"ScrollBarMarkers", o.ScrollBarMarkers);
    visit(u"General", u"UseClassicRuler", o.UseClassicRuler);
    visit(u"General", u"UseSystemCursor", o.UseSystemCursor);
    visit(u"General", u"MultiSelectEnabled", o.MultiSelectEnabled);
    visit(u"General", u"UndoCharByChar", o.UndoCharByChar);
    // These scalars share the section "Display" with the colour block. A new name here must not
    // equal a colour key such as "CaretColor", or an item name followed by "ForeColor",
    // "BackColor" or "Style".
    visit(u"Display", u"CaretWidth", o.CaretWidth);
    visit(u"Display", u"CaretHeight", o.CaretHeight);
    visit(u"Display", u"ImeCaretWidth", o.ImeCaretWidth);
    visit(u"Display", u"ImeCaretHeight", o.ImeCaretHeight);
    // A scalar option added to the structure is reached by the visitors only once it has a line in
    // this function.
    visit(u"Display", u"CursorIndicator", o.CursorIndicator);
}
