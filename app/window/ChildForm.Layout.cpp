// TChildForm: the window's settings sections, its bands, the status-bar panels and the per-window
// routines of applying options (fonts, colours, tab icons, status-bar height).
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"
#include "app/window/WindowPopups.h"

#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/window/ChevronMenus.h"
#include "app/window/ChildFormHost.h"
#include "app/window/ViewDocumentOps.h"
#include "editor/view/ColorUtils.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowModes.h"
#include "app/window/ZenMode.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "ui/controls/DarkMode.h"
#include "framework/ActnList.h"
#include "app/window/WindowMessages.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/TabHighlight.h"
#include "ui/controls/PanelEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/CoolBar.h"
#include "framework/Menus.h"
#include "framework/Edit.h"
#include "framework/GdiHandle.h"
#include "framework/PageControl.h"
#include "framework/Screen.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"
#include "framework/ToolBar.h"

#include <algorithm>
#include <optional>

// Carries the window's options between the settings file, the Layout and Bars records and the live
// controls, and applies fonts, colours and sizes to those controls. ReadBarSettings fills Bars
// first and then pushes it to the actions, toolbars and rebar bands; the Write methods take the
// state back and save it. FApplyingBands is set while bands are being arranged, so that
// CoolBarChange does not save a half-applied layout. Band widths also live in FRooms->BandWidths,
// which CoolBarBandInfo consults when it fills in a band's record. The measuring methods need the
// status bar's window and leave the bar alone until it exists.
void TChildForm::ReadFormSettings()
{
    const auto ini = OpenSettingsFile();
    if (!ini)
        return;
    // Without program settings the rules keep the values they are constructed with; the window
    // count and current placement below are filled in either way.
    TPlacementRules rules;
    if (const TProgramSettings* settings = Settings()) {
        const TOptions& o = settings->Options;
        rules.RestoreWindow = o.RestoreWindow;
        rules.RestoreWindowPos = o.RestoreWindowPos;
        rules.RestoreWindowSize = o.RestoreWindowSize;
        rules.WindowLeft = o.WindowLeft;
        rules.WindowTop = o.WindowTop;
        rules.WindowWidth = o.WindowWidth;
        rules.WindowHeight = o.WindowHeight;
        rules.TabsEnabled = settings->TabsEnabled;
        rules.TabRestoreWindow = o.TabRestoreWindow;
    }
    rules.WindowCount = ChildForms ? ChildForms->Count() : 1;
    rules.OpenInNewWindow = ChildFormHost && ChildFormHost->OpenInNewWindow();
    // The bounds are pixels, so they travel with the DPI they were measured at.
    rules.Current = {Left(), Top(), Width(), Height(), PixelsPerInch()};
    ReadChildFormSection(*ini, rules, Layout);
    ReadKeyboardSettings(*ActionList, *ini);
}

