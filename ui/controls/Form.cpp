// The dark form: title bar, colour-scheme changes and the re-theming of the controls it owns.
#include "Form.h"

#include "AccentColor.h"
#include "DarkMode.h"
#include "DarkPalette.h"
#include "DarkThemeClient.h"
#include "SystemApi.h"
#include "framework/Application.h"
#include "framework/Graphics.h"
#include "framework/OwnTextColor.h"

#include <commctrl.h>

namespace {

// Keeps a form and the controls it owns in step with the system's dark or light scheme. A settings
// message makes the form compare the accent colour and dark state with its last known ones; a
// change of the dark state sends it WM_THEMECHANGED, and that message runs Retheme, which walks
// the owned controls and applies their table row. Colours for plain windows are stored as a window
// property under this name. CtlColor reads that property when a child asks for its colours and
// answers with a brush the form keeps.
constexpr wchar_t ThemeColorProperty[] = L"VeskThemeColor";

// AllowAndNotify also changes the window's dark mode permission; NotifyOnly just sends
// WM_THEMECHANGED.
enum class TThen : uint8_t { Nothing, AllowAndNotify, NotifyOnly };

// One row of the re-theming table: the colour set (dark, light), the window theme while dark and
// what follows.
struct ThemeRow {
    TDarkThemeKind Kind;
    TColor Dark;
    TColor Light;
    const wchar_t* Theme;
    TThen Then;
};

// A Dark of clNone skips the colour step, and a null Theme skips the theme step in the default
// case. The Theme of the Memo row is not read, because RethemeControl picks it by the scroll bars.
constexpr ThemeRow ThemeRows[] = {
    {TDarkThemeKind::Edit, DarkPalette::EditBackground, clWindow, DarkPalette::ThemeCfd, TThen::AllowAndNotify},
    {TDarkThemeKind::Memo, DarkPalette::EditBackground, clWindow, DarkPalette::ThemeCfd, TThen::AllowAndNotify},
    {TDarkThemeKind::ComboBox, DarkPalette::EditBackground, clWindow, DarkPalette::ThemeCfd, TThen::AllowAndNotify},
    {TDarkThemeKind::Button, clNone, clNone, DarkPalette::ThemeExplorer, TThen::AllowAndNotify},
    {TDarkThemeKind::ListBox, DarkPalette::ListBackground, clWindow, DarkPalette::ThemeExplorer, TThen::NotifyOnly},
    {TDarkThemeKind::ColorBox, DarkPalette::EditBackground, clWindow, nullptr, TThen::Nothing},
    {TDarkThemeKind::PageControl, clNone, clNone, nullptr, TThen::AllowAndNotify},
    {TDarkThemeKind::TreeView, DarkPalette::ListBackground, clWindow, DarkPalette::ThemeExplorer, TThen::AllowAndNotify},
    {TDarkThemeKind::ListView, DarkPalette::ListBackground, clWindow, DarkPalette::ThemeExplorer, TThen::AllowAndNotify},
    {TDarkThemeKind::ToolBar, clNone, clNone, nullptr, TThen::Nothing},
    {TDarkThemeKind::SpinEdit, DarkPalette::SpinEditBackground, clBtnFace, DarkPalette::ThemeCfd, TThen::AllowAndNotify},
};

const ThemeRow* RowOf(TDarkThemeKind kind)
{
    for (const ThemeRow& row : ThemeRows)
        if (row.Kind == kind)
            return &row;
    return nullptr;
}

// A window theme while dark; the empty sub-application name (no id list) drops it when light.
void ApplyTheme(HWND wnd, const wchar_t* darkTheme, bool dark)
{
    SystemApi().SetWindowTheme(wnd, dark ? darkTheme : L"", nullptr);
}

// The permission is set before the message, so that the control already has it when it reloads its
// theme.
void AllowAndNotify(HWND wnd, bool dark)
{
    SetWindowDarkModeAllowed(wnd, dark);
    ::SendMessageW(wnd, WM_THEMECHANGED, 0, 0);
}

void RethemeControl(TWinControl& control, bool dark)
{
    auto* client = dynamic_cast<TDarkThemeClient*>(&control);
    // A control that implements TDarkThemeClient names its own kind; for others the window class
    // decides. A kind without a row, such as None, leaves the control untouched.
    const TDarkThemeKind kind = client ? client->DarkThemeKind() : DarkThemeKindOfWindow(control.Handle());
    const ThemeRow* row = RowOf(kind);
    if (!row)
        return;
    HWND wnd = control.Handle();
    if (row->Dark != clNone) {
        const TColor color = dark ? row->Dark : row->Light;
        if (client)
            client->SetThemeColor(color);
        else
            SetWindowThemeColor(wnd, dark ? color : clNone);
    }
    switch (kind) {
    case TDarkThemeKind::Memo: {
        const auto style = ::GetWindowLongPtrW(wnd, GWL_STYLE);
        // A memo with a scroll bar takes the Explorer theme, one without takes the same theme as
        // an edit.
        ApplyTheme(wnd, (style & (WS_VSCROLL | WS_HSCROLL)) ? DarkPalette::ThemeExplorer : DarkPalette::ThemeCfd, dark);
        break;
    }
    case TDarkThemeKind::ComboBox:
        ApplyTheme(wnd, row->Theme, dark);
        // The drop-down list is a window of its own and needs its own theme. The comma expression
        // sets cbSize before the call, which fails without it.
        if (COMBOBOXINFO info{}; (info.cbSize = sizeof(info), ::GetComboBoxInfo(wnd, &info)) && info.hwndList)
            ApplyTheme(info.hwndList, DarkPalette::ThemeExplorer, dark);
        break;
    case TDarkThemeKind::ListView:
        if (WindowsBuildAtLeast(BuildWindows11)) {
            if (client)
                client->SetDoubleBufferedDark(dark);
            else
                ::SendMessageW(wnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, dark ? LVS_EX_DOUBLEBUFFER : 0);
        }
        // The header is a separate child window which the list's theme does not reach; a list view
        // can also have none.
        if (HWND header = reinterpret_cast<HWND>(::SendMessageW(wnd, LVM_GETHEADER, 0, 0))) {
            ApplyTheme(header, DarkPalette::ThemeItemsView, dark);
            AllowAndNotify(header, dark);
        }
        ApplyTheme(wnd, row->Theme, dark);
        break;
    case TDarkThemeKind::ToolBar:
        if (client)
            client->SetToolBarDark(dark);
        break;
    default:
        if (row->Theme)
            ApplyTheme(wnd, row->Theme, dark);
        break;
    }
    if (row->Then == TThen::AllowAndNotify)
        AllowAndNotify(wnd, dark);
    else if (row->Then == TThen::NotifyOnly)
        ::SendMessageW(wnd, WM_THEMECHANGED, 0, 0);
}

} // namespace

