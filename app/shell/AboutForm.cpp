// TAboutForm: its controls at 96 DPI, the icon, the colours of the link labels and the copied summary.
#include "AboutForm.h"

#include "CrashHandler.h"
#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "editor/input/Clipboard.h"
#include "editor/view/SharedEngines.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"
#include "framework/Button.h"
#include "framework/Canvas.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/Label.h"
#include "framework/PaintBox.h"
#include "framework/Screen.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/DarkMode.h"

#include <shellapi.h>

#include <memory>

namespace {

constexpr int ClientW = 473, ClientH = 281;
constexpr TColor DarkFormColor = 0x282828;
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr COLORREF UsualLinkBlue = RGB(0, 102, 204);

// The link colour the system offers, or the usual link blue where it stands too close to the
// background to be read (Wine's hot-track colour on the window colour, an accent like the dark form).
COLORREF ReadableLinkColor(COLORREF link, COLORREF background)
{
    const auto distance = [](COLORREF a, COLORREF b) {
        const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
        return dr * dr + dg * dg + db * db;
    };
    constexpr int MinimumDistance = 120 * 120;
    if (distance(link, background) >= MinimumDistance)
        return link;
    const COLORREF light = RGB(102, 178, 255); // the usual link blue lightened for dark backgrounds
    return distance(UsualLinkBlue, background) >= distance(light, background) ? UsualLinkBlue : light;
}
constexpr UINT PP_GETNAME = 0x902, PP_GETVERSION = 0x903;
constexpr size_t PluginTextSize = 256;

// The program has no web site: its home page is the help page the build puts beside the program.
String HelpPage() { return ProgramFolder() + u"\\Help.html"; }

// Label1 .. Label14: the texts that do not depend on the run. Odd rows from Label5 on are credits,
// even ones their library's home page.
struct TRow {
    int Top;
    const char16_t* Text;
    bool Link;
};
const TRow Rows[] = {
    {8, u"", false},
    {24, u"", false},
    {40, u"Copyright (C) The Vesk developers. All rights reserved.", false},
    {56, u"", true},
    {80, u"", false},
    {96, u"https://github.com/kkos/oniguruma", true},
    {112, u"", false},
    {128, u"https://github.com/k-takata/Onigmo", true},
    {144, u"C/Migemo 1.2: Copyright (C) 2003-2007 MURAOKA Taro (KoRoN)", false},
    {160, u"https://www.kaoriya.net/software/cmigemo/", true},
    {176, u"Tidy 5.6.0: Copyright (C) 1998-2016 World Wide Web Consortium", false},
    {192, u"https://www.html-tidy.org/", true},
    {208, u"Hunspell 1.7.1: Copyright (C) 2002-2022 Németh László", false},
    {224, u"https://hunspell.github.io/", true},
};

String WithPlatform() { return GetPlatformName() + GetPortableSuffix(); }

// "Name 1.2.3: notice" gives "Name: 1.2.3"; the credits begin with the name, a blank and the version.
String CreditLine(const String& credit)
{
    String line = credit.substr(0, credit.find(u':'));
    if (const auto blank = line.find(u' '); blank != String::npos)
        line.replace(blank, 1, u": ");
    return line;
}

String AskPlugin(const TAboutPlugin& plugin, HWND window, UINT message)
{
    char16_t buffer[PluginTextSize] = {};
    if (plugin.Proc)
        plugin.Proc(window, message, PluginTextSize, reinterpret_cast<LPARAM>(buffer));
    buffer[PluginTextSize - 1] = 0; // a plug-in that fills the whole buffer is cut, not read past
    return String(buffer);
}

} // namespace

