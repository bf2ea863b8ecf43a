// Cutting a printed line into its pieces.
#include "app/printing/LineRuns.h"

#include "editor/view/DisplayColors.h"
#include "editor/view/EmojiProperties.h"
#include "editor/view/NotePadOptions.h"
#include "engine/text/CharProperties.h"
#include "engine/text/Line.h"
#include "engine/text/TextMeasurer.h"

namespace {

// Cuts one display line into pieces that each have a start, an x position, a width and one set of
// colours. CutPrintLine walks the line by UTF-16 units: tabs and visible spaces become pieces of
// their own, form feeds are dropped, and anything else opens a run that grows until a character
// may not join it. TReader decodes the code points this needs, StartsEmoji decides where an emoji
// begins, and IsUprightPair finds the pairs set upright in vertical writing. Each piece starts
// where the previous one ended.
struct TReader {
    const char16_t* Text;
    int32_t Length;
    // The code point at i and the number of units it takes; 0 past the end.
    char32_t At(int32_t i, int32_t* units = nullptr) const noexcept
    {
        if (i >= Length) {
            if (units)
                *units = 0;
            return 0;
        }
        const char16_t c = Text[i];
        // Only a complete pair is joined: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. A lone surrogate is returned as it stands and counts as one unit, so the caller
        // still moves on.
        if (IsHighSurrogate(c) && i + 1 < Length && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
            if (units)
                *units = 2;
            return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (Text[i + 1] - 0xDC00u);
        }
        if (units)
            *units = 1;
        return c;
    }
    char32_t After(int32_t i) const noexcept
    {
        int32_t n = 0;
        At(i, &n);
        return At(i + n);
    }
};

bool InUprightSet(char16_t c, const TNotePadOptions& o) noexcept
{
    return o.IncludeAlphaChars ? c >= u'!' && c <= u'~' : c >= u'0' && c <= u'9';
}

// A pair of set characters at i, i + 1 that no other set character touches.
bool IsUprightPair(const char16_t* t, int32_t len, int32_t i, const TNotePadOptions& o) noexcept
{
    // With digits as the set, "12" has a pair at 0. "123" has none: at 0 the 3 touches it, at 1
    // the 1 does.
    return i + 1 < len && InUprightSet(t[i], o) && InUprightSet(t[i + 1], o) && (i == 0 || !InUprightSet(t[i - 1], o)) &&
           (i + 2 >= len || !InUprightSet(t[i + 2], o));
}

} // namespace

bool StartsEmoji(char32_t cp, char32_t cp2) noexcept
{
    // Characters without emoji presentation need the next one to decide: a skin tone, the joiner
    // U+200D or the emoji selector U+FE0F.
    return IsEmojiPresentation(cp) ||
           (HasEmojiProperty(cp) && (IsSkinToneModifier(cp2) || cp2 == 0x200D || cp2 == 0xFE0F));
}

