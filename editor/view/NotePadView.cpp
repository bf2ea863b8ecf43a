// TNotePadView: construction, the shared one-time set-up, window creation and the message handlers.
#include "NotePadView.h"

#include "engine/language/Search.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/FontUtils.h"
#include "editor/view/TouchGestures.h"
#include "framework/Form.h"
#include "framework/Screen.h"
#include "framework/Timer.h"

#include <algorithm>
#include <vector>

namespace {

std::unique_ptr<TNotePadSharedBitmaps>& SharedBitmaps()
{
    static std::unique_ptr<TNotePadSharedBitmaps> shared;
    return shared;
}

// A 32 x 32 monochrome cursor drawn from rows of text: 'X' black, '.' white, anything else clear.
HCURSOR MakeCursor(const std::vector<const char*>& rows, int hotX, int hotY)
{
    BYTE andMask[32 * 4];
    BYTE xorMask[32 * 4];
    std::fill(std::begin(andMask), std::end(andMask), BYTE{0xFF});
    std::fill(std::begin(xorMask), std::end(xorMask), BYTE{0x00});
    for (size_t y = 0; y < rows.size() && y < 32; ++y)
        for (int x = 0; x < 32 && rows[y][x]; ++x) {
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            BYTE& a = andMask[y * 4 + x / 8];
            BYTE& o = xorMask[y * 4 + x / 8];
            if (rows[y][x] == 'X')
                a &= static_cast<BYTE>(~bit);
            else if (rows[y][x] == '.') {
                a &= static_cast<BYTE>(~bit);
                o |= bit;
            }
        }
    return ::CreateCursor(::GetModuleHandleW(nullptr), hotX, hotY, 32, 32, andMask, xorMask);
}

// The program's own cursor resource when the program carries one, else the drawn picture.
HCURSOR ResourceOrDrawn(int resource, const std::vector<const char*>& rows, int hotX, int hotY, bool& owned)
{
    if (HCURSOR cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource))) {
        owned = false; // shared resource cursors are not destroyed
        return cursor;
    }
    owned = true;
    return MakeCursor(rows, hotX, hotY);
}

// The system arrow mirrored left to right, hot spot included; the plain arrow when its picture
// cannot be read.
HCURSOR MirroredArrow(bool& owned)
{
    HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    owned = false;
    ICONINFO info{};
    if (!::GetIconInfo(arrow, &info))
        return arrow;
    // GetIconInfo hands over copies of the two bitmaps.
    const TBitmapHandle maskBitmap(info.hbmMask), colorBitmap(info.hbmColor);
    BITMAP mask{};
    HCURSOR result = arrow;
    if (::GetObjectW(info.hbmMask, sizeof(mask), &mask) == sizeof(mask)) {
        {
            const ScopedMemoryDC dc;
            for (HBITMAP bitmap : {info.hbmMask, info.hbmColor}) {
                if (!bitmap)
                    continue;
                BITMAP b{};
                ::GetObjectW(bitmap, sizeof(b), &b);
                const ScopedSelectObject select(dc.Get(), bitmap);
                ::StretchBlt(dc.Get(), b.bmWidth - 1, 0, -b.bmWidth, b.bmHeight, dc.Get(), 0, 0, b.bmWidth, b.bmHeight,
                             SRCCOPY);
            }
        }
        info.xHotspot = static_cast<DWORD>(mask.bmWidth) - info.xHotspot - 1;
        if (HICON mirrored = ::CreateIconIndirect(&info)) {
            result = mirrored;
            owned = true;
        }
    }
    return result;
}

} // namespace

