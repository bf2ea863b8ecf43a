// The colours and font style of one character cell, in their order of precedence.
#include "DisplayColors.h"

namespace {

// The marker element of the cell's marker group, or nullptr.
const TColorItem* MarkerOf(const TNotePadOptions& o, uint16_t flags) noexcept
{
    // A group's element sits at its number minus one, so the order of this list is part of the
    // lookup and must stay Marker1 to Marker8.
    const TColorItem* markers[] = {&o.Marker1, &o.Marker2, &o.Marker3, &o.Marker4,
                                   &o.Marker5, &o.Marker6, &o.Marker7, &o.Marker8};
    // The group number is the value of the top four bits: flags 0x3008 give 3 and so Marker3,
    // whatever the low mark bits hold. 0 means no marker, and 9 to 15 fall outside the array and
    // yield nullptr.
    const int n = (flags & MarkerMask) >> 12;
    return n >= 1 && n <= 8 ? markers[n - 1] : nullptr;
}

// The four single marks in ascending precedence: search hit over automatic marker over bracket over
// misspelling.
struct MarkElement {
    uint16_t Flag;
    // A pointer to member, so that one constant table serves whichever options object the caller
    // passes.
    const TColorItem TNotePadOptions::*Item;
};
// The colour loops run through this table from first to last and let a later entry overwrite an
// earlier one, so reordering the rows changes which mark wins.
constexpr MarkElement MarkElements[] = {
    {MarkFlag::Misspelt, &TNotePadOptions::Spell},
    {MarkFlag::Bracket, &TNotePadOptions::Bracket},
    {MarkFlag::AutoMarker, &TNotePadOptions::AutoMarker},
    {MarkFlag::SearchHit, &TNotePadOptions::SearchString},
};

} // namespace

// The result points into the options object passed in, so it is valid only as long as that object.
// The three cell functions start from this element and lay marker, marks and selections over it.
const TColorItem* ElementOfKind(const TNotePadOptions& o, uint16_t kind) noexcept
{
    switch (kind) {
    case 1: return &o.SBAlphabetic;
    case 2: return &o.SBNumber;
    case 3: return &o.SBSymbol;
    case 4: case 5: return &o.SBKatakana;
    case 6: return &o.DBAlphabet;
    case 7: return &o.DBNumber;
    case 8: return &o.DBSymbol;
    case 9: return &o.DBHiragana;
    case 10: return &o.DBKatakana;
    case 11: return &o.DBKanji;
    case 15: case 16: return &o.Foreign;
    case 17: return &o.Control;
    case 38: case 40: return &o.String;
    case 42: case 43: case 44: case 46: case 47: return &o.Comment;
    case 49: case 50: case 51: case 67: case 68: case 69: return &o.Script;
    case 52: case 53: case 54: case 63: case 64: case 65: case 66: return &o.Tag;
    case 55: return &o.Keyword1;
    case 56: return &o.Keyword2;
    case 57: return &o.Keyword3;
    case 58: return &o.Keyword4;
    case 59: return &o.Keyword5;
    case 60: return &o.Keyword6;
    case 61: return &o.Keyword7;
    case 62: return &o.Keyword8;
    // With the colour picker off these kinds count as having no element, so the cell keeps the
    // row's own colours.
    case 75: case 76: return o.ColorPicker ? &o.ColorString : nullptr;
    case 255: return &o.Other;
    default: break;
    }
    // Tested after the switch, which has no case between 18 and 37.
    if (kind >= 18 && kind <= 37)
        return &o.Hyperlink; // URLs, mail addresses and file references
    return nullptr;
}