// Works from record to controls in a fixed order: Bars, action check marks, button captions, band
// order and widths, then visibility. If the settings file cannot be opened, the values already in
// Bars are still applied and only the band arrangement is skipped.
void TChildForm::ReadBarSettings()
{
    const auto ini = OpenSettingsFile();
    if (ini)
        ReadBarSection(*ini, Bars);
    struct BarAction {
        const char16_t* Name;
        bool Value;
    };
    const BarAction actions[] = {
        {u"ViewStandardBarAction", Bars.StandardBar},     {u"ViewMacrosBarAction", Bars.MacrosBar},
        {u"ViewMarkersBarAction", Bars.MarkersBar},       {u"ViewPluginsBarAction", Bars.PluginsBar},
        {u"ViewToolsBarAction", Bars.ToolsBar},           {u"ViewToolBarTitlesAction", Bars.ToolBarTitles},
        {u"ViewLockToolBarsAction", Bars.LockToolBars},   {u"ViewMacrosBarLabelsAction", Bars.MacrosBarLabels},
        {u"ViewMarkersBarTextAction", Bars.MarkersBarText}, {u"ViewStatusBarAction", Bars.StatusBarVisible},
    };
    // The check marks must be set before the bands are touched, because CoolBarBandInfo reads the
    // lock from ViewLockToolBarsAction and not from Bars. An action that is not found is passed
    // over.
    for (const BarAction& entry : actions)
        if (TAction* action = Action(entry.Name))
            action->SetChecked(entry.Value);
    MacrosBar->SetList(Bars.MacrosBarLabels);
    MacrosBar->SetShowCaptions(Bars.MacrosBarLabels);
    MarkersBar->SetList(Bars.MarkersBarText);
    MarkersBar->SetShowCaptions(Bars.MarkersBarText);
    // The bands are ordered in the rebar itself (the class library re-inserts bands ordered before its
    // window exists in another order), and before any is hidden.
    CoolBar->HandleNeeded();
    // The rebar reports these changes as it would a user's; while the flag is set, CoolBarChange
    // ignores them.
    FApplyingBands = true;
    if (ini) {
        // The present state of the bands goes in as the starting list, and the order of the list
        // after reading becomes the order of the bands.
        std::vector<TBandSetting> bands = BandSettings();
        ReadBandSettings(*ini, bands);
        ApplyBandSettings(bands);
    }
    // The array has one entry per built-in band, in the same design order as FDesignBands, so one
    // index serves both.
    const std::array<bool, 6> shown = DesignBandsShown();
    for (size_t i = 0; i < FDesignBands.size(); ++i) {
        FDesignBands[i]->SetVisible(shown[i]);
        // Applied again: the band information hook gives it the grippers of the lock just read.
        FDesignBands[i]->SetStyle(FDesignBands[i]->Style());
    }
    FApplyingBands = false;
    StatusBarControl->SetVisible(Bars.StatusBarVisible);
}

// Takes a snapshot in the rebar's current order: a band's place in the list is its place on
// screen, which is what ApplyBandSettings relies on when it uses the list position as the index.
std::vector<TBandSetting> TChildForm::BandSettings()
{
    std::vector<TBandSetting> bands;
    for (int i = 0; i < CoolBar->BandCount(); ++i) {
        TCoolBand& band = CoolBar->Bands(i);
        const auto design = std::find(FDesignBands.begin(), FDesignBands.end(), &band);
        // The six built-in bands are numbered in design order; any other band is a plug-in's.
        const bool plugin = design == FDesignBands.end();
        // The third entry of FDesignBands gets id 2 wherever the user has moved it. A plug-in
        // band's own ID may be the same number, so the plugin flag has to be read together with
        // the id.
        const int id = plugin ? static_cast<int>(band.ID()) : static_cast<int>(design - FDesignBands.begin());
        // Both the shown and the remembered width are kept. A band 240 wide with nothing
        // remembered gives 240 and 240; with 300 remembered it gives 240 and 300.
        const int width = band.Width();
        bands.push_back({id, band.Break(), width, FRooms->BandWidths->Remembered(band).value_or(width), plugin});
    }
    return bands;
}

// Places the built-in bands one by one from the front. Going upwards matters: pulling a band
// forward to place n does not disturb the bands already standing before n.
void TChildForm::ApplyBandSettings(const std::vector<TBandSetting>& bands)
{
    for (size_t n = 0; n < bands.size(); ++n) {
        const TBandSetting& setting = bands[n];
        TCoolBand* band = nullptr;
        // An id outside the built-in range, or one marked as a plug-in's, finds no band and is
        // skipped, but its entry still counts in n, so the bands after it keep their listed
        // places.
        if (!setting.IsPlugin && setting.Id >= 0 && setting.Id < static_cast<int>(FDesignBands.size()))
            band = FDesignBands[static_cast<size_t>(setting.Id)];
        if (!band)
            continue;
        band->SetIndex(static_cast<int>(n));
        band->SetBreak(setting.Break);
        // A width of zero or less leaves the band's width as it is. The remembered width is stored
        // before SetWidth because CoolBarBandInfo puts the remembered value into the size of a
        // band's record.
        if (setting.Width > 0) {
            FRooms->BandWidths->Remember(*band, setting.RememberedWidth);
            band->SetWidth(setting.Width);
        }
    }
}

