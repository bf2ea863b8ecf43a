// The link tokenizer: character-class runs, links with their bodies, file references, colours.
#include "LineParser.h"

#include "CharClass.h"
#include "LinkRecognition.h"

#include <algorithm>

namespace {

// Classes 1, 2 and 15 continue one another, so a run opened by any of them goes on through the
// other two.
bool InWordRun(char16_t c) noexcept
{
    const uint8_t k = GetCharClass(c);
    return k == 1 || k == 2 || k == 15;
}
bool InHalfKatakana(char16_t c) noexcept { return c >= 0xFF66 && c <= 0xFF9F; }
bool InFullLatin(char16_t c) noexcept { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }
bool InFullDigits(char16_t c) noexcept { return c >= 0xFF10 && c <= 0xFF19; }
bool InHiragana(char16_t c) noexcept { return GetCharClass(c) == 9 || c == 0x30FC; }
// U+3099 to U+309C, the voiced and semi-voiced sound marks, stay with the katakana before them
// whatever their own class.
bool InKatakana(char16_t c) noexcept { return GetCharClass(c) == 10 || (c >= 0x3099 && c <= 0x309C); }
// Low surrogates keep a pair whole, and 0xDB40 is the high surrogate of the variation selectors: a
// kanji followed by U+E0100 (DB40 DD00) remains one token.
bool InKanji(char16_t c) noexcept { return GetCharClass(c) == 11 || (c >= 0xDC00 && c <= 0xDFFF) || c == 0xDB40; }
bool InBlanks(char16_t c) noexcept { return c == u'\t' || c == u' '; }
bool InHangul(char16_t c) noexcept { return c >= 0xAC00 && c <= 0xD7A3; }

} // namespace

TLineParser::TLineParser(const String& text, int32_t position, bool fileNameOption, bool colorOption)
    : FText(text), FFileNameOption(fileNameOption), FColorOption(colorOption)
{
    FPosition = std::min(position, static_cast<int32_t>(FText.size()) - 1);
    // Stops at the first token ending beyond FPosition. With "ab cd" and position 3 the scan ends
    // pass 2, 3 and 5, leaving TokenStart 3 and PrevStart 2. Empty text makes FPosition -1, so
    // nothing is scanned and the fields stay 0.
    while (FPosition >= FScanPos) {
        FPrevStart = FTokenStart;
        FTokenStart = FScanPos;
        NextToken();
        FTokenLength = FScanPos - FTokenStart;
    }
}

bool TLineParser::Next()
{
    // At the end the current token's fields are left as they were.
    if (FScanPos >= static_cast<int32_t>(FText.size()))
        return false;
    FPrevStart = FTokenStart;
    FTokenStart = FScanPos;
    NextToken();
    FTokenLength = FScanPos - FTokenStart;
    return true;
}

void TLineParser::ScanRun(bool (*inRun)(char16_t))
{
    const int32_t length = static_cast<int32_t>(FText.size());
    // This also guarantees progress, which the constructor's loop needs to end.
    ++FScanPos; // the first character is taken unchecked
    while (FScanPos < length && inRun(FText[FScanPos]))
        ++FScanPos;
}

void TLineParser::NextToken()
{
    const char16_t* text = FText.c_str();
    const int32_t length = static_cast<int32_t>(FText.size());
    const char16_t c = text[FScanPos];

    if (FFileNameOption) {
        if (FScanPos == 0)
            FFileRefTried = false;
        if (!FFileRefTried && CanStartFileReference(c)) {
            // Set even when no colon follows: only the first character that can start a reference
            // is tried in a text.
            FFileRefTried = true;
            const int32_t limit = std::min(FileReferenceReach, length);
            if (HasFileReferenceColon(text, length, FScanPos, limit)) {
                FTokenClass = tcFileReference;
                // Has no bound of its own; it relies on the colon just found.
                while (!IsFileReferenceColon(text, length, FScanPos))
                    ++FScanPos;
                ++FScanPos; // through the colon
                return;
            }
        }
    }

    FLinkPrefixChar = FScanPos > 0 ? text[FScanPos - 1] : 0;

    // Schemes are looked for only where a token starts, so one in the middle of a word run is
    // passed over.
    if (const TTokenClass scheme = MatchLinkScheme(text, length, FScanPos)) {
        FTokenClass = scheme;
        const int32_t b = FScanPos + LinkSchemeLength(scheme);
        LinkBodyScanner body(text[b], FLinkPrefixChar);
        int32_t end = b + 1;
        while (end < length && body.Continues(text[end]))
            ++end;
        FScanPos = TrimLinkBody(text, b, end, FLinkPrefixChar, true);
        return;
    }

    if (c == u'#' && FColorOption) {
        if (const TTokenClass color = MatchColorString(text, length, FScanPos)) {
            FTokenClass = color;
            // The '#' and its six or three digits.
            FScanPos += color == tcColor6 ? 7 : 4;
            return;
        }
    }

    // Single steps let each following position be tested as a possible start of the reference; a
    // longer run could jump over it.
    if (FFileNameOption && !FFileRefTried) {
        // Before the first character the file-reference test looks at: one character, class kept.
        ++FScanPos;
        return;
    }

    // The token keeps the class of its first character, even when its run takes in others.
    FTokenClass = GetCharClass(c);
    switch (FTokenClass) {
    case 1: case 2: case 15: ScanRun(InWordRun); break;
    case 4: ScanRun(InHalfKatakana); break;
    case 6: ScanRun(InFullLatin); break;
    case 7: ScanRun(InFullDigits); break;
    case 9: ScanRun(InHiragana); break;
    case 10: ScanRun(InKatakana); break;
    case 11: ScanRun(InKanji); break;
    case 12: case 13: case 14: ScanRun(InBlanks); break;
    case 16: ScanRun(InHangul); break;
    default: ++FScanPos;
    }
}
