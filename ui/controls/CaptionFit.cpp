// FitCaptions: measuring each caption and opening room for it.
#include "CaptionFit.h"

#include "ColorBox.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Form.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/GroupBox.h"
#include "framework/Label.h"
#include "framework/PageControl.h"
#include "framework/StdControl.h"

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

// What a control shows: read from its window, or, for a control whose window waits for its sheet's
// first show, from the control, as its window will show it.
struct TShown {
    TWinControl* Control = nullptr;
    HWND Window = nullptr; // none while the control's window waits
};

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring TextOf(const TShown& shown)
{
    if (shown.Window)
        return WindowText(shown.Window);
    const String& caption = shown.Control->Caption();
    return std::wstring(caption.begin(), caption.end());
}

HGDIOBJ FontOf(const TShown& shown)
{
    if (shown.Window)
        return reinterpret_cast<HGDIOBJ>(::SendMessageW(shown.Window, WM_GETFONT, 0, 0));
    if (auto* control = dynamic_cast<TStdControl*>(shown.Control))
        if (TFont* font = control->ShownFont())
            return font->Handle();
    return nullptr;
}

// The width of text in the control's font; "&" marks an accelerator unless prefixes are off.
int TextWidth(const TShown& shown, const std::wstring& text, bool prefix)
{
    const ScopedWindowDC windowDC(shown.Window);
    const HDC dc = windowDC.Get();
    if (!dc)
        return 0;
    const HGDIOBJ font = FontOf(shown);
    HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    const UINT single = text.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : 0;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_LEFT | single | (prefix ? 0 : DT_NOPREFIX));
    ::SelectObject(dc, old);
    return static_cast<int>(r.right - r.left);
}

// What the control needs besides its text (0 when its caption is not fitted: wrapping, ellipsis,
// multi-line, or not a captioned control).
struct TNeed {
    bool Fitted = false;
    int Extra = 0;
    bool LeftText = true; // the text starts at the control's left edge, on the controls' row
};

bool MultiLine(const TShown& shown)
{
    if (shown.Window)
        return (::GetWindowLongPtrW(shown.Window, GWL_STYLE) & BS_MULTILINE) != 0;
    auto* button = dynamic_cast<TButtonControl*>(shown.Control);
    return button && button->WordWrap();
}

TNeed NeedOf(const TShown& shown, int ppi)
{
    TControl& c = *shown.Control;
    if (auto* label = dynamic_cast<TLabel*>(&c)) {
        if (label->WordWrap() || label->EllipsisPosition() != TEllipsisPosition::epNone)
            return {};
        return {true, 0, label->Alignment() == TAlignment::taLeftJustify};
    }
    if (MultiLine(shown))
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

// An accelerator prefix: buttons always take one; a label unless it shows "&" as it is.
bool Prefix(const TShown& shown)
{
    auto* label = dynamic_cast<TLabel*>(shown.Control);
    if (!label)
        return true;
    if (shown.Window)
        return !(::GetWindowLongPtrW(shown.Window, GWL_STYLE) & SS_NOPREFIX);
    return label->ShowAccelChar();
}

// The width of the widest item of a combo box's list (0 for an own-drawn list).
int WidestItem(const TShown& shown)
{
    int widest = 0;
    if (!shown.Window) {
        auto* box = dynamic_cast<TComboBox*>(shown.Control);
        if (!box || dynamic_cast<TColorBox*>(box))
            return 0;
        for (int i = 0; i < box->Items().Count(); ++i) {
            const String& item = box->Items()[i];
            if (!item.empty())
                widest = std::max(widest, TextWidth(shown, std::wstring(item.begin(), item.end()), false));
        }
        return widest;
    }
    HWND window = shown.Window;
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
        return 0;
    const int count = static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0)
            continue;
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(length));
        widest = std::max(widest, TextWidth(shown, item, false));
    }
    return widest;
}

// What a box needs to show its widest item beside its drop-down button.
int DropDownNeed(const TShown& shown, int ppi)
{
    const int widest = WidestItem(shown);
    return widest == 0 ? 0 : widest + ::MulDiv(8, ppi, 96) + ::GetSystemMetrics(SM_CXVSCROLL);
}

// The list opens wide enough for its longest item (a box without its window yet gets this when its
// sheet is made and fitted).
void WidenDropDown(const TShown& shown, int ppi)
{
    if (!shown.Window)
        return;
    const int needed = DropDownNeed(shown, ppi);
    RECT r{};
    ::GetWindowRect(shown.Window, &r);
    if (needed > r.right - r.left && needed > static_cast<int>(::SendMessageW(shown.Window, CB_GETDROPPEDWIDTH, 0, 0)))
        ::SendMessageW(shown.Window, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(needed), 0);
}

bool Overlaps(int top1, int bottom1, int top2, int bottom2) { return top1 < bottom2 && top2 < bottom1; }

// unmade: the container is a sheet whose window waits for its first show, or lies inside one; its
// controls have no windows yet and are measured as their windows will show them.
void FitContainer(TWinControl& container, int ppi, bool unmade)
{
    for (int i = 0; i < container.ControlCount(); ++i) {
        auto* c = dynamic_cast<TWinControl*>(container.Controls(i));
        // A page not shown now is fitted all the same: the user turns to it later.
        if (!c || (!c->Visible() && !dynamic_cast<TTabSheet*>(c)))
            continue;
        const bool waits = unmade || (c->WindowWhenShown && !c->HandleAllocated());
        if (c->ControlCount() > 0)
            FitContainer(*c, ppi, waits);
        const TShown shown{c, waits && !c->HandleAllocated() ? nullptr : c->Handle()};
        if (auto* box = dynamic_cast<TComboBox*>(c)) {
            // A list the user only chooses from shows the chosen item whole in its box.
            if (box->Style() == TComboBoxStyle::csDropDownList && !LaidOutByParent(*box))
                if (const int needed = DropDownNeed(shown, ppi); needed > box->Width())
                    InsertColumn(container, Right(*box), needed - box->Width(), nullptr);
            WidenDropDown(shown, ppi);
            continue;
        }
        const TNeed need = NeedOf(shown, ppi);
        if (!need.Fitted)
            continue;
        const std::wstring text = TextOf(shown);
        if (text.empty())
            continue;
        const int width = TextWidth(shown, text, Prefix(shown)) + need.Extra;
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
    FitContainer(form, pixelsPerInch, form.WindowWhenShown && !form.HandleAllocated());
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
                WidenDropDown(TShown{nullptr, window}, reinterpret_cast<TWalk*>(data)->Ppi);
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
