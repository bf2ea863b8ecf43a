// The marker set, its settings sections and the colour of a new marker.
#include "app/custom/Markers.h"

#include "app/window/MarkerCommands.h"

#include "base/Format.h"
#include "base/IniFile.h"
#include "base/StringList.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

constexpr const char16_t* Section = u"Markers";
constexpr const char16_t* OldSection = u"Marker";

// Flags no marker word carries are dropped: a file cannot switch on a mode keyword's behaviour.
void KeepMarkerFlags(TWordList& list)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TWord* word = list.Items(i); (word->Flags() & ~MarkerWordFlags) != 0)
            word->SetFlags(word->Flags() & MarkerWordFlags);
}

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

void TMarker::Assign(const TMarker& source)
{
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

void TMarker::LoadFromIni(const TMemIniFile& ini, bool& wrapAround)
{
    const char16_t* section = nullptr;
    if (ini.SectionExists(Section)) {
        section = Section;
        if (const std::string bytes = ini.ReadBinary(Section, u"Marker"); !bytes.empty()) {
            std::istringstream stream(bytes);
            WordList.LoadFromStream(stream, true);
            KeepMarkerFlags(WordList);
        }
    } else if (ini.SectionExists(OldSection)) {
        section = OldSection;
        // Only as many values as the section holds: a wrong count does not make empty reads.
        TStringList keys;
        ini.ReadSection(OldSection, keys);
        const int32_t count = std::min(ini.ReadInteger(OldSection, u"Count", 0), keys.Count());
        if (count > 0) {
            std::string bytes;
            for (int32_t i = 0; i < count; ++i) {
                const String value = ini.ReadString(OldSection, Format(u"Word%d", {i}), String());
                // Two digits at a time; a last lone digit is a number of its own, and a pair that is
                // not hexadecimal gives 0.
                for (size_t p = 0; p < value.size(); p += 2) {
                    const int high = HexDigit(value[p]);
                    const int low = p + 1 < value.size() ? HexDigit(value[p + 1]) : 0;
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
    return DefaultColor >= 1 && DefaultColor <= 8 ? DefaultColor - 1 : LeastUsedMarkerColor(buttonKinds);
}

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

std::vector<TMarkerEntry> MarkerEntries(const TMarker& markers)
{
    std::vector<TMarkerEntry> entries;
    for (int32_t i = 0; i < markers.WordList.Count(); ++i) {
        const TWord& word = *markers.WordList.Items(i);
        entries.push_back({word.Text(), static_cast<int>(word.Kind()), word.Flags(), word.Title()});
    }
    return entries;
}

void SetMarkerWords(TMarker& markers, std::span<const TMarkerEntry> entries)
{
    markers.WordList.Clear();
    for (const TMarkerEntry& entry : entries) {
        const int32_t kind = entry.Kind >= 0 && entry.Kind < 8 ? entry.Kind : 0;
        markers.WordList.Add(std::make_unique<TWord>(entry.Text, kind, entry.Flags & MarkerWordFlags, entry.Title));
    }
}

namespace {

String QuotedField(const String& field)
{
    if (field.find_first_of(u"\t\"\r\n") == String::npos)
        return field;
    String quoted = u"\"";
    for (char16_t c : field) {
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    return quoted + u"\"";
}

} // namespace

String MarkerLines(std::span<const TWord* const> words)
{
    String text;
    for (const TWord* word : words) {
        const int32_t kind = word->Kind() >= 0 && word->Kind() < 8 ? word->Kind() : 0;
        text += (word->Flags() & WordFlag::Enabled) ? u"on" : u"off";
        text += u'\t' + QuotedField(word->Text()) + u'\t' + QuotedField(word->Title()) + u'\t' +
                Format(u"%d", {kind + 1}) + u'\t' + WordFlagsToStr(word->Flags(), true) + u"\r\n";
    }
    return text;
}

std::vector<std::unique_ptr<TWord>> ParseMarkerLines(StringView text)
{
    std::vector<std::unique_ptr<TWord>> words;
    std::vector<String> fields(1);
    const auto endLine = [&] {
        if (fields.size() == 5) {
            int32_t colour = 1;
            const String& number = fields[3];
            if (!number.empty() && number.size() <= 9 &&
                std::all_of(number.begin(), number.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
                colour = 0;
                for (char16_t c : number)
                    colour = colour * 10 + (c - u'0');
            }
            colour = std::clamp(colour, 1, 8);
            TWordFlags flags = StrToWordFlags(fields[4], true) & MarkerWordFlags;
            if (fields[0] == u"off")
                flags = static_cast<TWordFlags>(flags & ~WordFlag::Enabled);
            words.push_back(std::make_unique<TWord>(fields[1], colour - 1, flags, fields[2]));
        }
        fields.assign(1, String());
    };
    size_t i = 0;
    bool fieldStart = true;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (fieldStart && c == u'"') {
            // A quoted field runs to the quote that is not doubled; what follows it up to the next
            // separator is kept as it stands.
            ++i;
            while (i < text.size()) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        fields.back() += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                fields.back() += text[i++];
            }
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (c == u'\t') {
            fields.emplace_back();
            fieldStart = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endLine();
            fieldStart = true;
        } else {
            fields.back() += c;
        }
        ++i;
    }
    if (!(fields.size() == 1 && fields[0].empty()))
        endLine();
    return words;
}
