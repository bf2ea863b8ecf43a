// TRunCutter: where one run ends and the next begins.
#include "RunCutter.h"

#include "DisplayColors.h"
#include "EmojiProperties.h"
#include "engine/text/CharProperties.h"
#include "engine/text/WorkArrays.h"

namespace {

bool IsControl(char16_t c) noexcept { return c < 0x20 || (c >= 0x80 && c <= 0x9F); }

// The code point at index and how many units it takes; 0 (and 1 unit) at or past the row's end.
char32_t CodePointAt(const char16_t* text, int32_t length, int32_t index, int32_t& units) noexcept
{
    units = 1;
    if (index >= length)
        return 0;
    const char16_t c = text[index];
    if (IsHighSurrogate(c) && index + 1 < length && IsLowSurrogate(text[index + 1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    }
    return c;
}

char32_t CodePointAt(const char16_t* text, int32_t length, int32_t index) noexcept
{
    int32_t units = 0;
    return CodePointAt(text, length, index, units);
}

// u followed by n starts an emoji.
bool IsEmojiStart(char32_t u, char32_t n) noexcept
{
    return IsEmojiPresentation(u) || (HasEmojiProperty(u) && (IsSkinToneModifier(n) || n == ZWJ || n == 0xFE0F));
}

// The composition classes keep their clauses apart; every other class counts as none.
uint16_t ImeClauseClass(int32_t index) noexcept
{
    const uint16_t kind = TokenBuffer[index];
    return kind >= 70 && kind <= 74 ? kind : 0;
}

// IsStandaloneChar with the view's switches read once, for the loops that ask it of every unit.
inline bool StandsAlone(char16_t c, bool space, bool wideSpace, bool dwrite) noexcept
{
    if (c > u' ' && c < 0x7F)
        return false; // printable ASCII, most of what a walk meets
    if (IsControl(c))
        return true;
    if (c == u' ')
        return space;
    if (c == 0x3000)
        return wideSpace;
    if (!dwrite)
        return false;
    // Format characters that DirectWrite would shape into their neighbours.
    return c == 0x7F || c == 0x200B || c == 0x200C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x206A && c <= 0x206F);
}

} // namespace

bool TRunCutter::ShowsSpace() const noexcept { return FOptions.ShowSBSpaces || FOptions.SBSpace.BackColor != clNone; }

bool TRunCutter::ShowsWideSpace() const noexcept
{
    return FOptions.ShowDBSpaces || FOptions.DBSpace.BackColor != clNone;
}

bool TRunCutter::IsStandaloneChar(char16_t c) const noexcept
{
    return StandsAlone(c, ShowsSpace(), ShowsWideSpace(), FView.DWriteActive);
}

bool TRunCutter::InUprightSet(char16_t c) const noexcept
{
    if (FOptions.IncludeAlphaChars)
        return c >= 0x21 && c <= 0x7E;
    return c >= u'0' && c <= u'9';
}

bool TRunCutter::BeginsUprightPair(const char16_t* text, int32_t length, int32_t index) const noexcept
{
    if (!FView.Vertical || !FOptions.HorzInVert || index + 1 >= length)
        return false;
    if (!InUprightSet(text[index]) || !InUprightSet(text[index + 1]))
        return false;
    // Exactly two: three or more in a row stay rotated.
    if (index > 0 && InUprightSet(text[index - 1]))
        return false;
    return index + 2 >= length || !InUprightSet(text[index + 2]);
}

TTextRun TRunCutter::CutRun(const char16_t* text, int32_t length, int32_t offset, int32_t index, int32_t firstWidth,
                            int32_t pen, int32_t limit)
{
    auto width = [&](int32_t i) { return FWidths.GetCharWidth(text, text + i, offset + i); };
    TTextRun run;
    run.First = index;
    const uint16_t kind = TokenBuffer[index], flags = MarkBuffer[index];
    run.Fore = GetForeColor(FOptions, kind, flags);
    run.Back = GetBackColor(FOptions, kind, flags);
    run.Style = GetFontStyle(FOptions, kind, flags);
    run.Width = firstWidth;
    if (IsStandaloneChar(text[index]))
        return run;

    int32_t units = 0;
    const char32_t u = CodePointAt(text, length, index, units);
    const char32_t n = CodePointAt(text, length, index + units);
    run.Emoji = IsEmojiStart(u, n);
    run.Cluster = !run.Emoji && !IsCombiningChar(u) && IsCombiningChar(n);
    bool joiner = false;
    for (int32_t candidate = index + 1;; ++candidate) {
        if (candidate >= length)
            break;
        if (pen + run.Width > limit)
            break;
        const char16_t c = text[candidate];
        if (IsStandaloneChar(c))
            break;
        if (ImeClauseClass(candidate - 1) != ImeClauseClass(candidate))
            break;
        const int32_t w = width(candidate);
        if (!(IsLowSurrogate(c) && IsHighSurrogate(text[candidate - 1]))) {
            int32_t cu = 0;
            const char32_t u2 = CodePointAt(text, length, candidate, cu);
            const char32_t n2 = CodePointAt(text, length, candidate + cu);
            if (run.Emoji) {
                if (IsSkinToneModifier(u2)) {
                    // part of the emoji
                } else if (IsInertEmojiPart(u2)) {
                    if (w != 0)
                        break;
                } else if (joiner) {
                    if (!HasEmojiProperty(u2))
                        break;
                    joiner = false;
                } else {
                    if (u2 != ZWJ)
                        break;
                    joiner = true;
                }
            } else {
                if (IsEmojiStart(u2, n2))
                    break;
                const bool combining = IsCombiningChar(u2);
                if (!combining && w > 0) {
                    const uint16_t k = TokenBuffer[candidate], f = MarkBuffer[candidate];
                    if (GetForeColor(FOptions, k, f) != run.Fore || GetBackColor(FOptions, k, f) != run.Back ||
                        GetFontStyle(FOptions, k, f) != run.Style)
                        break;
                }
                // A run holds one base character with its marks, and a base that carries marks
                // begins a run of its own.
                if (run.Cluster ? !combining : (!combining && IsCombiningChar(n2)))
                    break;
            }
        }
        ++run.Extra;
        run.Width += w;
    }
    const int32_t last = run.First + run.Extra;
    if (BeginsUprightPair(text, length, last)) {
        ++run.Extra;
        run.Width += width(last + 1);
    }
    return run;
}

int32_t TRunCutter::Cut(const char16_t* text, int32_t length, int32_t offset, int32_t pen, IRowCells& cells)
{
    const int32_t limit = (FView.VisibleColumns + 4) * FView.ColumnWidth;
    const int32_t leftLimit = -3 * FView.ColumnWidth;
    int32_t skip = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (skip > 0) {
            --skip;
            continue;
        }
        if (pen < leftLimit) {
            // Units well left of the text edge are only passed over; in a row of a long line scrolled
            // far to the right they are thousands at every paint. A unit that the view's table gives a
            // width, with such a unit or a tab after it, advances by that width without a call each.
            if (const int16_t* table = FWidths.PlainWidthTable()) {
                const bool space = ShowsSpace(), wideSpace = ShowsWideSpace(), dwrite = FView.DWriteActive;
                for (; i + 1 < length && pen < leftLimit; ++i) {
                    const char16_t c = text[i], next = text[i + 1];
                    const int16_t w = table[c];
                    if (w < 0 || (next != u'\t' && table[next] < 0) || StandsAlone(c, space, wideSpace, dwrite))
                        break;
                    pen += w;
                }
            }
        }
        const char16_t c = text[i];
        if (c == u'\t') {
            pen += cells.TabCell(i, pen);
        } else if (IsControl(c)) {
            pen += cells.ControlCell(i, pen);
        } else if (c == u' ' && ShowsSpace()) {
            pen += cells.SpaceCell(i, pen);
        } else if (c == 0x3000 && ShowsWideSpace()) {
            pen += cells.WideSpaceCell(i, pen);
        } else {
            const int32_t w = FWidths.GetCharWidth(text, text + i, offset + i);
            if (w <= 0 || pen < leftLimit) {
                // Nothing to draw: zero-width units, and characters well left of the text edge.
                pen += w;
            } else {
                const TTextRun run = CutRun(text, length, offset, i, w, pen, limit);
                cells.TextRun(run, pen);
                pen += run.Width;
                skip = run.Extra;
            }
        }
        if (pen > limit)
            break;
    }
    return pen;
}
