// TOptionsForm: the "DirectWrite" page - the switch and its rendering values, colour fonts, ligatures,
// half-width glyphs, the fallback fonts with their Unicode ranges, the OpenType features - and its
// sample drawn through DirectWrite with those settings; the font and advanced buttons of "表示" and its
// sample of the selected display element (GDI or DirectWrite).
#include "FontTexts.h"
#include "SamplePlan.h"
#include "OptionDialogs.h"
#include "OptionsEnabling.h"
#include "OptionsForm.h"
#include "OptionsTexts.h"
#include "QueryForm.h"

#include "base/Format.h"
#include "base/TextServices.h"
#include "OptionsRules.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/DWriteContext.h"
#include "engine/text/CharProperties.h"
#include "framework/GdiHandle.h"
#include "framework/Canvas.h"
#include "framework/GroupBox.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/PaintBox.h"
#include "framework/TrackBar.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SpinEditEx.h"
#include "ui/controls/TrackBar.h"

#include <cmath>

namespace {

// Builds the DirectWrite page and the font controls of the "表示" page, and draws the sample on
// each. Edits go to working state held by the form: OptionsCopy, FallbackFontList, FontFeatureList
// and the sample font's name and height. Entries added to FBindings load the controls from
// OptionsCopy and store them back, while handlers update the working state, refresh the enabling
// and ask for a repaint. Both samples share FSample, SampleFont and SampleRendering.
// SampleRendering reads check boxes of the DirectWrite page, so that page must have been created
// before either sample is painted.
template <class T> T* PlaceOnPage(TOptionsForm& form, TWinControl& parent, int left, int top, int width, int height)
{
    T* control = form.Make<T>();
    control->SetParent(&parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// Sets the box without running its click handler, so loading a value does not count as the user's
// click and write to OptionsCopy halfway through the load.
void SetChecked(TCheckBox& box, bool value)
{
    auto handler = std::move(box.OnClick);
    // Cleared explicitly because a handler that was moved from is not guaranteed to be empty.
    box.OnClick = nullptr;
    box.SetChecked(value);
    box.OnClick = std::move(handler);
}

// FillRect leaves out the right and bottom edges, so a rectangle from 20 to 21 is one pixel thick;
// the callers' "+ 1" terms count on this.
void FillSampleRect(HDC dc, const RECT& rect, TColor color)
{
    const TBrushHandle brush(::CreateSolidBrush(ColorToRGB(color)));
    ::FillRect(dc, &rect, brush.Get());
}

// The colour laid over a rectangle at a constant opacity: one pixel stretched and alpha-blended.
void BlendSampleRect(HDC dc, const RECT& rect, TColor color, uint8_t alpha)
{
    const TBitmapHandle pixel(CreateBufferBitmap(1, 1));
    // The order of these declarations matters: they unwind in reverse, so the selection ends
    // before the DC and the bitmap go. GDI does not delete a bitmap that is still selected into a
    // DC.
    ScopedMemoryDC source(dc);
    ScopedSelectObject select(source.Get(), pixel.Get());
    ::SetPixelV(source.Get(), 0, 0, ColorToRGB(color));
    // The last member is 0, so the pixel's own alpha is ignored and only the constant counts: 255
    // would cover the target completely, 51 gives one fifth of the colour.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
    ::GdiAlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source.Get(), 0, 0, 1, 1,
                    blend);
}

} // namespace

// Creates the controls first, then the bindings, then the handlers. The loaders do not refresh the
// enabling, so UpdateDirectWritePage has to run after a load.
void TOptionsForm::CreateDirectWritePage(TTabSheet& page)
{
    auto label = [&](const char16_t* caption, int left, int top, int width) {
        auto* l = PlaceOnPage<OptionLabel>(*this, page, left, top, width, 15);
        l->SetCaption(caption);
        return l;
    };
    auto check = [&](const char16_t* caption, int left, int top, int width) {
        auto* box = PlaceOnPage<OptionCheckBox>(*this, page, left, top, width, 19);
        box->SetCaption(caption);
        return box;
    };
    DWriteEnabledCheckBox = check(u"DirectWrite を有効にする(&I)", 8, 8, 210);
    DWriteAutoDetectCheckBox = check(u"自動設定(&A)", 230, 8, 170);
    TextAntiAliasModeLabel = label(u"アンチエイリアス モード(&N):", 8, 35, 150);
    TextAntiAliasModeComboBox = PlaceOnPage<OptionComboBox>(*this, page, 160, 32, 160, 23);
    TextAntiAliasModeComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    // The position in this list is the value held in TextAntiAliasMode. DirectWriteEnabling and
    // the OnChange handler below test for 3, the last entry, so the order must not change.
    for (const char16_t* item : {u"標準", u"ClearType", u"グレースケール", u"なし"})
        TextAntiAliasModeComboBox->Items().Add(item);
    RenderingModeLabel = label(u"レンダリング モード(&R):", 8, 61, 150);
    RenderingModeComboBox = PlaceOnPage<OptionComboBox>(*this, page, 160, 58, 160, 23);
    RenderingModeComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    // The index is stored as RenderingMode; the loader's upper limit of 7 has to follow the number
    // of entries.
    for (const char16_t* item : {u"標準", u"なし", u"GDI Classic", u"GDI Natural", u"Natural", u"Natural Symmetric", u"Outline"})
        RenderingModeComboBox->Items().Add(item);
    // Positions are hundredths of the option: a gamma position of 180 stands for 1.80. Decimal
    // affects just the text beside the bar, "1.80" or "180"; the stored value is divided by 100 in
    // either case.
    struct TTrackRow {
        const char16_t* Caption;
        int Min, Max;
        float TOptions::*Field;
        bool Decimal;
    } tracks[] = {{u"ガンマ(&G):", 100, 300, &TOptions::Gamma, true},
                  {u"コントラスト(&C):", 0, 200, &TOptions::EnhancedContrast, false},
                  {u"ClearType レベル(&E):", 0, 100, &TOptions::ClearTypeLevel, false}};
    for (size_t i = 0; i < 3; ++i) {
        const int top = 86 + 26 * static_cast<int>(i);
        TrackLabels[i] = label(tracks[i].Caption, 8, top + 4, 150);
        auto* bar = PlaceOnPage<DarkModeClasses::TTrackBar>(*this, page, 156, top, 190, 24);
        bar->SetMin(tracks[i].Min);
        bar->SetMax(tracks[i].Max);
        bar->SetPageSize(10);
        bar->SetTickStyle(TTickStyle::tsNone);
        TrackBars[i] = bar;
        TrackValueLabels[i] = PlaceOnPage<OptionLabel>(*this, page, 350, top + 4, 50, 15);
        TrackValueLabels[i]->SetAlignment(TAlignment::taRightJustify);
        // Copied out of the table because tracks is a local array, gone by the time the handler
        // and the loader run.
        const float TOptions::*field = tracks[i].Field;
        const bool decimal = tracks[i].Decimal;
        bar->OnChange = [this, i, field, decimal](TTrackBar& sender) {
            const int position = sender.Position();
            TrackValueLabels[i]->SetCaption(decimal ? Format(u"%.2f", {position / 100.0}) : Format(u"%d", {position}));
            // The member pointer is to const float, which is enough for the loader's reading; the
            // cast allows this one write, and OptionsCopy itself is not const.
            OptionsCopy.*const_cast<float TOptions::*>(field) = static_cast<float>(position) / 100.0f;
            RepaintDirectWriteSample();
        };
        TTrackBar* captured = bar;
        // The loader moves the bar with its handler detached, then calls the handler once by hand,
        // so the label and OptionsCopy are brought up to date even if the position did not change.
        // Rounding goes to the nearest step: a stored 1.799 becomes position 180 and is written
        // back as 1.80. The storing half is empty because the handler has already put the value
        // into OptionsCopy.
        FBindings.push_back({[this, captured, field] {
                                 auto handler = std::move(captured->OnChange);
                                 captured->OnChange = nullptr;
                                 captured->SetPosition(static_cast<int>(std::lround(OptionsCopy.*field * 100)));
                                 captured->OnChange = std::move(handler);
                                 captured->OnChange(*captured); // the held position is what OK stores
                             },
                             [](TOptions&, TNotePadOptions&) {}});
    }
    ColorFontEnabledCheckBox = check(u"カラー フォントを有効にする(&O)", 8, 166, 260);
    LigaturesEnabledCheckBox = check(u"合字を有効にする(&T)", 8, 188, 260);
    HalfWidthEnabledCheckBox = check(u"等幅半角字形を有効にする(&H)", 8, 210, 260);
    FontFeaturesButton = PlaceOnPage<OptionButton>(*this, page, 300, 186, 100, 25);
    FontFeaturesButton->SetCaption(u"詳細(D)...");

    FallbackFontsListView = PlaceOnPage<TListViewEx>(*this, page, 8, 236, 300, 100);
    TListViewEx& list = *FallbackFontsListView;
    list.SetViewStyle(TViewStyle::vsReport);
    // The list keeps a row count and no texts; OnData fetches them from FallbackFontList. After
    // that list changes, the rows must be recounted with SetCount or at least repainted.
    list.SetOwnerData(true);
    list.SetRowSelect(true);
    list.SetMultiSelect(true);
    list.SetReadOnly(true);
    list.SetHideSelection(false);
    list.AddColumn().SetCaption(u"フォールバック フォント");
    list.Columns(0).SetWidth(160);
    list.AddColumn().SetWidth(120);
    FallbackFontsAddButton = PlaceOnPage<OptionButton>(*this, page, 316, 236, 84, 25);
    FallbackFontsAddButton->SetCaption(u"追加(&A)");
    FallbackFontsDeleteButton = PlaceOnPage<OptionButton>(*this, page, 316, 266, 84, 25);
    FallbackFontsDeleteButton->SetCaption(u"削除(&L)");

    auto* group = PlaceOnPage<DarkModeClasses::TGroupBox>(*this, page, 8, 342, 392, 76);
    group->SetCaption(u"サンプル");
    DirectWritePaintBox = PlaceOnPage<TPaintBox>(*this, *group, 8, 18, 376, 50);

    // Bindings: the switches are read in silently; DirectWrite needs the library.
    FBindings.push_back(
        {[this] {
             // The tick is shown only if the library is there too, so an option switched on
             // elsewhere appears off on a system without DirectWrite.
             SetChecked(*DWriteEnabledCheckBox, OptionsCopy.DWriteEnabled && IsDWriteAvailable());
             SetChecked(*DWriteAutoDetectCheckBox, OptionsCopy.DWriteAutoDetect);
             // A value outside the list selects nothing, and the storing half skips an index of
             // -1. An unknown mode therefore survives OK unless the user picks another entry.
             TextAntiAliasModeComboBox->SetItemIndex(
                 OptionsCopy.TextAntiAliasMode >= 0 && OptionsCopy.TextAntiAliasMode < 4 ? OptionsCopy.TextAntiAliasMode : -1);
             RenderingModeComboBox->SetItemIndex(
                 OptionsCopy.RenderingMode >= 0 && OptionsCopy.RenderingMode < 7 ? OptionsCopy.RenderingMode : -1);
             SetChecked(*ColorFontEnabledCheckBox, OptionsCopy.ColorFontEnabled && IsColorFontSupported());
             SetChecked(*LigaturesEnabledCheckBox, OptionsCopy.LigaturesEnabled && IsDWriteAvailable());
             SetChecked(*HalfWidthEnabledCheckBox, OptionsCopy.HalfWidthEnabled && IsDWriteAvailable());
         },
         [this](TOptions& o, TNotePadOptions&) {
             o.DWriteEnabled = DWriteEnabledCheckBox->Checked() && IsDWriteAvailable();
             o.DWriteAutoDetect = DWriteAutoDetectCheckBox->Checked();
             // An index of -1 means no choice was made, so the option keeps the value it had.
             if (TextAntiAliasModeComboBox->ItemIndex() >= 0)
                 o.TextAntiAliasMode = TextAntiAliasModeComboBox->ItemIndex();
             if (RenderingModeComboBox->ItemIndex() >= 0)
                 o.RenderingMode = RenderingModeComboBox->ItemIndex();
             o.ColorFontEnabled = ColorFontEnabledCheckBox->Checked();
             o.LigaturesEnabled = LigaturesEnabledCheckBox->Checked();
             o.HalfWidthEnabled = HalfWidthEnabledCheckBox->Checked();
         }});

    // Handlers.
    DWriteEnabledCheckBox->OnClick = [this](TButtonControl&) {
        // May run before OptionsCopy is updated, because it reads the controls themselves; the
        // sample, in contrast, takes this switch from OptionsCopy.
        UpdateDirectWritePage();
        OptionsCopy.DWriteEnabled = DWriteEnabledCheckBox->Checked();
        RepaintDirectWriteSample();
    };
    DWriteAutoDetectCheckBox->OnClick = [this](TButtonControl&) {
        UpdateDirectWritePage();
        OptionsCopy.DWriteAutoDetect = DWriteAutoDetectCheckBox->Checked();
        RepaintDirectWriteSample();
    };
    TextAntiAliasModeComboBox->OnChange = [this](TComboBox&) {
        UpdateDirectWritePage();
        OptionsCopy.TextAntiAliasMode = TextAntiAliasModeComboBox->ItemIndex();
        if (OptionsCopy.TextAntiAliasMode == 3) { // "none": the rendering mode goes back to "standard"
            // The list and the copy are both set here, so they agree without depending on
            // RenderingModeComboBox's own OnChange.
            RenderingModeComboBox->SetItemIndex(0);
            OptionsCopy.RenderingMode = 0;
        }
        UpdateDirectWritePage();
        RepaintDirectWriteSample();
    };
    RenderingModeComboBox->OnChange = [this](TComboBox&) {
        UpdateDirectWritePage();
        OptionsCopy.RenderingMode = RenderingModeComboBox->ItemIndex();
        RepaintDirectWriteSample();
    };
    // Nothing is copied to OptionsCopy here: SampleRendering reads this box and the next one
    // directly, and the binding stores them.
    LigaturesEnabledCheckBox->OnClick = [this](TButtonControl&) { RepaintDirectWriteSample(); };
    HalfWidthEnabledCheckBox->OnClick = [this](TButtonControl&) { RepaintDirectWriteSample(); };
    FontFeaturesButton->OnClick = [this](TButton&) { FontFeaturesButtonClick(); };
    FallbackFontsAddButton->OnClick = [this](TButton&) { FallbackFontsAddButtonClick(); };
    FallbackFontsDeleteButton->OnClick = [this](TButton&) { FallbackFontsDeleteButtonClick(); };
    list.OnData = [this](TListView&, TListItem& item) {
        // The list can ask for a row that has just gone, between a deletion from FallbackFontList
        // and the SetCount that follows it.
        if (item.Index() < 0 || item.Index() >= FallbackFontList.Count())
            return;
        const String& entry = FallbackFontList[item.Index()];
        item.SetCaption(FallbackEntryName(entry));
        // Emptied first so that the ranges land in the first sub-item, the second column, even if
        // the item already carried texts.
        item.SubItems.Clear();
        item.SubItems.Add(FallbackEntryRanges(entry));
    };
    // Typing in the list finds a font by the start of its name, ignoring case: "ip" finds
    // "IPAGothic". An exact search is also answered by prefix.
    list.OnDataFind = [this](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
        if (find != TItemFind::ifPartialString && find != TItemFind::ifExactString)
            return;
        const String typed = UpperCase(text);
        // Runs from the start row to the end without wrapping round. The index comes in negative
        // while nothing is found, and the first hit ends the loop.
        for (int i = start < 0 ? 0 : start; i < FallbackFontList.Count() && index < 0; ++i)
            if (UpperCase(FallbackEntryName(FallbackFontList[i])).compare(0, typed.size(), typed) == 0)
                index = i;
    };
    list.OnClick = [this](TListView&) { UpdateDirectWritePage(); };
    list.OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateDirectWritePage(); };
    list.OnDblClick = [this](TWinControl&) { FallbackFontsListViewDblClick(); };
    // Only the order in FallbackFontList changes here; enabling and sample wait for OnEndItemMove,
    // when the move is finished.
    list.OnItemMove = [this](TListViewEx&, int from, int to) {
        if (from >= 0 && from < FallbackFontList.Count() && to >= 0 && to < FallbackFontList.Count())
            FallbackFontList.Move(from, to);
    };
    list.OnEndItemMove = [this](TListViewEx&) {
        UpdateDirectWritePage();
        RepaintDirectWriteSample();
    };
    list.OnDeleteMenuItemClick = [this](TMenuItem&) { FallbackFontsDeleteButtonClick(); };
    // The first flag is the direction, up or down; the second asks for the whole way instead of
    // one row.
    list.OnMoveUpMenuItemClick = [this](TMenuItem&) { MoveFallbackFonts(true, false); };
    list.OnMoveToTopMenuItemClick = [this](TMenuItem&) { MoveFallbackFonts(true, true); };
    list.OnMoveDownMenuItemClick = [this](TMenuItem&) { MoveFallbackFonts(false, false); };
    list.OnMoveToBottomMenuItemClick = [this](TMenuItem&) { MoveFallbackFonts(false, true); };
    DirectWritePaintBox->OnPaint = [this](TPaintBox& box) { PaintDirectWriteSample(box); };
    DirectWritePaintBox->OnDblClick = [this](TPaintBox&) {
        FSample.SwitchText();
        RepaintDirectWriteSample();
    };
}

