// The colour page's rows and what its controls show for a selection.
#include "ColorRows.h"

#include "app/settings/ThemeElements.h"

namespace {

// Maps each row of the colour page to the places in a TThemeRec where its colours and style are
// kept, and translates between stored values and the state of the page's controls. The slot
// functions are the base: they return a pointer into the block, or null when the row lacks that
// property. ColorControlsFor reads through them to describe a selection of one or more rows, and
// the Set and Apply functions write through them. Row numbers index both ColorRows and
// ThemeElements, so the two tables must keep the same order.
constexpr TColor SystemWindowText = clWindowText;
constexpr TColor SystemWindow = clWindow;
constexpr TColor SystemHighlight = clHighlight;

// These numbers are positions in ColorRows, as are those of IsSelectionRow. Inserting a row near
// the top of the table means changing them too.
bool IsCaretRow(int row) noexcept { return row == 3 || row == 4; }
bool IsSelectionRow(int row) noexcept { return row == 1 || row == 2; }
bool ValidRow(int row) noexcept { return row >= 0 && row < ColorRowCount; }

TColorEntry ForeEntryOf(TColor color) noexcept
{
    if (color == SystemWindowText)
        return ceDefault;
    if (color == clNone)
        return ceTransparent;
    return ceCustom;
}

// The inverse of ApplyBackEntry. For a caret row clNone is the stored default, but only when it is
// selected alone: row 3 with clNone gives ceDefault by itself and ceTransparent within a larger
// selection. Both system colours read as default for whichever row holds them.
TColorEntry BackEntryOf(TColor color, int row, bool several) noexcept
{
    if (color == clNone)
        return !several && IsCaretRow(row) ? ceDefault : ceTransparent;
    if (color == SystemWindow || color == SystemHighlight)
        return ceDefault;
    return ceCustom;
}

// Mixed: one row has a slot and another none, or two slots differ.
template <class Slot> bool Mixed(const TThemeRec& block, const std::vector<int>& rows, Slot slot)
{
    // The list must not be empty. Comparing with the first row is enough, since rows that all
    // equal it also equal each other. Rows that all lack the slot are not mixed.
    const auto* first = slot(block, rows.front());
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto* other = slot(block, rows[i]);
        if ((first == nullptr) != (other == nullptr))
            return true;
        if (first && *first != *other)
            return true;
    }
    return false;
}

} // namespace

// The flags say whether the row has a foreground, a background and a style. A false flag makes the
// matching slot function return null, which keeps that row out of reads and writes.
#define ROW(caption, f, b, s) {u##caption, f, b, s}
const TColorRow ColorRows[ColorRowCount] = {
    ROW("通常", true, true, true),
    ROW("選択範囲", true, true, true),
    ROW("選択範囲 (複数選択)", true, true, true),
    ROW("カーソル", false, true, false),
    ROW("カーソル (IME 有効)", false, true, false),
    ROW("カーソルのある行", true, true, true),
    ROW("偶数行", true, true, true),
    ROW("リンク", true, true, true),
    ROW("カラー コード", true, true, true),
    ROW("文字列", true, true, true),
    ROW("コメント", true, true, true),
    ROW("スクリプト", true, true, true),
    ROW("対応する括弧", true, true, true),
    ROW("タグ", true, true, true),
    ROW("強調文字列 (1)", true, true, true),
    ROW("強調文字列 (2)", true, true, true),
    ROW("強調文字列 (3)", true, true, true),
    ROW("強調文字列 (4)", true, true, true),
    ROW("強調文字列 (5)", true, true, true),
    ROW("強調文字列 (6)", true, true, true),
    ROW("強調文字列 (7)", true, true, true),
    ROW("強調文字列 (8)", true, true, true),
    ROW("改行", true, false, false),
    ROW("折り返し", true, false, false),
    ROW("タブ", true, true, false),
    ROW("EOF", true, false, false),
    ROW("水平罫線", true, false, false),
    ROW("行番号", true, true, true),
    ROW("行番号 (変更行)", true, true, true),
    ROW("行番号 (選択行)", true, true, true),
    ROW("行番号 (線)", true, false, false),
    ROW("ルーラー", true, true, false),
    ROW("ルーラー (線)", true, false, false),
    ROW("折り返し線", true, false, false),
    ROW("インデント ガイド", true, false, false),
    ROW("半角英字", true, true, true),
    ROW("半角数字", true, true, true),
    ROW("半角記号", true, true, true),
    ROW("半角カナ", true, true, true),
    ROW("半角空白", true, true, false),
    ROW("全角英字", true, true, true),
    ROW("全角数字", true, true, true),
    ROW("全角記号", true, true, true),
    ROW("全角かな", true, true, true),
    ROW("全角カナ", true, true, true),
    ROW("全角漢字", true, true, true),
    ROW("全角空白", true, true, false),
    ROW("ブックマーク", false, true, true),
    ROW("不正なスペル", true, true, true),
    ROW("検索した文字列", true, true, true),
    ROW("自動マーカー", true, true, true),
    ROW("マーカー (1)", true, true, true),
    ROW("マーカー (2)", true, true, true),
    ROW("マーカー (3)", true, true, true),
    ROW("マーカー (4)", true, true, true),
    ROW("マーカー (5)", true, true, true),
    ROW("マーカー (6)", true, true, true),
    ROW("マーカー (7)", true, true, true),
    ROW("マーカー (8)", true, true, true),
    ROW("インジケーター - 変更行", false, true, false),
    ROW("インジケーター - 保存行", false, true, false),
    ROW("スクロール バー - 変更行", false, true, false),
    ROW("スクロール バー - 保存行", false, true, false),
    ROW("スクロール バー - ブックマーク", false, true, false),
    ROW("スクロール バー - 検索", false, true, false),
    ROW("スクロール バー - カーソル位置", false, true, false),
    ROW("諸外国語", true, true, true),
    ROW("その他の文字", true, true, true),
    ROW("制御文字", true, true, true),
    ROW("例外", false, true, false),
};
#undef ROW

