// FitCaptions: measuring each caption and opening room for it.
#include "CaptionFit.h"

#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Form.h"
#include "framework/GroupBox.h"
#include "framework/Label.h"
#include "framework/PageControl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

int Right(const TControl& c) { return c.Left() + c.Width(); }

void MoveBy(TControl& c, int dx) { c.SetBounds(c.Left() + dx, c.Top(), c.Width(), c.Height()); }

void WidenBy(TControl& c, int dx) { c.SetBounds(c.Left(), c.Top(), c.Width() + dx, c.Height()); }

// Sheets and aligned controls take their size from their container.
bool LaidOutByParent(const TControl& c)
{
    return c.Align() != TAlign::alNone || dynamic_cast<const TTabSheet*>(&c) != nullptr;
}

void InsertColumn(TWinControl& container, int x, int width, const TControl* keep, const TControl* widen);

// The container grows by width: a form widens; an aligned control or sheet makes room in what holds it.
void Grow(TWinControl& container, int width)
{
    TWinControl* parent = container.Parent();
    if (!parent) {
        WidenBy(container, width);
        return;
    }
    switch (container.Align()) {
    case TAlign::alClient:
    case TAlign::alTop:
    case TAlign::alBottom: Grow(*parent, width); return;
    case TAlign::alLeft:
    case TAlign::alRight:
        WidenBy(container, width);
        Grow(*parent, width);
        return;
    case TAlign::alNone: break;
    }
    if (dynamic_cast<TTabSheet*>(&container)) {
        Grow(*parent, width);
        return;
    }
    InsertColumn(*parent, Right(container), width, nullptr, &container);
}

// Opens a column width pixels wide at x: controls from x on move right, controls across x widen (a
// push button across it stays as it is, beside the buttons of its row, unless it needs the room).
void InsertColumn(TWinControl& container, int x, int width, const TControl* keep, const TControl* widen = nullptr)
{
    for (int i = 0; i < container.ControlCount(); ++i) {
        TControl& c = *container.Controls(i);
        if (&c == keep || LaidOutByParent(c))
            continue;
        if (c.Left() >= x)
            MoveBy(c, width);
        else if (Right(c) >= x && (&c == widen || !dynamic_cast<TButton*>(&c)))
            WidenBy(c, width);
    }
    Grow(container, width);
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The width of text in the window's font; "&" marks an accelerator unless prefixes are off.
int TextWidth(HWND window, const std::wstring& text, bool prefix)
{
    HDC dc = ::GetDC(window);
    if (!dc)
        return 0;
    auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    const UINT single = text.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : 0;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_LEFT | single | (prefix ? 0 : DT_NOPREFIX));
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return static_cast<int>(r.right - r.left);
}

// What the control needs besides its text (0 when its caption is not fitted: wrapping, ellipsis,
// multi-line, or not a captioned control).
struct TNeed {
    bool Fitted = false;
    int Extra = 0;
    bool LeftText = true; // the text starts at the control's left edge, on the controls' row
};

TNeed NeedOf(TControl& c, HWND window, int ppi)
{
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    if (auto* label = dynamic_cast<TLabel*>(&c)) {
        if (label->WordWrap() || label->EllipsisPosition() != TEllipsisPosition::epNone)
            return {};
        return {true, 0, label->Alignment() == TAlignment::taLeftJustify};
    }
    if (style & BS_MULTILINE)
        return {};
    if (dynamic_cast<TButtonControl*>(&c)) // check box or radio button: the square and the gap after it
        return {true, ::MulDiv(13 + 4 + 3, ppi, 96), true};
    if (auto* button = dynamic_cast<TButton*>(&c))
        return {true, ::MulDiv(button->Style() == TButtonStyle::bsSplitButton ? 10 + 16 : 10, ppi, 96), false};
    // A frame's caption sits on its top edge, over nothing it holds.
    if (dynamic_cast<TGroupBox*>(&c))
        return {true, ::MulDiv(16, ppi, 96), false};
    return {};
}

// The width of the widest item of a combo box's list (0 for an own-drawn list).
int WidestItem(HWND window)
{
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
        return 0;
    const int count = static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0)
            continue;
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(length));
        widest = std::max(widest, TextWidth(window, item, false));
    }
    return widest;
}

// What a box needs to show its widest item beside its drop-down button.
int DropDownNeed(HWND window, int ppi)
{
    const int widest = WidestItem(window);
    return widest == 0 ? 0 : widest + ::MulDiv(8, ppi, 96) + ::GetSystemMetrics(SM_CXVSCROLL);
}