// Collects the states of the controls, lets DirectWriteEnabling decide and applies the answer.
// Ticks and selections are left alone, so a grayed box keeps its tick.
void TOptionsForm::UpdateDirectWritePage()
{
    TDirectWriteState s;
    s.DWriteAvailable = IsDWriteAvailable();
    s.ColorFontSupported = IsColorFontSupported();
    s.FallbackSupported = IsFontFallbackSupported();
    s.DWriteChecked = DWriteEnabledCheckBox->Checked();
    s.AutoDetect = DWriteAutoDetectCheckBox->Checked();
    s.AntiAliasIndex = TextAntiAliasModeComboBox->ItemIndex();
    // Taken from the list view and not from FallbackFontList, so SetCount must come before this
    // call when rows are added or deleted.
    s.FallbackRows = FallbackFontsListView->Items().Count();
    // While the list has no window yet it counts as having no selection, and ItemIndex is not
    // asked.
    s.FallbackRowSelected = FallbackFontsListView->HandleAllocated() && FallbackFontsListView->ItemIndex() >= 0;
    const TDirectWriteEnabling e = DirectWriteEnabling(s);
    DWriteEnabledCheckBox->SetEnabled(e.DWriteEnabled);
    DWriteAutoDetectCheckBox->SetEnabled(e.AutoDetect);
    TextAntiAliasModeComboBox->SetEnabled(e.AntiAlias);
    TextAntiAliasModeLabel->SetEnabled(e.AntiAlias);
    RenderingModeComboBox->SetEnabled(e.RenderingValues);
    RenderingModeLabel->SetEnabled(e.RenderingValues);
    for (size_t i = 0; i < 3; ++i) {
        TrackBars[i]->SetEnabled(e.RenderingValues);
        TrackLabels[i]->SetEnabled(e.RenderingValues);
        TrackValueLabels[i]->SetEnabled(e.RenderingValues);
    }
    ColorFontEnabledCheckBox->SetEnabled(e.ColorFont);
    LigaturesEnabledCheckBox->SetEnabled(e.LigaturesAndHalfWidth);
    HalfWidthEnabledCheckBox->SetEnabled(e.LigaturesAndHalfWidth);
    FallbackFontsListView->DragEnabled = e.FallbackList;
    // The menu is switched only on a real change, since this method also runs on each click and
    // selection in the list.
    if (e.FallbackList != FallbackFontsListView->PopupMenuEnabled())
        FallbackFontsListView->SetPopupMenuEnabled(e.FallbackList);
    FallbackFontsAddButton->SetEnabled(e.FallbackList);
    FallbackFontsDeleteButton->SetEnabled(e.FallbackDelete);
    FontFeaturesButton->SetEnabled(e.FontFeatures);
}

