// Drawing one display line of the printout: backgrounds, text with the measured advances (emoji and
// combining clusters placed by the font), upright pairs in vertical writing, and the hand-drawn
// underline and wavy line.
#include "app/printing/NotePadPrinter.h"

#include "app/printing/LineRuns.h"
#include "editor/view/ColorUtils.h"
#include "engine/language/NotePadParser.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/WorkArrays.h"
#include "framework/Graphics.h"

namespace {

// Paints one display line into a device context: the line is cut into pieces, and each gets its
// background first, then its text, underline and wave. With colours on, the token and mark buffers
// must hold this very line, so it has to be parsed before it is drawn. Positions are an offset
// along the text from s and an edge p across it, which lets horizontal and vertical writing share
// the same steps. A background may carry two flag bits above its RGB bytes: one mixes it with the
// page colour, the other asks for a low bar instead of a full cell.
constexpr TColor BlendFlag = 0x4000000, BarFlag = 0x8000000;

// clNone is a marker, not a colour with flags, so it goes through whole; the flag tests on
// backgrounds rule it out for the same reason.
TColor ColorOf(TColor c) noexcept { return c == clNone ? c : c & ~(BlendFlag | BarFlag); }

void Fill(HDC dc, const RECT& r, TColor color)
{
    ::FillRect(dc, &r, TBrushHandle(::CreateSolidBrush(ColorToRGB(color))).Get());
}

} // namespace

