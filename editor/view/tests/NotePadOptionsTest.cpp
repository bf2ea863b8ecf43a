// The options record: its defaults and the settings keys, in the order the settings file keeps them.
#include "editor/view/NotePadOptionKeys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// "name fore back style" for every display element, in order; a single colour is "name colour".
std::vector<std::string> ColorLines(TNotePadOptions& o)
{
    // The vector grows in the order VisitNotePadColors calls back, so comparing it with a literal
    // list tests names, values and order together. The record comes by non-const reference, but
    // the lambdas here only read it.
    std::vector<std::string> lines;
    // Formats a colour as upper-case hex without a prefix or leading zeros: 0x008000 becomes
    // "8000" and 0x0000FF becomes "FF". The expected lists have to be written the same way, as a
    // padded "008000" would not match.
    auto hex = [](TColor c) {
        std::ostringstream s;
        s << std::hex << std::uppercase << static_cast<uint32_t>(c);
        return s.str();
    };
    // The lambda is generic because the elements come in two types, a TColorItem with two colours
    // and a style, or a single colour. It is instantiated once for each type.
    VisitNotePadColors(o, [&](const char16_t* name, auto& value) {
        std::string line = StringToUtf8(name);
        // decltype(value) is a reference type, so without decay_t the comparison would be false
        // for every element. The branch must be "if constexpr": a single colour has no ForeColor,
        // and the untaken branch is then not compiled for it.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, TColorItem>)
            line.append(" ").append(hex(value.ForeColor)).append(" ").append(hex(value.BackColor)).append(" ").append(
                std::to_string(value.Style));
        else
            line.append(" ").append(hex(value));
        lines.push_back(line);
    });
    return lines;
}