// Shows or hides one built-in band, given by its design index, then records the choice in Bars and
// saves it. Widths have to be saved before the band goes and restored after it is back, since the
// neighbours change in between.
void TChildForm::SetToolBarShown(size_t designBand, bool shown)
{
    if (designBand >= FDesignBands.size())
        return;
    // Hiding a band lets the rebar widen its neighbours: their widths come back when it shows again.
    if (!shown)
        FRooms->BandWidths->SaveVisible();
    FDesignBands[designBand]->SetVisible(shown);
    if (shown)
        FRooms->BandWidths->RestoreVisible();
    // Indexed by design band: 1 is StandardBar and 5 is ToolsBar. Band 0 has no flag, so its
    // visibility changes on screen without being recorded in Bars. A new built-in band needs its
    // entry here at the same index.
    bool* const flags[] = {nullptr,          &Bars.StandardBar, &Bars.MacrosBar,
                           &Bars.MarkersBar, &Bars.PluginsBar,  &Bars.ToolsBar};
    if (designBand < std::size(flags) && flags[designBand])
        *flags[designBand] = shown;
    WriteBarSettings();
}

void TChildForm::CoolBarChange()
{
    // The user moved or resized bands; the window's own changes while it reads its settings (the
    // rebar reports those too) are not written back.
    if (Initializing || FApplyingBands || FDestroying)
        return;
    // The remembered widths are brought up to date first, because WriteToolBarSettings reads them
    // through BandSettings.
    FRooms->BandWidths->RememberVisible();
    WriteToolBarSettings();
}

void TChildForm::WriteFormSettings()
{
    ChangeSettingsFile([this](TMemIniFile& ini) { WriteChildFormSection(ini, Layout); });
}

// Saves through WriteBarVisibility alone; the titles, lock and label options and the band
// arrangement go through WriteToolBarSettings.
void TChildForm::WriteBarSettings()
{
    ChangeSettingsFile([this](TMemIniFile& ini) { WriteBarVisibility(ini, Bars); });
}

// The four options are taken from the check marks of their actions, so a toggle made through an
// action reaches Bars here. Where an action is missing, the value in Bars stays.
void TChildForm::WriteToolBarSettings()
{
    const auto checked = [this](const char16_t* name, bool current) {
        const TAction* action = Action(name);
        return action ? action->Checked() : current;
    };
    Bars.ToolBarTitles = checked(u"ViewToolBarTitlesAction", Bars.ToolBarTitles);
    Bars.LockToolBars = checked(u"ViewLockToolBarsAction", Bars.LockToolBars);
    Bars.MacrosBarLabels = checked(u"ViewMacrosBarLabelsAction", Bars.MacrosBarLabels);
    Bars.MarkersBarText = checked(u"ViewMarkersBarTextAction", Bars.MarkersBarText);
    // The bands are read before the settings file is opened for the change, so the callback only
    // writes.
    const std::vector<TBandSetting> bands = BandSettings();
    ChangeSettingsFile([&](TMemIniFile& ini) {
        WriteToolBarOptions(ini, Bars);
        SavedPluginBands = WriteBandSettings(ini, bands);
    });
}

void TChildForm::WriteStatusBarSetting()
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function that does the writing.
    ChangeSettingsFile([this](TMemIniFile& ini) { ::WriteStatusBarSetting(ini, Bars.StatusBarVisible); });
}

void TChildForm::WriteAlwaysTopSetting()
{
    // The value comes from the window modes object at the moment of writing, not from Bars. As
    // above, :: picks the free function over the member.
    ChangeSettingsFile([this](TMemIniFile& ini) { ::WriteAlwaysTopSetting(ini, FRooms->WindowModes->AlwaysTop()); });
}