void TOptionsForm::RepaintDirectWriteSample()
{
    // The font button on the other page asks for this repaint too; the test covers the time before
    // the paint box exists.
    if (DirectWritePaintBox)
        DirectWritePaintBox->Invalidate();
}

void TOptionsForm::PaintDirectWriteSample(TPaintBox& box)
{
    // Only the colour block is supplied, as this sample needs just the general text and background
    // colours from the plan.
    const TSamplePlan plan = DisplaySamplePlan(TSampleInput{&ColorBlock()});
    if (!FSample.Paint(box.Canvas().Handle(), box.Width(), box.Height(), SampleFont(), SampleRendering(false),
                       plan.GeneralFore, plan.GeneralBack))
        SampleDrawFailures++;
}

// Describes the font both samples start from.
LOGFONTW TOptionsForm::SampleFont() const
{
    TFont font;
    font.SetName(SampleFontName.empty() ? String(u"IPAGothic") : SampleFontName);
    // EditFont's character set goes with the face chosen there. Under the substitute name the font
    // keeps its default one.
    if (!SampleFontName.empty() && EditFont)
        font.SetCharset(EditFont->Charset());
    // SampleFontHeight is in pixels at 96 DPI and is scaled to the form's resolution: -16 becomes
    // -24 at 144 DPI. The negative sign, meaning character height, survives the scaling.
    font.SetHeight(::MulDiv(SampleFontHeight, PixelsPerInch(), 96));
    return font.LogFont();
}