TEST(NotePadOptionsTest, ColourBlockDefaultsInSettingsOrder)
{
    TNotePadOptions o;
    // Colours are hex but the style is decimal. "Hyperlink FF0000 1FFFFFFF 4" reads as fore colour
    // 0xFF0000, back colour 0x1FFFFFFF, style 4. CaretColor and ImeCaretColor are the two entries
    // with a single colour and so have no style.
    const std::vector<std::string> expected = {
        "General FF000008 FF000005 0", "Selection 1FFFFFFF D77800 0", "MultiSelection 1FFFFFFF 1FFFFFFF 0",
        "CaretColor 1FFFFFFF", "ImeCaretColor 1FFFFFFF", "CurrentLine 1FFFFFFF 1FFFFFFF 0",
        "EvenLines 1FFFFFFF 1FFFFFFF 0", "Hyperlink FF0000 1FFFFFFF 4", "ColorString 170BC8 1FFFFFFF 4",
        "String 1515A3 1FFFFFFF 0", "Comment 8000 1FFFFFFF 0", "Script 1FFFFFFF 1FFFFFFF 0",
        "Bracket 1FFFFFFF 1FFFFFFF 1", "Tag FF0000 1FFFFFFF 0", "Keyword1 FF0000 1FFFFFFF 0",
        "Keyword2 80 1FFFFFFF 0", "Keyword3 FF 1FFFFFFF 0", "Keyword4 808000 1FFFFFFF 0",
        "Keyword5 7F371F 1FFFFFFF 0", "Keyword6 C4088F 1FFFFFFF 0", "Keyword7 1F5374 1FFFFFFF 0",
        "Keyword8 FFFFFF 800080 0", "CRLF AF912B 1FFFFFFF 0", "Wrap AF912B 1FFFFFFF 0", "Tab AF912B 1FFFFFFF 0",
        "EOF AF912B 1FFFFFFF 0", "Caret AF912B 1FFFFFFF 0", "LineNumbers 1FFFFFFF 1FFFFFFF 0",
        "ChangedLineNumbers 1FFFFFFF 1FFFFFFF 0", "SelectedLineNumbers 1FFFFFFF 1FFFFFFF 0",
        "LineNumbersLine 1FFFFFFF 1FFFFFFF 0", "Ruler 1FFFFFFF 1FFFFFFF 0", "RulerLine 1FFFFFFF 1FFFFFFF 0",
        "VerticalLine AF912B 1FFFFFFF 0", "IndentGuides D9D9D9 1FFFFFFF 0", "SBAlphabetic 1FFFFFFF 1FFFFFFF 0",
        "SBNumber 1FFFFFFF 1FFFFFFF 0", "SBSymbol 1FFFFFFF 1FFFFFFF 0", "SBKatakana 1FFFFFFF 1FFFFFFF 0",
        "SBSpace AF912B 1FFFFFFF 0", "DBAlphabet 1FFFFFFF 1FFFFFFF 0", "DBNumber 1FFFFFFF 1FFFFFFF 0",
        "DBSymbol 1FFFFFFF 1FFFFFFF 0", "DBHiragana 1FFFFFFF 1FFFFFFF 0", "DBKatakana 1FFFFFFF 1FFFFFFF 0",
        "DBKanji 1FFFFFFF 1FFFFFFF 0", "DBSpace AF912B 1FFFFFFF 0", "Bookmark 1FFFFFFF FADBCC 0",
        "Spell 1FFFFFFF 1FFFFFFF 8", "SearchString 1FFFFFFF 4DB9F6 0", "AutoMarker 1FFFFFFF 1FFFFFFF 4",
        "Marker1 1FFFFFFF B8B9FE 0", "Marker2 1FFFFFFF B3E0FE 0", "Marker3 1FFFFFFF B0F0FF 0",
        "Marker4 1FFFFFFF ADF9C2 0", "Marker5 1FFFFFFF FFD6B3 0", "Marker6 1FFFFFFF FFD2F6 0",
        "Marker7 1FFFFFFF D2BDFE 0", "Marker8 1FFFFFFF CADEED 0", "IndicatorModified 1FFFFFFF 8CAE 0",
        "IndicatorSaved 1FFFFFFF 107C10 0", "ScrollBarModified 1FFFFFFF FF000005 0",
        "ScrollBarSaved 1FFFFFFF FF000005 0", "ScrollBarBookmark 1FFFFFFF FF000005 0",
        "ScrollBarFound 1FFFFFFF FF000005 0", "ScrollBarCaret 1FFFFFFF FF000005 0", "Foreign 1FFFFFFF 1FFFFFFF 0",
        "Other 1FFFFFFF 1FFFFFFF 0", "Control AF912B 1FFFFFFF 0", "Invalid 1FFFFFFF 3AFFFF 0",
    };
    // Comparing whole vectors also compares their lengths, so an element added, dropped or moved
    // in the visiting order fails here just as a changed default does.
    EXPECT_EQ(ColorLines(o), expected);
}

