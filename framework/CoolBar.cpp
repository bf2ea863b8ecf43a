// TCoolBar: a subclassed ReBarWindow32 window; bands are inserted and changed through the window's
// own messages (RB_INSERTBANDW, RB_SETBANDINFOW), so a derived bar sees them in its WndProc.
#include "CoolBar.h"

#include "CommonControls.h"
#include "ImageList.h"

#include <algorithm>

TCoolBand::TCoolBand(TCoolBar& bar) : FBar(bar), FID(bar.FNextID++) {}

void TCoolBand::Fill(REBARBANDINFOW& info, UINT mask) const
{
    info.cbSize = sizeof(info);
    info.fMask = mask;
    info.fStyle = FStyle | RBBS_CHILDEDGE | (FBreak ? RBBS_BREAK : 0) | (FVisible ? 0 : RBBS_HIDDEN);
    info.lpText = const_cast<wchar_t*>(WStr(FText));
    info.iImage = FImageIndex;
    // A hidden band's control may have no window yet (it is made when the band first shows).
    info.hwndChild = FControl && FControl->HandleAllocated() ? FControl->Handle() : nullptr;
    info.cxMinChild = static_cast<UINT>(FMinWidth);
    info.cyMinChild = static_cast<UINT>(FMinHeight);
    info.cx = static_cast<UINT>(FWidth);
    info.cxIdeal = static_cast<UINT>(FIdealWidth);
    info.wID = FID;
}

// Sends the whole band to its window.
void TCoolBand::Apply()
{
    if (!FBar.HandleAllocated())
        return;
    const int index = FBar.WindowIndexOf(*this);
    if (index < 0)
        return;
    REBARBANDINFOW info{};
    UINT mask = RBBIM_STYLE | RBBIM_TEXT | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE | RBBIM_ID;
    if (FBar.FImages)
        mask |= RBBIM_IMAGE;
    Fill(info, mask);
    ::SendMessageW(FBar.Handle(), RB_SETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    FBar.FitHeight();
}

void TCoolBand::SetControl(TWinControl* control)
{
    FControl = control;
    if (control) {
        control->SetParent(&FBar);
        if (FBar.HandleAllocated()) {
            if (FVisible)
                control->HandleNeeded();
            const int index = FBar.WindowIndexOf(*this);
            REBARBANDINFOW info{};
            Fill(info, RBBIM_CHILD | RBBIM_CHILDSIZE);
            ::SendMessageW(FBar.Handle(), RB_SETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
            FBar.FitHeight();
        }
    }
}

bool TCoolBand::Break()
{
    if (FBar.HandleAllocated()) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_STYLE;
        if (::SendMessageW(FBar.Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(FBar.WindowIndexOf(*this)),
                           reinterpret_cast<LPARAM>(&info)))
            FBreak = (info.fStyle & RBBS_BREAK) != 0;
    }
    return FBreak;
}

void TCoolBand::SetBreak(bool value)
{
    FBreak = value;
    Apply();
}

int TCoolBand::Width()
{
    if (FBar.HandleAllocated()) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_SIZE;
        if (::SendMessageW(FBar.Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(FBar.WindowIndexOf(*this)),
                           reinterpret_cast<LPARAM>(&info)))
            FWidth = static_cast<int>(info.cx);
    }
    return FWidth;
}

void TCoolBand::SetWidth(int value)
{
    FWidth = value;
    Apply();
}

void TCoolBand::SetMinHeight(int value)
{
    FMinHeight = value;
    Apply();
}

void TCoolBand::SetMinWidth(int value)
{
    FMinWidth = value;
    Apply();
}

void TCoolBand::SetIdealWidth(int value)
{
    FIdealWidth = value;
    Apply();
}

void TCoolBand::SetText(const String& text)
{
    FText = text;
    Apply();
}

void TCoolBand::SetImageIndex(int value)
{
    FImageIndex = value;
    Apply();
}

void TCoolBand::SetVisible(bool value)
{
    // The window hides only what the program hides, so an unchanged value leaves it as it is.
    if (value == FVisible)
        return;
    FVisible = value;
    if (FBar.HandleAllocated()) {
        // First shown: the control's window is made now and goes into the band (ChildHandleCreated).
        if (value && FControl)
            FControl->HandleNeeded();
        ::SendMessageW(FBar.Handle(), RB_SHOWBAND, static_cast<WPARAM>(FBar.WindowIndexOf(*this)), value);
        FBar.FitHeight();
    }
}

