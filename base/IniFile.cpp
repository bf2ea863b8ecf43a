// The in-memory INI file: sections of "key=value" lines, loaded and written whole.
#include "IniFile.h"
#include "base/TextHelpers.h"

#include "FileAccess.h"
#include "Numbers.h"
#include "Stream.h"
#include "TextServices.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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
    Section* NextOfName = nullptr; // the next section whose name hashes alike, in file order

    Section() = default;
    Section(const Section& other) : Name(other.Name), Lines(other.Lines) {}

    // The line of each key (its first line when it stands twice), built when first asked and dropped
    // when lines go: a lookup costs the same in a section of ten keys and one of a million.
    int IndexOfKey(StringView ident) const
    {
        // A few lines are walked: an index for each small section would cost more than it saves.
        if (Lines.Count() <= 16)
            return Lines.IndexOfName(ident);
        if (!Keys) {
            Keys = std::make_unique<std::unordered_map<String, int>>();
            for (int i = 0; i < Lines.Count(); ++i) {
                const String& line = Lines[i];
                const size_t eq = line.find(u'=');
                if (eq != String::npos)
                    Keys->emplace(FoldedName(StringView(line).substr(0, eq)), i);
            }
        }
        const auto found = Keys->find(FoldedName(ident));
        return found == Keys->end() ? -1 : found->second;
    }
    void KeyAdded(StringView ident, int index)
    {
        if (Keys)
            Keys->emplace(FoldedName(ident), index);
    }
    void LinesRemoved() { Keys.reset(); }

private:
    // Made only for a large section: a file of many small sections is not a map larger for each.
    mutable std::unique_ptr<std::unordered_map<String, int>> Keys;
};

namespace {

// A hash of a name as lookups compare it (the units upper-cased), made without a copy of the name.
size_t FoldedHash(StringView name) noexcept
{
    uint64_t h = 14695981039346656037ull;
    for (const char16_t c : name) {
        h ^= CharToUpper(c);
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

bool SameFolded(StringView a, StringView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && CharToUpper(a[i]) != CharToUpper(b[i]))
            return false;
    return true;
}

} // namespace

// The sections in file order, and an index from the hash of each name to the sections whose names
// hash alike (nearly always those of one name), first and last in file order: a lookup does not walk
// the file, the index holds no copy of the names, and erasing one section does not rebuild it. The
// index is one open table (linear probing) rather than a node per name: a file of many sections is
// read without an allocation for each of them in the index, and freed without one either.
struct TMemIniFile::Image {
    struct Named {
        size_t Hash = 0;
        Section* First = nullptr; // null: a free slot
        Section* Last = nullptr;
    };
    std::vector<std::unique_ptr<Section>> Sections;
    std::vector<Named> Slots; // a power of two long, at most three quarters used
    size_t Used = 0;

    size_t Home(size_t hash) const noexcept
    {
        // Fibonacci hashing: the high bits of the product spread names that differ in their last letters.
        return static_cast<size_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & (Slots.size() - 1);
    }
    // The slot of the hash, or the free slot where it would go.
    size_t SlotOf(size_t hash) const noexcept
    {
        size_t i = Home(hash);
        while (Slots[i].First && Slots[i].Hash != hash)
            i = (i + 1) & (Slots.size() - 1);
        return i;
    }