TEST(NotePadOptionsTest, ScalarDefaultsSectionsAndKeys)
{
    // Nothing calls InitNotePadOptions here, so the values listed below are those a newly
    // constructed record holds.
    TNotePadOptions o;
    std::vector<std::string> lines;
    // Sections are not grouped in the visiting order: two [Display] keys stand between LineSpace
    // and ShowLineNumbers of [General]. The section is therefore part of each line.
    VisitNotePadOptionKeys(o, [&](const char16_t* section, const char16_t* key, auto& value) {
        std::string line = std::string("[").append(StringToUtf8(section)).append("] ");
        line.append(StringToUtf8(key)).append("=");
        using T = std::decay_t<decltype(value)>;
        // Strings are quoted so that an empty value or a trailing space can be seen, as in
        // IndentChars="" and QuoteCharacter="> ". Other values go through int, which prints a bool
        // as 0 or 1; a type that does not convert to int needs a branch of its own.
        if constexpr (std::is_same_v<T, String>)
            line.append("\"").append(StringToUtf8(value)).append("\"");
        else
            line += std::to_string(static_cast<int>(value));
        lines.push_back(line);
    });
    const std::vector<std::string> expected = {
        "[General] LineColumnView=0", "[General] QuoteCharacter=\"> \"", "[General] TabColumns=4",
        "[General] LineSpace=2", "[Display] CharacterSpace=0", "[Display] CharacterMinWidth=0",
        "[General] ShowLineNumbers=1", "[General] LineNumbersType=0", "[General] LineNumbersCountBy=10",
        "[General] ShowRuler=1", "[General] RulerEnabled=1", "[Marks] ShowLineNumbersLine=1",
        "[General] ShowWrapLine=1", "[General] ShowCaretLine=0", "[Marks] ShowIndentGuides=0",
        "[General] HighlightMatchingBrackets=1", "[General] AutoSurround=0", "[General] AutoIndent=1",
        "[Indent] WrapIndent=0", "[Indent] IndentChars=\"\"", "[Indent] BulletIndent=0",
        "[General] InsertSpaces=0", "[General] UseLegacyTabWidth=0", "[General] LineBreak=1", "[General] URL=1",
        "[General] Links=0", "[General] ColorPicker=0", "[General] ColorPickerClick=0", "[General] AutoScroll=1",
        "[Marks] ShowCRLF=1", "[Marks] ShowWrap=0", "[Marks] ShowEOF=1", "[Marks] ShowTabs=0",
        "[Marks] ShowSBSpaces=0", "[Marks] ShowDBSpaces=0", "[Marks] CRLFDifferent=0", "[Marks] ShowChanged=0",
        "[View] InvertColor=0", "[Display] GraphicAlign=5", "[Display] HorzMargin=0", "[Display] VertMargin=0",
        "[Display] AlphaBlend=51", "[Display] HorzInVert=0", "[Display] IncludeAlphaChars=0",
        "[Display] TopMargin=0", "[Display] LeftMargin=0", "[Display] RightMargin=3", "[Scroll] ScrollMargin=2",
        "[Scroll] TypewriterScroll=0", "[Scroll] TypewriterScrollPos=2", "[Scroll] TypewriterScrollFixed=0",
        "[Scroll] TypewriterScrollOffset=0", "[Scroll] OverScroll=0", "[View] HideLineNumbers=1",
        "[View] HideRuler=1", "[View] HideMarks=1", "[Scroll] ShowScrollBarMarkers=1",
        "[Scroll] ScrollBarMarkers=6", "[General] UseClassicRuler=1", "[General] UseSystemCursor=1",
        "[General] MultiSelectEnabled=1", "[General] UndoCharByChar=0", "[Display] CaretWidth=0",
        "[Display] CaretHeight=0", "[Display] ImeCaretWidth=0", "[Display] ImeCaretHeight=0",
        "[Display] CursorIndicator=0",
    };
    // A new option needs its line in the list at the position where it is visited, not at the end
    // of its section.
    EXPECT_EQ(lines, expected);
}

TEST(NotePadOptionsTest, InitRestoresDefaultsButKeepsTheFont)
{
    TNotePadOptions o;
    auto* font = reinterpret_cast<TFont*>(&o); // any address: the record never touches the font
    o.Font = font;
    // Set to a non-null address so that the reset to null below can be told from a pointer that
    // was null all along. Neither fake pointer is dereferenced in this test.
    o.Graphic = reinterpret_cast<TGraphic*>(&o);
    // Each value set from here on differs from its default, 9 against 4 for TabColumns; with an
    // equal one the check after the reset would pass even if nothing had been restored.
    o.TabColumns = 9;
    o.QuoteCharacter = u"| ";
    o.IndentChars = u"*";
    o.Marker3.BackColor = 0x123456;
    InitNotePadOptions(o);
    EXPECT_EQ(o.Font, font);
    EXPECT_EQ(o.Graphic, nullptr);
    EXPECT_EQ(o.TabColumns, 4);
    EXPECT_EQ(o.QuoteCharacter, u"> ");
    EXPECT_EQ(o.IndentChars, u"");
    // The same default as in the colour block, where Marker3 is listed as "1FFFFFFF B0F0FF 0". A
    // change to it has to be made in both tests, as does one to TabColumns, QuoteCharacter or
    // IndentChars in the scalar list.
    EXPECT_EQ(o.Marker3.BackColor, 0xB0F0FF);
}

} // namespace