TDarkThemeKind DarkThemeKindOfWindow(HWND wnd)
{
    wchar_t name[64] = {};
    if (!wnd || !::GetClassNameW(wnd, name, 64))
        return TDarkThemeKind::None;
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(wnd, GWL_STYLE));
    const auto is = [&](const wchar_t* className) {
        // The comparison ignores case, as window class names do. A control registered under a
        // class name of its own matches nothing here and gets None.
        return ::CompareStringOrdinal(name, -1, className, -1, TRUE) == CSTR_EQUAL;
    };
    if (is(WC_EDITW))
        return (style & ES_MULTILINE) ? TDarkThemeKind::Memo : TDarkThemeKind::Edit;
    if (is(WC_COMBOBOXW) || is(WC_COMBOBOXEXW))
        return TDarkThemeKind::ComboBox;
    if (is(WC_BUTTONW)) {
        // The button types are values within the mask, not single flags, and BS_PUSHBUTTON is 0,
        // so they must be compared whole.
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_SPLITBUTTON:
        case BS_DEFSPLITBUTTON:
        case BS_COMMANDLINK:
        case BS_DEFCOMMANDLINK: return TDarkThemeKind::Button;
        default: return TDarkThemeKind::None; // check boxes, radio buttons and group boxes paint themselves
        }
    }
    if (is(WC_LISTBOXW))
        return TDarkThemeKind::ListBox;
    if (is(WC_TABCONTROLW))
        return TDarkThemeKind::PageControl;
    if (is(WC_TREEVIEWW))
        return TDarkThemeKind::TreeView;
    if (is(WC_LISTVIEWW))
        return TDarkThemeKind::ListView;
    if (is(TOOLBARCLASSNAMEW))
        return TDarkThemeKind::ToolBar;
    return TDarkThemeKind::None;
}

bool WindowThemeColor(HWND wnd, TColor& color)
{
    // Stored as the colour plus one, so that black is not the missing property.
    const auto stored = reinterpret_cast<INT_PTR>(::GetPropW(wnd, ThemeColorProperty));
    if (!stored)
        return false;
    // Black, 0, is stored as 1 and comes back as 0. The color argument is written only when a
    // property exists.
    color = static_cast<TColor>(stored - 1);
    return true;
}

void SetWindowThemeColor(HWND wnd, TColor color)
{
    if (color == clNone)
        ::RemovePropW(wnd, ThemeColorProperty);
    else
        ::SetPropW(wnd, ThemeColorProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(color) + 1));
    ::InvalidateRect(wnd, nullptr, TRUE);
}

