// THunSpell over libhunspell (libhunspell.dll beside the program; natively Debian's libhunspell).
#include "HunSpell.h"
#include "base/TextHelpers.h"

#include "CharClass.h"
#include "DictionaryPath.h"

#include "engine/text/TextFileReader.h"

#include "base/CodePage.h"
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"
#include "base/TextServices.h"

#include <algorithm>
#include <memory>


namespace {

struct HunspellLibrary {
    DynamicLibrary library;
    bool loaded = false;
    // A checker was made since the last try: the library is loaded when it is first needed, which
    // with spelling off is never (loading it costs a start tens of milliseconds).
    bool wanted = false;
    void* (*create)(const char* affPath, const char* dicPath) = nullptr;
    void (*destroy)(void* handle) = nullptr;
    int (*spell)(void* handle, const char* word) = nullptr;
    int (*suggest)(void* handle, char*** list, const char* word) = nullptr;
    void (*freeList)(void* handle, char*** list, int count) = nullptr;
    char* (*getDicEncoding)(void* handle) = nullptr;
    int (*add)(void* handle, const char* word) = nullptr;
    int (*addWithAffix)(void* handle, const char* word, const char* example) = nullptr;

    void Load()
    {
        if (loaded)
            return;
        try {
#ifdef _WIN32
            library = DynamicLibrary(ProgramFolder(), u"libhunspell.dll");
#else
            library = DynamicLibrary(String(), u"libhunspell-1.7.so.0");
#endif
        } catch (const EDLLLoadError&) {
            return; // tried again by the next construction
        }
        create = library.FindProcAs<decltype(create)>("Hunspell_create");
        destroy = library.FindProcAs<decltype(destroy)>("Hunspell_destroy");
        spell = library.FindProcAs<decltype(spell)>("Hunspell_spell");
        suggest = library.FindProcAs<decltype(suggest)>("Hunspell_suggest");
        freeList = library.FindProcAs<decltype(freeList)>("Hunspell_free_list");
        getDicEncoding = library.FindProcAs<decltype(getDicEncoding)>("Hunspell_get_dic_encoding");
        add = library.FindProcAs<decltype(add)>("Hunspell_add");
        addWithAffix = library.FindProcAs<decltype(addWithAffix)>("Hunspell_add_with_affix");
        loaded = create && destroy && spell && suggest && freeList && getDicEncoding && add && addWithAffix;
        if (!loaded)
            library.Unload();
    }
};

HunspellLibrary& LibraryState()
{
    static HunspellLibrary library;
    return library;
}

// The library, loaded now if a checker wants it and it is not yet.
HunspellLibrary& Library()
{
    HunspellLibrary& library = LibraryState();
    if (!library.loaded && library.wanted) {
        library.wanted = false;
        library.Load();
    }
    return library;
}

bool IsAsciiLetter(char16_t c) noexcept { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsConnector(char16_t c) noexcept { return c == u'\'' || c == u'-' || c == u'.'; }
bool IsWordClass(int c) noexcept { return c == 15 || c == 16; }

// The spelling class of text[i] within the scanned range [lo, hi): ASCII letters join the other
// letters (15), '_' separates (3), and an apostrophe, hyphen or full stop between two ASCII letters
// inside the range is part of the word ("don't", "well-known").
int SpellClass(const char16_t* text, int i, int lo, int hi) noexcept
{
    const char16_t c = text[i];
    if (c == u'_')
        return 3;
    const int cls = GetCharClass(c);
    if (cls == 1)
        return 15;
    if (IsConnector(c) && i > lo && i + 1 < hi && IsAsciiLetter(text[i - 1]) && IsAsciiLetter(text[i + 1]))
        return 15;
    return cls;
}

// Plain substring tests as the charset table needs them; from is 1-based.
bool Contains(const String& s, StringView what, size_t from = 1) { return s.find(what, from - 1) != String::npos; }

} // namespace

int CharsetToCodePage(const String& charset)
{
    String s = charset;
    for (auto& c : s) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        else if (c == u' ' || c == u'/')
            c = u'-';
    }
    struct Entry {
        const char16_t* text;
        int codePage;
    };
    auto firstOf = [&](std::initializer_list<Entry> entries, size_t from) {
        for (const auto& e : entries)
            if (Contains(s, e.text, from))
                return e.codePage;
        return 0;
    };
    int cp = 0;
    if (Contains(s, u"8859")
        && (cp = firstOf({{u"-13", 28603}, {u"-15", 28605}, {u"-1", 28591}, {u"-2", 28592}, {u"-3", 28593},
                          {u"-4", 28594}, {u"-5", 28595}, {u"-6", 28596}, {u"-7", 28597}, {u"-8-i", 38598},
                          {u"-8", 28598}, {u"-9", 28599}},
                         5)))
        return cp;
    if (Contains(s, u"utf")
        && (cp = firstOf({{u"7", 65000}, {u"8", 65001}, {u"16", 1200}, {u"32be", 120001}, {u"32", 120000}}, 4)))
        return cp;
    if (Contains(s, u"asmo-708"))
        return 708;
    if (Contains(s, u"cp866"))
        return 866;
    if (Contains(s, u"windows")
        && (cp = firstOf({{u"874", 874}, {u"1250", 1250}, {u"1251", 1251}, {u"1252", 1252}, {u"1253", 1253},
                          {u"1254", 1254}, {u"1255", 1255}, {u"1256", 1256}, {u"1257", 1257}, {u"1258", 1258}},
                         8)))
        return cp;
    cp = firstOf({{u"cp875", 875}, {u"shift-jis", 932}, {u"gb2312", 936}, {u"ks-c-5601-1987", 949}, {u"big5", 950},
                  {u"unicodefffe", 1201}, {u"johab", 1361}, {u"chinese-cns", 20000}, {u"cp20001", 20001},
                  {u"chinese-eten", 20002}, {u"cp20003", 20003}, {u"cp20004", 20004}, {u"cp20005", 20005},
                  {u"koi8-u", 21866}, {u"x-europa", 29001}, {u"2022-jp", 50220}, {u"2022jp", 50221},
                  {u"2022-kr", 50225}, {u"cp50227", 50227}, {u"euc-jp", 51932}, {u"euc-cn", 51936},
                  {u"euc-kr", 51949}, {u"hz-gb-2312", 52936}, {u"gb18030", 54936}},
                 1);
    if (cp)
        return cp;
    if (Contains(s, u"iscii"))
        return firstOf({{u"-de", 57002}, {u"-be", 57003}, {u"-ta", 57004}, {u"-te", 57005}, {u"-as", 57006},
                        {u"-or", 57007}, {u"-ka", 57008}, {u"-ma", 57009}, {u"-gu", 57010}, {u"-pa", 57011}},
                       1);
    return 0;
}

