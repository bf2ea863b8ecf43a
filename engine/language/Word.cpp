// TWord: derivation of the compared text, plain and regular-expression matching, the binary records.
#include "Word.h"

#include "RegExEngine.h"
#include "WordStream.h"
#include "base/TextServices.h"
#include "engine/text/CharProperties.h"

namespace {

// Both converters walk the same tables: row order sets the order of the letters written, while
// reading accepts them in any order.
struct FlagLetter {
    TWordFlags flag;
    char16_t letter;
};
// With this table, flags 0x05 (WholeWord and MatchCase) give "WC". Enabled and Titled have no
// letter here, so the mode form drops them.
constexpr FlagLetter modeLetters[] = {{WordFlag::WholeWord, u'W'}, {WordFlag::RightSide, u'A'},
                                      {WordFlag::MatchCase, u'C'}, {WordFlag::InsideTag, u'T'},
                                      {WordFlag::RegEx, u'R'},     {WordFlag::RightAll, u'B'}};
// T stands for Titled here but for InsideTag in the mode table, so a string has to be read back
// with the form it was written in.
constexpr FlagLetter markerLetters[] = {
    {WordFlag::WholeWord, u'W'}, {WordFlag::MatchCase, u'C'}, {WordFlag::RegEx, u'R'}, {WordFlag::Titled, u'T'}};

// Units of the combining marks that directly follow index `at` (a surrogate pair counts as two).
int32_t CombiningUnitsAt(const char16_t* text, int32_t at, int32_t textEnd) noexcept
{
    int32_t p = at;
    while (p < textEnd) {
        uint32_t cp = text[p];
        int32_t units = 1;
        // A high surrogate is joined only with a low one before textEnd; otherwise it is tested as
        // a lone unit. DB40 DD00 becomes 0x10000 + 0xD0000 + 0x100 = U+E0100.
        if (cp >= 0xD800 && cp <= 0xDBFF && p + 1 < textEnd && text[p + 1] >= 0xDC00 && text[p + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[p + 1] - 0xDC00);
            units = 2;
        }
        if (!IsCombiningChar(cp))
            break;
        p += units;
    }
    return p - at;
}

} // namespace

String WordFlagsToStr(TWordFlags flags, bool markerForm)
{
    String s;
    if (markerForm) {
        for (const auto& l : markerLetters)
            if (flags & l.flag)
                s += l.letter;
    } else {
        for (const auto& l : modeLetters)
            if (flags & l.flag)
                s += l.letter;
    }
    return s;
}

TWordFlags StrToWordFlags(StringView s, bool markerForm)
{
    TWordFlags flags = 0;
    if (markerForm) {
        for (const auto& l : markerLetters)
            if (s.find(l.letter) != StringView::npos)
                flags |= l.flag;
        // No letter carries Enabled, so even an empty string gives 0x20.
        flags |= WordFlag::Enabled;
    } else {
        for (const auto& l : modeLetters)
            if (s.find(l.letter) != StringView::npos)
                flags |= l.flag;
    }
    return flags;
}

// The default constructor is private, out of reach of std::make_unique, hence the plain new.
std::unique_ptr<TWord> TWord::CreateEmpty() { return std::unique_ptr<TWord>(new TWord()); }

TWord::TWord(const String& text, int32_t kind, TWordFlags flags, const String& title)
    : FText(text), FKind(kind), FFlags(flags), FTitle(title)
{
    Derive();
    if (!FText.empty() && (FFlags & WordFlag::RegEx))
        CompileRegEx();
}

TWord::~TWord() = default;

// MatchAt compares against FUpperText and FLength, so this must run after every change of the text
// or of MatchCase.
void TWord::Derive()
{
    FLength = static_cast<int32_t>(FText.size());
    FUpperText = FText;
    if (!(FFlags & WordFlag::MatchCase))
        CharUpperBuff(FUpperText.data(), FUpperText.size());
}

void TWord::CompileRegEx()
{
    // The engine is made once and then reused for each later compile.
    if (!FRegEx)
        FRegEx = CreateRegEx();
    FRegEx->Compile(FText, (FFlags & WordFlag::MatchCase) != 0);
}