// Refreshes the caption, then measures the text of the status panels in the bar's own font and
// spreads the panels over the client width. The widths depend on the texts, so a changed text
// needs this call as much as a changed size does.
void TChildForm::FormResize()
{
    // The document calls this when its status changed: its name, modified mark or state may have too.
    if (!Initializing)
        UpdateWindowCaption();
    if (!StatusBarControl || !StatusBarControl->HandleAllocated())
        return;
    HWND bar = StatusBarControl->Handle();
    // Declared outside the block so that the device context is released before the panels are
    // resized. Within the block the font selection is declared after the context and so is undone
    // before it.
    std::array<int, 9> widths;
    {
        const ScopedWindowDC windowDc(bar);
        HDC dc = windowDc.Get();
        if (!dc)
            return;
        // A window's device context starts with the default font; without selecting the bar's font
        // the extents would not match the text it draws.
        const ScopedSelectObject selectFont(dc, reinterpret_cast<HFONT>(::SendMessageW(bar, WM_GETFONT, 0, 0)));
        const auto measure = [dc](StringView text) {
            SIZE size{};
            ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                                    &size);
            return static_cast<int>(size.cx);
        };
        std::array<String, 9> texts;
        TStatusPanels& panels = StatusBarControl->Panels();
        // With fewer than nine panels the remaining texts stay empty; panels after the ninth are
        // not measured.
        for (int i = 0; i < 9 && i < panels.Count(); ++i)
            texts[static_cast<size_t>(i)] = panels[i].Text();
        const int frame = GetScaledSystemMetrics(SM_CXFRAME);
        widths = StatusPanelWidths(texts, measure, frame, StatusBarControl->ClientWidth());
    }
    StatusBarControl->SetPanelWidths({widths.begin(), widths.end()});
}

void TChildForm::StatusMessageShown(const String& text)
{
    // A document's message ends as the chord and font texts do: at the status-text timer's next
    // tick, a full interval after it was shown.
    ChordText = text;
    // Switched off before on, so that an interval already running is dropped and cannot cut the
    // new text short.
    HideStatusTextTimer->SetEnabled(false);
    HideStatusTextTimer->SetEnabled(true);
}

// Finds the panel under x and opens its menu or runs its action. Without an active document
// nothing happens, since these commands act on one.
void TChildForm::StatusBarDblClick(int x)
{
    if (!GetActiveEditor())
        return;
    // Zero-filled, so that panels the bar does not have take up no width in the search below.
    std::array<int, 9> widths{};
    for (int i = 0; i < 9 && i < StatusBarControl->Panels().Count(); ++i)
        widths[static_cast<size_t>(i)] = StatusBarControl->Panels()[i].Width();
    const auto execute = [this](const char16_t* name) {
        if (TAction* action = Action(name))
            action->Execute();
    };
    // Panels 3 and 8 have no response of their own and, like an x outside the panels, end in the
    // default case.
    switch (StatusPanelAt(x, widths)) {
    case 0:
        // The document's message goes with the panel's text, so it does not come back with its tab.
        SetDocumentStatusMessage(GetActiveEditor(), u"");
        StatusBarControl->Panels()[0].SetText(u"");
        break;
    case 1: TWindowPopups::PopupAtCursor(*FRooms->Popups->ViewModesPopupMenu()); break;
    case 2: execute(u"EditGoToLineAction"); break;
    case 4: TWindowPopups::PopupAtCursor(*FRooms->Popups->FileReloadPopupMenu()); break; // re-open in another encoding
    case 5: TWindowPopups::PopupAtCursor(*FRooms->Popups->FileLineEndingsPopupMenu()); break;
    case 6: execute(u"EditInsertAction"); break;
    case 7: execute(u"EditReadOnlyAction"); break;
    default: break;
    }
}