int TCoolBand::Index()
{
    FBar.SortByWindow();
    for (int i = 0; i < FBar.BandCount(); ++i)
        if (FBar.FBands[static_cast<size_t>(i)].get() == this)
            return i;
    return -1;
}

void TCoolBand::SetIndex(int value)
{
    const int from = Index();
    value = std::clamp(value, 0, FBar.BandCount() - 1);
    if (from < 0 || from == value)
        return;
    if (FBar.HandleAllocated()) {
        ::SendMessageW(FBar.Handle(), RB_MOVEBAND, static_cast<WPARAM>(from), value);
        FBar.SortByWindow();
    } else {
        auto band = std::move(FBar.FBands[static_cast<size_t>(from)]);
        FBar.FBands.erase(FBar.FBands.begin() + from);
        FBar.FBands.insert(FBar.FBands.begin() + value, std::move(band));
    }
}

void TCoolBand::SetStyle(UINT value)
{
    FStyle = value;
    Apply();
}

TCoolBar::TCoolBar(TComponent* owner) : TStdControl(owner)
{
    FAlign = TAlign::alTop;
    FWidth = 150;
    FHeight = 30;
}

TCoolBar::~TCoolBar() { DestroyHandle(); }

void TCoolBar::CreateParams(TCreateParams& params)
{
    NeedCommonControls(ICC_COOL_CLASSES | ICC_BAR_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"ReBarWindow32";
    params.SystemClass = true;
    // The parent's alignment places the bar; its height is set from RB_GETBARHEIGHT.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | RBS_VARHEIGHT | RBS_BANDBORDERS | RBS_DBLCLKTOGGLE;
    if (FVertical)
        params.Style |= CCS_VERT;
    if (FFixedOrder)
        params.Style |= RBS_FIXEDORDER;
}

void TCoolBar::HandleCreated()
{
    TStdControl::HandleCreated();
    if (FImages) {
        REBARINFO info{sizeof(info), RBIM_IMAGELIST, FImages->Handle()};
        ::SendMessageW(Handle(), RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    for (size_t i = 0; i < FBands.size(); ++i)
        InsertWindowBand(*FBands[i], static_cast<int>(i));
    FitHeight();
}

void TCoolBar::InsertWindowBand(TCoolBand& band, int position)
{
    REBARBANDINFOW info{};
    UINT mask = RBBIM_STYLE | RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE | RBBIM_ID;
    if (FImages)
        mask |= RBBIM_IMAGE;
    if (band.FControl && band.FVisible)
        band.FControl->HandleNeeded();
    band.Fill(info, mask);
    ::SendMessageW(Handle(), RB_INSERTBANDW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&info));
    // A hidden band's control is hidden by the window, as SetVisible has it (a band inserted hidden
    // without a control needs nothing more, and each RB_SHOWBAND lays the whole bar out again).
    if (!band.FVisible && info.hwndChild)
        ::SendMessageW(Handle(), RB_SHOWBAND, static_cast<WPARAM>(WindowIndexOf(band)), FALSE);
}

bool TCoolBar::DefersChildHandle(const TWinControl& child) const noexcept
{
    const TCoolBand* band = FindBand(&child);
    return band ? !band->FVisible : TStdControl::DefersChildHandle(child);
}

// A band's control that gets a new window (re-made, or asked for while its band is hidden) goes
// into its band at once; a hidden band hides it.
void TCoolBar::ChildHandleCreated(TWinControl& child)
{
    TCoolBand* band = FindBand(&child);
    if (!band || !HandleAllocated())
        return;
    const int index = WindowIndexOf(*band);
    if (index < 0)
        return; // the band is being put into a new window, with its control
    REBARBANDINFOW info{};
    band->Fill(info, RBBIM_CHILD | RBBIM_CHILDSIZE);
    ::SendMessageW(Handle(), RB_SETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    if (!band->FVisible)
        ::SendMessageW(Handle(), RB_SHOWBAND, static_cast<WPARAM>(index), FALSE);
    FitHeight();
}

int TCoolBar::WindowIndexOf(const TCoolBand& band)
{
    if (!HandleAllocated())
        return -1;
    return static_cast<int>(::SendMessageW(Handle(), RB_IDTOINDEX, band.FID, 0));
}

// The user may have dragged bands around: the list follows the window's order. Each band's place is
// asked for once.
void TCoolBar::SortByWindow()
{
    if (!HandleAllocated())
        return;
    std::vector<std::pair<int, std::unique_ptr<TCoolBand>>> placed;
    placed.reserve(FBands.size());
    for (auto& band : FBands) {
        const int index = WindowIndexOf(*band);
        placed.emplace_back(index, std::move(band));
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < placed.size(); ++i)
        FBands[i] = std::move(placed[i].second);
}

TCoolBand& TCoolBar::Bands(int index)
{
    SortByWindow();
    return *FBands.at(static_cast<size_t>(index));
}

TCoolBand& TCoolBar::AddBand()
{
    FBands.push_back(std::make_unique<TCoolBand>(*this));
    if (HandleAllocated()) {
        InsertWindowBand(*FBands.back(), -1);
        FitHeight();
    }
    return *FBands.back();
}

void TCoolBar::DeleteBand(int index)
{
    SortByWindow();
    if (HandleAllocated())
        ::SendMessageW(Handle(), RB_DELETEBAND, static_cast<WPARAM>(index), 0);
    FBands.erase(FBands.begin() + index);
    FitHeight();
}

TCoolBand* TCoolBar::FindBand(const TControl* control) const noexcept
{
    for (const auto& band : FBands)
        if (band->FControl == control)
            return band.get();
    return nullptr;
}

void TCoolBar::ControlRemoved(TControl* control) noexcept
{
    for (auto& band : FBands)
        if (band->FControl == control) {
            band->FControl = nullptr;
            if (HandleAllocated()) {
                REBARBANDINFOW info{};
                info.cbSize = sizeof(info);
                info.fMask = RBBIM_CHILD;
                ::SendMessageW(Handle(), RB_SETBANDINFOW,
                               static_cast<WPARAM>(::SendMessageW(Handle(), RB_IDTOINDEX, band->FID, 0)),
                               reinterpret_cast<LPARAM>(&info));
            }
        }
}

void TCoolBar::SetVertical(bool value)
{
    if (FVertical == value)
        return;
    FVertical = value;
    RecreateWnd();
}

void TCoolBar::SetFixedOrder(bool value)
{
    if (FFixedOrder == value)
        return;
    FFixedOrder = value;
    RecreateWnd();
}

void TCoolBar::SetImages(TImageList* images)
{
    FImages = images;
    if (HandleAllocated()) {
        REBARINFO info{sizeof(info), RBIM_IMAGELIST, images ? images->Handle() : nullptr};
        ::SendMessageW(Handle(), RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void TCoolBar::FitHeight()
{
    if (!AutoSize || !HandleAllocated())
        return;
    const auto size = static_cast<int>(::SendMessageW(Handle(), RB_GETBARHEIGHT, 0, 0));
    if (size <= 0)
        return;
    if (FVertical ? size != FWidth : size != FHeight) {
        if (FVertical)
            SetBounds(FLeft, FTop, size, FHeight);
        else
            SetBounds(FLeft, FTop, FWidth, size);
        if (TWinControl* parent = Parent())
            parent->Realign();
    }
}

void TCoolBar::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TCoolBar::WndProc(TMessage& message)
{
    if (message.Msg == CN_NOTIFY) {
        const UINT code = reinterpret_cast<const NMHDR*>(message.LParam)->code;
        if (code == RBN_HEIGHTCHANGE)
            FitHeight();
        // The rebar reports its layout for band changes sent by the program and for new widths
        // of the bar as well; only what the user did with the mouse or the keyboard is a change.
        // A drag reports once, at its end.
        if (code == static_cast<UINT>(RBN_BEGINDRAG))
            FDragging = true;
        if (code == static_cast<UINT>(RBN_ENDDRAG)) {
            FDragging = false;
            Change();
        } else if ((code == RBN_HEIGHTCHANGE || code == RBN_LAYOUTCHANGED) && FUserInput > 0 && !FDragging) {
            Change();
        }
        message.Result = 0;
        return;
    }
    const bool input = (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) ||
                       (message.Msg >= WM_KEYFIRST && message.Msg <= WM_KEYLAST);
    if (input) {
        ++FUserInput;
        struct Leave {
            int& Depth;
            ~Leave() { --Depth; }
        } leave{FUserInput};
        TStdControl::WndProc(message);
        return;
    }
    TStdControl::WndProc(message);
    // A new width can change the rows the bands need.
    if (message.Msg == WM_SIZE)
        FitHeight();
}
