// The editor control as the document's searches see a pane (Windows): each member is the control's
// member of the same name.
#pragma once

#include "app/document/DocumentSearch.h"
#include "editor/input/NotePad.h"

#include <utility>

class TNotePadFindPane final : public TFindPane {
public:
    explicit TNotePadFindPane(TNotePad& pad) : FPad(pad) {}
    TNotePad& NotePad() noexcept { return FPad; }

    TNotePadStrings& Strings() override { return FPad.Strings(); }
    bool ReadOnly() override { return FPad.ReadOnly(); }
    void SetSearchHighlight(const TSearchHighlight& highlight) override
    {
        FPad.SetSearchMatchCase(highlight.MatchCase);
        FPad.SetSearchRegEx(highlight.RegEx);
        FPad.SetSearchWholeWord(highlight.WholeWord);
        FPad.SetSearchFuzzy(highlight.Fuzzy);
        FPad.SetSearchFuzzyOptions(highlight.FuzzyOptions);
        FPad.SetSearchText(highlight.Text);
    }
    void SetSelStart(int32_t start) override { FPad.SetSelStart(start); }
    void SetSelLength(int32_t length) override { FPad.SetSelLength(length); }
    void ScrollCaret(uint8_t flags) override { FPad.ScrollCaret(flags); }
    void ClearSelections() override { FPad.ClearSelections(); }
    void SetMultiSelect(bool value) override { FPad.SetMultiSelect(value); }
    void SetBoxSelection(bool value) override { FPad.SetBoxSelection(value); }
    void SetSelText(const String& text) override { FPad.SetSelText(text); }
    void ReplaceAllText(String text, int32_t start, int32_t length, const std::vector<int32_t>& lines,
                        const std::vector<TPoint>& shifts, uint8_t lineCountChanged) override
    {
        FPad.ReplaceAllText(std::move(text), start, length, lines, shifts, lineCountChanged);
    }
    int32_t ScrollX() override { return FPad.ScrollX(); }
    void SetScrollX(int32_t pixels) override { FPad.SetScrollX(pixels); }
    int32_t TopRow() override { return FPad.TopRow(); }
    void SetScrollY(int32_t row) override { FPad.SetScrollY(row); }
    void Repaint() override { FPad.Invalidate(); }

private:
    TNotePad& FPad;
};