void TNotePadView::RegisterCursors()
{
    // Drawing them cost the start a few milliseconds; they show only when the pointer is over the
    // line numbers or over vertical text.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static const std::vector<const char*> rightArrow = {
        "                   X",
        "                  XX",
        "                 X.X",
        "                X..X",
        "               X...X",
        "              X....X",
        "             X.....X",
        "            X......X",
        "           X.......X",
        "          X........X",
        "         X.........X",
        "        X......XXXXX",
        "            X..X",
        "           X..X",
        "           X..X",
        "          X..X",
        "          XXX",
    };
    static const std::vector<const char*> verticalIBeam = {
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "        X            X",
        "        X            X",
        "        XXXXXXXXXXXXXX",
        "        X            X",
        "        X            X",
    };
    bool owned = false;
    Screen().SetCursors(TNotePadView::crRightArrow, ResourceOrDrawn(301, rightArrow, 19, 0, owned), owned);
    Screen().SetCursors(TNotePadView::crVerticalIBeam, ResourceOrDrawn(302, verticalIBeam, 15, 14, owned), owned);
    Screen().SetCursors(TNotePadView::crMirroredArrow, MirroredArrow(owned), owned);
}

namespace {

// The one-time set-up of the first editor control.
void SharedSetUp()
{
    if (SharedBitmaps())
        return;
    InitWorkArrays();
    InitSearch();
    auto shared = std::make_unique<TNotePadSharedBitmaps>();
    shared->CurrentLineBitmap.SetSize(1, 1);
    shared->EvenLinesBitmap.SetSize(1, 1);
    SharedBitmaps() = std::move(shared);
}

} // namespace

TNotePadSharedBitmaps* NotePadSharedBitmaps() noexcept { return SharedBitmaps().get(); }

// The shared set-up runs before anything of the control is built.
TNotePadView::TNotePadView(TComponent* owner) : TCustomControl((SharedSetUp(), owner)), FWidths(*this)
{
    FTabStop = true;
    FOwnStrings = std::make_unique<TNotePadStrings>(this);
    FStrings = FOwnStrings.get();
    FOwnDictionary = std::make_unique<TWordDictionary>();
    FDictionary = FOwnDictionary.get();
    FOwnMode = std::make_unique<TNotePadMode>();
    FMode = FOwnMode.get();

    InitNotePadOptions(FOptions);
    FFont = std::make_unique<TFont>();
    FFont->SetName(u"ＭＳ ゴシック");
    FFont->SetSize(10);
    FOptions.Font = FFont.get();

    FMeasureBitmap = std::make_unique<TBitmap>();
    FSelectionBitmap = std::make_unique<TBitmap>();
    FSelectionBitmap->SetSize(1, 1);
    FMultiSelectionBitmap = std::make_unique<TBitmap>();
    FMultiSelectionBitmap->SetSize(1, 1);
    FPictureAlpha = static_cast<uint8_t>(FOptions.AlphaBlend);
    BlinkInterval = ::GetCaretBlinkTime();

    // Until the window exists there are no metrics: measure with a column of 8 pixels.
    InitFont(*FFont, 8, 0);
}

TNotePadView::~TNotePadView()
{
    DestroyView();
}

void TNotePadView::DestroyView()
{
    StopCaretBlink();
    FParseAheadTimer.reset();
    // Both links go before anything is freed, so each view gets back its own store, mode and words.
    if (OwnerView)
        SetPartner(nullptr);
    if (SecondView)
        SecondView->SetPartner(nullptr);
    // The window goes next: its last messages still find every field alive.
    DestroyHandle();
}

void TNotePadView::Assign(TNotePadView& source)
{
    TNotePadOptions options;
    source.GetOptions(options);
    TakeOptions(options);
    if (FOptions.Font)
        FFont->Assign(*FOptions.Font);
    FFont->SetCharset(GetFontCharset(FFont->Name()));
    FFont->SetPitch(TFontPitch::fpDefault);
    FPictureAlpha = static_cast<uint8_t>(FOptions.AlphaBlend);
    InitFont(*FFont, FWidths.ColumnWidth(), 0);
}