void TChildForm::ApplyTabOptions()
{
    const TProgramSettings* settings = Settings();
    if (!settings)
        return;
    const TOptions& o = settings->Options;
    // The settings byte is capped before the cast, so a stored 7 becomes 3 and cannot turn into a
    // higher position value.
    PageControlControl->SetCloseButtonPosition(static_cast<TCloseButtonPosition>(std::min<uint8_t>(o.TabCloseButton, 3)));
    PageControlControl->SetDirtyIndicator(o.DirtyIndicator);
    PageControlControl->SetMultiLine(o.TabAddRows);
    PageControlControl->SetRaggedRight(o.TabRaggedRight);
    PageControlControl->SetTabWidth(FixedTabWidth(o.TabAdjust, o.TabWidth, 96));
    // Capped at 2 for the same reason. ShowTabsAfterZen sets the style with the same cap, so the
    // two have to be changed together.
    PageControlControl->SetStyle(static_cast<TTabStyle>(std::min<uint8_t>(o.TabStyle, 2)));
    SetHighlightActiveTab(o.HighlightActiveTab);
    SetActiveTabColor(o.ActiveTabColor);
    PageControlControl->UpdateTabButtons();
}

// Copies the system's fonts to the rebar, the tabs and the status bar, scaled from the screen's
// DPI to this window's, which may differ when monitors have different scaling.
void TChildForm::UpdateSystemFonts()
{
    const int dpi = PixelsPerInch();
    const int screenDpi = Screen().PixelsPerInch();
    const auto take = [&](TFont& target, const TFont& source) {
        // A font height of -12 on a 96 DPI screen becomes MulDiv(-12, 144, 96) = -18 in a 144 DPI
        // window. The sign is kept, and with it the meaning of the height.
        const int height = MulDiv(source.Height(), dpi, screenDpi);
        // The comparison uses the scaled height, so a change of DPI alone counts as a difference.
        // When nothing differs the font is not written to, which spares the control a needless
        // font change.
        if (target.Name() != source.Name() || target.Height() != height || target.Charset() != source.Charset()) {
            target.SetName(source.Name());
            target.SetHeight(height);
            target.SetCharset(source.Charset());
        }
    };
    take(CoolBar->Font(), Screen().MenuFont());
    take(PageControlControl->Font(), Screen().IconFont());
    // The status font (the one hints use) of the system's non-client metrics.
    NONCLIENTMETRICSW metrics{};
    // Windows checks this size to know which layout of the structure it is given; the call fails
    // if it is not set.
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        TFont status;
        status.SetName(String(reinterpret_cast<const char16_t*>(metrics.lfStatusFont.lfFaceName)));
        status.SetHeight(metrics.lfStatusFont.lfHeight);
        status.SetCharset(metrics.lfStatusFont.lfCharSet);
        take(StatusBarControl->Font(), status);
    } else {
        // If the system does not give its metrics, the message font stands in, so the status bar
        // still follows a system font.
        take(StatusBarControl->Font(), Screen().MessageFont());
    }
}

// Sets the form's background and the look of the output bar. Without program settings only the
// background is set, as the other colours and fonts come from there.
void TChildForm::UpdateColors()
{
    const TProgramSettings* settings = Settings();
    // The fixed tab width depends on the DPI. Here it is computed for the window's own DPI and
    // replaces the one ApplyTabOptions computed for 96.
    if (settings)
        PageControlControl->SetTabWidth(FixedTabWidth(settings->Options.TabAdjust, settings->Options.TabWidth, PixelsPerInch()));
    SetColor(WindowBackgroundColor(DarkModeActive()));
    if (!settings)
        return;
    const TNotePadOptions& np = settings->NotePadOptions;
    // The output bar in the document's colours, inverted with them.
    const auto shown = [&np](TColor color) {
        // A system colour such as clWindow is an index and not an RGB value, so it is resolved
        // before it can be inverted. Without inversion it stays symbolic.
        return np.InvertColor ? InverseColor(static_cast<TColor>(ColorToRGB(color))) : color;
    };
    // clNone stands for a colour that is not set; the system's window colours take its place
    // before any inversion, so the defaults are inverted too.
    const TColor back = shown(np.General.BackColor == clNone ? clWindow : np.General.BackColor);
    const TColor fore = shown(np.General.ForeColor == clNone ? clWindowText : np.General.ForeColor);
    // Zen mode: the margins around the document take the document's background.
    if (FRooms->WindowModes && FRooms->WindowModes->ZenMode())
        FRooms->ZenMode->ApplyColors();
    Memo->SetColor(back);
    Memo->Font().SetColor(fore);
    // The output bar uses its own font name if it has one, else the editor's.
    Memo->Font().SetName(Layout.OutputBarFontName.empty() ? settings->EditorFontName : Layout.OutputBarFontName);
    Memo->Font().SetHeight(OutputBarFontHeight(Layout.OutputBarFontSize, settings->EditorFontHeight, PixelsPerInch()));
    Invalidate();
}

