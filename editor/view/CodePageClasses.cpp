// The code-page class table, built family by family from Windows' code-page tables and the EUC-JP
// encoder when first asked for.
#include "CodePageClasses.h"

#include "base/CodePageTable.h"
#include "engine/text/JapaneseCodecs.h"

#include <vector>

namespace {

// Works out which UTF-16 code units each legacy encoding would lose, and keeps the answers as one
// bit per family in a single shared table. CodePageMaskOf turns an encoding into its bit;
// CodePageClasses takes such bits, picks the rows of Families that are not built yet and has
// FillFamily add each one's bit to the table. The table and the record of built families live on
// between calls, so a family is probed once and later requests for it only read.
struct Family {
    uint16_t Bit;
    int CodePage; // 0: the EUC-JP encoder
    bool SingleByte;
};
constexpr Family Families[] = {
    {CodePageFamily::Japanese, 932, false},          {CodePageFamily::EucJp, 0, false},
    {CodePageFamily::Arabic, 1256, true},            {CodePageFamily::Baltic, 1257, true},
    {CodePageFamily::CentralEuropean, 1250, true},   {CodePageFamily::ChineseSimplified, 936, false},
    {CodePageFamily::ChineseTraditional, 950, false}, {CodePageFamily::Cyrillic, 1251, true},
    {CodePageFamily::Greek, 1253, true},             {CodePageFamily::Hebrew, 1255, true},
    {CodePageFamily::Korean, 949, false},            {CodePageFamily::Thai, 874, true},
    {CodePageFamily::Turkish, 1254, true},           {CodePageFamily::Vietnamese, 1258, true},
    {CodePageFamily::WesternEuropean, 1252, true},
};

bool IsSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

// Marks every code unit that the family cannot store.
void FillFamily(std::vector<uint16_t>& table, const Family& family)
{
    // Starts all false, so a unit that neither branch below reaches ends up marked as not
    // storable.
    std::vector<bool> storable(65536, false);
    if (family.SingleByte) {
        // Exactly the characters that the 256 byte values read as, undefined bytes included.
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            for (char16_t c : TableCodePageToString(family.CodePage, std::string_view(&byte, 1)))
                storable[c] = true;
        }
    } else {
        // The counter is an int because a 16-bit one would wrap from 65535 to 0 and never end the
        // loop. Zero is left out here and set by hand afterwards.
        for (int u = 1; u < 65536; ++u) {
            const char16_t c = static_cast<char16_t>(u);
            if (IsSurrogate(c))
                continue;
            // A real question mark also encodes as "?", so it is accepted before the test that
            // takes "?" for a failure.
            if (family.CodePage == 0) {
                // The encoder writes "?" for what it cannot map.
                storable[u] = c == u'?' || UnicodeToEucJp(StringView(&c, 1)) != "?";
            } else {
                // Mapped both ways: best-fit substitutes read back as another character.
                bool usedDefault = false;
                const std::string bytes = StringToTableCodePage(family.CodePage, StringView(&c, 1), &usedDefault);
                // If U+00A5 were written as byte 5C and that byte read back as U+005C, the strings
                // would differ and U+00A5 would be marked.
                storable[u] = !usedDefault && TableCodePageToString(family.CodePage, bytes) == StringView(&c, 1);
            }
        }
        storable[0] = true;
    }
    // The bit is ORed in, so families built earlier keep theirs: a unit that neither Arabic
    // (0x0004) nor Baltic (0x0008) can store holds 0x000C once both are built. Surrogates get the
    // bit in every family.
    for (int u = 0; u < 65536; ++u)
        if (!storable[u] || IsSurrogate(static_cast<char16_t>(u)))
            table[u] |= family.Bit;
}

} // namespace

uint16_t CodePageMaskOf(TFileEncoding encoding) noexcept
{
    switch (encoding) {
    case feJIS: case feShiftJIS: return CodePageFamily::Japanese;
    case feEUC: return CodePageFamily::EucJp;
    case feArabic: return CodePageFamily::Arabic;
    case feBaltic: return CodePageFamily::Baltic;
    case feCentralEuropean: return CodePageFamily::CentralEuropean;
    case feChineseSimplified: return CodePageFamily::ChineseSimplified;
    case feChineseTraditional: return CodePageFamily::ChineseTraditional;
    case feCyrillic: return CodePageFamily::Cyrillic;
    case feGreek: return CodePageFamily::Greek;
    case feHebrew: return CodePageFamily::Hebrew;
    case feKorean: return CodePageFamily::Korean;
    case feThai: return CodePageFamily::Thai;
    case feTurkish: return CodePageFamily::Turkish;
    case feVietnamese: return CodePageFamily::Vietnamese;
    case feWesternEuropean: return CodePageFamily::WesternEuropean;
    default: return 0;
    }
}

// The vector is never resized, so the returned pointer stays good while later calls add bits to
// the same memory. With 0x0001 built, a mask of 0x0005 leaves 0x0004 and fills Arabic alone.
const uint16_t* CodePageClasses(uint16_t mask)
{
    static std::vector<uint16_t> table(65536, 0);
    static uint16_t built = 0;
    if ((mask & ~built) != 0)
        for (const Family& family : Families)
            if ((mask & family.Bit) && !(built & family.Bit)) {
                FillFamily(table, family);
                // Recorded only after the fill: if that throws, the family is tried again on the
                // next request.
                built |= family.Bit;
            }
    return table.data();
}
