// The measurer the store benchmarks use: what the editor control's width cache answers once warm,
// one table lookup per code unit, and the same table for rows laid out whole and for the threads of
// a large layout.
#pragma once

#include "engine/text/CharProperties.h"
#include "engine/text/TextMeasurer.h"

#include <cstdint>

class TableMeasurer : public ITextMeasurer {
public:
    TableMeasurer()
    {
        for (uint32_t c = 0; c < 0x10000; ++c) {
            const bool zero = (c >= 0xDC00 && c <= 0xDFFF) || c == 0x200D || IsCombiningChar(c);
            const uint8_t w = GetEastAsianWidth(c);
            FWidths[c] = zero ? 0 : (w == eawF || w == eawW ? 16 : 8);
            // As the cache shares them: not the units whose width depends on their neighbours, nor controls.
            FPlainWidths[c] = zero || c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) ? int16_t{-1} : FWidths[c];
        }
    }
    int32_t GetCharWidth(const char16_t*, const char16_t* p, int32_t) override { return FWidths[*p]; }
    void GetCharWidths(const char16_t*, const char16_t* p, int32_t count, int32_t, int32_t* widths) override
    {
        for (int32_t i = 0; i < count; ++i)
            widths[i] = FWidths[p[i]];
    }
    // Shared with the layout's threads as the view's width cache shares them, so that a large layout
    // runs on the same path as in the editor.
    bool PreparePlainWidths(const bool*) override { return true; }
    int32_t PlainWidth(char16_t u) const noexcept override { return FPlainWidths[u]; }
    const int16_t* PlainWidthTable() noexcept override { return FPlainWidths; }
    int32_t GetColumnWidth() override { return 8; }
    int32_t GetSpaceWidth() override { return 8; }

private:
    uint8_t FWidths[0x10000];
    int16_t FPlainWidths[0x10000];
};