void WidenDropDown(HWND window, int ppi)
{
    const int needed = DropDownNeed(window, ppi);
    RECT r{};
    ::GetWindowRect(window, &r);
    if (needed > r.right - r.left && needed > static_cast<int>(::SendMessageW(window, CB_GETDROPPEDWIDTH, 0, 0)))
        ::SendMessageW(window, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(needed), 0);
}

bool Overlaps(int top1, int bottom1, int top2, int bottom2) { return top1 < bottom2 && top2 < bottom1; }

void FitContainer(TWinControl& container, int ppi)
{
    for (int i = 0; i < container.ControlCount(); ++i) {
        auto* c = dynamic_cast<TWinControl*>(container.Controls(i));
        // A page not shown now is fitted all the same: the user turns to it later. One whose window
        // waits for its first show is fitted when it is made, by its owner.
        const bool sheet = c && dynamic_cast<TTabSheet*>(c);
        if (!c || (!c->Visible() && !sheet) || (sheet && c->WindowWhenShown && !c->HandleAllocated()))
            continue;
        if (c->ControlCount() > 0)
            FitContainer(*c, ppi);
        HWND window = c->Handle();
        if (auto* box = dynamic_cast<TComboBox*>(c)) {
            // A list the user only chooses from shows the chosen item whole in its box.
            if (box->Style() == TComboBoxStyle::csDropDownList && !LaidOutByParent(*box))
                if (const int needed = DropDownNeed(window, ppi); needed > box->Width())
                    InsertColumn(container, Right(*box), needed - box->Width(), nullptr);
            WidenDropDown(window, ppi);
            continue;
        }
        const TNeed need = NeedOf(*c, window, ppi);
        if (!need.Fitted)
            continue;
        const std::wstring text = WindowText(window);
        if (text.empty())
            continue;
        const bool prefix = !(::GetWindowLongPtrW(window, GWL_STYLE) & SS_NOPREFIX) || !dynamic_cast<TLabel*>(c);
        const int width = TextWidth(window, text, prefix) + need.Extra;
        if (width > c->Width() && !LaidOutByParent(*c))
            InsertColumn(container, Right(*c), width - c->Width(), nullptr, c);
        if (!need.LeftText || LaidOutByParent(*c))
            continue;
        // A control beside the text (not one that holds it) moves over when the text runs into it.
        const int textRight = c->Left() + width;
        int nearest = textRight;
        for (int j = 0; j < container.ControlCount(); ++j) {
            TControl& other = *container.Controls(j);
            if (&other == c || !other.Visible() || LaidOutByParent(other))
                continue;
            if (other.Left() > c->Left() && other.Left() < nearest &&
                Overlaps(c->Top(), c->Top() + c->Height(), other.Top(), other.Top() + other.Height()))
                nearest = other.Left();
        }
        if (nearest < textRight)
            InsertColumn(container, nearest, textRight + ::MulDiv(4, ppi, 96) - nearest, c);
    }
}

} // namespace

void FitCaptions(TWinControl& form, int pixelsPerInch)
{
    const int before = form.Width();
    FitContainer(form, pixelsPerInch);
    auto* f = dynamic_cast<::TForm*>(&form);
    if (f && form.Width() > before && f->Constraints.MinWidth != 0)
        f->Constraints.MinWidth = std::max(f->Constraints.MinWidth, form.Width());
}

void FitDropDownWidths(HWND dialog)
{
    const UINT dpi = ::GetDpiForWindow(dialog);
    struct TWalk {
        int Ppi;
    } walk{dpi ? static_cast<int>(dpi) : 96};
    ::EnumChildWindows(
        dialog,
        [](HWND window, LPARAM data) {
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            if (_wcsicmp(name, L"ComboBox") == 0)
                WidenDropDown(window, reinterpret_cast<TWalk*>(data)->Ppi);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
}

void SpreadRow(HWND container)
{
    std::vector<HWND> row;
    for (HWND child = ::GetWindow(container, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child))
            row.push_back(child);
    const auto rectOf = [container](HWND window) {
        RECT r{};
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    std::sort(row.begin(), row.end(), [&](HWND a, HWND b) { return rectOf(a).left < rectOf(b).left; });
    for (size_t i = 1; i < row.size(); ++i) {
        const RECT before = rectOf(row[i - 1]), r = rectOf(row[i]);
        if (r.top != before.top || r.left >= before.right)
            continue;
        const int by = before.right - r.left + ::MulDiv(6, static_cast<int>(std::max(::GetDpiForWindow(container), 96u)), 96);
        ::SetWindowPos(row[i], nullptr, r.left + by, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