TAboutForm::TAboutForm(TComponent* owner, std::span<const TAboutPlugin> plugins)
    : TScaledForm(owner), FPlugins(plugins.begin(), plugins.end())
{
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetCaption(u"バージョン情報");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poOwnerFormCenter);
    SetBounds(0, 0, ClientW, ClientH);
    SetColor(clWindow);

    PaintBox = Make<TPaintBox>();
    PaintBox->SetParent(this);
    PaintBox->SetBounds(8, 8, 48, 48);
    PaintBox->OnPaint = [this](TPaintBox&) { PaintBoxPaint(); };
    PaintBox->OnDblClick = [this](TPaintBox&) { PaintBoxDblClick(); };

    for (const TRow& row : Rows) {
        TLabel* label = Make<TLabel>();
        label->SetParent(this);
        label->SetShowAccelChar(false);
        label->SetBounds(64, row.Top, 0, 13);
        label->SetCaption(String(row.Text));
        if (row.Link) {
            label->SetCursor(crHandPoint);
            label->Font().SetStyle(FontStyle::Underline);
            label->OnClick = [this](TLabel& sender) {
                ::ShellExecuteW(Handle(), L"OPEN", WStr(sender.Caption()), nullptr, nullptr, SW_SHOW);
            };
            Links.push_back(label);
        }
        Labels.push_back(label);
    }
    Labels[3]->SetCaption(HelpPage());

    CopyButton = Make<TButton>();
    CopyButton->SetParent(this);
    CopyButton->SetBounds(280, 248, 97, 25);
    CopyButton->SetCaption(u"情報のコピー(&C)");
    CopyButton->OnClick = [this](TButton&) { CopyButtonClick(); };

    OKButton = Make<TButton>();
    OKButton->SetParent(this);
    OKButton->SetBounds(384, 248, 81, 25);
    OKButton->SetCaption(u"OK");
    OKButton->SetDefault(true);
    OKButton->SetCancel(true);
    OKButton->ModalResult = mrOk;

    // The user's own program icon beside the settings file replaces the built-in one, as in the
    // editor windows.
    FIconSize = 256;
    const String settings = SettingsFilePath();
    const String userIcon = settings.empty() ? String() : ChangeFileExt(settings, u".ico");
    if (!userIcon.empty() && FileExistsSafe(userIcon))
        FIcon.Reset(static_cast<HICON>(
            ::LoadImageW(nullptr, WStr(userIcon), IMAGE_ICON, FIconSize, FIconSize, LR_LOADFROMFILE)));
    if (!FIcon)
        FIcon.Reset(static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, FIconSize, FIconSize, LR_DEFAULTCOLOR)));

    OnAccentColorChange = [this](DarkModeClasses::TForm&) { AccentColorChange(); };
    OnDarkModeChange = [this](DarkModeClasses::TForm&) { AccentColorChange(); };

    Labels[0]->SetCaption(String(u"Vesk (") + WithPlatform() + u")");
    const String version = GetProgramVersion();
    Labels[1]->SetCaption(u"Version " + version);
    const bool onigmo = dynamic_cast<TOnigmoRegEx*>(RegExEngine) != nullptr;
    const bool oniguruma = dynamic_cast<TOnigRegEx*>(RegExEngine) != nullptr;
    Labels[4]->SetCaption(TOnigRegEx::GetAboutText() + (oniguruma ? u" *" : u""));
    Labels[6]->SetCaption(TOnigmoRegEx::GetAboutText() + (onigmo ? u" *" : u""));
    AccentColorChange();

    // The client area is fixed at 96 DPI: the borders come on top.
    HandleNeeded();
    SetBounds(Left(), Top(), ClientW + Width() - ClientWidth(), ClientH + Height() - ClientHeight());
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::DoShow()
{
    TScaledForm::DoShow();
    PaintBox->Invalidate();
}

void TAboutForm::WndProc(TMessage& message)
{
    TScaledForm::WndProc(message);
    // The system's static text draws in the window text colour: the links take their own.
    if (message.Msg == WM_CTLCOLORSTATIC)
        for (TLabel* link : Links)
            if (link->HandleAllocated() && link->Handle() == reinterpret_cast<HWND>(message.LParam))
                ::SetTextColor(reinterpret_cast<HDC>(message.WParam), ColorToRGB(link->Font().Color()));
}

