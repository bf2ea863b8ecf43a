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
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace {

constexpr uint32_t NoSection = std::numeric_limits<uint32_t>::max();
constexpr uint32_t NoValue = std::numeric_limits<uint32_t>::max(); // a line read without "="

// The form names are compared in: the same units SameText compares after upper-casing each.
String FoldedName(StringView name)
{
    String folded(name);
    for (char16_t& c : folded)
        c = CharToUpper(c);
    return folded;
}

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

// A block of its own holding text, for a name or a line that was not read: the view is set to it.
std::shared_ptr<const char16_t[]> OwnText(StringView text, StringView& view)
{
    auto block = std::make_shared_for_overwrite<char16_t[]>(std::max<size_t>(text.size(), 1));
    std::copy(text.begin(), text.end(), block.get());
    view = StringView(block.get(), text.size());
    return block;
}

} // namespace

// The pieces of an image are places in the one text it read (names, keys and values alike); only
// what a change writes has a block of its own. A file of many small sections is then read into two
// lists of small records (its sections and its lines) instead of several blocks for each section,
// which is what most of the read of a large file cost, and an image shared at a change is copied
// without copying its texts. The records are kept small: under Wine each fresh page costs more than
// the work done in it.
struct TMemIniFile::Section {
    // A piece of an image's text: where it starts and how long it is, in UTF-16 units.
    struct Piece {
        uint32_t At = 0;
        uint32_t Length = 0;
    };
    // A line as it stands: "key=value" as Key and Value, or a line without "=" whole in Key.
    struct LineView {
        StringView Key;
        StringView Value;
        bool IsKey = false;

        String Text() const
        {
            if (!IsKey)
                return String(Key);
            String text;
            text.reserve(Key.size() + 1 + Value.size());
            return text.append(Key).append(1, u'=').append(Value);
        }
    };
    // A line of a changed section: its pieces point into the image's text or into Own.
    struct Line {
        LineView View;
        std::shared_ptr<const char16_t[]> Own; // the text of a line written; null for one read
    };
    // A line read: its key and value (Value.At NoValue: a line without "=", whole in Key).
    struct ReadLine {
        Piece Key;
        Piece Value;
    };
    // What few sections have: a name of their own (one written), lines of their own (one changed),
    // and the index of their keys (a large one).
    struct More {
        std::shared_ptr<const char16_t[]> OwnName;
        bool Changed = false;
        std::vector<Line> Lines;
        // The line of each key (its first line when it stands twice), built when first asked and
        // dropped when lines go: a lookup costs the same in a section of ten keys and one of a million.
        std::unique_ptr<std::unordered_map<String, int>> Keys;
    };

    Piece Name; // in the text, or in More's OwnName (At 0)
    // While unchanged, its lines are Count lines from First among the lines the image read.
    uint32_t First = 0;
    uint32_t Count = 0;
    uint32_t NextOfName = NoSection; // the next section whose name hashes alike, in file order
    mutable std::unique_ptr<More> Extra;

    Section() = default;
    // A copy takes what it owns, but not an index of keys (built again when asked).
    Section(const Section& other) : Name(other.Name), First(other.First), Count(other.Count), NextOfName(other.NextOfName)
    {
        if (other.Extra && (other.Extra->OwnName || other.Extra->Changed)) {
            Extra = std::make_unique<More>();
            Extra->OwnName = other.Extra->OwnName;
            Extra->Changed = other.Extra->Changed;
            Extra->Lines = other.Extra->Lines;
        }
    }
    Section(Section&&) noexcept = default;
    Section& operator=(Section&&) noexcept = default;

    bool Changed() const noexcept { return Extra && Extra->Changed; }
    void KeyAdded(StringView ident, int index)
    {
        if (Extra && Extra->Keys)
            Extra->Keys->emplace(FoldedName(ident), index);
    }
    void LinesRemoved()
    {
        if (Extra)
            Extra->Keys.reset();
    }
};

// The sections in file order, and an index from the hash of each name to the sections whose names
// hash alike (nearly always those of one name), first and last in file order: a lookup does not walk
// the file, the index holds no copy of the names, and erasing one section does not rebuild it. The
// index is one open table (linear probing) rather than a node per name: a file of many sections is
// read without an allocation for each of them in the index, and freed without one either.
struct TMemIniFile::Image {
    using Line = Section::Line;
    using LineView = Section::LineView;
    using Piece = Section::Piece;
    struct Named {
        uint32_t Hash = 0;
        uint32_t First = NoSection; // none: a free slot
        uint32_t Last = NoSection;
    };
    // The text read and the lines read from it; neither changes once read, so copies share them.
    std::shared_ptr<const String> Text;
    std::shared_ptr<std::vector<Section::ReadLine>> Read;
    std::vector<Section> Sections;
    std::vector<Named> Slots; // a power of two long, at most three quarters used
    size_t Used = 0;

