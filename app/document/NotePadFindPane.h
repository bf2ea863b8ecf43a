// The editor control as the document's searches see a pane (Windows): each member is the control's
// member of the same name.
#pragma once

#include "app/document/DocumentSearch.h"
#include "editor/input/NotePad.h"
#include "engine/language/NotePadMode.h"
#include "engine/language/NotePadParser.h"
#include "engine/text/WorkArrays.h"

#include <utility>

// Lets the document's searches drive a live editor control through the abstract pane interface,
// without knowing the control's type. Nearly all members forward straight to the control and keep
// nothing here. Two do more: the highlight setter spreads one record over several control
// properties, and the token class query parses a line afresh on each call and reads the answer
// from TokenBuffer.
class TNotePadFindPane final : public TFindPane {
public:
    explicit TNotePadFindPane(TNotePad& pad) : FPad(pad) {}
    TNotePad& NotePad() noexcept { return FPad; }

    TNotePadStrings& Strings() override { return FPad.Strings(); }
    bool ReadOnly() override { return FPad.ReadOnly(); }
    void SetSearchHighlight(const TSearchHighlight& highlight) override
    {
        // The options go in before the text, so the new text is never set while the options of an
        // earlier search still stand.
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
        // The text came by value, so it can be moved on; copying a whole document's text again
        // here would be waste.
        FPad.ReplaceAllText(std::move(text), start, length, lines, shifts, lineCountChanged);
    }
    void ReplaceAllHits(TReplaceHits hits, const std::vector<int32_t>& lines, uint8_t kind) override
    {
        FPad.ReplaceAllHits(std::move(hits), lines, kind);
    }
    int32_t ScrollX() override { return FPad.ScrollX(); }
    void SetScrollX(int32_t pixels) override { FPad.SetScrollX(pixels); }
    int32_t TopRow() override { return FPad.TopRow(); }
    void SetScrollY(int32_t row) override { FPad.SetScrollY(row); }
    // Unlike the neighbouring forwards, this calls a control member of another name, Invalidate.
    void Repaint() override { FPad.Invalidate(); }
    uint8_t SpellOptions() override { return FPad.SpellOptions(); }
    uint16_t TokenClassAt(int32_t line, int32_t column) override
    {
        TNotePadStrings& s = FPad.Strings();
        // Tested before a parser is made: with 4 lines, 0 to 3 go on, while -1 and 4 give class 0.
        if (line < 0 || line >= s.GetCount())
            return 0;
        // A parser of its own, as painting makes one: the line's classes with keywords and markers.
        const auto parser = FPad.Mode().CreateParser(s, FPad.Dictionary());
        // All three passes must be for the same line and be finished before TokenBuffer is read
        // below.
        parser->ParseLine(line);
        parser->MatchKeywords(line);
        parser->MatchMarkers(line);
        // A column outside the buffer gives class 0, the same answer as a line outside the text.
        return column >= 0 && static_cast<size_t>(column) < TokenBuffer.size() ? TokenBuffer[static_cast<size_t>(column)] : 0;
    }

private:
    // Borrowed, not owned: the control must outlive this pane.
    TNotePad& FPad;
};
