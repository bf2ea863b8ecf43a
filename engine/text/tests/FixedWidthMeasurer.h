// Measurers with fixed widths for tests and the benchmarks: what the editor control will answer, in
// a predictable form.
#pragma once

#include "engine/text/CharProperties.h"
#include "engine/text/TextMeasurer.h"

#include <array>
#include <map>

class FixedWidthMeasurer : public ITextMeasurer {
public:
    // Every character is `width` pixels, wide characters (East Asian F and W) twice that; low halves of
    // surrogate pairs, combining marks, ZWJ, variation selectors, skin tones, the keycap
    // and tag characters 0 (they join the cluster before them). `overrides` sets single units.
    explicit FixedWidthMeasurer(int32_t width = 8, int32_t columnWidth = 8, int32_t spaceWidth = 8)
        : Width(width), ColumnWidth(columnWidth), SpaceWidth(spaceWidth)
    {
    }

    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t) override
    {
        ++Calls;
        const char16_t c = *p;
        if (!Overrides.empty())
            if (auto it = Overrides.find(c); it != Overrides.end())
                return it->second;
        if (c >= 0xDC00 && c <= 0xDFFF && lineStart && p > lineStart && p[-1] >= 0xD800 && p[-1] <= 0xDBFF)
            return 0;
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
            return Scaled(KindOf(0x10000 + ((c - 0xD800u) << 10) + (p[1] - 0xDC00u)));
        // Layouts of large texts measure millions of units: those of the basic plane are looked up.
        static const auto kinds = [] {
            std::array<uint8_t, 0x10000> k{};
            for (uint32_t u = 0; u < 0x10000; ++u)
                k[u] = KindOf(u);
            return k;
        }();
        return Scaled(kinds[c]);
    }
    int32_t GetColumnWidth() override { return ColumnWidth; }
    int32_t GetSpaceWidth() override { return SpaceWidth; }

    int32_t Width, ColumnWidth, SpaceWidth;
    std::map<char16_t, int32_t> Overrides;
    int64_t Calls = 0;

private:
    // 0: joins the cluster before it, 1: narrow, 2: wide.
    static uint8_t KindOf(uint32_t cp)
    {
        if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3 ||
            (cp >= 0xE0020 && cp <= 0xE007F) || IsCombiningChar(cp))
            return 0;
        const uint8_t w = GetEastAsianWidth(cp);
        return w == eawF || w == eawW ? 2 : 1;
    }
    int32_t Scaled(uint8_t kind) const { return kind * Width; }
};

// Every character 8 pixels: with word breaking off a wrap column of N gives rows of N characters.
class EightPixelMeasurer : public ITextMeasurer {
public:
    int32_t GetCharWidth(const char16_t*, const char16_t*, int32_t) override { return 8; }
    int32_t GetColumnWidth() override { return 8; }
    int32_t GetSpaceWidth() override { return 8; }
};

// Widths as a view with a cluster rule gives them: a base before U+0301 takes the mark's width with
// its own (the mark then 0), controls and the surrogates of a pair have widths of their own. Its
// table has the widths of the units whose width never depends on a neighbour, as the view shares them.
class ClusterMeasurer : public FixedWidthMeasurer {
public:
    ClusterMeasurer(bool table, bool tabInTable) : UseTable(table)
    {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const auto c = static_cast<char16_t>(u);
            const bool own = !(u < 0x20 || (u >= 0xD800 && u <= 0xDFFF) || u == 0x301);
            const char16_t text[2] = {c, 0};
            Table[u] = own ? static_cast<int16_t>(GetCharWidth(text, text, -1)) : int16_t{-1};
        }
        if (tabInTable)
            Table[u'\t'] = 5; // never the advance of a tab: the store advances to the next stop
        Calls = 0;
    }
    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset) override
    {
        if (*p == 0x301)
            return p == lineStart ? 6 : 0;
        if (*p == 0x1B)
            return 30;
        const int32_t w = FixedWidthMeasurer::GetCharWidth(lineStart, p, offset);
        return p[1] == 0x301 ? w + 3 : w;
    }
    const int16_t* PlainWidthTable() noexcept override { return UseTable ? Table : nullptr; }

    bool UseTable;
    int16_t Table[0x10000];
};