// Icons are on unless the settings say otherwise, so a window without settings shows them too. A
// null list takes them off the tabs.
void TChildForm::UpdateTabImages()
{
    const TProgramSettings* settings = Settings();
    if (settings && !settings->Options.TabIcon) {
        PageControlControl->SetImages(nullptr);
        return;
    }
    // Ordered from small to extra large: TabImageListIndex picks by position, so its results and
    // this order must agree.
    TImageList* lists[] = {SmallImageList, MediumImageList, LargeImageList, ExtraLargeImageList};
    PageControlControl->SetImages(lists[TabImageListIndex(PixelsPerInch())]);
}

// Derives the bar's height from the height of its font, the DPI and its present height. Only the
// height changes; place and width are passed back as they are.
void TChildForm::UpdateStatusBarHeight()
{
    if (!StatusBarControl->HandleAllocated())
        return;
    HWND bar = StatusBarControl->Handle();
    int fontHeight = 0;
    {
        const ScopedWindowDC windowDc(bar);
        HDC dc = windowDc.Get();
        if (!dc)
            return;
        const ScopedSelectObject selectFont(dc, reinterpret_cast<HFONT>(::SendMessageW(bar, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        // If the metrics cannot be read the font height is 0, and StatusBarHeight still decides
        // the result. Without a device context, by contrast, the method has already left.
        fontHeight = ::GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;
    }
    const int height = StatusBarHeight(fontHeight, PixelsPerInch(), StatusBarControl->Height());
    StatusBarControl->SetBounds(StatusBarControl->Left(), StatusBarControl->Top(), StatusBarControl->Width(), height);
}

// Goes through the whole EditorForms list, where the VM_REPAINTEDITOR handler renews the active
// document only. The flag is passed on to each document.
void TChildForm::UpdateEditors(bool rewrap)
{
    if (!WindowDocuments || !EditorForms)
        return;
    for (TEditorForm* document : *EditorForms)
        WindowDocuments->ApplyEditorOptions(document, rewrap);
}

// Changes a band's record in place: style, grippers, caption, ideal width and remembered size.
// ReadBarSettings sets each band's style again to bring it through here after the lock was read.
void TChildForm::CoolBarBandInfo(REBARBANDINFOW& info)
{
    // The band's control: named by its window when the band is inserted, else found by the band's ID.
    TWinControl* control = nullptr;
    if ((info.fMask & RBBIM_CHILD) && info.hwndChild)
        control = TWinControl::FromHandle(info.hwndChild);
    else if (info.fMask & RBBIM_ID)
        for (TCoolBand* band : FDesignBands)
            if (band->ID() == info.wID)
                control = band->Control();
    // A null control fails both casts, so a band whose control was not found keeps its record
    // unchanged, as does one holding another kind of control.
    auto* bar = dynamic_cast<TToolBar*>(control);
    if (!bar && !dynamic_cast<TPanelEx*>(control))
        return;
    // The rebar ignores fields whose mask bit is missing, so the bits are added for the fields set
    // below.
    info.fMask |= RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    info.fStyle |= RBBS_USECHEVRON;
    const TAction* lock = Action(u"ViewLockToolBarsAction");
    // The two gripper styles exclude each other, so setting one always clears the other, which may
    // still be in the style from before. A missing action counts as unlocked.
    if (lock && lock->Checked()) {
        info.fStyle |= RBBS_NOGRIPPER;
        info.fStyle &= ~static_cast<UINT>(RBBS_GRIPPERALWAYS);
    } else {
        info.fStyle |= RBBS_GRIPPERALWAYS;
        info.fStyle &= ~static_cast<UINT>(RBBS_NOGRIPPER);
    }
    // Titles off: the bands show no text.
    if ((info.fMask & RBBIM_TEXT) && !Bars.ToolBarTitles)
        info.lpText = const_cast<wchar_t*>(L"");
    // No minimum width, so a band can be made narrower than its buttons; the chevron then gives
    // access to those cut off.
    info.cxMinChild = 0;
    if (bar) {
        // The ideal width is what the visible buttons need: three visible buttons of 23 and one
        // hidden give 69. The rebar shows the chevron when the band is narrower than this. A
        // panel's ideal width is left as it came.
        int width = 0;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Visible())
                width += bar->Buttons(i)->BoundsRect().Width();
        info.cxIdeal = static_cast<UINT>(std::max(width, 0));
    }
    if (TCoolBand* band = CoolBar->FindBand(control))
        if (const std::optional<int> remembered = FRooms->BandWidths->Remembered(*band)) {
            // The remembered width replaces any size already in the record. Negative values become
            // 0 because the field is unsigned.
            info.fMask |= RBBIM_SIZE;
            info.cx = static_cast<UINT>(std::max(*remembered, 0));
        }
}

// Goes from the rebar's band number to the band, from its toolbar to the matching TWindowBar, and
// then shows that bar's chevron menu. A band that is not one of the window's six bars is ignored.
void TChildForm::CoolBarChevronClick(const NMREBARCHEVRON& chevron)
{
    // The chevron names the band by its place among the visible bands.
    TCoolBand* band = nullptr;
    // For bands A, hidden B and C, uBand 1 means C: A is counted as 0, B is skipped and C is
    // reached with the count at 1. Indexing the bands directly would give B.
    for (int i = 0, visible = 0; i < CoolBar->BandCount(); ++i) {
        if (!CoolBar->Bands(i).Visible())
            continue;
        if (visible++ == static_cast<int>(chevron.uBand)) {
            band = &CoolBar->Bands(i);
            break;
        }
    }
    auto* bar = band ? dynamic_cast<TToolBar*>(band->Control()) : nullptr;
    bool ours = false;
    TWindowBar which = TWindowBar::Menu;
    for (const TWindowBar b : {TWindowBar::Menu, TWindowBar::Standard, TWindowBar::Macros, TWindowBar::Markers,
                               TWindowBar::Plugins, TWindowBar::Tools})
        if (bar && bar == ToolBar(b)) {
            ours = true;
            which = b;
        }
    if (ours) {
        try {
            FRooms->ChevronMenus->Build(which);
            // The chevron's rectangle is in the rebar's client coordinates while Popup wants
            // screen coordinates; the menu opens at the chevron's lower left corner.
            POINT corner{chevron.rc.left, chevron.rc.bottom};
            ::ClientToScreen(CoolBar->Handle(), &corner);
            FRooms->ChevronMenus->Menu()->Popup(corner.x, corner.y);
        } catch (...) {
            ::PostMessageW(Handle(), VM_RELEASECAPTURE, 0, 0);
            throw;
        }
    }
    // Posted and not sent, so the capture is released only after this notification has been dealt
    // with. The catch block posts the same message, as a failing menu may leave the capture held
    // too.
    if (ours)
        ::PostMessageW(Handle(), VM_RELEASECAPTURE, 0, 0);
}