// Starts from OptionsCopy and overrides what the controls hold more recently. With display set,
// the result is for the "表示" page's sample, which also shows the character spacing.
TSampleRendering TOptionsForm::SampleRendering(bool display) const
{
    TSampleRendering r = SampleRenderingOf(OptionsCopy);
    r.Ligatures = LigaturesEnabledCheckBox->Checked();
    r.HalfWidth = HalfWidthEnabledCheckBox->Checked();
    r.ColorFont = ColorFontEnabledCheckBox->Checked();
    // This and the next member point into the form's own lists, so the result is for immediate use
    // and must not outlive the form.
    r.Features = &FontFeatureList;
    r.Fallbacks = &FallbackFontList;
    r.Display = display;
    // The spin edit can still be null if its page has not been created; the spacing then stays as
    // SampleRenderingOf left it.
    if (display && CharacterSpaceSpinEdit)
        r.CharacterSpace = NumberEditValue(CharacterSpaceSpinEdit->Text(), -2, 30);
    return r;
}

void TOptionsForm::FallbackFontsAddButtonClick()
{
    const int row = FallbackFontsListView->ItemIndex();
    // The dialog starts from the selected row's font name without its ranges, or from an empty
    // name when no valid row is selected.
    String name = row >= 0 && row < FallbackFontList.Count() ? FallbackEntryName(FallbackFontList[row]) : String();
    // OnSelectFont, when set, takes the dialog's place; either way false leaves the list as it
    // was.
    if (!(OnSelectFont ? OnSelectFont(name) : ExecuteFontSelectDialog(this, name)))
        return;
    FallbackFontList.Add(name);
    // The list allows several selected rows, so the old selection is dropped to leave the new row
    // as the only one.
    FallbackFontsListView->ClearSelection();
    // Must follow Add and precede Item: with three entries before, the count becomes 4 and the new
    // row is number 3.
    FallbackFontsListView->Items().SetCount(FallbackFontList.Count());
    TListItem* last = FallbackFontsListView->Items().Item(FallbackFontList.Count() - 1);
    last->SetSelected(true);
    last->SetFocused(true);
    last->MakeVisible(false);
    UpdateDirectWritePage();
    RepaintDirectWriteSample();
}

