// TNotePadView: applying and reading the options record, and the colours of a character cell.
#include "NotePadView.h"

#include "editor/view/DisplayColors.h"
#include "editor/view/FontUtils.h"
#include "framework/Form.h"

#include <algorithm>
#include <cmath>

int TNotePadView::HostPixelsPerInch() const
{
    // Fonts follow the DPI of the editor window that shows the owning document form.
    if (auto* host = dynamic_cast<IEditorHost*>(Owner()))
        if (TForm* window = host->HostWindow())
            return window->PixelsPerInch();
    return Screen().PixelsPerInch();
}

bool TNotePadView::InsertsSpaces() const noexcept
{
    switch (FIndentStyle) {
    case TIndentStyle::Tabs: return false;
    case TIndentStyle::Spaces: return true;
    default: return FOptions.InsertSpaces;
    }
}

void TNotePadView::ApplyStoreOptions()
{
    // Always the view's own store: a second view's settings wait until it shows its own text again.
    TNotePadStrings& own = *FOwnStrings;
    own.SetTabWidth(FIndentSize >= 0 ? FIndentSize : FOptions.TabColumns);
    own.FShowIndentGuides = FOptions.ShowIndentGuides;
    own.FWrapIndent = FOptions.WrapIndent ? 1 : 0;
    own.FIndentChars = FOptions.IndentChars;
    own.FBulletIndent = FOptions.BulletIndent;
    own.FInsertSpaces = InsertsSpaces();
    own.FLineBreak = FOptions.LineBreak;
}

void TNotePadView::ApplyFontFromOptions(int pixelsPerInch)
{
    if (FOptions.Font)
        FFont->Assign(*FOptions.Font);
    FFont->SetCharset(GetFontCharset(FFont->Name()));
    FFont->SetPitch(TFontPitch::fpDefault);
    FFont->SetHeight(::MulDiv(FFont->Height(), pixelsPerInch, 96));
}

void TNotePadView::GetOptions(TNotePadOptions& options)
{
    FOptions.ShowRuler = FRulerShown == 1;
    FOptions.ShowLineNumbers = FLineNumbersShown == 1;
    FOptions.AlphaBlend = FPictureAlpha;
    options = FOptions;
}

void TNotePadView::TakeOptions(const TNotePadOptions& options)
{
    FOptions = options;
    FRulerShown = FOptions.ShowRuler ? 1 : 0;
    FLineNumbersShown = FOptions.ShowLineNumbers ? 1 : 0;
    // Spacing in pixels and tab width in columns, within what the layout handles.
    FOptions.LineSpace = std::clamp(FOptions.LineSpace, -2, 30);
    FOptions.CharacterSpace = std::clamp(FOptions.CharacterSpace, -2, 30);
    FOptions.TabColumns = std::clamp(FOptions.TabColumns, 1, 255);
    ApplyStoreOptions();
}

void TNotePadView::SetOptions(const TNotePadOptions& options)
{
    const bool typewriterBefore = FOptions.TypewriterScroll;
    const bool fixedBefore = FOptions.TypewriterScrollFixed;
    ResetKeepX();

    TakeOptions(options);

    const int ppi = HostPixelsPerInch();
    ApplyFontFromOptions(ppi);
    DefaultCaretWidth = ::MulDiv(2, ppi, 96);
    CaretColorSetting = FOptions.CaretColor;
    FAt96Dpi = ppi == 96;

    UpdateFontMetrics();
    UpdateLineNumberWidth();

    // Typewriter scrolling just switched on (or changed its mode) keeps the caret's row on screen.
    SavedCaretRowOffset = -1;
    if (!Initialising && FOptions.TypewriterScroll &&
        (!typewriterBefore || fixedBefore != FOptions.TypewriterScrollFixed)) {
        if (FStrings->GetCount() > static_cast<int32_t>(std::nearbyint((VisibleRows - 2) / 2.0)))
            SavedCaretRowOffset = FStrings->Caret().Y - FTopRow;
    }

    UpdateScrollBars();
    if (HandleAllocated() && Focused()) {
        if (!IsDefaultCaret())
            UpdateImeCaret();
        HideCaret(); // re-created in the new shape at the next placement
    }
    FPictureAlpha = static_cast<uint8_t>(FOptions.AlphaBlend & 0xFF);
    switch (FOptions.TypewriterScrollPos) {
    case 0: TypewriterRatio = 0.25f; break;
    case 1: TypewriterRatio = 1.0f / 3.0f; break;
    case 3: TypewriterRatio = 2.0f / 3.0f; break;
    case 4: TypewriterRatio = 0.75f; break;
    default: TypewriterRatio = 0.5f; break;
    }
    BoxToSelectionsIfSpanning();
    UpdateBrackets();
    FBuffersInvalid = true;
    Invalidate();
    FStrings->ClearScrollBarMarkers();
    // The re-wrap for the new metrics follows at the next paint.
}

TColor TNotePadView::GetBackColor(uint16_t kind, uint16_t flags) const noexcept
{
    return ::GetBackColor(FOptions, kind, flags);
}

TColor TNotePadView::GetForeColor(uint16_t kind, uint16_t flags) const noexcept
{
    return ::GetForeColor(FOptions, kind, flags);
}

TFontStyles TNotePadView::GetFontStyle(uint16_t kind, uint16_t flags) const noexcept
{
    return ::GetFontStyle(FOptions, kind, flags);
}