TLineLayout CutPrintLine(const TLineInput& in, const TNotePadOptions& o, ITextMeasurer& m)
{
    TLineLayout out;
    const char16_t* t = in.Text;
    const int32_t len = in.Length;
    const TReader r{t, len};
    const int32_t space = m.GetSpaceWidth();
    // At least 1, because the tab code takes x modulo this step.
    const int32_t tabStep = std::max(1, space * in.TabWidth);
    int32_t x = o.WrapIndent && in.Indent != NoIndent ? std::max(0, in.Indent) : 0;
    const auto width = [&](int32_t i) { return m.GetCharWidth(t, t + i, in.Offset + i); };
    const auto token = [&](int32_t i) { return in.Tokens ? static_cast<uint16_t>(in.Tokens[i]) : uint16_t(0); };
    const auto mark = [&](int32_t i) { return in.Marks ? static_cast<uint16_t>(in.Marks[i]) : uint16_t(0); };
    const bool sbVisible = o.ShowSBSpaces || o.SBSpace.BackColor != clNone;
    const bool dbVisible = o.ShowDBSpaces || o.DBSpace.BackColor != clNone;
    const auto special = [&](char16_t c) {
        return c <= 0x1F || (c >= 0x80 && c <= 0x9F) || (c == u' ' && sbVisible) || (c == 0x3000 && dbVisible);
    };
    int32_t pos = 0;
    while (pos < len) {
        const char16_t c = t[pos];
        TLinePiece piece;
        piece.Start = pos;
        piece.X = x;
        piece.Fore = GetForeColor(o, token(pos), mark(pos));
        piece.Back = GetBackColor(o, token(pos), mark(pos));
        piece.Style = GetFontStyle(o, token(pos), mark(pos));
        if (c == u'\t') {
            // The gap to the next stop, or to the one after it if less than a space is left. With
            // a space of 10 and a step of 40, x = 35 leaves 5, so the tab becomes 45 wide and ends
            // at 80.
            int32_t a = tabStep - x % tabStep;
            if (a < space)
                a += tabStep;
            piece.Kind = TLinePieceKind::Tab;
            piece.Count = 1;
            piece.Width = a;
            if (piece.Back == clNone)
                piece.Back = o.Tab.BackColor;
        } else if (c == 0x000C) {
            ++pos;
            continue;
        } else if ((c == u' ' && sbVisible) || (c == 0x3000 && dbVisible)) {
            piece.Kind = TLinePieceKind::Space;
            piece.Count = 1;
            piece.Width = c == u' ' ? space : width(pos);
            if (piece.Back == clNone)
                piece.Back = c == u' ' ? o.SBSpace.BackColor : o.DBSpace.BackColor;
        } else {
            int32_t units = 0;
            const char32_t cp = r.At(pos, &units);
            const char32_t next = r.At(pos + units);
            const bool emoji = StartsEmoji(cp, next);
            const bool cluster = !emoji && !IsCombiningChar(cp) && IsCombiningChar(next);
            piece.Kind = emoji ? TLinePieceKind::Emoji : cluster ? TLinePieceKind::Cluster : TLinePieceKind::Text;
            int32_t end = pos + units;
            bool afterJoiner = false;
            // Nothing may join a control character, so it stays a piece of one unit.
            if (!special(c)) {
                while (end < len && !special(t[end])) {
                    int32_t n = 0;
                    const char32_t cp1 = r.At(end, &n);
                    const char32_t cp2 = r.At(end + n);
                    bool join = false;
                    if (emoji) {
                        if (IsSkinToneModifier(cp1))
                            join = true;
                        else if (IsInertEmojiPart(cp1) &&
                                 width(end) == 0)
                            join = true;
                        else if (cp1 == 0x200D)
                            join = true;
                        else if (afterJoiner && HasEmojiProperty(cp1))
                            join = true;
                        // Holds for the very next character only: in U+1F469 U+200D U+1F4BB the
                        // last one joins, while two emoji side by side give two pieces.
                        afterJoiner = cp1 == 0x200D;
                    } else if (StartsEmoji(cp1, cp2)) {
                        join = false;
                    } else if (!IsCombiningChar(cp1) && width(end) > 0 &&
                               (GetForeColor(o, token(end), mark(end)) != piece.Fore ||
                                GetBackColor(o, token(end), mark(end)) != piece.Back ||
                                GetFontStyle(o, token(end), mark(end)) != piece.Style)) {
                        // Combining marks and zero-width characters do not get here, so a mark
                        // coloured differently from its base stays with it.
                        join = false;
                    } else if (cluster) {
                        join = IsCombiningChar(cp1);
                    } else {
                        // A character followed by a mark is left out, so that it opens a Cluster
                        // with that mark: "ab", then e and U+0301, gives the Text "ab" and a
                        // Cluster.
                        join = IsCombiningChar(cp1) || !IsCombiningChar(cp2);
                    }
                    if (!join)
                        break;
                    end += n;
                }
            }
            // A pair of upright characters cut by a change of colour stays together.
            if (in.Vertical && o.HorzInVert && piece.Kind == TLinePieceKind::Text && end < len &&
                IsUprightPair(t, len, end - 1, o))
                ++end;
            piece.Count = end - pos;
            // One advance for each unit, low surrogates included, because DrawLine hands them on
            // as an array that must be as long as the text.
            for (int32_t i = pos; i < end; ++i) {
                const int32_t w = width(i);
                piece.Advances.push_back(w);
                piece.Width += w;
                if (in.Vertical && o.HorzInVert && piece.Kind == TLinePieceKind::Text && i + 1 < end &&
                    IsUprightPair(t, len, i, o))
                    piece.UprightPairs.push_back(i - pos);
            }
        }
        x += piece.Width;
        pos += piece.Count;
        out.Pieces.push_back(std::move(piece));
    }
    out.EndX = x;
    return out;
}