void TOptionsForm::FallbackFontsDeleteButtonClick()
{
    const std::vector<int> rows = FallbackFontsListView->SelectedRows();
    if (rows.empty())
        return;
    // Deletes from the bottom up, so the row numbers still to come stay valid. With rows 1 and 3
    // selected, deleting 1 first would shift the other entry to 2, and row 3 would then be the
    // wrong one.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        FallbackFontList.Delete(*it);
    FallbackFontsListView->ClearSelection();
    FallbackFontsListView->Items().SetCount(FallbackFontList.Count());
    // After the last entry has been deleted there is no row to select, and Item(-1) must not be
    // asked for.
    if (FallbackFontList.Count() > 0) {
        TListItem* last = FallbackFontsListView->Items().Item(FallbackFontList.Count() - 1);
        last->SetSelected(true);
        last->MakeVisible(false);
    }
    ::InvalidateRect(FallbackFontsListView->Handle(), nullptr, TRUE);
    UpdateDirectWritePage();
    RepaintDirectWriteSample();
}

// Moves the selected entries as a group, keeping the gaps between them, by one row or until the
// leading one reaches the end of the list.
void TOptionsForm::MoveFallbackFonts(bool up, bool toEnd)
{
    const std::vector<int> rows = FallbackFontsListView->SelectedRows();
    const int count = FallbackFontList.Count();
    // If the leading row is already at the end it would move towards, the whole selection stays
    // put; this also keeps each target row inside the list.
    if (rows.empty() || (up && rows.front() == 0) || (!up && rows.back() >= count - 1))
        return;
    // The distance is that of the leading row. Rows 2 and 4 sent to the top move by 2, to 0 and 2;
    // of six rows, 1 and 3 sent to the bottom also move by 2, to 3 and 5.
    const int step = !toEnd ? 1 : up ? rows.front() : count - 1 - rows.back();
    FallbackFontsListView->ClearSelection();
    std::vector<int> moved;
    if (up) {
        // Going up, the topmost row moves first. Each move shifts only the rows between target and
        // source, so the selected rows further down keep their numbers; moving down needs the
        // opposite order for the same reason.
        for (const int row : rows) {
            FallbackFontList.Move(row, row - step);
            moved.push_back(row - step);
        }
    } else {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            FallbackFontList.Move(*it, *it + step);
            moved.push_back(*it + step);
        }
    }
    // Selection belongs to row positions, not to entries, so it was cleared before the move and is
    // set again at the new rows.
    for (const int row : moved)
        FallbackFontsListView->Items().Item(row)->SetSelected(true);
    // The downward loop fills moved in descending order, so its first element is not always the
    // topmost row.
    const int first = *std::min_element(moved.begin(), moved.end());
    FallbackFontsListView->Items().Item(first)->SetFocused(true);
    FallbackFontsListView->Items().Item(first)->MakeVisible(false);
    ::InvalidateRect(FallbackFontsListView->Handle(), nullptr, TRUE);
    UpdateDirectWritePage();
    RepaintDirectWriteSample();
}