void TNotePadPrinter::DrawLine(int32_t index, HDC dc, const TRect& area)
{
    const TLine& line = *FStrings->GetItem(index);
    TLineInput in;
    in.Text = FStrings->TextPtr(line.Offset);
    in.Length = line.Length;
    in.Offset = line.Offset;
    in.Indent = line.Indent;
    in.TabWidth = FStrings->TabWidth();
    in.Vertical = FVertical;
    // Without colours, or with a token buffer shorter than the line, both pointers stay null and
    // the cutter takes class and flags as 0.
    if (UseColors && static_cast<int32_t>(TokenBuffer.size()) >= line.Length) {
        in.Tokens = TokenBuffer.data();
        in.Marks = MarkBuffer.data();
    }
    // Copy the text: the parser's buffers and the store's gap must not move under the output.
    const std::u16string text(in.Text, static_cast<size_t>(in.Length));
    in.Text = text.c_str();
    const TLineLayout layout = CutPrintLine(in, FOptions, *FNotePad);

    const bool vertical = FVertical;
    const int32_t p = vertical ? area.Right : area.Top;
    const int32_t s = vertical ? area.Top : area.Left;
    const TColor page = FOptions.General.BackColor == clNone ? clWindow : FOptions.General.BackColor;
    const auto cell = [&](int32_t from, int32_t width, TColor back) {
        const bool bar = (back & BarFlag) != 0 && back != clNone;
        TColor color = ColorOf(back);
        if ((back & BlendFlag) && back != clNone)
            color = BlendColor(color, clWhite, page);
        RECT r;
        if (!vertical) {
            if (bar) {
                // One row below the underline, since a RECT leaves out its bottom row. With p =
                // 100, BaselineOffset = 40 and UnderlinePos = -5, b is 146 and the bar covers rows
                // 126 to 145, the last being the underline's.
                const int32_t b = p + BaselineOffset - UnderlinePos + 1;
                r = {s + from, b - BaselineOffset / 2, s + from + width, b};
            } else {
                r = {s + from, p, s + from + width, p + CellHeight};
            }
        } else {
            r = bar ? RECT{p - BaselineOffset / 2, s + from, p, s + from + width}
                    : RECT{p - TextHeight, s + from, p, s + from + width};
        }
        Fill(dc, r, color);
    };

    ::SetBkMode(dc, TRANSPARENT);
    for (const TLinePiece& piece : layout.Pieces) {
        const bool hasBack = UseColors && piece.Back != clNone;
        if (piece.Kind == TLinePieceKind::Tab || piece.Kind == TLinePieceKind::Space) {
            if (hasBack)
                cell(piece.X, piece.Width, piece.Back);
            continue;
        }
        if (hasBack) {
            int32_t x = piece.X;
            for (int32_t w : piece.Advances) {
                if (w > 0)
                    cell(x, w, piece.Back);
                x += w;
            }
        }
        TColor fore = clBlack;
        TFontStyles style = 0;
        // A bar covers just a strip, so only a full blended cell mixes the text colour as well.
        const bool blend = hasBack && (piece.Back & BlendFlag) && !(piece.Back & BarFlag);
        if (UseColors) {
            fore = piece.Fore == clNone ? clBlack : piece.Fore;
            if (blend)
                fore = BlendColor(ColorOf(piece.Back), fore, page);
            style = piece.Style ? piece.Style : FOptions.General.Style;
        }
        ::SetTextColor(dc, ColorToRGB(fore));
        ::SelectObject(dc, GetFont(style, vertical));
        std::u16string out(text, static_cast<size_t>(piece.Start), static_cast<size_t>(piece.Count));
        // Upright pairs: drawn with the horizontal font in their box, two spaces in the vertical text.
        for (int32_t pair : piece.UprightPairs) {
            int32_t offset = 0;
            for (int32_t i = 0; i < pair; ++i)
                offset += piece.Advances[static_cast<size_t>(i)];
            const int32_t y = s + piece.X + offset;
            // The box is centred on p - TextHeight / 2, the middle of the column. With p = 1000
            // and TextHeight = 60 it spans 880 to 1060, centre 970, and the column 940 to 1000.
            RECT box{p - 2 * TextHeight, y, p + TextHeight, y + 2 * MinColumnWidth};
            ::SelectObject(dc, GetFont(style, false));
            const wchar_t two[2] = {static_cast<wchar_t>(out[static_cast<size_t>(pair)]),
                                    static_cast<wchar_t>(out[static_cast<size_t>(pair) + 1])};
            ::DrawTextW(dc, two, 2, &box, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_NOCLIP);
            ::SelectObject(dc, GetFont(style, true));
            // The spaces keep the unit count, so dx still fits and the text after the pair stays
            // in place.
            out[static_cast<size_t>(pair)] = out[static_cast<size_t>(pair) + 1] = u' ';
        }
        std::vector<INT> dx(piece.Advances.begin(), piece.Advances.end());
        // Emoji and clusters get no advance array, as one would pull their parts to separate
        // places. The next piece still starts at its own measured X.
        const bool placed = piece.Kind == TLinePieceKind::Text;
        const int32_t x0 = vertical ? p : s + piece.X, y0 = vertical ? s + piece.X : p;
        ::ExtTextOutW(dc, x0, y0, 0, nullptr, reinterpret_cast<const wchar_t*>(out.c_str()),
                      static_cast<UINT>(out.size()), placed ? dx.data() : nullptr);
        if (style & FontStyle::Underline) {
            const int32_t thickness = UnderlineThickness;
            LOGBRUSH lb{BS_SOLID, ColorToRGB(fore), 0};
            const TPenHandle pen(thickness > 1
                                     ? ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                                      static_cast<DWORD>(thickness), &lb, 0, nullptr)
                                     : ::CreatePen(PS_SOLID, 1, ColorToRGB(fore)));
            // Declared after the pen, so it is destroyed first and the pen is no longer selected
            // when it is freed.
            const ScopedSelectObject select(dc, pen.Get());
            if (!vertical) {
                const int32_t y = p + BaselineOffset - UnderlinePos;
                ::MoveToEx(dc, s + piece.X, y, nullptr);
                ::LineTo(dc, s + piece.X + piece.Width, y);
            } else {
                ::MoveToEx(dc, p, s + piece.X, nullptr);
                ::LineTo(dc, p, s + piece.X + piece.Width);
            }
        }
        if (style & FontStyle::Fourth) {
            const COLORREF red = ColorToRGB(blend ? BlendColor(ColorOf(piece.Back), 0x0000FF, page) : 0x0000FF);
            static const int wave[6] = {0, 0, 1, 2, 2, 1};
            // The offsets repeat every 6 pixels and start anew with each piece: a width of 8 gives
            // 0, 0, 1, 2, 2, 1, 0, 0.
            for (int32_t i = 0; i < piece.Width; ++i) {
                const int d = wave[i % 6];
                if (!vertical)
                    ::SetPixelV(dc, s + piece.X + i, p + BaselineOffset - UnderlinePos + d, red);
                else
                    ::SetPixelV(dc, p - d + 2, s + piece.X + i, red);
            }
        }
    }
    // A token that runs on to the end of the line fills the rest of it.
    if (UseColors && LineBackgroundClass != 0) {
        const TColor back = FNotePad->GetBackColor(LineBackgroundClass, 0);
        if (back != clNone) {
            // Measured from s, like EndX. With s = 100, a right edge of 900 and EndX = 300, end is
            // 800 and the fill covers the 500 pixels from 400 to 900.
            const int32_t end = vertical ? area.Bottom - s : area.Right - s;
            if (end > layout.EndX)
                cell(layout.EndX, end - layout.EndX, back & ~BarFlag);
        }
    }
}