void TWord::SetText(const String& text)
{
    FText = text;
    Derive();
    if (!FText.empty() && (FFlags & WordFlag::RegEx))
        CompileRegEx();
}

// Clearing RegEx leaves the engine in place, so Flags(), not RegEx(), tells whether the word is an
// expression now.
void TWord::SetFlags(TWordFlags flags)
{
    FFlags = flags;
    Derive();
    if (!FText.empty() && (FFlags & WordFlag::RegEx))
        CompileRegEx();
}

void TWord::LoadFromStream(std::istream& stream, bool markerLayout)
{
    // The reads must keep the field order and widths of SaveToStream; each length comes before its
    // string and counts UTF-8 bytes.
    WordStreamReader reader(stream);
    if (markerLayout) {
        FText = reader.ReadString(reader.ReadUInt16());
        FKind = reader.ReadUInt8();
        FFlags = reader.ReadUInt8();
        FTitle = reader.ReadString(reader.ReadUInt16());
    } else {
        FText = reader.ReadString(reader.ReadInt32());
        FKind = reader.ReadInt32();
        FFlags = reader.ReadUInt8();
        // The mode layout holds no title, so one from earlier use must not survive.
        FTitle.clear();
    }
    // A regular expression loaded into an empty word finds nothing until SetText or SetFlags
    // compiles it.
    Derive();
}

void TWord::SaveToStream(std::ostream& stream, bool markerLayout) const
{
    if (markerLayout) {
        // The length field has 16 bits; a longer text would wrap in the cast and put the reader
        // out of step.
        const std::string text = Utf8Prefix(FText, 65535);
        const std::string title = Utf8Prefix(FTitle, 65535);
        WriteUInt16(stream, static_cast<uint16_t>(text.size()));
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        // One byte holds the marker colours 0..7; the mode layout writes the kind in 32 bits.
        WriteUInt8(stream, static_cast<uint8_t>(FKind));
        WriteUInt8(stream, FFlags);
        WriteUInt16(stream, static_cast<uint16_t>(title.size()));
        stream.write(title.data(), static_cast<std::streamsize>(title.size()));
    } else {
        const std::string text = StringToUtf8(FText);
        WriteInt32(stream, static_cast<int32_t>(text.size()));
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        WriteInt32(stream, FKind);
        WriteUInt8(stream, FFlags);
    }
}

// The answer is the engine's state after its latest search, so ask before the word searches again.
bool TWord::MatchesStopped() const { return FRegEx && FRegEx->GetStopped(); }

TMatchCollection TWord::FindMatches(const char16_t* text, int32_t startIndex, int32_t textEnd, int32_t rangeEnd) const
{
    TMatchCollection result;
    // Without a compiled expression the result is empty, not an error.
    if (!FRegEx || !FRegEx->GetCompiled())
        return result;
    FRegEx->SetSubject(text);
    // The engine counts positions from 1, the collection from 0.
    int32_t start = startIndex + 1;
    // When the range stops short of the text, its end must not pass for a line end, or $ would
    // match there.
    const bool notEol = rangeEnd < textEnd;
    // The array grows geometrically: a long line can hold a great many matches.
    while (FRegEx->Search(start, textEnd, rangeEnd, true, false, {.NotEOL = notEol})) {
        const int32_t pos = FRegEx->GetMatchPos();
        // One match takes the rest of the range, so no search follows: pos 5 with rangeEnd 20
        // gives {4, 16}, units 4 to 19.
        if (FFlags & (WordFlag::RightSide | WordFlag::RightAll)) {
            result.push_back({pos - 1, rangeEnd - pos + 1});
            break;
        }
        result.push_back({pos - 1, FRegEx->GetMatchLength()});
        // For pos 5 and length 3, end is 7 and the next search starts at 8, or at 9 when one
        // combining unit stands at index 7.
        const int32_t end = pos + FRegEx->GetMatchLength() - 1; // 0-based, just past the match
        // A following match never begins with a mark of the previous match's last character.
        start = end + 1 + CombiningUnitsAt(text, end, textEnd);
    }
    return result;
}