void TOptionsForm::FallbackFontsListViewDblClick()
{
    const int row = FallbackFontsListView->ItemIndex();
    // The Add button's state stands in for the rule that the fallback list may be edited, so a
    // double click does nothing while the list is switched off.
    if (!FallbackFontsAddButton->Enabled() || row < 0 || row >= FallbackFontList.Count())
        return;
    String text = FallbackEntryRanges(FallbackFontList[row]);
    if (!(OnQueryText ? OnQueryText(u"Unicode 範囲(&R):", text)
                      : ExecuteQueryDialog(this, u"Unicode 範囲(&R):", text, false, false)))
        return;
    // Replaces the entry in place, keeping its font name. The row count stays the same, so a
    // repaint is enough for OnData to fetch the new text.
    FallbackFontList.SetStrings(row, FallbackEntryWithRanges(FallbackFontList[row], text));
    ::InvalidateRect(FallbackFontsListView->Handle(), nullptr, TRUE);
    RepaintDirectWriteSample();
}

void TOptionsForm::FontFeaturesButtonClick()
{
    // The list is turned into text for editing and read back only after OK; cancelling leaves
    // FontFeatureList untouched.
    String text = FontFeaturesToText(FontFeatureList);
    if (!(OnQueryText ? OnQueryText(u"OpenType 機能(&F):", text)
                      : ExecuteQueryDialog(this, u"OpenType 機能(&F):", text, false, false)))
        return;
    FontFeaturesFromText(text, FontFeatureList);
    RepaintDirectWriteSample();
}

