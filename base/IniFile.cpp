// The in-memory INI file: sections of "key=value" lines, loaded and written whole.
#include "IniFile.h"
#include "base/TextHelpers.h"

#include "FileAccess.h"
#include "Numbers.h"
#include "Stream.h"
#include "TextServices.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The form names are compared in: the same units SameText compares after upper-casing each.
String FoldedName(StringView name)
{
    String folded(name);
    for (char16_t& c : folded)
        c = CharToUpper(c);
    return folded;
}

} // namespace

struct TMemIniFile::Section {
    String Name;
    TStringList Lines; // "key=value", and any line without "=" as it stood

    // The line of each key (its first line when it stands twice), built when first asked and dropped
    // when lines go: a lookup costs the same in a section of ten keys and one of a million.
    int IndexOfKey(StringView ident) const
    {
        // A few lines are walked: an index for each small section would cost more than it saves.
        if (Lines.Count() <= 16)
            return Lines.IndexOfName(ident);
        if (!KeysBuilt) {
            Keys.clear();
            for (int i = 0; i < Lines.Count(); ++i) {
                const String& line = Lines[i];
                const size_t eq = line.find(u'=');
                if (eq != String::npos)
                    Keys.emplace(FoldedName(StringView(line).substr(0, eq)), i);
            }
            KeysBuilt = true;
        }
        const auto found = Keys.find(FoldedName(ident));
        return found == Keys.end() ? -1 : found->second;
    }
    void KeyAdded(StringView ident, int index)
    {
        if (KeysBuilt)
            Keys.emplace(FoldedName(ident), index);
    }
    void LinesRemoved()
    {
        Keys.clear();
        KeysBuilt = false;
    }

private:
    mutable std::unordered_map<String, int> Keys;
    mutable bool KeysBuilt = false;
};

namespace {

// A value loses its blanks, but keeps the TABs it starts with: they carry the nesting of layouts
// stored one entry a key (the context menu's).
StringView TrimValue(StringView s) noexcept
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] <= u' ')
        --e;
    const StringView value = s.substr(b, e - b);
    return !value.empty() && value.front() == u'\t' ? value : TrimBlanksView(s);
}

bool IsKeyLine(const String& line) { return line.find(u'=') != String::npos; }

} // namespace

TMemIniFile::TMemIniFile(const String& fileName) : FFileName(fileName) { Rename(fileName, true); }

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Rename(const String& fileName, bool reload)
{
    FFileName = fileName;
    if (!reload)
        return;
    TStringList list;
    if (FileExistsSafe(fileName))
        list.LoadFromFile(fileName);
    SetStrings(list);
}

TMemIniFile::Section* TMemIniFile::FindSection(StringView name) const noexcept
{
    const auto found = FIndex.find(FoldedName(name));
    return found == FIndex.end() ? nullptr : found->second;
}

TMemIniFile::Section& TMemIniFile::AddSection(const String& name)
{
    FSections.push_back(std::make_unique<Section>());
    FSections.back()->Name = name;
    // A name that stands twice is found in its first section, as a read in file order finds it.
    FIndex.emplace(FoldedName(name), FSections.back().get());
    return *FSections.back();
}

void TMemIniFile::Reindex()
{
    FIndex.clear();
    for (const auto& section : FSections)
        FIndex.emplace(FoldedName(section->Name), section.get());
}

void TMemIniFile::SetStrings(const TStringList& list)
{
    FSections.clear();
    FIndex.clear();
    Section* current = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        const StringView line = TrimBlanksView(list[i]);
        // Blank lines and comments are not kept; lines before the first section belong to none.
        if (line.empty() || line[0] == u';')
            continue;
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            current = &AddSection(String(TrimBlanksView(line.substr(1, line.size() - 2))));
            continue;
        }
        if (!current)
            continue;
        const size_t eq = line.find(u'=');
        if (eq == StringView::npos)
            current->Lines.Add(String(line));
        else
            current->Lines.Add(String(TrimBlanksView(line.substr(0, eq))) + u'=' + String(TrimValue(line.substr(eq + 1))));
    }
}

void TMemIniFile::GetStrings(TStringList& list) const
{
    list.Clear();
    for (const auto& section : FSections) {
        list.Add(u"[" + section->Name + u"]");
        for (int i = 0; i < section->Lines.Count(); ++i)
            list.Add(section->Lines[i]);
        list.Add(String());
    }
}

String TMemIniFile::ReadString(StringView section, StringView ident, const String& defaultValue) const
{
    if (const Section* s = FindSection(section)) {
        const int i = s->IndexOfKey(ident);
        if (i >= 0)
            return s->Lines.ValueFromIndex(i);
    }
    return defaultValue;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value)
{
    Section* s = FindSection(section);
    if (!s)
        s = &AddSection(section);
    const String line = ident + u'=' + value;
    const int i = s->IndexOfKey(ident);
    if (i >= 0) {
        s->Lines.SetStrings(i, line);
    } else {
        s->Lines.Add(line);
        s->KeyAdded(ident, s->Lines.Count() - 1);
    }
}