    // The first section of the name, as a read in file order finds it.
    Section* Find(StringView name) const
    {
        if (Slots.empty())
            return nullptr;
        for (Section* s = Slots[SlotOf(FoldedHash(name))].First; s; s = s->NextOfName)
            if (SameFolded(s->Name, name))
                return s;
        return nullptr;
    }
    Section& Add(String name)
    {
        Sections.push_back(std::make_unique<Section>());
        Section* section = Sections.back().get();
        section->Name = std::move(name);
        Link(section);
        return *section;
    }
    void Grow()
    {
        std::vector<Named> old(std::max<size_t>(16, Slots.size() * 2));
        old.swap(Slots);
        for (const Named& named : old)
            if (named.First)
                Slots[SlotOf(named.Hash)] = named;
    }
    void Link(Section* section)
    {
        section->NextOfName = nullptr;
        if ((Used + 1) * 4 > Slots.size() * 3)
            Grow();
        const size_t hash = FoldedHash(section->Name);
        Named& named = Slots[SlotOf(hash)];
        if (named.First) {
            named.Last->NextOfName = section;
        } else {
            named.Hash = hash;
            named.First = section;
            ++Used;
        }
        named.Last = section;
    }
    // Takes a section out of the index (the caller takes it out of the list).
    void Unlink(Section* section)
    {
        size_t i = SlotOf(FoldedHash(section->Name));
        Named& named = Slots[i];
        Section* before = nullptr;
        for (Section* s = named.First; s != section; s = s->NextOfName)
            before = s;
        if (before)
            before->NextOfName = section->NextOfName;
        else
            named.First = section->NextOfName;
        if (named.Last == section)
            named.Last = before;
        if (named.First)
            return;
        // The slot is free again: the names placed after it move back, so that no search stops short.
        --Used;
        const size_t mask = Slots.size() - 1;
        for (size_t j = (i + 1) & mask; Slots[j].First; j = (j + 1) & mask) {
            const size_t home = Home(Slots[j].Hash);
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!between) {
                Slots[i] = Slots[j];
                i = j;
            }
        }
        Slots[i] = Named();
    }
    // Room for the sections of an empty image at once: growing the list and the index step by step
    // takes fresh memory again and again, which costs most of a large file's read under Wine.
    void Reserve(size_t sections)
    {
        Sections.reserve(sections);
        Slots.assign(std::max<size_t>(16, std::bit_ceil(sections * 4 / 3 + 1)), Named());
    }
    void Reindex()
    {
        Used = 0;
        Reserve(Sections.size());
        for (const auto& section : Sections)
            Link(section.get());
    }
    // Drops the last section (one that was being read when it turned out not to be kept).
    void DropLast()
    {
        Unlink(Sections.back().get());
        Sections.pop_back();
    }
    std::shared_ptr<Image> Copy() const
    {
        auto copy = std::make_shared<Image>();
        copy->Sections.reserve(Sections.size());
        for (const auto& section : Sections)
            copy->Sections.push_back(std::make_unique<Section>(*section));
        copy->Reindex();
        return copy;
    }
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

// The text of a file's bytes: UTF-16 after its mark, else UTF-8 with or without its mark.
String DecodeFileText(std::string_view bytes)
{
    String text;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        const bool little = byte(0) == 0xFF;
        text.reserve(bytes.size() / 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1));
        return text;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return Utf8ToString(bytes);
}

} // namespace

TMemIniFile::TMemIniFile(const String& fileName) : FFileName(fileName), FImage(std::make_shared<Image>())
{
    Rename(fileName, true);
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Rename(const String& fileName, bool reload)
{
    FFileName = fileName;
    if (!reload)
        return;
    if (FileExistsSafe(fileName))
        SetBytes(ReadFileBytes(fileName));
    else
        Clear();
}

TMemIniFile::Section* TMemIniFile::FindSection(StringView name) const noexcept { return FImage->Find(name); }

TMemIniFile::Image& TMemIniFile::Own()
{
    if (FImage.use_count() > 1)
        FImage = FImage->Copy();
    return *FImage;
}

namespace {

// One line of the file into the image being read: a section's start, a line of the current section,
// or nothing (blank lines, comments and lines before the first section are not kept). Returns the
// section a new name started, else null.
template <class AddSection, class Section>
Section* ReadLine(StringView rawLine, Section*& current, AddSection&& addSection)
{
    const StringView line = TrimBlanksView(rawLine);
    if (line.empty() || line[0] == u';')
        return nullptr;
    if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
        current = &addSection(String(TrimBlanksView(line.substr(1, line.size() - 2))));
        return current;
    }
    if (!current)
        return nullptr;
    const size_t eq = line.find(u'=');
    if (eq == StringView::npos) {
        current->Lines.Add(String(line));
        return nullptr;
    }
    const StringView key = TrimBlanksView(line.substr(0, eq)), value = TrimValue(line.substr(eq + 1));
    String text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(1, u'=').append(value);
    current->Lines.Add(std::move(text));
    return nullptr;
}

// The lines that start a section ("[" after any blanks), an upper bound of the sections a text holds.
size_t CountSectionLines(StringView text) noexcept
{
    size_t count = 0;
    bool lineStart = true;
    for (const char16_t c : text) {
        if (c == u'\r' || c == u'\n') {
            lineStart = true;
        } else if (lineStart && c > u' ') {
            count += c == u'[' ? 1 : 0;
            lineStart = false;
        }
    }
    return count;
}

} // namespace

void TMemIniFile::SetBytes(std::string_view bytes, const std::function<bool(const TMemIniFile& ini, const String& section)>& keep)
{
    const String text = DecodeFileText(bytes);
    auto image = std::make_shared<Image>();
    image->Reserve(CountSectionLines(text));
    FImage = image;
    Section* current = nullptr;
    const auto addSection = [&](String name) -> Section& { return image->Add(std::move(name)); };
    // The section read last goes as soon as the next one starts (or the file ends) unless kept.
    const auto judgeLast = [&] {
        if (keep && !image->Sections.empty() && !keep(*this, image->Sections.back()->Name))
            image->DropLast();
    };
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        const StringView line(text.data() + start, i - start);
        if (keep) {
            const StringView trimmed = TrimBlanksView(line);
            if (!trimmed.empty() && trimmed.front() == u'[' && trimmed.back() == u']' && trimmed.size() >= 2)
                judgeLast();
        }
        ReadLine(line, current, addSection);
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
    }
    judgeLast();
}