void TAboutForm::AccentColorChange()
{
    const bool dark = DarkModeActive();
    SetColor(dark ? DarkFormColor : clWindow);
    const TColor link = dark ? static_cast<TColor>(SystemAccentColor().GetColor()) : clHotLight;
    const COLORREF readable = ReadableLinkColor(ColorToRGB(link), ColorToRGB(Color()));
    for (TLabel* label : Links)
        label->Font().SetColor(static_cast<TColor>(readable));
    PaintBox->Invalidate();
}

void TAboutForm::PaintBoxPaint()
{
    const HDC target = PaintBox->Canvas().Handle();
    if (!FIcon) {
        // The box does not erase its background: without an icon it still shows the form's colour.
        const RECT box{0, 0, PaintBox->ClientWidth(), PaintBox->ClientHeight()};
        ::FillRect(target, &box, TBrushHandle(::CreateSolidBrush(ColorToRGB(Color()))).Get());
        return;
    }
    const ScopedMemoryDC memoryDc(target);
    const HDC memory = memoryDc.Get();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = FIconSize;
    info.bmiHeader.biHeight = -FIconSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const TBitmapHandle bitmap(::CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (memory && bitmap) {
        const ScopedSelectObject select(memory, bitmap.Get());
        const RECT all{0, 0, FIconSize, FIconSize};
        ::FillRect(memory, &all, TBrushHandle(::CreateSolidBrush(ColorToRGB(Color()))).Get());
        ::DrawIconEx(memory, 0, 0, FIcon.Get(), FIconSize, FIconSize, 0, nullptr, DI_NORMAL);
        // Half-tone stretching scales the large icon down smoothly to the box at any DPI.
        ::SetStretchBltMode(target, HALFTONE);
        ::SetBrushOrgEx(target, 0, 0, nullptr);
        ::StretchBlt(target, 0, 0, PaintBox->ClientWidth(), PaintBox->ClientHeight(), memory, 0, 0, FIconSize,
                     FIconSize, SRCCOPY);
    }
}

void TAboutForm::PaintBoxDblClick()
{
    if (IsPackagedApp())
        return;
    const String folder = ExtractFileDir(SettingsFilePath());
    if (!folder.empty() && DirectoryExistsSafe(folder))
        ::ShellExecuteW(Handle(), L"OPEN", WStr(folder), nullptr, nullptr, SW_SHOW);
}

String TAboutForm::CopyText()
{
    std::vector<String> lines;
    lines.push_back(String(u"Vesk: ") + GetProgramVersion() + u" (" + WithPlatform() + u")");
    for (TLabel* engine : {Labels[4], Labels[6]})
        if (engine->Caption().find(u'*') != String::npos)
            lines.push_back(CreditLine(engine->Caption()));
    for (size_t i : {8u, 10u, 12u})
        lines.push_back(CreditLine(Labels[i]->Caption()));
    const HWND window = Handle();
    for (const TAboutPlugin& plugin : FPlugins)
        lines.push_back(AskPlugin(plugin, window, PP_GETNAME) + u": " + AskPlugin(plugin, window, PP_GETVERSION) +
                        u" (" + ExtractFileName(plugin.FileName) + u")");
    lines.push_back(u"OS: " + GetOSVersionText());
    String text;
    for (const String& line : lines) {
        if (!text.empty())
            text += u"\r\n";
        text += line;
    }
    return text;
}

void TAboutForm::CopyButtonClick() { (void)SetClipboardText(CopyText(), false, false); }

bool ShowAboutForm(::TForm* owner, std::span<const TAboutPlugin> plugins)
{
    const auto form = std::make_unique<TAboutForm>(owner, plugins);
    return form->ShowModal() == mrOk;
}