int TMemIniFile::ReadInteger(StringView section, StringView ident, int defaultValue) const
{
    const String text = ReadString(section, ident, String());
    // "0x" alone is no number; "$" and "0x" with digits are hexadecimal (TryStrToInt reads both).
    return StrToIntDef(text, defaultValue);
}

void TMemIniFile::WriteInteger(const String& section, const String& ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

bool TMemIniFile::ReadBool(StringView section, StringView ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const String& section, const String& ident, bool value)
{
    WriteString(section, ident, value ? u"1" : u"0");
}

double TMemIniFile::ReadFloat(StringView section, StringView ident, double defaultValue) const
{
    return StrToFloatDef(ReadString(section, ident, String()), defaultValue);
}

void TMemIniFile::WriteFloat(const String& section, const String& ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

std::string TMemIniFile::ReadBinary(StringView section, StringView ident) const
{
    const String text = ReadString(section, ident, String());
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        bytes += static_cast<char>(hi << 4 | lo);
    }
    return bytes;
}

void TMemIniFile::WriteBinary(const String& section, const String& ident, std::string_view bytes)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    String text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    WriteString(section, ident, text);
}

int TMemIniFile::ReadBinaryStream(StringView section, StringView ident, TStream& value) const
{
    const std::string bytes = ReadBinary(section, ident);
    value.WriteBytes(bytes);
    return static_cast<int>(bytes.size());
}

void TMemIniFile::WriteBinaryStream(const String& section, const String& ident, TStream& value)
{
    WriteBinary(section, ident, value.ReadRest());
}

bool TMemIniFile::SectionExists(StringView section) const
{
    // Any section of the name holding a key: the first one found may hold only other lines.
    const Section* first = FindSection(section);
    if (!first)
        return false;
    for (int i = 0; i < first->Lines.Count(); ++i)
        if (IsKeyLine(first->Lines[i]))
            return true;
    for (const auto& s : FSections)
        if (SameText(s->Name, section))
            for (int i = 0; i < s->Lines.Count(); ++i)
                if (IsKeyLine(s->Lines[i]))
                    return true;
    return false;
}

bool TMemIniFile::ValueExists(StringView section, StringView ident) const
{
    const Section* s = FindSection(section);
    return s && s->IndexOfKey(ident) >= 0;
}

void TMemIniFile::ReadSections(TStringList& strings) const
{
    strings.Clear();
    for (const auto& section : FSections)
        strings.Add(section->Name);
}

void TMemIniFile::ReadSection(StringView section, TStringList& strings) const
{
    strings.Clear();
    if (const Section* s = FindSection(section))
        for (int i = 0; i < s->Lines.Count(); ++i)
            if (IsKeyLine(s->Lines[i]))
                strings.Add(s->Lines.Names(i));
}

void TMemIniFile::ReadSectionValues(StringView section, TStringList& strings) const
{
    strings.Clear();
    if (const Section* s = FindSection(section))
        for (int i = 0; i < s->Lines.Count(); ++i)
            if (IsKeyLine(s->Lines[i]))
                strings.Add(s->Lines[i]);
}

void TMemIniFile::EraseSection(StringView section)
{
    const auto it = std::find_if(FSections.begin(), FSections.end(),
                                 [&](const std::unique_ptr<Section>& s) { return SameText(s->Name, section); });
    if (it != FSections.end()) {
        FSections.erase(it);
        Reindex();
    }
}

void TMemIniFile::EraseSections(const std::function<bool(const String& section)>& erase)
{
    // Every section is judged before any goes, so that erase may read the file as it stands.
    std::vector<bool> erased;
    erased.reserve(FSections.size());
    for (const auto& section : FSections)
        erased.push_back(erase(section->Name));
    size_t kept = 0;
    for (size_t i = 0; i < FSections.size(); ++i)
        if (!erased[i])
            FSections[kept++] = std::move(FSections[i]);
    FSections.resize(kept);
    Reindex();
}

void TMemIniFile::DeleteKey(StringView section, StringView ident)
{
    if (Section* s = FindSection(section)) {
        const int i = s->IndexOfKey(ident);
        if (i >= 0) {
            s->Lines.Delete(i);
            s->LinesRemoved();
        }
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
    FIndex.clear();
}

bool TMemIniFile::UpdateFile(TFileReaders readers) const
{
    TStringList list;
    GetStrings(list);
    return ReplaceFileContents(FFileName, "\xEF\xBB\xBF" + StringToUtf8(list.Text()), readers);
}