// ---- The "表示" page's font button, advanced button and sample ------------------------------------

void TOptionsForm::CreateFontControls(TTabSheet& page)
{
    // Created before the font button's handler, which passes it to the dialog and reads the chosen
    // face from it.
    EditFont = std::make_unique<TFont>();
    auto* group = PlaceOnPage<DarkModeClasses::TGroupBox>(*this, page, 208, 232, 192, 64);
    group->SetCaption(u"サンプル");
    FontPaintBox = PlaceOnPage<TPaintBox>(*this, *group, 6, 16, 180, 42);
    FontPaintBox->OnPaint = [this](TPaintBox& box) { PaintFontSample(box); };
    FontPaintBox->OnDblClick = [this](TPaintBox&) {
        FSample.SwitchText();
        FontPaintBox->Invalidate();
    };
    FontButton = PlaceOnPage<OptionButton>(*this, page, 208, 389, 95, 25);
    FontButton->SetCaption(u"フォント(&F)...");
    FontButton->OnClick = [this](TButton&) {
        if (!ExecuteFontCustomizeDialog(this, OptionsCopy, EditFont.get()))
            return;
        // Name and height are copied because SampleFont builds its font from these two fields.
        // Both samples depend on them, so both are repainted.
        SampleFontName = EditFont->Name();
        SampleFontHeight = EditFont->Height();
        FontPaintBox->Invalidate();
        RepaintDirectWriteSample();
    };
    AdvancedButton = PlaceOnPage<OptionButton>(*this, page, 305, 389, 95, 25);
    AdvancedButton->SetCaption(u"詳細(D)...");
    AdvancedButton->OnClick = [this](TButton&) {
        // The dialog is handed the working copies themselves, so no values need fetching after OK.
        if (!ExecuteAdvancedDialog(this, OptionsCopy, NotePadOptionsCopy))
            return;
        FontPaintBox->Invalidate();
        PreviewEditorOptions();
    };
}