void TNotePadView::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"TNotePadView";
    if (FBorderStyle == TBorderStyle::bsSingle) {
        // New-style controls draw the single border as a client edge.
        params.ExStyle |= WS_EX_CLIENTEDGE;
    }
    params.ClassStyle &= ~(CS_VREDRAW | CS_HREDRAW);
    params.ClassCursor = Screen().Cursors(crIBeam);
    params.ClassBackground = nullptr; // the control paints every pixel
}

void TNotePadView::CreateHandle()
{
    TCustomControl::CreateHandle();
    if (FFirstHandle) {
        FFirstHandle = false;
        BindStore();
        UpdateFontMetrics();
        UpdateLineNumberWidth();
        ::ShowScrollBar(Handle(), SB_BOTH, TRUE);
        if (OwnerView) {
            // A second pane whose window comes after the link: the text it shows is its owner's
            // document, which its first window must not clear. Its own store starts empty instead.
            FOwnStrings->OnModified = nullptr;
            FOwnStrings->Clear();
            FModified = false;
            BindModified();
        } else {
            Clear();
        }
    } else {
        // A re-created window (border style, writing direction): the bars start from nothing.
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        ::SetScrollInfo(Handle(), SB_VERT, &si, FALSE);
        ::SetScrollInfo(Handle(), SB_HORZ, &si, FALSE);
        ::ShowScrollBar(Handle(), SB_BOTH, FALSE);
        ::ShowScrollBar(Handle(), SB_BOTH, TRUE);
    }
}

void TNotePadView::SetBorderStyle(TBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    RecreateWnd();
}

void TNotePadView::ChangeScale(int m, int d)
{
    TCustomControl::ChangeScale(m, d);
    if (m == d)
        return;
    ResetKeepX();
    if (FOptions.Font)
        FFont->Assign(*FOptions.Font);
    FFont->SetCharset(GetFontCharset(FFont->Name()));
    FFont->SetPitch(TFontPitch::fpDefault);
    FFont->SetHeight(::MulDiv(FFont->Height(), m, 96));
    DefaultCaretWidth = ::MulDiv(2, m, 96);
    FAt96Dpi = m == 96;
    UpdateFontMetrics();
    UpdateLineNumberWidth();
    UpdateScrollBars();
    // The caret of the old size goes; the next placement makes it in the new one.
    if (Focused())
        HideCaret();
    FBuffersInvalid = true;
    Invalidate();
}

void TNotePadView::ResetKeepX()
{
    FKeepX = -1;
    FStrings->Selections().SetAllKeepX(-1);
}

void TNotePadView::UpdateBrackets()
{
    FOpenBrackets = u"([{「『【（［";
    FCloseBrackets = u")]}」』】）］";
    if (FMode->SpecialSyntax() == ssHTML) {
        FOpenBrackets += u"<";
        FCloseBrackets += u">";
    }
    FOpenPairs = FOpenBrackets + u"\"'`";
    FClosePairs = FCloseBrackets + u"\"'`";
}

void TNotePadView::DefaultHandler(TMessage& message)
{
    // A press on the client area takes the focus (a press on the frame only when it hits the client).
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!Focused())
            SetFocus();
        break;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        if (message.WParam == HTCLIENT && !Focused())
            SetFocus();
        break;
    default:
        break;
    }
    TCustomControl::DefaultHandler(message);
}

void TNotePadView::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
        WMSize(message);
        return;
    case WM_ERASEBKGND:
        WMEraseBkgnd(message);
        return;
    case NPM_CHANGED:
        FireChanged();
        return;
    case NPM_UPDATECARET:
        UpdateCaretPos();
        return;
    case WM_PAINT:
        WMPaint(message);
        message.Result = 0;
        return;
    case WM_NCPAINT:
        WMNCPaint(message);
        return;
    case WM_GESTURENOTIFY:
        // A gesture starts: the control's set applies to it; the message goes on to the default.
        ApplyEditorGestures(Handle());
        break;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}