THunSpell::THunSpell() { LibraryState().wanted = true; }

THunSpell::~THunSpell() { CloseDictionary(); }

bool THunSpell::LibraryLoaded() noexcept { return Library().loaded; }

void THunSpell::CloseDictionary() noexcept
{
    if (FHandle && Library().loaded)
        Library().destroy(FHandle);
    FHandle = nullptr;
    FOpened = false;
}

void THunSpell::LoadDictionary(const String& name)
{
    auto& lib = Library();
    if (!lib.loaded)
        return;
    // A dictionary is a bare name in the Dicts folder: a name from the settings file with a folder
    // part would open files elsewhere.
    if (name.empty() || name == u"." || name == u".." || name.find_first_of(u"\\/:") != String::npos)
        return;
    const String folder = JoinPath(DictionaryBaseFolder(), u"Dicts");
    const String dic = JoinPath(folder, name + u".dic"), aff = JoinPath(folder, name + u".aff");
    if (!FileExistsSafe(dic) || !FileExistsSafe(aff))
        return;
    CloseDictionary();
    FHandle = lib.create(LibraryFilePath(aff).c_str(), LibraryFilePath(dic).c_str());
    FOpened = FHandle != nullptr;
    if (!FOpened)
        return;
    const char* encoding = lib.getDicEncoding(FHandle);
    FCodePage = CharsetToCodePage(encoding ? Utf8ToString(encoding) : String());
    // A code page the system cannot convert with (the UTF-16 and UTF-32 names, and natively the ones
    // without a table) would turn every word into nothing, and nothing is never misspelt. The library
    // reads a dictionary of a charset it does not know byte by byte as ISO-8859-1, so words go that way.
    FLatin1 = StringToCodePage(FCodePage, u"a") != "a";
    FName = name;
    LoadUserWords();
}

std::string THunSpell::ToLibrary(StringView s) const
{
    if (!FLatin1)
        return StringToCodePage(FCodePage, s);
    std::string bytes(s.size(), '?');
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] < 0x100)
            bytes[i] = static_cast<char>(s[i]);
    return bytes;
}

String THunSpell::FromLibrary(const char* s) const
{
    if (!FLatin1)
        return CodePageToString(FCodePage, s);
    String text;
    for (; *s; ++s)
        text += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return text;
}

void THunSpell::LoadUserWords()
{
    auto& lib = Library();
    if (!lib.loaded || !FOpened || FSaveFailed || UserWordFile.empty() || !FileExistsSafe(UserWordFile))
        return;
    std::string bytes;
    bool failed = false;
    int64_t size = 0;
    try {
        ReadFileBytes(bytes, UserWordFile, 64 * 1024 * 1024, failed, size, true);
    } catch (const Exception&) {
        return;
    }
    if (failed)
        return;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    FUserWords.clear();
    const String text = Utf8ToString(bytes);
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find_first_of(u"\r\n", pos);
        if (end == String::npos)
            end = text.size();
        FUserWords.push_back(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    }
    for (const String& line : FUserWords) {
        if (line.empty() || line[0] == u'*')
            continue;
        const size_t slash = line.find(u'/');
        if (slash == String::npos)
            lib.add(FHandle, ToLibrary(line).c_str());
        else // word/model: the word takes the affixes of the model word
            lib.addWithAffix(FHandle, ToLibrary(StringView(line).substr(0, slash)).c_str(),
                             ToLibrary(StringView(line).substr(slash + 1)).c_str());
    }
}