    StringView PieceText(Piece piece) const noexcept { return StringView(Text->data() + piece.At, piece.Length); }
    StringView NameOf(const Section& s) const noexcept
    {
        if (s.Extra && s.Extra->OwnName)
            return StringView(s.Extra->OwnName.get(), s.Name.Length);
        return PieceText(s.Name);
    }
    size_t LineCount(const Section& s) const noexcept { return s.Changed() ? s.Extra->Lines.size() : s.Count; }
    LineView LineAt(const Section& s, size_t i) const noexcept
    {
        if (s.Changed())
            return s.Extra->Lines[i].View;
        const Section::ReadLine& read = (*Read)[s.First + i];
        if (read.Value.At == NoValue)
            return {PieceText(read.Key), StringView(), false};
        return {PieceText(read.Key), PieceText(read.Value), true};
    }
    // The lines of a section, walked as views.
    class Lines {
    public:
        Lines(const Image& image, const Section& section) : FImage(image), FSection(section), FCount(image.LineCount(section)) {}
        size_t size() const noexcept { return FCount; }
        bool empty() const noexcept { return FCount == 0; }
        LineView operator[](size_t i) const noexcept { return FImage.LineAt(FSection, i); }
        struct Iterator {
            const Lines* Owner;
            size_t Index;
            LineView operator*() const noexcept { return (*Owner)[Index]; }
            Iterator& operator++() noexcept
            {
                ++Index;
                return *this;
            }
            bool operator!=(const Iterator& other) const noexcept { return Index != other.Index; }
        };
        Iterator begin() const noexcept { return {this, 0}; }
        Iterator end() const noexcept { return {this, FCount}; }

    private:
        const Image& FImage;
        const Section& FSection;
        size_t FCount;
    };
    Lines LinesOf(const Section& s) const noexcept { return Lines(*this, s); }

    // The section's lines for a change: a list of its own first, its pieces still in the text.
    std::vector<Line>& Change(Section& s)
    {
        if (!s.Extra)
            s.Extra = std::make_unique<Section::More>();
        if (!s.Extra->Changed) {
            std::vector<Line> lines;
            lines.reserve(s.Count + 1);
            for (size_t i = 0; i < s.Count; ++i)
                lines.push_back(Line{LineAt(s, i), nullptr});
            s.Extra->Lines = std::move(lines);
            s.Extra->Changed = true;
        }
        return s.Extra->Lines;
    }
    int IndexOfKey(const Section& s, StringView ident) const
    {
        const Lines lines = LinesOf(s);
        // A few lines are walked: an index for each small section would cost more than it saves.
        if (lines.size() <= 16) {
            for (size_t i = 0; i < lines.size(); ++i) {
                const LineView line = lines[i];
                if (line.IsKey && SameFolded(line.Key, ident))
                    return static_cast<int>(i);
            }
            return -1;
        }
        if (!s.Extra)
            s.Extra = std::make_unique<Section::More>();
        auto& keys = s.Extra->Keys;
        if (!keys) {
            keys = std::make_unique<std::unordered_map<String, int>>();
            for (size_t i = 0; i < lines.size(); ++i) {
                const LineView line = lines[i];
                if (line.IsKey)
                    keys->emplace(FoldedName(line.Key), static_cast<int>(i));
            }
        }
        const auto found = keys->find(FoldedName(ident));
        return found == keys->end() ? -1 : found->second;
    }

    size_t Home(uint32_t hash) const noexcept
    {
        // Fibonacci hashing: the high bits of the product spread names that differ in their last letters.
        return static_cast<size_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & (Slots.size() - 1);
    }
    // The slot of the hash, or the free slot where it would go.
    size_t SlotOf(uint32_t hash) const noexcept
    {
        size_t i = Home(hash);
        while (Slots[i].First != NoSection && Slots[i].Hash != hash)
            i = (i + 1) & (Slots.size() - 1);
        return i;
    }
    static uint32_t HashOf(StringView name) noexcept { return static_cast<uint32_t>(FoldedHash(name)); }

