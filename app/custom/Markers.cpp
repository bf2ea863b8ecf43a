// The marker set, its settings sections and the colour of a new marker.
#include "app/custom/Markers.h"

#include "base/Format.h"
#include "base/IniFile.h"
#include "base/StringList.h"

#include <array>
#include <sstream>

namespace {

// Reads and writes a marker set in the settings file and picks colours for new markers. Loading
// prefers the current section and turns to the old one, with its hexadecimal text, only when the
// current one is absent. Both ways end in the word list's stream reader, followed by a mask that
// drops foreign flags. Saving writes the current section alone, so after a save the old one is no
// longer consulted.
constexpr const char16_t* Section = u"Markers";
constexpr const char16_t* OldSection = u"Marker";

// Flags no marker word carries are dropped: a file cannot switch on a mode keyword's behaviour.
void KeepMarkerFlags(TWordList& list)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TWord* word = list.Items(i); (word->Flags() & ~MarkerWordFlags) != 0)
            word->SetFlags(word->Flags() & MarkerWordFlags);
}

// Returns -1 for anything that is not a hexadecimal digit, which the decoder below turns into a
// zero byte.
int HexDigit(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

// Makes new words rather than sharing them, so each set owns its own and can be edited alone. A
// setting added to the class has to be copied here as well as loaded and saved.
void TMarker::Assign(const TMarker& source)
{
    // Clearing the list first would destroy the source if both were the same set.
    if (&source == this)
        return;
    WordList.Clear();
    for (int32_t i = 0; i < source.WordList.Count(); ++i) {
        const TWord& w = *source.WordList.Items(i);
        WordList.Add(std::make_unique<TWord>(w.Text(), w.Kind(), w.Flags(), w.Title()));
    }
    DefaultColor = source.DefaultColor;
    AutoMarker = source.AutoMarker;
    RetrieveWord = source.RetrieveWord;
    WholeWord = source.WholeWord;
    MatchCase = source.MatchCase;
    AlphaNumeric = source.AlphaNumeric;
}

// Without either section nothing changes, wrapAround included. Once a section is found, each
// missing option is reset to 0 or false.
void TMarker::LoadFromIni(const TMemIniFile& ini, bool& wrapAround)
{
    const char16_t* section = nullptr;
    if (ini.SectionExists(Section)) {
        section = Section;
        if (const std::string bytes = ini.ReadBinary(Section, u"Marker"); !bytes.empty()) {
            std::istringstream stream(bytes);
            // The second argument has to agree with the one SaveToIni passes to SaveToStream; the
            // old section is read with false.
            WordList.LoadFromStream(stream, true);
            KeepMarkerFlags(WordList);
        }
    } else if (ini.SectionExists(OldSection)) {
        section = OldSection;
        // Only as many values as the section holds: a wrong count does not make empty reads.
        TStringList keys;
        ini.ReadSection(OldSection, keys);
        // A missing Count gives 0 and a negative one fails the test below, so in both cases no
        // words are read.
        const int32_t count = std::min(ini.ReadInteger(OldSection, u"Count", 0), keys.Count());
        if (count > 0) {
            // The values are joined into one run of bytes and parsed once, so their order matters.
            std::string bytes;
            for (int32_t i = 0; i < count; ++i) {
                const String value = ini.ReadString(OldSection, Format(u"Word%d", {i}), String());
                // Two digits at a time; a last lone digit is a number of its own, and a pair that is
                // not hexadecimal gives 0.
                for (size_t p = 0; p < value.size(); p += 2) {
                    const int high = HexDigit(value[p]);
                    const int low = p + 1 < value.size() ? HexDigit(value[p + 1]) : 0;
                    // "1F" gives 1 * 16 + 15 = 31 and a lone "7" gives 7. Pairs are formed within
                    // one value, never across two.
                    const int byte = p + 1 < value.size() ? high * 16 + low : high;
                    bytes.push_back(static_cast<char>(high < 0 || low < 0 ? 0 : byte));
                }
            }
            std::istringstream stream(bytes);
            WordList.LoadFromStream(stream, false);
            KeepMarkerFlags(WordList);
        }
    }
    if (!section)
        return;
    DefaultColor = ini.ReadInteger(section, u"DefaultColor", 0);
    AutoMarker = ini.ReadBool(section, u"AutoMarker", false);
    RetrieveWord = ini.ReadBool(section, u"RetrieveWord", false);
    WholeWord = ini.ReadBool(section, u"WholeWord", false);
    MatchCase = ini.ReadBool(section, u"MatchCase", false);
    AlphaNumeric = ini.ReadBool(section, u"AlphaNumeric", false);
    wrapAround = ini.ReadBool(section, u"WrapAround", false);
}

void TMarker::SaveToIni(TMemIniFile& ini, bool wrapAround) const
{
    std::ostringstream stream;
    WordList.SaveToStream(stream, true);
    ini.WriteBinary(Section, u"Marker", stream.str());
    ini.WriteInteger(Section, u"DefaultColor", DefaultColor);
    ini.WriteBool(Section, u"AutoMarker", AutoMarker);
    ini.WriteBool(Section, u"RetrieveWord", RetrieveWord);
    ini.WriteBool(Section, u"WholeWord", WholeWord);
    ini.WriteBool(Section, u"MatchCase", MatchCase);
    ini.WriteBool(Section, u"AlphaNumeric", AlphaNumeric);
    ini.WriteBool(Section, u"WrapAround", wrapAround);
}

int32_t TMarker::NewMarkerColor(std::span<const int32_t> buttonKinds) const noexcept
{
    // 1 to 8 name a fixed colour, stored one higher than its index, so 3 gives colour 2. Any other
    // number, such as the default 0, picks the least used colour.
    return DefaultColor >= 1 && DefaultColor <= 8 ? DefaultColor - 1 : LeastUsedMarkerColor(buttonKinds);
}

// Kinds outside 0 to 7 are not counted. For 0, 0, 1, 3 the counts start 2, 1, 0, 1, so the result
// is 2; an empty list gives 0.
int32_t LeastUsedMarkerColor(std::span<const int32_t> kinds) noexcept
{
    std::array<int32_t, 8> counts{};
    for (int32_t kind : kinds)
        if (kind >= 0 && kind < 8)
            ++counts[static_cast<size_t>(kind)];
    int32_t best = 0;
    for (int32_t i = 1; i < 8; ++i)
        if (counts[static_cast<size_t>(i)] < counts[static_cast<size_t>(best)])
            best = i;
    return best;
}