void TMemIniFile::SetStrings(const TStringList& list)
{
    auto image = std::make_shared<Image>();
    Section* current = nullptr;
    const auto addSection = [&](String name) -> Section& { return image->Add(std::move(name)); };
    for (int i = 0; i < list.Count(); ++i)
        ReadLine(list[i], current, addSection);
    FImage = std::move(image);
}

void TMemIniFile::Assign(const TMemIniFile& source) { FImage = source.FImage; }

void TMemIniFile::GetStrings(TStringList& list) const
{
    list.Clear();
    for (const auto& section : FImage->Sections) {
        list.Add(u"[" + section->Name + u"]");
        for (int i = 0; i < section->Lines.Count(); ++i)
            list.Add(section->Lines[i]);
        list.Add(String());
    }
}

std::string TMemIniFile::Utf8Text() const
{
    // One text of the lines GetStrings gives, each ended by CR LF, converted once.
    size_t length = 0;
    for (const auto& section : FImage->Sections) {
        length += section->Name.size() + 6;
        for (int i = 0; i < section->Lines.Count(); ++i)
            length += section->Lines[i].size() + 2;
    }
    String text;
    text.reserve(length);
    for (const auto& section : FImage->Sections) {
        text.append(u"[").append(section->Name).append(u"]\r\n");
        for (int i = 0; i < section->Lines.Count(); ++i)
            text.append(section->Lines[i]).append(u"\r\n");
        text.append(u"\r\n");
    }
    return StringToUtf8(text);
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
    Image& image = Own();
    Section* s = image.Find(section);
    if (!s)
        s = &image.Add(section);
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

bool TMemIniFile::IsPlain() const
{
    const auto keyOf = [](const String& line) { return StringView(line).substr(0, line.find(u'=')); };
    for (const auto& section : FImage->Sections) {
        const TStringList& lines = section->Lines;
        if (lines.Count() == 0 || SectionCount(section->Name) != 1)
            return false;
        for (int i = 0; i < lines.Count(); ++i) {
            // The key found first is the line itself, found as a write finds it.
            if (!IsKeyLine(lines[i]) || section->IndexOfKey(keyOf(lines[i])) != i)
                return false;
        }
    }
    return true;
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
    for (const Section* s = first->NextOfName; s; s = s->NextOfName)
        for (int i = 0; i < s->Lines.Count() && SameFolded(s->Name, section); ++i)
            if (IsKeyLine(s->Lines[i]))
                return true;
    return false;
}

bool TMemIniFile::ValueExists(StringView section, StringView ident) const
{
    const Section* s = FindSection(section);
    return s && s->IndexOfKey(ident) >= 0;
}

int TMemIniFile::SectionCount(StringView section) const
{
    int count = 0;
    for (const Section* s = FindSection(section); s; s = s->NextOfName)
        count += SameFolded(s->Name, section) ? 1 : 0;
    return count;
}

void TMemIniFile::ReadSections(TStringList& strings) const
{
    strings.Clear();
    for (const auto& section : FImage->Sections)
        strings.Add(section->Name);
}

void TMemIniFile::ForEachSection(const std::function<void(const String& section)>& visit) const
{
    // The image as it stands now: a change made by visit goes to an image of this object's own.
    const std::shared_ptr<Image> image = FImage;
    for (const auto& section : image->Sections)
        visit(section->Name);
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
    if (!FindSection(section))
        return;
    Image& image = Own();
    Section* first = image.Find(section);
    image.Unlink(first);
    image.Sections.erase(std::find_if(image.Sections.begin(), image.Sections.end(),
                                      [&](const std::unique_ptr<Section>& s) { return s.get() == first; }));
}

void TMemIniFile::EraseSections(const std::function<bool(const String& section)>& erase)
{
    // Every section is judged before any goes, so that erase may read the file as it stands.
    std::vector<bool> erased;
    erased.reserve(FImage->Sections.size());
    for (const auto& section : FImage->Sections)
        erased.push_back(erase(section->Name));
    if (std::find(erased.begin(), erased.end(), true) == erased.end())
        return;
    Image& image = Own();
    size_t kept = 0;
    for (size_t i = 0; i < image.Sections.size(); ++i)
        if (!erased[i])
            image.Sections[kept++] = std::move(image.Sections[i]);
    image.Sections.resize(kept);
    image.Reindex();
}

void TMemIniFile::DeleteKey(StringView section, StringView ident)
{
    const Section* found = FindSection(section);
    if (!found || found->IndexOfKey(ident) < 0)
        return;
    Section* s = Own().Find(section);
    s->Lines.Delete(s->IndexOfKey(ident));
    s->LinesRemoved();
}

void TMemIniFile::Clear() { FImage = std::make_shared<Image>(); }

bool TMemIniFile::UpdateFile(TFileReaders readers) const
{
    return ReplaceFileContents(FFileName, "\xEF\xBB\xBF" + Utf8Text(), readers);
}