    // The first section of the name, as a read in file order finds it.
    uint32_t Find(StringView name) const noexcept
    {
        if (Slots.empty())
            return NoSection;
        for (uint32_t s = Slots[SlotOf(HashOf(name))].First; s != NoSection; s = Sections[s].NextOfName)
            if (SameFolded(NameOf(Sections[s]), name))
                return s;
        return NoSection;
    }
    Section* FindSection(StringView name) noexcept
    {
        const uint32_t s = Find(name);
        return s == NoSection ? nullptr : &Sections[s];
    }
    // A section read: its name a piece of the text, its lines those read next.
    void AddRead(Piece name)
    {
        Section& section = Sections.emplace_back();
        section.Name = name;
        section.First = static_cast<uint32_t>(Read->size());
        Link(static_cast<uint32_t>(Sections.size() - 1));
    }
    // A section written: its name and lines its own.
    Section& Add(StringView name)
    {
        Section& section = Sections.emplace_back();
        section.Extra = std::make_unique<Section::More>();
        StringView view;
        section.Extra->OwnName = OwnText(name, view);
        section.Name = Piece{0, static_cast<uint32_t>(name.size())};
        section.Extra->Changed = true;
        Link(static_cast<uint32_t>(Sections.size() - 1));
        return section;
    }
    void Grow()
    {
        std::vector<Named> old(std::max<size_t>(16, Slots.size() * 2));
        old.swap(Slots);
        for (const Named& named : old)
            if (named.First != NoSection)
                Slots[SlotOf(named.Hash)] = named;
    }
    void Link(uint32_t index)
    {
        Sections[index].NextOfName = NoSection;
        if ((Used + 1) * 4 > Slots.size() * 3)
            Grow();
        const uint32_t hash = HashOf(NameOf(Sections[index]));
        Named& named = Slots[SlotOf(hash)];
        if (named.First != NoSection) {
            Sections[named.Last].NextOfName = index;
        } else {
            named.Hash = hash;
            named.First = index;
            ++Used;
        }
        named.Last = index;
    }
    // Takes a section out of the index (the caller takes it out of the list).
    void Unlink(uint32_t index)
    {
        size_t i = SlotOf(HashOf(NameOf(Sections[index])));
        Named& named = Slots[i];
        uint32_t before = NoSection;
        for (uint32_t s = named.First; s != index; s = Sections[s].NextOfName)
            before = s;
        if (before != NoSection)
            Sections[before].NextOfName = Sections[index].NextOfName;
        else
            named.First = Sections[index].NextOfName;
        if (named.Last == index)
            named.Last = before;
        if (named.First != NoSection)
            return;
        // The slot is free again: the names placed after it move back, so that no search stops short.
        --Used;
        const size_t mask = Slots.size() - 1;
        for (size_t j = (i + 1) & mask; Slots[j].First != NoSection; j = (j + 1) & mask) {
            const size_t home = Home(Slots[j].Hash);
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!between) {
                Slots[i] = Slots[j];
                i = j;
            }
        }
        Slots[i] = Named();
    }
    // Takes a section out of the list and the index; the sections after it move one place up, and so
    // do the places the index holds of them (a walk of both, without hashing a name again).
    void Erase(uint32_t index)
    {
        Unlink(index);
        Sections.erase(Sections.begin() + index);
        const auto moved = [index](uint32_t& s) {
            if (s != NoSection && s > index)
                --s;
        };
        for (Named& named : Slots) {
            moved(named.First);
            moved(named.Last);
        }
        for (Section& section : Sections)
            moved(section.NextOfName);
    }
    // Room for the sections and lines of an empty image at once: growing the lists and the index step
    // by step takes fresh memory again and again, which costs most of a large file's read under Wine.
    void Reserve(size_t sections, size_t lines)
    {
        Sections.reserve(sections);
        Read->reserve(lines);
        Slots.assign(std::max<size_t>(16, std::bit_ceil(sections * 4 / 3 + 1)), Named());
    }
    void Reindex()
    {
        Used = 0;
        Slots.assign(std::max<size_t>(16, std::bit_ceil(Sections.size() * 4 / 3 + 1)), Named());
        for (size_t i = 0; i < Sections.size(); ++i)
            Link(static_cast<uint32_t>(i));
    }
    // Drops the last section (one that was being read when it turned out not to be kept), and its lines.
    void DropLast()
    {
        const Section& last = Sections.back();
        if (!last.Changed())
            Read->resize(last.First);
        Unlink(static_cast<uint32_t>(Sections.size() - 1));
        Sections.pop_back();
    }
    // After a read that kept little of its text (sections dropped, comments, blank lines), the pieces
    // kept move to a text of their own: a file grown with entries nobody reads back is not held whole.
    void Compact()
    {
        size_t kept = 0;
        for (const Section& section : Sections)
            kept += section.Name.Length;
        for (const Section::ReadLine& line : *Read)
            kept += line.Key.Length + (line.Value.At == NoValue ? 0 : line.Value.Length);
        if (!Text || kept * 2 >= Text->size())
            return;
        auto text = std::make_shared<String>();
        text->reserve(kept);
        const auto move = [&](Piece& piece) {
            const auto at = static_cast<uint32_t>(text->size());
            text->append(PieceText(piece));
            piece.At = at;
        };
        for (Section& section : Sections)
            if (!section.Extra || !section.Extra->OwnName)
                move(section.Name);
        for (Section::ReadLine& line : *Read) {
            move(line.Key);
            if (line.Value.At != NoValue)
                move(line.Value);
        }
        Text = std::move(text);
        if (Read->capacity() > 2 * Read->size())
            Read->shrink_to_fit();
        if (Sections.capacity() > 2 * Sections.size())
            Sections.shrink_to_fit();
    }
    std::shared_ptr<Image> Copy() const
    {
        // The texts and the lines read are shared; the index holds places, which a copy keeps.
        auto copy = std::make_shared<Image>();
        copy->Text = Text;
        copy->Read = Read;
        copy->Sections = std::vector<Section>(Sections);
        copy->Slots = Slots;
        copy->Used = Used;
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

bool IsSectionLine(StringView line) noexcept
{
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

// One line of the text an image reads (a piece of its text): a section's start, a line of the
// section read last, or nothing (blank lines, comments and lines before the first section are not
// kept).
template <class Image>
void ReadLine(Image& image, StringView rawLine)
{
    const StringView line = TrimBlanksView(rawLine);
    if (line.empty() || line[0] == u';')
        return;
    const char16_t* base = image.Text->data();
    const auto piece = [base](StringView view) {
        return typename Image::Piece{static_cast<uint32_t>(view.data() - base), static_cast<uint32_t>(view.size())};
    };
    if (IsSectionLine(line)) {
        image.AddRead(piece(TrimBlanksView(line.substr(1, line.size() - 2))));
        return;
    }
    if (image.Sections.empty())
        return;
    auto& read = image.Read->emplace_back();
    const size_t eq = line.find(u'=');
    if (eq == StringView::npos) {
        read.Key = piece(line);
        read.Value.At = NoValue;
    } else {
        read.Key = piece(TrimBlanksView(line.substr(0, eq)));
        read.Value = piece(TrimValue(line.substr(eq + 1)));
    }
    ++image.Sections.back().Count;
}

// Upper bounds of the sections and lines a text holds: the lines that start with "[" after any
// blanks, and the others that are neither blank nor comments.
std::pair<size_t, size_t> CountLines(StringView text) noexcept
{
    size_t sections = 0, lines = 0;
    bool lineStart = true;
    for (const char16_t c : text) {
        if (c == u'\r' || c == u'\n') {
            lineStart = true;
        } else if (lineStart && c > u' ') {
            sections += c == u'[' ? 1 : 0;
            lines += c != u'[' && c != u';' ? 1 : 0;
            lineStart = false;
        }
    }
    return {sections, lines};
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

TMemIniFile::Section* TMemIniFile::FindSection(StringView name) const noexcept { return FImage->FindSection(name); }

TMemIniFile::Image& TMemIniFile::Own()
{
    if (FImage.use_count() > 1)
        FImage = FImage->Copy();
    return *FImage;
}

void TMemIniFile::SetBytes(std::string_view bytes, const std::function<bool(const TMemIniFile& ini, const String& section)>& keep)
{
    auto image = std::make_shared<Image>();
    const auto text = std::make_shared<const String>(DecodeFileText(bytes));
    // Places in the text are 32-bit: a file of 4 G units and more is no file of settings.
    if (text->size() >= NoValue)
        throw std::length_error("INI text too long");
    image->Text = text;
    image->Read = std::make_shared<std::vector<Section::ReadLine>>();
    const auto [sections, lines] = CountLines(*text);
    image->Reserve(sections, lines);
    FImage = image;
    // The section read last goes as soon as the next one starts (or the file ends) unless kept; the
    // name is handed over in one text reused for each.
    String name;
    const auto judgeLast = [&] {
        if (!keep || image->Sections.empty())
            return;
        name.assign(image->NameOf(image->Sections.back()));
        if (!keep(*this, name))
            image->DropLast();
    };
    const size_t n = text->size();
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        while (i < n && (*text)[i] != u'\r' && (*text)[i] != u'\n')
            ++i;
        const StringView line(text->data() + start, i - start);
        if (keep && IsSectionLine(TrimBlanksView(line)))
            judgeLast();
        ReadLine(*image, line);
        if (i < n && (*text)[i] == u'\r')
            ++i;
        if (i < n && (*text)[i] == u'\n')
            ++i;
    }
    judgeLast();
    image->Compact();
}

void TMemIniFile::SetStrings(const TStringList& list)
{
    // The lines one after another in one text, each read as a line of its own.
    size_t length = 0;
    for (int i = 0; i < list.Count(); ++i)
        length += list[i].size();
    auto text = std::make_shared<String>();
    text->reserve(length);
    for (int i = 0; i < list.Count(); ++i)
        text->append(list[i]);
    if (text->size() >= NoValue)
        throw std::length_error("INI text too long");
    auto image = std::make_shared<Image>();
    image->Text = text;
    image->Read = std::make_shared<std::vector<Section::ReadLine>>();
    size_t sections = 0;
    for (int i = 0; i < list.Count(); ++i)
        sections += CountLines(list[i]).first;
    image->Reserve(sections, static_cast<size_t>(list.Count()));
    size_t at = 0;
    for (int i = 0; i < list.Count(); ++i) {
        ReadLine(*image, StringView(text->data() + at, list[i].size()));
        at += list[i].size();
    }
    FImage = std::move(image);
}

void TMemIniFile::Assign(const TMemIniFile& source) { FImage = source.FImage; }

void TMemIniFile::GetStrings(TStringList& list) const
{
    list.Clear();
    const Image& image = *FImage;
    for (const Section& section : image.Sections) {
        list.Add(u"[" + String(image.NameOf(section)) + u"]");
        for (const Section::LineView line : image.LinesOf(section))
            list.Add(line.Text());
        list.Add(String());
    }
}

std::string TMemIniFile::Utf8Text() const
{
    // One text of the lines GetStrings gives, each ended by CR LF, converted once.
    const Image& image = *FImage;
    size_t length = 0;
    for (const Section& section : image.Sections) {
        length += section.Name.Length + 6;
        for (const Section::LineView line : image.LinesOf(section))
            length += line.Key.size() + 1 + line.Value.size() + 2;
    }
    String text;
    text.reserve(length);
    for (const Section& section : image.Sections) {
        text.append(u"[").append(image.NameOf(section)).append(u"]\r\n");
        for (const Section::LineView line : image.LinesOf(section)) {
            text.append(line.Key);
            if (line.IsKey)
                text.append(1, u'=').append(line.Value);
            text.append(u"\r\n");
        }
        text.append(u"\r\n");
    }
    return StringToUtf8(text);
}

String TMemIniFile::ReadString(StringView section, StringView ident, const String& defaultValue) const
{
    if (const Section* s = FindSection(section)) {
        const int i = FImage->IndexOfKey(*s, ident);
        if (i >= 0)
            return String(FImage->LineAt(*s, static_cast<size_t>(i)).Value);
    }
    return defaultValue;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value)
{
    Image& image = Own();
    Section* s = image.FindSection(section);
    if (!s)
        s = &image.Add(section);
    // The line as written, split at its first "=" as a line read is (an ident holding "=" is found as
    // the text before it).
    Section::Line line;
    String text;
    text.reserve(ident.size() + 1 + value.size());
    text.append(ident).append(1, u'=').append(value);
    StringView view;
    line.Own = OwnText(text, view);
    const size_t eq = view.find(u'=');
    line.View = {view.substr(0, eq), view.substr(eq + 1), true};
    const int i = image.IndexOfKey(*s, ident);
    std::vector<Section::Line>& lines = image.Change(*s);
    if (i >= 0) {
        lines[static_cast<size_t>(i)] = std::move(line);
    } else {
        lines.push_back(std::move(line));
        s->KeyAdded(ident, static_cast<int>(lines.size()) - 1);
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
    const Image& image = *FImage;
    for (const Section& section : image.Sections) {
        const Image::Lines lines = image.LinesOf(section);
        if (lines.empty() || SectionCount(image.NameOf(section)) != 1)
            return false;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The key found first is the line itself, found as a write finds it.
            const Section::LineView line = lines[i];
            if (!line.IsKey || image.IndexOfKey(section, line.Key) != static_cast<int>(i))
                return false;
        }
    }
    return true;
}

bool TMemIniFile::SectionExists(StringView section) const
{
    // Any section of the name holding a key: the first one found may hold only other lines.
    const Image& image = *FImage;
    const auto holdsKey = [&image](const Section& s) {
        for (const Section::LineView line : image.LinesOf(s))
            if (line.IsKey)
                return true;
        return false;
    };
    for (uint32_t s = image.Find(section); s != NoSection; s = image.Sections[s].NextOfName)
        if (SameFolded(image.NameOf(image.Sections[s]), section) && holdsKey(image.Sections[s]))
            return true;
    return false;
}

bool TMemIniFile::ValueExists(StringView section, StringView ident) const
{
    const Section* s = FindSection(section);
    return s && FImage->IndexOfKey(*s, ident) >= 0;
}

int TMemIniFile::SectionCount(StringView section) const
{
    const Image& image = *FImage;
    int count = 0;
    for (uint32_t s = image.Find(section); s != NoSection; s = image.Sections[s].NextOfName)
        count += SameFolded(image.NameOf(image.Sections[s]), section) ? 1 : 0;
    return count;
}

void TMemIniFile::ReadSections(TStringList& strings) const
{
    strings.Clear();
    for (const Section& section : FImage->Sections)
        strings.Add(String(FImage->NameOf(section)));
}

void TMemIniFile::ForEachSection(const std::function<void(const String& section)>& visit) const
{
    // The image as it stands now: a change made by visit goes to an image of this object's own. Each
    // name is handed over in one text reused for all.
    const std::shared_ptr<Image> image = FImage;
    String name;
    for (const Section& section : image->Sections) {
        name.assign(image->NameOf(section));
        visit(name);
    }
}

void TMemIniFile::ReadSection(StringView section, TStringList& strings) const
{
    strings.Clear();
    if (const Section* s = FindSection(section))
        for (const Section::LineView line : FImage->LinesOf(*s))
            if (line.IsKey)
                strings.Add(String(line.Key));
}

void TMemIniFile::ReadSectionValues(StringView section, TStringList& strings) const
{
    strings.Clear();
    if (const Section* s = FindSection(section))
        for (const Section::LineView line : FImage->LinesOf(*s))
            if (line.IsKey)
                strings.Add(line.Text());
}

void TMemIniFile::EraseSection(StringView section)
{
    if (!FindSection(section))
        return;
    Image& image = Own();
    image.Erase(image.Find(section));
}

void TMemIniFile::EraseSections(const std::function<bool(const String& section)>& erase)
{
    // Every section is judged before any goes, so that erase may read the file as it stands.
    const std::shared_ptr<Image> judged = FImage;
    std::vector<bool> erased;
    erased.reserve(judged->Sections.size());
    String name;
    for (const Section& section : judged->Sections) {
        name.assign(judged->NameOf(section));
        erased.push_back(erase(name));
    }
    if (std::find(erased.begin(), erased.end(), true) == erased.end())
        return;
    Image& image = Own();
    size_t kept = 0;
    for (size_t i = 0; i < image.Sections.size(); ++i)
        if (!erased[i]) {
            if (kept != i)
                image.Sections[kept] = std::move(image.Sections[i]);
            ++kept;
        }
    image.Sections.erase(image.Sections.begin() + static_cast<std::ptrdiff_t>(kept), image.Sections.end());
    image.Reindex();
}

void TMemIniFile::DeleteKey(StringView section, StringView ident)
{
    const Section* found = FindSection(section);
    if (!found || FImage->IndexOfKey(*found, ident) < 0)
        return;
    Image& image = Own();
    Section* s = image.FindSection(section);
    const int i = image.IndexOfKey(*s, ident);
    std::vector<Section::Line>& lines = image.Change(*s);
    lines.erase(lines.begin() + i);
    s->LinesRemoved();
}

void TMemIniFile::Clear() { FImage = std::make_shared<Image>(); }

bool TMemIniFile::UpdateFile(TFileReaders readers) const
{
    return ReplaceFileContents(FFileName, "\xEF\xBB\xBF" + Utf8Text(), readers);
}