// Paints in layers, each over the one before: background, fill, line, text, underline, wave,
// overlay. The order is part of the result, since an inverting overlay has to find the finished
// text beneath it.
void TOptionsForm::PaintFontSample(TPaintBox& box)
{
    TCanvas& canvas = box.Canvas();
    HDC dc = canvas.Handle();
    const std::vector<int> rows = SelectedRows();
    const TColorControls controls = ColorControlsFor(ColorBlock(), rows);
    TSampleInput in;
    in.Block = &ColorBlock();
    // With nothing selected, row 0 is used and Single is false; with several, the first selected
    // row represents them.
    in.Row = rows.empty() ? 0 : rows.front();
    in.Single = rows.size() == 1;
    in.Style = controls.SampleStyle;
    in.CurrentForeColor = CurrentForeColor;
    in.CurrentBackColor = CurrentBackColor;
    in.SampleForeColor = controls.SampleForeColor;
    in.SampleBackColor = controls.SampleBackColor;
    in.DWriteEnabled = OptionsCopy.DWriteEnabled;
    // A missing list, no selection and the first entry all count as the light theme.
    in.LightAppTheme = !DarkModeComboBox || DarkModeComboBox->ItemIndex() <= 0;
    // Before the edit for the picture exists, the sample behaves as if no picture were set.
    in.PictureEmpty = !GraphicEdit || GraphicEdit->Text().empty();
    const TSamplePlan plan = DisplaySamplePlan(in);
    const int width = box.Width(), height = box.Height();
    FillSampleRect(dc, RECT{0, 0, width, height}, plan.BoxColor);
    // Measures before anything is drawn in the text area, because the fills, underline and caret
    // below take their positions from this layout.
    const TSampleLayout l = FSample.LayOut(dc, SampleFont(), SampleRendering(true), width, height);
    const int ascent = l.Metrics.tmAscent;
    // Y0 plus the ascent is the baseline, and a negative offset lies below it. With Y0 10, ascent
    // 12 and offset -2 the underline is at 24, two pixels under the baseline at 22.
    const int underY = l.Y0 + ascent - l.UnderOffset;

    const TColor fill = plan.BlendFill ? BlendColor(plan.FillColor, plan.GeneralBack, plan.GeneralBack) : plan.FillColor;
    switch (plan.Fill) {
    case TSampleFill::None:
        break;
    case TSampleFill::TextRect:
        FillSampleRect(dc, RECT{l.X0, l.Y0, l.X0 + l.Total, l.Y0 + l.RowHeight}, fill);
        break;
    case TSampleFill::MarkerBand:
        // Covers the lower half of the ascent, down to and including the underline's row. With
        // ascent 12 and underY 24 it fills rows 19 to 24.
        FillSampleRect(dc, RECT{l.X0, underY - ascent / 2 + 1, l.X0 + l.Total, underY + 1}, fill);
        break;
    case TSampleFill::Bar:
        // A vertical strip 12 pixels wide, centred in the box and independent of the text's
        // position.
        FillSampleRect(dc, RECT{width / 2 - 6, 0, width / 2 + 6, height}, fill);
        break;
    case TSampleFill::WholeBox:
        FillSampleRect(dc, RECT{0, 0, width, height}, fill);
        break;
    case TSampleFill::WholeBoxOverlay:
        BlendSampleRect(dc, RECT{0, 0, width, height}, fill, SampleOverlayAlpha);
        break;
    }
    if (plan.Line != TSampleLine::None) {
        const bool across = plan.Line == TSampleLine::Horizontal;
        // One pixel thick in either direction, through the middle of the box.
        FillSampleRect(dc, across ? RECT{0, height / 2, width, height / 2 + 1} : RECT{width / 2, 0, width / 2 + 1, height},
                       plan.LineColor);
    }

    const TColor textColor = plan.BlendText ? BlendColor(plan.ElementColor, plan.TextColor, plan.GeneralBack)
                                            : plan.TextColor;
    if (plan.HasText) {
        // Bit 0 of the style is bold and bit 1 italic, so 3 means both.
        const bool bold = (in.Style & 1) != 0, italic = (in.Style & 2) != 0;
        if (l.UseDW) {
            TFont font; // the context draws its own face: only the colour and the style count
            font.SetStyle(static_cast<TFontStyles>((bold ? FontStyle::Bold : 0) | (italic ? FontStyle::Italic : 0)));
            font.SetColor(textColor);
            if (!FSample.DrawDW(dc, width, height, font, l, ColorFontEnabledCheckBox->Checked()))
                SampleDrawFailures++;
        } else {
            // Bold adds to the font's own weight: a normal 400 becomes 700, while an already heavy
            // 900 is capped at 1000.
            const LONG weight = std::min<LONG>(l.Metrics.tmWeight + (bold ? 300 : 0), 1000);
            FSample.DrawGdi(dc, l, textColor, weight, italic);
        }
    }
    if (plan.Underline) {
        LOGBRUSH brush{BS_SOLID, ColorToRGB(textColor), 0};
        // Flat end caps keep the line exactly as long as the text; round or square ones would
        // stick out on both sides by half the pen's width.
        const TPenHandle pen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(l.UnderSize),
                                            &brush, 0, nullptr));
        // Declared after the pen, so the selection ends before the pen's handle is released.
        ScopedSelectObject select(dc, pen.Get());
        ::MoveToEx(dc, l.X0, underY, nullptr);
        ::LineTo(dc, l.X0 + l.Total, underY);
    }
    if (plan.Wave) {
        // One period of the wave is six pixels wide and two rows deep. Counting from X0 makes it
        // begin at the same phase wherever the text is placed.
        static const int wave[6] = {0, 0, 1, 2, 2, 1};
        for (int x = l.X0; x < l.X0 + l.Total; ++x)
            ::SetPixelV(dc, x, underY + wave[(x - l.X0) % 6], RGB(255, 0, 0));
    }
    switch (plan.Overlay) {
    case TSampleOverlay::None:
        break;
    case TSampleOverlay::Invert:
        ::PatBlt(dc, 0, 0, width, height, DSTINVERT);
        break;
    case TSampleOverlay::Translucent:
        BlendSampleRect(dc, RECT{0, 0, width, height}, plan.OverlayColor, SampleOverlayAlpha);
        break;
    case TSampleOverlay::CaretInvert:
    case TSampleOverlay::CaretFill: {
        // The caret stands right after the text at full row height. Its width is 2 pixels at 96
        // DPI and 3 at 144; both caret kinds share this rectangle and differ only in inverting or
        // filling it.
        const RECT caret{l.X0 + l.Total, l.Y0, l.X0 + l.Total + ::MulDiv(2, PixelsPerInch(), 96), l.Y0 + l.RowHeight};
        if (plan.Overlay == TSampleOverlay::CaretInvert)
            ::PatBlt(dc, caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top, DSTINVERT);
        else
            FillSampleRect(dc, caret, plan.OverlayColor);
        break;
    }
    }
}
