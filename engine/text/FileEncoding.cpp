// The file encodings' names and code pages.
#include "FileEncoding.h"

#include <iterator>

namespace {

// Each encoding's name in lists and menus and, where the status bar leaves out the code page, its
// shorter name there.
struct EncodingLabel {
    StringView list;
    StringView status = {}; // empty: the same as list
};

// Rows stand in TFileEncoding's order, since the enum value is the index: feGreek is 17, and so is
// its row. The size is left to the compiler so that the check below can notice a missing row.
constexpr EncodingLabel Labels[] = {
    {u"自動選択"},
    {u"UTF-16LE"},
    {u"UTF-16LE (BOM 付き)"},
    {u"UTF-16LE (BOM 無し)"},
    {u"UTF-16BE"},
    {u"UTF-16BE (BOM 付き)"},
    {u"UTF-16BE (BOM 無し)"},
    {u"UTF-8"},
    {u"UTF-8 (BOM 付き)"},
    {u"UTF-8 (BOM 無し)"},
    {u"UTF-7"},
    {u"アラビア語 (Windows 1256)", u"アラビア語"},
    {u"バルト言語 (Windows 1257)", u"バルト言語"},
    {u"中央ヨーロッパ言語 (Windows 1250)", u"中央ヨーロッパ言語"},
    {u"簡体字中国語 (GB2312)", u"簡体字中国語"},
    {u"繁体字中国語 (Big5)", u"繁体字中国語"},
    {u"キリル言語 (Windows 1251)", u"キリル言語"},
    {u"ギリシャ語 (Windows 1253)", u"ギリシャ語"},
    {u"ヘブライ語 (Windows 1255)", u"ヘブライ語"},
    {u"日本語 (EUC)"},
    {u"日本語 (JIS)"},
    {u"日本語 (シフト JIS)"},
    {u"韓国語 (KS_C_5601-1987)", u"韓国語"},
    {u"タイ語 (Windows 874)", u"タイ語"},
    {u"トルコ語 (Windows 1254)", u"トルコ語"},
    {u"ベトナム語 (Windows 1258)", u"ベトナム語"},
    {u"西ヨーロッパ言語 (Windows 1252)", u"西ヨーロッパ言語"},
};
// Catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(Labels) == FileEncodingCount, "one row per encoding");

constexpr std::array<StringView, FileEncodingCount> LabelColumn(bool status)
{
    std::array<StringView, FileEncodingCount> names{};
    // Row 11 gives "アラビア語" for the status bar and "アラビア語 (Windows 1256)" otherwise; row 19 has no
    // status name, so both columns get "日本語 (EUC)".
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = status && !Labels[i].status.empty() ? Labels[i].status : Labels[i].list;
    return names;
}

} // namespace

// Filled at compile time, so initialisers of other globals can already read them; the views point
// into string literals, which live as long as the program.
constinit const std::array<StringView, FileEncodingCount> EncodingNames = LabelColumn(false);
constinit const std::array<StringView, FileEncodingCount> EncodingStatusNames = LabelColumn(true);

int FileEncodingCodePage(TFileEncoding encoding) noexcept
{
    switch (encoding) {
    case feNone: return 932;
    // A code page says nothing of a byte order mark, so these three can be told apart only by the
    // enum value.
    case feUTF8:
    case feUTF8BOM:
    case feUTF8NoBOM: return 65001;
    case feUTF7: return 65000;
    case feArabic: return 1256;
    case feBaltic: return 1257;
    case feCentralEuropean: return 1250;
    case feChineseSimplified: return 936;
    case feChineseTraditional: return 950;
    case feCyrillic: return 1251;
    case feGreek: return 1253;
    case feHebrew: return 1255;
    case feShiftJIS: return 932;
    case feKorean: return 949;
    case feThai: return 874;
    case feTurkish: return 1254;
    case feVietnamese: return 1258;
    case feWesternEuropean: return 1252;
    // A newly added encoding lands here silently too. Test for 0 before converting: Windows takes
    // code page 0 as the system's ANSI one.
    default: return 0;
    }
}