namespace DarkModeClasses {

TForm::TForm(TComponent* owner) : ::TForm(owner) {}

TForm::~TForm()
{
    // The window goes first: no WM_CTLCOLOR* may meet a deleted brush.
    DestroyComponents();
    DestroyHandle();
    FBrushes.clear();
}

void TForm::WMCreate()
{
    // These first values are the baseline for WMSettingChange; without them the first settings
    // message would compare with stale fields.
    FLastAccentColor = SystemAccentColor().Value();
    FLastDarkModeActive = DarkModeActive();
    if (DarkModeAvailable()) {
        SetWindowDarkModeAllowed(Handle(), DarkModePreferred());
        RefreshTitleBarThemeColor(Handle());
    }
}

void TForm::WMSettingChange(const wchar_t* text)
{
    if (!IsColorSchemeChangeMessage(text))
        return;
    SystemAccentColor().Refresh();
    // The form compares with its own last value, so it still notices a change when another form's
    // message has already refreshed the shared one.
    if (SystemAccentColor().Value() != FLastAccentColor) {
        FLastAccentColor = SystemAccentColor().Value();
        if (OnAccentColorChange)
            OnAccentColorChange(*this);
    }
    // The state has to be renewed before it is asked for, or a switch would go unseen. The accent
    // event above fires even when the dark state stays the same.
    UpdateDarkModeState();
    if (DarkModeActive() == FLastDarkModeActive)
        return;
    FLastDarkModeActive = DarkModeActive();
    HWND wnd = Handle();
    // The message sent next comes back through WndProc and runs Retheme, so the controls are not
    // touched here.
    RefreshTitleBarThemeColor(wnd);
    ::SendMessageW(wnd, WM_THEMECHANGED, 0, 0);
    // The opposite state is sent first and the real one last, so the title bar is redrawn and ends
    // as it was.
    if (SystemApi().Version().Build < BuildAppMode) {
        // Older systems repaint the title bar only on an activation change.
        const bool active = Active();
        ::SendMessageW(wnd, WM_NCACTIVATE, !active, 0);
        ::SendMessageW(wnd, WM_NCACTIVATE, active, 0);
    }
}

void TForm::Retheme()
{
    if (!DarkModeAvailable())
        return;
    const bool dark = DarkModePreferred();
    SetWindowDarkModeAllowed(Handle(), dark);
    RefreshTitleBarThemeColor(Handle());
    // A form without an area keeps its colour and font, but its controls are still gone through.
    if (Width() > 0 && Height() > 0) {
        SetColor(dark ? DarkPalette::FormBackground : clBtnFace);
        Font().SetColor(dark ? DarkPalette::FormText : clWindowText);
    }
    // Only what the form owns itself: components of frames or other components are theirs.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TWinControl*>(Components(i)); control && control->HandleAllocated())
            RethemeControl(*control, dark);
    // This setting belongs to the application, so the form rethemed last decides it for all.
    Application().HintColor = dark ? DarkPalette::HintBackground : clInfoBk;
    if (OnDarkModeChange)
        OnDarkModeChange(*this);
}

// Answers only for children that carry a theme colour; false sends the message on to the inherited
// handling.
bool TForm::CtlColor(TMessage& message)
{
    TColor color;
    HWND child = reinterpret_cast<HWND>(message.LParam);
    if (!WindowThemeColor(child, color))
        return false;
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    const COLORREF rgb = ColorToRGB(color);
    ::SetBkColor(dc, rgb);
    // A control with a font colour of its own keeps it on the theme's background.
    TColor text = Font().Color();
    OwnTextColor(::TWinControl::FromHandle(child), text);
    ::SetTextColor(dc, ColorToRGB(text));
    // One brush is made per colour at its first use and kept by the form. The system paints with
    // the returned handle after this call, so it must not be freed here.
    TBrushHandle& brush = FBrushes[color];
    if (!brush)
        brush.Reset(::CreateSolidBrush(rgb));
    message.Result = reinterpret_cast<LRESULT>(brush.Get());
    return true;
}

void TForm::DoShow()
{
    ::TForm::DoShow();
    // Controls whose windows were made after the last pass get the dark theme now, as Retheme
    // skips those without a handle.
    if (DarkModeActive())
        ::SendMessageW(Handle(), WM_THEMECHANGED, 0, 0);
}

// Create, settings and theme messages go to the base class first, since the handlers here need its
// work done, such as the window handle. The colour messages are the other way round: the base sees
// them only when CtlColor declines. Read-only and disabled edits ask through WM_CTLCOLORSTATIC, so
// that message is needed for them too.
void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CREATE:
        ::TForm::WndProc(message);
        WMCreate();
        return;
    case WM_SETTINGCHANGE:
        ::TForm::WndProc(message);
        WMSettingChange(reinterpret_cast<const wchar_t*>(message.LParam));
        return;
    case WM_THEMECHANGED:
        ::TForm::WndProc(message);
        Retheme();
        return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        if (CtlColor(message))
            return;
        break;
    default: break;
    }
    ::TForm::WndProc(message);
}

} // namespace DarkModeClasses

namespace VeskClasses {

// Returns null when the component's owner is missing or is not a windowed control; callers then
// need a fallback of their own.
HWND DialogOwnerWindow(TComponent* owner)
{
    if (auto* control = dynamic_cast<TWinControl*>(owner))
        return control->Handle();
    return nullptr;
}

// A window passed by the caller wins over that of the component's owner.
bool TOpenDialog::Execute(HWND owner) { return ::TOpenDialog::Execute(owner ? owner : DialogOwnerWindow(Owner())); }

bool TSaveDialog::Execute(HWND owner) { return ::TSaveDialog::Execute(owner ? owner : DialogOwnerWindow(Owner())); }

} // namespace VeskClasses