// Catches a row added to one table alone, but not two rows in a different order.
static_assert(ThemeElementCount == ColorRowCount);

int32_t* ForeColorSlot(TThemeRec& block, int row) noexcept
{
    // The range check must come first, because the row then indexes the table.
    if (!ValidRow(row) || !ColorRows[row].Fore)
        return nullptr;
    return &ThemeItemAt(block, ThemeElements[row]).ForeColor;
}

int32_t* BackColorSlot(TThemeRec& block, int row) noexcept
{
    if (!ValidRow(row) || !ColorRows[row].Back)
        return nullptr;
    // A Single element is one bare colour in the block, reached through ThemeColorAt instead of as
    // an item with a BackColor field.
    if (ThemeElements[row].Single)
        return &ThemeColorAt(block, ThemeElements[row]);
    return &ThemeItemAt(block, ThemeElements[row]).BackColor;
}

uint8_t* StyleSlot(TThemeRec& block, int row) noexcept
{
    if (!ValidRow(row) || !ColorRows[row].Style)
        return nullptr;
    return &ThemeItemAt(block, ThemeElements[row]).Style;
}

const int32_t* ForeColorSlot(const TThemeRec& block, int row) noexcept
{
    // The cast selects the overload above; without it this function would call itself without end.
    // Nothing is written, and the result is const again.
    return ForeColorSlot(const_cast<TThemeRec&>(block), row);
}
const int32_t* BackColorSlot(const TThemeRec& block, int row) noexcept
{
    return BackColorSlot(const_cast<TThemeRec&>(block), row);
}
const uint8_t* StyleSlot(const TThemeRec& block, int row) noexcept
{
    return StyleSlot(const_cast<TThemeRec&>(block), row);
}