bool THunSpell::SaveUserWords()
{
    if (!Library().loaded || !FOpened || UserWordFile.empty())
        return true;
    if (FSaveFailed)
        return false;
    std::string bytes = "\xEF\xBB\xBF";
    for (const String& line : FUserWords)
        bytes += StringToUtf8(line) + "\r\n";
    if (!ReplaceFileContents(UserWordFile, bytes))
        FSaveFailed = true;
    return !FSaveFailed;
}

bool THunSpell::AddWord(const String& s)
{
    auto& lib = Library();
    if (!lib.loaded || !FOpened)
        return true;
    FUserWords.push_back(s);
    const bool saved = SaveUserWords();
    lib.add(FHandle, ToLibrary(s).c_str());
    return saved;
}

void THunSpell::IgnoreWord(const String& s)
{
    FIgnoreList.insert(UpperCase(s));
    FLongestIgnored = std::max(FLongestIgnored, s.size());
}

void THunSpell::ClearIgnoreList()
{
    FIgnoreList.clear();
    FLongestIgnored = 0;
}

bool THunSpell::Accepted(StringView word) const
{
    // A run of letters of many megabytes is not converted for the library only to be refused.
    if (word.size() > static_cast<size_t>(LongestCheckedWord))
        return false;
    return Library().spell(FHandle, ToLibrary(word).c_str()) != 0;
}

// A candidate is not checked when it holds a digit, is blank, is ignored, or (with IgnoreUpperCase)
// is written in capitals and connectors only.
bool THunSpell::Skipped(const char16_t* text, int start, int stop) const
{
    const StringView word(text + start, static_cast<size_t>(stop - start));
    bool allUpper = true;
    for (char16_t c : word) {
        if (c >= u'0' && c <= u'9')
            return true;
        if (!(GetCharType1(c) & CharType1::Upper) && !IsConnector(c))
            allUpper = false;
    }
    if (TrimBlanks(word).empty())
        return true;
    if (word.size() <= FLongestIgnored && FIgnoreList.count(UpperCase(word)))
        return true;
    return IgnoreUpperCase && allUpper;
}

bool THunSpell::FindMisspelling(const char16_t* text, int textLength, int startPos, int limit, bool forward)
{
    if (!Library().loaded || !FOpened)
        return false;
    auto report = [&](int start, int stop) {
        FMisspellPos = start + 1;
        FMisspellLen = stop - start;
        return true;
    };
    if (forward) {
        const int end = std::min(limit, textLength);
        int candStart = startPos;
        int prevClass = 0;
        // The unit at end closes a word that runs up to it (the NUL at the end of the text).
        for (int i = startPos; i <= end; ++i) {
            const int cls = SpellClass(text, i, startPos, end);
            // A word that the limit cuts is too long to be accepted once its part in the scan is: it
            // is reported as far as the scan reaches.
            if (i == end && cls == prevClass && IsWordClass(cls) && i - candStart > LongestCheckedWord
                && !Skipped(text, candStart, i))
                return report(candStart, i);
            if (cls != prevClass) {
                if (!IsWordClass(prevClass)) {
                    candStart = i;
                } else if (!Skipped(text, candStart, i)) {
                    if (!Accepted(StringView(text + candStart, static_cast<size_t>(i - candStart))))
                        return report(candStart, i);
                    candStart = i;
                }
            }
            prevClass = cls;
        }
        return false;
    }
    const int lowest = std::max(limit, 1) - 1;
    const int highest = std::min(startPos, textLength + 1) - 1;
    int candEnd = highest + 1; // a word reaching past startPos - 1 is cut there
    for (int i = highest; i >= lowest; --i) {
        const int cls = SpellClass(text, i, lowest, highest + 1);
        const int left = i > lowest ? SpellClass(text, i - 1, lowest, highest + 1) : 0;
        if (cls == left)
            continue;
        if (!IsWordClass(cls)) {
            candEnd = i;
        } else if (!Skipped(text, i, candEnd)) {
            if (!Accepted(StringView(text + i, static_cast<size_t>(candEnd - i))))
                return report(i, candEnd);
            candEnd = i;
        }
    }
    return false;
}

void THunSpell::Suggest(const String& s, std::vector<String>& list)
{
    auto& lib = Library();
    if (!lib.loaded || !FOpened || Accepted(s))
        return;
    char** words = nullptr;
    const std::string word = ToLibrary(s);
    const int n = lib.suggest(FHandle, &words, word.c_str());
    for (int i = 0; i < n; ++i)
        list.push_back(FromLibrary(words[i]));
    if (words)
        lib.freeList(FHandle, &words, n);
}