// Works upwards through the layers: element, marker, single marks, multiple selection, selection.
// Each layer that has a colour replaces the result so far, and clNone lets the lower layer show
// through. With flags 0x2028 (group 2, search hit, selection) the search colour replaces
// Marker2's, and an opaque selection then replaces the search colour.
TColor GetBackColor(const TNotePadOptions& o, uint16_t kind, uint16_t flags) noexcept
{
    const TColorItem* element = ElementOfKind(o, kind);
    TColor result = element ? element->BackColor : clNone;
    if (const TColorItem* marker = MarkerOf(o, flags); marker && marker->BackColor != clNone) {
        // The tags travel inside the colour value. A mark or opaque selection that wins later
        // assigns a plain colour, which drops the band and its underline as well.
        result = marker->BackColor | MarkerBandFlag;
        if (marker->Style & FontStyle::Underline)
            result |= MarkerUnderlineFlag;
    }
    for (const MarkElement& mark : MarkElements)
        if ((flags & mark.Flag) && (o.*mark.Item).BackColor != clNone)
            result = (o.*mark.Item).BackColor;
    // Selections replace the background only when they are painted opaque (the fourth style);
    // otherwise the painter blends them over the finished row.
    if ((o.MultiSelection.Style & FontStyle::Fourth) && (flags & MarkFlag::MultiSelection)) {
        // A multiple selection without a colour of its own borrows the selection's, then the
        // system highlight, so an opaque selection never leaves the lower colour standing.
        result = o.MultiSelection.BackColor != clNone ? o.MultiSelection.BackColor
                 : o.Selection.BackColor != clNone    ? o.Selection.BackColor
                                                      : clHighlight;
    }
    if ((o.Selection.Style & FontStyle::Fourth) && (flags & MarkFlag::Selection))
        result = o.Selection.BackColor != clNone ? o.Selection.BackColor : clHighlight;
    return result;
}

TColor GetForeColor(const TNotePadOptions& o, uint16_t kind, uint16_t flags) noexcept
{
    const TColorItem* element = ElementOfKind(o, kind);
    TColor result = element ? element->ForeColor : clNone;
    if (const TColorItem* marker = MarkerOf(o, flags); marker && marker->ForeColor != clNone)
        result = marker->ForeColor;
    for (const MarkElement& mark : MarkElements)
        if ((flags & mark.Flag) && (o.*mark.Item).ForeColor != clNone)
            result = (o.*mark.Item).ForeColor;
    // Unlike the background, the text colour of a selection does not depend on the fourth style,
    // so it also applies when the selection is blended over the row. Without any selection colour
    // the text keeps the colour found so far.
    if (flags & MarkFlag::MultiSelection) {
        if (o.MultiSelection.ForeColor != clNone)
            result = o.MultiSelection.ForeColor;
        else if (o.Selection.ForeColor != clNone)
            result = o.Selection.ForeColor;
    }
    if ((flags & MarkFlag::Selection) && o.Selection.ForeColor != clNone)
        result = o.Selection.ForeColor;
    return result;
}

// Styles add up instead of replacing one another: a bold element under an underlined mark comes
// out bold and underlined.
TFontStyles GetFontStyle(const TNotePadOptions& o, uint16_t kind, uint16_t flags) noexcept
{
    const TColorItem* element = ElementOfKind(o, kind);
    TFontStyles result = element ? element->Style : 0;
    if (const TColorItem* marker = MarkerOf(o, flags)) {
        // With a back colour the marker's underline is its band, not a font underline.
        TFontStyles style = marker->Style;
        if (marker->BackColor != clNone)
            style &= ~FontStyle::Underline;
        result |= style;
    }
    for (const MarkElement& mark : MarkElements)
        if (flags & mark.Flag)
            result |= (o.*mark.Item).Style;
    // The fourth style only tells GetBackColor that the selection is opaque, so it is masked out
    // before it can reach the font.
    if (flags & MarkFlag::MultiSelection)
        result |= o.MultiSelection.Style & ~FontStyle::Fourth;
    if (flags & MarkFlag::Selection)
        result |= o.Selection.Style & ~FontStyle::Fourth;
    return result;
}
