// The highlighting parser: token decisions, the scanner of each class, and the per-line states.
#include "NotePadParser.h"
#include "RegExEngine.h"

#include "CharClass.h"
#include "LinkRecognition.h"
#include "NotePadMode.h"
#include "base/Processors.h"
#include "base/TextServices.h"
#include "engine/text/Line.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/RunParts.h"
#include "engine/text/WorkArrays.h"

#include <algorithm>
#include <thread>
#include <vector>

uint8_t RegExMode = 0;
uint16_t LineBackgroundClass = 0;
int32_t ParseRowsPerThread = 32768;
std::atomic<int64_t> StateLinesParsed{0};
std::atomic<int64_t> KeywordSearchesStopped{0};
unsigned long KeywordRegExStepLimit = 250000;

namespace {

// The store keeps three 16-bit words per display line for the highlighter, in this order. The block
// word's bit FileRefTriedBit says, on a row that a soft wrap continues, whether a file reference was
// tried on the logical line up to the row's end: a parse can then start on any row of a long line and
// stop where the states come out as before, instead of going through the whole logical line.
constexpr uint16_t FileRefTriedBit = 0x4000;
uint16_t EndClassOf(const TLine& line) noexcept { return static_cast<uint16_t>(line.Flags); }
uint16_t BlockOf(const TLine& line) noexcept { return static_cast<uint16_t>(line.ParserState) & ~FileRefTriedBit; }
bool FileRefTriedOf(const TLine& line) noexcept { return (static_cast<uint16_t>(line.ParserState) & FileRefTriedBit) != 0; }
uint16_t LastClassOf(const TLine& line) noexcept { return static_cast<uint16_t>(line.ParserState2); }
void SetEndClassOf(TLine& line, uint16_t v) noexcept { line.Flags = static_cast<int16_t>(v); }
void SetBlockOf(TLine& line, uint16_t v) noexcept { line.ParserState = static_cast<int16_t>(v); }
void SetLastClassOf(TLine& line, uint16_t v) noexcept { line.ParserState2 = static_cast<int16_t>(v); }

constexpr char16_t LF = u'\n';

char16_t AsciiUpper(char16_t c) noexcept { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool InAlphaRun(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool InDigitRun(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }
bool InHalfKatakanaRun(char16_t c) noexcept { return c >= 0xFF66 && c <= 0xFF9F; }
bool InFullLatinRun(char16_t c) noexcept { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }
bool InFullDigitRun(char16_t c) noexcept { return c >= 0xFF10 && c <= 0xFF19; }
bool InHiraganaRun(char16_t c) noexcept { return GetCharClass(c) == 9 || c == 0x30FC; }
bool InKatakanaRun(char16_t c) noexcept { return GetCharClass(c) == 10 || (c >= 0x3099 && c <= 0x309C); }
bool InKanjiRun(char16_t c) noexcept { return GetCharClass(c) == 11 || (c >= 0xDC00 && c <= 0xDFFF) || c == 0xDB40; }

} // namespace

TNotePadParser::TNotePadParser(const TNotePadMode& mode, TNotePadStrings& strings, TWordDictionary& markers)
    : FMode(mode), FStrings(strings), FMarkers(markers)
{
}

std::unique_ptr<TNotePadParser> TNotePadMode::CreateParser(TNotePadStrings& strings, TWordDictionary& markers) const
{
    return std::make_unique<TNotePadParser>(*this, strings, markers);
}

void TNotePadParser::LoadConfig(int config)
{
    const TConfig& c = config == 1   ? FMode.Config()
                       : config == 2 ? FMode.HTMLConfig()
                       : config == 3 ? FMode.CSSConfig()
                       : config == 4 ? FMode.JavaScriptConfig()
                                     : FMode.VBScriptConfig();
    FCommentBegin1 = &c.CommentBegin1;
    FCommentEnd1 = &c.CommentEnd1;
    FLineComment1 = &c.LineComment1;
    FCommentBegin2 = &c.CommentBegin2;
    FCommentEnd2 = &c.CommentEnd2;
    FLineComment2 = &c.LineComment2;
    const String* openers[4] = {FCommentBegin1, FLineComment1, FCommentBegin2, FLineComment2};
    for (int i = 0; i < 4; ++i)
        FDelimiterFirst[i] = openers[i]->empty() ? char16_t(0) : (*openers[i])[0];
    FQuoteSingle = c.QuoteSingle;
    FQuoteDouble = c.QuoteDouble;
    FQuoteContinue = c.QuoteContinue;
    FHasEscape = c.EscapeCharacter.size() == 1;
    FEscapeChar = FHasEscape ? c.EscapeCharacter[0] : 0;
    const TConfig& tags = FMode.SpecialSyntax() == ssEmbed ? FMode.HTMLConfig() : FMode.Config();
    FHasTagBegin = !tags.TagBegin.empty();
    FTagBegin = FHasTagBegin ? tags.TagBegin[0] : 0;
    FHasTagEnd = !tags.TagEnd.empty();
    FTagEnd = FHasTagEnd ? tags.TagEnd[0] : 0;
    FActiveConfig = config;
}

inline void TNotePadParser::LoadActiveBlock()
{
    int config;
    switch (FBlock) {
    case 1: config = 1; break;
    case 5: config = 3; break;
    case 6: config = 4; break;
    case 7: config = 5; break;
    default: config = FMode.SpecialSyntax() == ssEmbed ? 2 : 1;
    }
    if (config != FActiveConfig)
        LoadConfig(config);
}

int32_t TNotePadParser::LogicalLineOffset() const noexcept
{
    if (FLine->Offset == FLogicalLineStart)
        return FLogicalLineStart;
    // A continuation row: its logical line starts on the first row of the wrapped run above it.
    return FStrings.GetItem(FStrings.LogicalLineFirstRow(FLineIndex))->Offset;
}

void TNotePadParser::SetBlock(uint16_t block) noexcept
{
    FBlock = block;
    SetBlockOf(*FLine, block);
}

void TNotePadParser::SetEndClass(TTokenClass cls) noexcept { SetEndClassOf(*FLine, cls); }

void TNotePadParser::ReadTextFrom(int32_t offset) noexcept
{
    FText = FStrings.TextBase(offset);
    FTextFrom = std::max(0, offset - TNotePadStrings::TextLookBehind);
    FTextLength = FStrings.GetTextLength();
}

char16_t TNotePadParser::AtBefore(int32_t i) const noexcept { return FStrings.TextBuffer().Get(i); }

void TNotePadParser::StartLine(int32_t index, TLine* line, const TLine* previous)
{
    // The line's own text and a little before it: not the whole text before the line, which would move
    // the store's gap (and the text behind the last edit) for every line parsed.
    ReadTextFrom(line->Offset);
    FLine = line;
    FLineIndex = index;
    SetEndClassOf(*line, 0);
    SetBlockOf(*line, 0);
    SetLastClassOf(*line, 0);
    FBlock = 0;
    FLastClass = 0;
    FTokenClass = 0;
    FLinkPrefixChar = 0;
    FStartState = 0;
    bool beginsLogicalLine = true;
    if (previous) {
        FStartState = EndClassOf(*previous);
        SetBlock(BlockOf(*previous));
        FLastClass = LastClassOf(*previous);
        SetLastClassOf(*line, FLastClass);
        beginsLogicalLine = previous->LineEnd != leSoftWrap;
    }
    FPosition = line->Offset;
    FLineStop = line->Offset + line->Length;
    FLogicalLineStart = beginsLogicalLine ? line->Offset : 0;
    if (beginsLogicalLine)
        FFileRefTried = false;
}

inline bool TNotePadParser::DelimiterAt(const String& d) noexcept
{
    const int32_t length = static_cast<int32_t>(d.size());
    if (length == 0 || FPosition + length > FTextLength)
        return false;
    for (int32_t i = 0; i < length; ++i)
        if (AsciiUpper(FText[FPosition + i]) != d[i])
            return false;
    FPosition += length - 1;
    return true;
}

bool TNotePadParser::SpelledBefore(int32_t p, const char16_t* d, int32_t length, bool asciiUpper) const noexcept
{
    if (p < length || p > FTextLength)
        return false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = At(p - length + i);
        if ((asciiUpper ? AsciiUpper(c) : c) != d[i])
            return false;
    }
    return true;
}

inline bool TNotePadParser::QuoteOpensAt(bool enabled, char16_t quote) noexcept
{
    if (!enabled || FText[FPosition] != quote)
        return false;
    // A quote that is the text's last character, or that a line feed follows where strings end at
    // the line end, stays for the scanner: it becomes a one-character string.
    const bool last = FPosition + 1 >= FTextLength;
    if (!last && !(!FQuoteContinue && FText[FPosition + 1] == LF))
        ++FPosition;
    return true;
}

bool TNotePadParser::ClosingTagAt(int32_t p, const char16_t* name, int32_t nameLength) const noexcept
{
    if (!FHasTagBegin || !FHasTagEnd || FText[p] != FTagBegin || p >= FTextLength - (nameLength + 2))
        return false;
    if (FText[p + 1] != u'/')
        return false;
    for (int32_t i = 0; i < nameLength; ++i)
        if (AsciiUpper(FText[p + 2 + i]) != name[i])
            return false;
    return FText[p + 2 + nameLength] == FTagEnd;
}

TTokenClass TNotePadParser::DecideToken()
{
    LoadActiveBlock();
    const char16_t c = FText[FPosition];
    const TSpecialSyntax syntax = FMode.SpecialSyntax();

    if (FTokenClass == tcCommentBegin1)
        return tcComment1;
    if (FTokenClass == tcCommentBegin2)
        return tcComment2;

    if (FBlock >= 2 && FBlock <= 4) {
        if (FHasTagEnd && c == FTagEnd)
            return FBlock == 2 ? tcTagEnd : FBlock == 3 ? tcStyleTagEnd : tcScriptTagEnd;
        if (syntax != ssNone) {
            if (QuoteOpensAt(FQuoteSingle, u'\''))
                return tcString1;
            if (QuoteOpensAt(FQuoteDouble, u'"'))
                return tcString2;
        }
        return tcTagText;
    }

    // Most characters start no delimiter: compare first characters before whole delimiters.
    const char16_t uc = AsciiUpper(c);
    if (uc == FDelimiterFirst[0] && DelimiterAt(*FCommentBegin1))
        return tcCommentBegin1;
    if (uc == FDelimiterFirst[1] && DelimiterAt(*FLineComment1))
        return tcLineComment;
    if (uc == FDelimiterFirst[2] && DelimiterAt(*FCommentBegin2))
        return tcCommentBegin2;
    if (uc == FDelimiterFirst[3] && DelimiterAt(*FLineComment2))
        return tcLineComment;

    if (syntax == ssNone || FBlock != 0) {
        if (QuoteOpensAt(FQuoteSingle, u'\''))
            return tcString1;
        if (QuoteOpensAt(FQuoteDouble, u'"'))
            return tcString2;
    }

    if (syntax != ssNone) {
        switch (FBlock) {
        case 1: return DelimiterAt(FMode.ScriptEnd()) ? tcScriptEnd : tcScriptText;
        case 5: return ClosingTagAt(FPosition, u"STYLE", 5) ? tcTagBegin : tcCSSText;
        case 6: return ClosingTagAt(FPosition, u"SCRIPT", 6) ? tcTagBegin : tcJavaScriptText;
        case 7: return ClosingTagAt(FPosition, u"SCRIPT", 6) ? tcTagBegin : tcVBScriptText;
        default: break;
        }
    }

    if (syntax == ssEmbed && DelimiterAt(FMode.ScriptBegin()))
        return tcScriptBegin;

    if (FHasTagBegin && c == FTagBegin) {
        if (syntax == ssNone)
            return tcTagBegin;
        auto nameFollows = [&](const char16_t* name, int32_t length) {
            if (FPosition >= FTextLength - length)
                return false;
            for (int32_t i = 0; i < length; ++i)
                if (AsciiUpper(FText[FPosition + 1 + i]) != name[i])
                    return false;
            return true;
        };
        if (nameFollows(u"STYLE", 5))
            return tcStyleTagBegin;
        if (nameFollows(u"SCRIPT", 6))
            return tcScriptTagBegin;
        return tcTagBegin;
    }

    // Links: the body after a scheme, file references, colour strings, schemes.
    if (FTokenClass >= tcLinkFile && FTokenClass <= tcLinkMMS)
        return tcLinkBody;
    if (FMode.FileNameLinks() && !FFileRefTried && CanStartFileReference(c)) {
        FFileRefTried = true;
        // The reach counts from the logical line's start, also when the test is made on a
        // continuation row (whose FLogicalLineStart is 0).
        const int32_t limit = std::min(LogicalLineOffset() + FileReferenceReach, FTextLength);
        if (HasFileReferenceColon(FText, FTextLength, FPosition, limit))
            return tcFileReference;
    }
    FLinkPrefixChar = FPosition > 0 ? At(FPosition - 1) : 0;
    if (c == u'#') {
        if (const TTokenClass color = MatchColorString(FText, FTextLength, FPosition))
            return color;
    } else if (const TTokenClass scheme = MatchLinkScheme(FText, FTextLength, FPosition)) {
        return scheme;
    }
    return syntax == ssNone ? static_cast<TTokenClass>(GetCharClass(c)) : tcText;
}

void TNotePadParser::ScanUntilSpelled(const char16_t* d, int32_t length, bool asciiUpper, TTokenClass cutState,
                                      TTokenClass doneAtLineEnd)
{
    for (;;) {
        if (FPosition >= FLineStop) {
            SetEndClass(cutState);
            return;
        }
        if (++FPosition >= FTextLength)
            return;
        if (SpelledBefore(FPosition, d, length, asciiUpper)) {
            if (FPosition == FLineStop && doneAtLineEnd)
                SetEndClass(doneAtLineEnd);
            return;
        }
    }
}

template <typename InRun>
void TNotePadParser::ScanRun(TTokenClass cls, InRun inRun)
{
    ++FPosition; // the first character is taken unchecked
    while (FPosition < FTextLength && inRun(FText[FPosition])) {
        // Stored only when the next display line's first character continues the run.
        if (FPosition >= FLineStop) {
            SetEndClass(cls);
            return;
        }
        ++FPosition;
    }
}

void TNotePadParser::ScanLineComment()
{
    for (;;) {
        if (FPosition >= FLineStop) {
            SetEndClass(tcLineComment);
            return;
        }
        if (++FPosition >= FTextLength || FText[FPosition] == LF)
            return;
        switch (FBlock) {
        case 1:
            if (!FMode.ScriptEnd().empty()
                && SpelledBefore(FPosition + static_cast<int32_t>(FMode.ScriptEnd().size()), FMode.ScriptEnd().c_str(),
                                 static_cast<int32_t>(FMode.ScriptEnd().size()), true))
                return; // the script region's end closes the comment too
            break;
        case 5:
            if (ClosingTagAt(FPosition, u"STYLE", 5))
                return;
            break;
        case 6:
        case 7:
            if (ClosingTagAt(FPosition, u"SCRIPT", 6))
                return;
            break;
        default: break;
        }
    }
}

void TNotePadParser::ScanCommentBody(const String& end, TTokenClass cls, TTokenClass splitState, bool resumed)
{
    const int32_t length = static_cast<int32_t>(end.size());
    if (length == 0)
        return; // the comment is its opening delimiter alone
    const int32_t start = FPosition;
    for (;;) {
        if (FPosition >= FLineStop) {
            // A closing delimiter may straddle the line end: the next line resumes with a relaxed start.
            bool straddles = false;
            for (int32_t i = 0; i <= length - 2 && !straddles; ++i) {
                const int32_t from = FLineStop - length + 1 + i;
                straddles = from >= 0 && SpelledBefore(from + length, end.c_str(), length, true);
            }
            SetEndClass(straddles ? splitState : cls);
            return;
        }
        if (++FPosition >= FTextLength)
            return;
        if (SpelledBefore(FPosition, end.c_str(), length, true)
            && (resumed ? FPosition > start : FPosition >= start + length))
            return;
    }
}

void TNotePadParser::ScanString(char16_t quote, TTokenClass cls, TTokenClass escapedState, bool escaped)
{
    for (;;) {
        if (FPosition >= FLineStop) {
            SetEndClass(escaped ? escapedState : cls);
            return;
        }
        const char16_t c = FText[FPosition];
        if (++FPosition >= FTextLength)
            return;
        const char16_t n = FText[FPosition];
        if (escaped) {
            escaped = false;
            continue;
        }
        escaped = FHasEscape && c == FEscapeChar && (FQuoteContinue || n != LF);
        if (!escaped && (c == quote || (!FQuoteContinue && n == LF)))
            return;
    }
}

void TNotePadParser::ScanLinkBody(bool resumed)
{
    const int32_t b = FPosition;
    // A body continued from the previous display line starts its memories afresh, with no prefix.
    const char16_t prefix = resumed ? 0 : FLinkPrefixChar;
    LinkBodyScanner body(FText[b], prefix);
    ++FPosition;
    for (;;) {
        if (FPosition >= FTextLength || !body.Continues(FText[FPosition])) {
            FPosition = TrimLinkBody(FText, b, FPosition, prefix, false);
            return;
        }
        if (FPosition >= FLineStop) {
            SetEndClass(tcLinkBody); // cut without trimming
            return;
        }
        ++FPosition;
    }
}

void TNotePadParser::ScanFileReference()
{
    for (;;) {
        if (FPosition >= FLineStop) {
            SetEndClass(tcFileReference);
            return;
        }
        const bool colon = FText[FPosition] == u':' && IsFileReferenceColon(FText, FTextLength, FPosition);
        ++FPosition;
        if (colon || FPosition >= FTextLength)
            return;
    }
}

void TNotePadParser::ScanColor(TTokenClass cls, bool resumed)
{
    const int32_t length = cls == tcColor6 ? 7 : 4;
    int32_t hash = FPosition;
    if (resumed) {
        // The '#' stands on an earlier display line, at most length - 1 units back.
        hash = FPosition - 1;
        while (hash > FPosition - length && hash > 0 && At(hash) != u'#')
            --hash;
    }
    const int32_t end = std::min(hash + length, FTextLength);
    while (FPosition < end) {
        if (FPosition >= FLineStop) {
            SetEndClass(cls);
            return;
        }
        ++FPosition;
    }
}

void TNotePadParser::ScanScriptTagEnd()
{
    ++FPosition;
    SetBlock(0);
    const int32_t tagEnd = FPosition - 1;
    int32_t start = tagEnd - 1;
    while (start >= 1 && !(FHasTagBegin && At(start) == FTagBegin))
        --start;
    if (start < 1)
        start = 0;
    String tag = FStrings.TextBuffer().Copy(start, FPosition - start);
    if (tag.size() >= 2 && tag[tag.size() - 2] == u'/')
        return; // a self-closing script start tag opens no element
    CharUpperBuff(tag.data(), tag.size());
    SetBlock(tag.find(u"VBSCRIPT") != String::npos ? 7 : 6);
}

void TNotePadParser::ScanToken(TTokenClass cls, bool resumed)
{
    FTokenClass = cls;
    switch (cls) {
    case tcSBAlphabet: ScanRun(cls, [](char16_t u) { return InAlphaRun(u); }); return;
    case tcSBNumber: ScanRun(cls, [](char16_t u) { return InDigitRun(u); }); return;
    case tcSBKatakana: ScanRun(cls, [](char16_t u) { return InHalfKatakanaRun(u); }); return;
    case tcDBAlphabet: ScanRun(cls, [](char16_t u) { return InFullLatinRun(u); }); return;
    case tcDBNumber: ScanRun(cls, [](char16_t u) { return InFullDigitRun(u); }); return;
    case tcDBHiragana: ScanRun(cls, [](char16_t u) { return InHiraganaRun(u); }); return;
    case tcDBKatakana: ScanRun(cls, [](char16_t u) { return InKatakanaRun(u); }); return;
    case tcDBKanji: ScanRun(cls, [](char16_t u) { return InKanjiRun(u); }); return;
    case tcLineComment: ScanLineComment(); return;
    case tcCommentBegin1:
        ScanUntilSpelled(FCommentBegin1->c_str(), int32_t(FCommentBegin1->size()), true, tcCommentBegin1, tcComment1);
        return;
    case tcCommentBegin2:
        ScanUntilSpelled(FCommentBegin2->c_str(), int32_t(FCommentBegin2->size()), true, tcCommentBegin2, tcComment2);
        return;
    case tcComment1: ScanCommentBody(*FCommentEnd1, tcComment1, tcComment1Split, false); return;
    case tcComment1Split:
        FTokenClass = tcComment1;
        ScanCommentBody(*FCommentEnd1, tcComment1, tcComment1Split, true);
        return;
    case tcComment2: ScanCommentBody(*FCommentEnd2, tcComment2, tcComment2Split, false); return;
    case tcComment2Split:
        FTokenClass = tcComment2;
        ScanCommentBody(*FCommentEnd2, tcComment2, tcComment2Split, true);
        return;
    case tcString1: ScanString(u'\'', tcString1, tcString1Escaped, false); return;
    case tcString1Escaped:
        FTokenClass = tcString1;
        ScanString(u'\'', tcString1, tcString1Escaped, true);
        return;
    case tcString2: ScanString(u'"', tcString2, tcString2Escaped, false); return;
    case tcString2Escaped:
        FTokenClass = tcString2;
        ScanString(u'"', tcString2, tcString2Escaped, true);
        return;
    case tcScriptBegin: {
        // The block changes once the delimiter is complete; a cut one finishes on the next row.
        const String& d = FMode.ScriptBegin();
        ScanUntilSpelled(d.c_str(), int32_t(d.size()), true, tcScriptBegin, 0);
        if (EndClassOf(*FLine) != tcScriptBegin)
            SetBlock(1);
        return;
    }
    case tcScriptEnd: {
        const String& d = FMode.ScriptEnd();
        if (d.empty())
            return;
        ScanUntilSpelled(d.c_str(), int32_t(d.size()), true, tcScriptEnd, 0);
        if (EndClassOf(*FLine) != tcScriptEnd)
            SetBlock(0);
        return;
    }
    case tcTagBegin: ++FPosition; SetBlock(2); return;
    case tcTagEnd: ++FPosition; SetBlock(0); return;
    case tcStyleTagBegin: ++FPosition; SetBlock(3); return;
    case tcStyleTagEnd: ++FPosition; SetBlock(5); return;
    case tcScriptTagBegin: ++FPosition; SetBlock(4); return;
    case tcScriptTagEnd: ScanScriptTagEnd(); return;
    case tcLinkBody: ScanLinkBody(resumed); return;
    case tcFileReference: ScanFileReference(); return;
    case tcColor6:
    case tcColor3: ScanColor(cls, resumed); return;
    default:
        if (cls >= tcLinkFile && cls <= tcLinkMMS) {
            ScanUntilSpelled(LinkSchemeText(cls), LinkSchemeLength(cls), false, cls, tcLinkBody);
            return;
        }
        ++FPosition;
    }
}

void TNotePadParser::ParseTokens(bool writeArrays)
{
    const int32_t offset = FLine->Offset;
    auto write = [&](int32_t start, TTokenClass cls) {
        if (!writeArrays)
            return;
        const int32_t end = std::min(FPosition, FLineStop);
        for (int32_t p = std::max(start, offset); p < end; ++p)
            TokenBuffer[p - offset] = cls;
    };
    auto covers = [&](int32_t start) { return FStopAt >= 0 && start <= FStopAt && FPosition - 1 >= FStopAt; };

    if (FStartState != 0) {
        LoadActiveBlock();
        const int32_t start = FPosition;
        if (FPosition >= FLineStop && FStartState != tcLineComment) {
            // An empty display line inside a token passes the state on.
            FTokenClass = FStartState;
            SetEndClass(FStartState);
            if (FStartState == tcString1Escaped || FStartState == tcString2Escaped)
                FTokenClass = FStartState - 1;
            else if (FStartState == tcComment1Split || FStartState == tcComment2Split)
                FTokenClass = FStartState - 2;
        } else {
            ScanToken(FStartState, true);
        }
        write(start, FTokenClass);
        FLastClass = FTokenClass;
        if (covers(start))
            return;
    }
    int32_t stalls = 0;
    while (FPosition < FLineStop) {
        // Once the tried file reference is settled, nothing past FClassesEnd changes a class before it.
        if (FPosition >= FClassesEnd && (FFileRefTried || !FMode.FileNameLinks()))
            return;
        const int32_t start = FPosition;
        ScanToken(DecideToken(), false);
        // Zero-length tokens (an empty comment end, a link body trimmed away) are followed by a real
        // one; should a second come, step on rather than loop.
        if (FPosition <= start && ++stalls > 1) {
            FPosition = start + 1;
            stalls = 0;
        } else if (FPosition > start) {
            stalls = 0;
        }
        write(start, FTokenClass);
        if (FTokenClass != tcSBSpace && FTokenClass != tcTab && EndClassOf(*FLine) == 0)
            FLastClass = FTokenClass;
        if (covers(start))
            return;
    }
}

void TNotePadParser::ParseLine(int32_t index, int32_t classesTo)
{
    // The rows of a wrapped line share whether a file reference was tried on them: this parser classes
    // the row as it would have without bringing earlier lines up to date first.
    const bool tried = FFileRefTried;
    const int32_t lastParsed = FLastParsed;
    ParseStatesBefore(index);
    FFileRefTried = tried;
    FLastParsed = lastParsed;
    ClassLine(index, classesTo);
}

void TNotePadParser::ParseLineFromHeldStates(int32_t index, int32_t classesTo) { ClassLine(index, classesTo); }

void TNotePadParser::ClassLine(int32_t index, int32_t classesTo)
{
    LoadConfig(1);
    TLine* line = FStrings.GetItem(index);
    const TLine* previous = index > 0 ? FStrings.GetItem(index - 1) : nullptr;
    // A row of a wrapped line that this parser did not come through: its classes are for the paint,
    // its states are those a parse from the text's start gives it, once known.
    const bool sharesLine = FMode.FileNameLinks() && previous && previous->LineEnd == leSoftWrap &&
                            FLastParsed != index - 1;
    const TLine known = *line;
    StartLine(index, line, previous);
    const int32_t length = line->Length;
    if (static_cast<int32_t>(TokenBuffer.size()) < length + 1) {
        if (TokenBuffer.empty())
            InitWorkArrays(); // a parser used before any editor control was made
        GrowWorkArrays(length + 1);
    }
    std::fill_n(MarkBuffer.begin(), length, char16_t(0));
    FStopAt = -1;
    // Only a row whose words are known may stop early: its words are not all read otherwise.
    const bool partial = classesTo < length && index < FStrings.StatesFrom() && !HasRowWideWords();
    FClassesEnd = partial ? line->Offset + std::max(classesTo, 0) : INT32_MAX;
    ParseTokens(true);
    FClassesEnd = INT32_MAX;
    const bool stoppedEarly = partial && FPosition < FLineStop;
    if (stoppedEarly) {
        const int32_t classed = std::max(std::min(FPosition, FLineStop) - line->Offset, 0);
        std::fill(TokenBuffer.begin() + classed, TokenBuffer.begin() + length, TTokenClass{0});
    }
    SetLastClassOf(*line, FLastClass);
    KeepFileRefTried(*line);
    FLastParsed = index;
    if ((sharesLine || stoppedEarly) && index < FStrings.StatesFrom()) {
        line->Flags = known.Flags;
        line->ParserState = known.ParserState;
        line->ParserState2 = known.ParserState2;
    } else if (!sharesLine && FStrings.StatesFrom() == index) {
        FStrings.SetStatesFrom(index + 1);
        FStrings.SetStatesCarry(FFileRefTried);
    }
}

bool TNotePadParser::HasRowWideWords()
{
    if (FRowWideWords < 0) {
        FRowWideWords = 0;
        const TWordDictionary* dictionaries[] = {&FMode.Words(), &FMode.HTMLWords(), &FMode.CSSWords(),
                                                 &FMode.JavaScriptWords(), &FMode.VBScriptWords()};
        for (const TWordDictionary* d : dictionaries)
            for (int32_t l = 0; l < d->Count() && FRowWideWords == 0; ++l) {
                const TWordList& list = *d->Items(l);
                for (int32_t w = 0; w < list.Count(); ++w)
                    if (list.Items(w)->Flags() & WordFlag::RightAll) {
                        FRowWideWords = 1;
                        break;
                    }
            }
    }
    return FRowWideWords != 0;
}

void TNotePadParser::ParseStates(int32_t index, TLine* line, const TLine* previous)
{
    StartLine(index, line, previous);
    if (FMode.FileNameLinks() && previous && previous->LineEnd == leSoftWrap)
        FFileRefTried = FileRefTriedOf(*previous);
    ParseTokens(false);
    SetLastClassOf(*line, FLastClass);
    KeepFileRefTried(*line);
    FLastParsed = index;
}

void TNotePadParser::KeepFileRefTried(TLine& line) const noexcept
{
    if (FFileRefTried && FMode.FileNameLinks() && line.LineEnd == leSoftWrap)
        line.ParserState = static_cast<int16_t>(static_cast<uint16_t>(line.ParserState) | FileRefTriedBit);
}

void TNotePadParser::ParseStatesBefore(int32_t index)
{
    index = std::min(index, FStrings.GetCount());
    const int32_t first = std::max(FStrings.StatesFrom(), 0);
    if (first >= index)
        return;
    LoadConfig(1);
    FStopAt = -1;
    // A wrapped line's rows share whether a file reference was tried on them: the store keeps it for
    // the line the known states end before.
    FFileRefTried = first > 0 && FStrings.GetItem(first - 1)->LineEnd == leSoftWrap && FStrings.StatesCarry() != 0;
    int32_t i = UpdateStatesInParallel(first, index - 1) + 1;
    for (; i < index; ++i)
        ParseStates(i, FStrings.GetItem(i), i > 0 ? FStrings.GetItem(i - 1) : nullptr);
    FStrings.SetStatesFrom(index);
    FStrings.SetStatesCarry(FFileRefTried);
    StateLinesParsed.fetch_add(index - first, std::memory_order_relaxed);
}

void TNotePadParser::RowsAnEditReaches(int32_t& first, int32_t& last) const noexcept
{
    // Units, more than any delimiter, link scheme, colour or tag name the parse looks ahead or back for.
    constexpr int32_t ReadReach = 256;
    const int32_t count = FStrings.GetCount();
    if (count == 0 || first > last)
        return;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    auto end = [&](int32_t row) { return FStrings.GetItem(row)->Offset + FStrings.GetItem(row)->Length; };
    auto continues = [&](int32_t row) { return FStrings.GetItem(row)->LineEnd == leSoftWrap; };
    const int32_t editStart = FStrings.GetItem(first)->Offset;
    const int32_t lineStart = FStrings.LogicalLineFirstRow(first);
    if (FMode.FileNameLinks() && editStart - FStrings.GetItem(lineStart)->Offset <= FileReferenceReach + ReadReach)
        first = lineStart;
    while (first > lineStart && end(first - 1) + ReadReach >= editStart)
        --first;
    const int32_t editEnd = end(last);
    while (last + 1 < count && continues(last) && FStrings.GetItem(last + 1)->Offset <= editEnd + ReadReach)
        ++last;
}

int32_t TNotePadParser::UpdateStates(int32_t fromLine, int32_t toLine, int32_t settleUnits)
{
    ParseStatesBefore(fromLine);
    LoadConfig(1);
    FStopAt = -1;
    const int32_t count = FStrings.GetCount();
    auto parse = [&](int32_t i) { ParseStates(i, FStrings.GetItem(i), i > 0 ? FStrings.GetItem(i - 1) : nullptr); };
    int32_t i = std::max(fromLine, 0);
    const int32_t last = std::min(toLine, count - 1);
    i = UpdateStatesInParallel(i, last) + 1;
    for (; i <= last; ++i)
        parse(i);
    i = last;
    bool settled = true;
    for (int64_t units = 0; i + 1 < count;) {
        if (units > settleUnits) {
            settled = false; // the mark and its carry say where a parse takes up again
            break;
        }
        ++i;
        const TLine& line = *FStrings.GetItem(i);
        const int16_t before[3] = {line.Flags, line.ParserState, line.ParserState2};
        parse(i);
        units += line.Length;
        if (i == count - 1 || (line.Flags == before[0] && line.ParserState == before[1] && line.ParserState2 == before[2]))
            break;
    }
    if (count > 0)
        StateLinesParsed.fetch_add(std::max(i - std::max(fromLine, 0) + 1, 0), std::memory_order_relaxed);
    // The lines after the last one parsed held their states before: those the mark covered still do,
    // unless the update stopped before they settled.
    if (count > 0 && (i >= FStrings.StatesFrom() || !settled)) {
        FStrings.SetStatesFrom(i + 1);
        FStrings.SetStatesCarry(FFileRefTried);
    }
    return i;
}

int32_t TNotePadParser::UpdateStatesInParallel(int32_t first, int32_t last)
{
    constexpr int32_t MaxThreads = 8;
    const int32_t rowsPerThread = std::max(ParseRowsPerThread, 1);
    // The parallel part ends with a logical line: the rows of a wrapped line share what the parser
    // learnt on the rows before (whether a file reference was tried), which only a parser that went
    // through them knows.
    int32_t end = last;
    while (end >= first && FStrings.GetItem(end)->LineEnd == leSoftWrap)
        --end;
    const int32_t rows = end - first + 1;
    const auto hardware = static_cast<int32_t>(std::min(ProcessorCount(), 64u));
    const int32_t threads = std::min({hardware, MaxThreads, rows / rowsPerThread});
    if (threads < 2)
        return first - 1;
    // Each part starts a logical line, for the same reason.
    std::vector<int32_t> starts{first};
    for (int32_t k = 1; k < threads; ++k) {
        int32_t start = first + static_cast<int32_t>(static_cast<int64_t>(rows) * k / threads);
        while (start <= end && FStrings.GetItem(start - 1)->LineEnd == leSoftWrap)
            ++start;
        if (start <= end && start > starts.back())
            starts.push_back(start);
    }
    const size_t parts = starts.size();
    // Every part but the first starts from a guess, the states its previous line had before this
    // update: that line is another thread's to write.
    std::vector<TLine> guesses(parts);
    for (size_t k = 1; k < parts; ++k)
        guesses[k] = *FStrings.GetItem(starts[k] - 1);
    // Reading the text moves the buffer's gap down to where a read starts while the gap stands after
    // it: moved once here to where the first line's read starts, it stays there while the threads read
    // the lines after it.
    (void)FStrings.TextBase(FStrings.GetItem(first)->Offset);

    auto parsePart = [&](size_t k) {
        TNotePadParser parser(FMode, FStrings, FMarkers);
        parser.LoadConfig(1);
        if (k == 0)
            parser.FFileRefTried = FFileRefTried; // the first part may continue a wrapped line
        const int32_t stop = k + 1 < parts ? starts[k + 1] - 1 : end;
        const TLine* previous = k > 0 ? &guesses[k] : first > 0 ? FStrings.GetItem(first - 1) : nullptr;
        for (int32_t i = starts[k]; i <= stop; ++i) {
            TLine* line = FStrings.GetItem(i);
            parser.ParseStates(i, line, previous);
            previous = line;
        }
    };
    // With no more threads to be had, this thread parses the parts left.
    RunParts(static_cast<int>(parts), [&](int k) { parsePart(static_cast<size_t>(k)); });

    // Now that the line before each part holds its final states, the part's first lines are parsed
    // again until one that ends a logical line comes out as guessed: from there on the guess was
    // right. A comment or string left open across a part's start is carried on here.
    LoadConfig(1);
    for (size_t k = 1; k < parts; ++k) {
        const int32_t stop = k + 1 < parts ? starts[k + 1] - 1 : end;
        for (int32_t i = starts[k]; i <= stop; ++i) {
            TLine* line = FStrings.GetItem(i);
            const int16_t guessed[3] = {line->Flags, line->ParserState, line->ParserState2};
            ParseStates(i, line, FStrings.GetItem(i - 1));
            if (line->LineEnd != leSoftWrap && line->Flags == guessed[0] && line->ParserState == guessed[1] &&
                line->ParserState2 == guessed[2])
                break;
        }
    }
    return end;
}

TTokenClass TNotePadParser::GetStateAt(int32_t col, int32_t index, uint8_t& config)
{
    const bool tried = FFileRefTried;
    ParseStatesBefore(index);
    FFileRefTried = tried;
    LoadConfig(1);
    TLine copy = *FStrings.GetItem(index);
    StartLine(index, &copy, index > 0 ? FStrings.GetItem(index - 1) : nullptr);
    FStopAt = copy.Offset + col;
    ParseTokens(false);
    FStopAt = -1;
    config = static_cast<uint8_t>(FActiveConfig);
    return FTokenClass;
}
