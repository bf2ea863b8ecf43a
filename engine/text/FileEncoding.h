// TFileEncoding: the 27 file encodings, their display names and the code page each one converts with.
#pragma once

#include "base/String.h"

#include <array>
#include <cstdint>

enum TFileEncoding : uint8_t {
    feNone,
    feUTF16LE,
    feUTF16LEBOM,
    feUTF16LENoBOM,
    feUTF16BE,
    feUTF16BEBOM,
    feUTF16BENoBOM,
    feUTF8,
    feUTF8BOM,
    feUTF8NoBOM,
    feUTF7,
    feArabic,
    feBaltic,
    feCentralEuropean,
    feChineseSimplified,
    feChineseTraditional,
    feCyrillic,
    feGreek,
    feHebrew,
    feEUC,
    feJIS,
    feShiftJIS,
    feKorean,
    feThai,
    feTurkish,
    feVietnamese,
    feWesternEuropean,
};

constexpr int FileEncodingCount = 27;

// Labels of encoding lists, combo boxes and menus, and of the status bar; indexed by TFileEncoding.
extern const std::array<StringView, FileEncodingCount> EncodingNames;
extern const std::array<StringView, FileEncodingCount> EncodingStatusNames;

// The Windows code page an encoding converts with (932 for feNone, which saves as Shift_JIS);
// 0 for the UTF-16 encodings and for EUC-JP and ISO-2022-JP, which have codecs of their own.
int FileEncodingCodePage(TFileEncoding encoding) noexcept;