TColorControls ColorControlsFor(const TThemeRec& block, const std::vector<int>& rows)
{
    TColorControls c;
    const TColor generalFore = block.General.ForeColor;
    const TColor generalBack = block.General.BackColor;
    // The general colours are the sample's fallback, kept when nothing is selected or the row has
    // no slot of its own.
    c.SampleForeColor = generalFore;
    c.SampleBackColor = generalBack;
    if (rows.empty())
        return c;
    // Stands for the whole selection: the colour branches below use it only when a single row is
    // selected or all rows agree.
    const int row = rows.front();
    const bool several = rows.size() >= 2;
    const auto fore = [](const TThemeRec& b, int r) { return ForeColorSlot(b, r); };
    const auto back = [](const TThemeRec& b, int r) { return BackColorSlot(b, r); };

    // Foreground.
    if (several && Mixed(block, rows, fore)) {
        // Rows that disagree show no entry, yet the box stays enabled so that one choice can set
        // them all.
        c.ForeEntry = ceNoEntry;
        c.ForeBoxEnabled = true;
        c.CurrentForeColor = generalFore;
        c.SampleForeColor = generalFore;
    } else if (const int32_t* slot = ForeColorSlot(block, row)) {
        c.ForeEntry = ForeEntryOf(*slot);
        c.ForeBoxEnabled = true;
        c.CurrentForeColor = *slot;
        // The colour button is of use only for a custom colour; default and transparent have
        // nothing to pick.
        c.ForeButtonEnabled = c.ForeEntry == ceCustom;
        // clNone cannot be painted, so the sample shows the general colour, while CurrentForeColor
        // above keeps the stored value.
        c.SampleForeColor = *slot == clNone ? generalFore : *slot;
    }

    // Background.
    if (several && Mixed(block, rows, back)) {
        c.BackEntry = ceNoEntry;
        c.BackBoxEnabled = true;
        c.CurrentBackColor = generalBack;
        c.SampleBackColor = generalBack;
    } else if (const int32_t* slot = BackColorSlot(block, row)) {
        // Passing the selection size matters here: a caret row's clNone reads differently alone
        // and among several rows.
        c.BackEntry = BackEntryOf(*slot, row, several);
        c.BackBoxEnabled = true;
        c.CurrentBackColor = *slot;
        c.BackButtonEnabled = c.BackEntry == ceCustom;
        c.SampleBackColor = *slot == clNone ? generalBack : *slot;
    }

    // Styles: the first row with a style is the reference.
    const uint8_t* reference = nullptr;
    // Collects the low four bits in which a row departs from the reference. With styles 0011 and
    // 0101 it becomes 0110: bits 1 and 2 are mixed, bit 0 is on and bit 3 off. Rows without a
    // style are skipped and, unlike missing colour slots, do not count as a difference.
    uint8_t differs = 0;
    for (int r : rows)
        if (const uint8_t* style = StyleSlot(block, r)) {
            if (!reference)
                reference = style;
            else
                differs |= static_cast<uint8_t>((*style ^ *reference) & 0x0F);
        }
    if (reference) {
        c.StylesEnabled = true;
        c.StylesMayBeGrayed = several && differs != 0;
        for (int bit = 0; bit < 4; ++bit) {
            const uint8_t mask = static_cast<uint8_t>(1u << bit);
            c.Styles[static_cast<size_t>(bit)] = (differs & mask) ? sbMixed : (*reference & mask) ? sbOn : sbOff;
            // A mixed bit is drawn in the sample as well, even when the reference row has it off.
            if (c.Styles[static_cast<size_t>(bit)] != sbOff)
                c.SampleStyle |= mask;
        }
    }
    // Stays true only when all selected rows are selection rows (1 and 2); the empty list has
    // already returned above.
    c.FourthIsOpaque = true;
    for (int r : rows)
        if (!IsSelectionRow(r))
            c.FourthIsOpaque = false;
    return c;
}

void SetForeColorOfRows(TThemeRec& block, const std::vector<int>& rows, TColor color)
{
    // Rows without a foreground are passed over, so a selection may freely combine both kinds.
    for (int r : rows)
        if (int32_t* slot = ForeColorSlot(block, r))
            *slot = color;
}

void SetBackColorOfRows(TThemeRec& block, const std::vector<int>& rows, TColor color)
{
    for (int r : rows)
        if (int32_t* slot = BackColorSlot(block, r))
            *slot = color;
}

void SetStyleBitOfRows(TThemeRec& block, const std::vector<int>& rows, int bit, bool on)
{
    // Only this bit changes: style 0101 with bit 1 switched on becomes 0111, and with bit 0
    // switched off 0100.
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    for (int r : rows)
        if (uint8_t* style = StyleSlot(block, r))
            *style = static_cast<uint8_t>(on ? (*style | mask) : (*style & ~mask));
}

TColor ApplyForeEntry(TThemeRec& block, const std::vector<int>& rows, TColorEntry entry)
{
    // Every entry but ceDefault stores clNone. ForeEntryOf reads both values back as the entries
    // they came from. The colour is returned even if no row had a slot to take it.
    const TColor color = entry == ceDefault ? SystemWindowText : clNone;
    SetForeColorOfRows(block, rows, color);
    return color;
}

TColor ApplyBackEntry(TThemeRec& block, const std::vector<int>& rows, TColorEntry entry)
{
    if (entry != ceDefault) {
        SetBackColorOfRows(block, rows, clNone);
        return clNone;
    }
    // Several rows share one default, even selection and caret rows. A caret row's own default,
    // clNone, would read back as transparent in a selection of several.
    if (rows.size() >= 2) {
        SetBackColorOfRows(block, rows, SystemWindow);
        return SystemWindow;
    }
    // With no rows, -1 matches neither special kind: nothing is written and SystemWindow is
    // returned.
    const int row = rows.empty() ? -1 : rows.front();
    // The default depends on the row: highlight for rows 1 and 2, clNone for the caret rows 3 and
    // 4, window for the others. BackEntryOf shows each of them as ceDefault again.
    const TColor color = IsSelectionRow(row) ? SystemHighlight : IsCaretRow(row) ? clNone : SystemWindow;
    SetBackColorOfRows(block, rows, color);
    return color;
}
