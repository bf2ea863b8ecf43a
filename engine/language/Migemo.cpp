// TMigemo over cmigemo (migemo.dll beside the program; natively Debian's libmigemo).
#include "Migemo.h"

#include "DictionaryPath.h"

#include "base/CodePage.h"
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"

namespace {

using CharToIntProc = int (*)(const unsigned char*, unsigned int*);
using IntToCharProc = int (*)(unsigned int, unsigned char*);

// loaded alone tells whether the pointers may be called: they keep their old values after the
// library is unloaded.
struct MigemoLibrary {
    DynamicLibrary library;
    bool loaded = false;
    void* (*open)(const char* dict) = nullptr;
    void (*close)(void* object) = nullptr;
    unsigned char* (*query)(void* object, const unsigned char* query) = nullptr;
    void (*release)(void* object, unsigned char* string) = nullptr;
    void (*setprocCharToInt)(void* object, CharToIntProc proc) = nullptr;
    void (*setprocIntToChar)(void* object, IntToCharProc proc) = nullptr;
    int (*load)(void* object, int dictId, const char* dictFile) = nullptr;
    int (*isEnable)(void* object) = nullptr;

    void Load()
    {
        if (loaded)
            return;
        try {
#ifdef _WIN32
            library = DynamicLibrary(ProgramFolder(), u"migemo.dll");
#else
            library = DynamicLibrary(String(), u"libmigemo.so.1");
#endif
        } catch (const EDLLLoadError&) {
            // A missing library is no error: loaded stays false, and the next call of Load tries
            // again.
            return;
        }
        open = library.FindProcAs<decltype(open)>("migemo_open");
        close = library.FindProcAs<decltype(close)>("migemo_close");
        query = library.FindProcAs<decltype(query)>("migemo_query");
        release = library.FindProcAs<decltype(release)>("migemo_release");
        setprocCharToInt = library.FindProcAs<decltype(setprocCharToInt)>("migemo_setproc_char2int");
        setprocIntToChar = library.FindProcAs<decltype(setprocIntToChar)>("migemo_setproc_int2char");
        load = library.FindProcAs<decltype(load)>("migemo_load");
        isEnable = library.FindProcAs<decltype(isEnable)>("migemo_is_enable");
        // One missing function counts as no library, so callers test loaded once and no pointer
        // singly.
        loaded = open && close && query && release && setprocCharToInt && setprocIntToChar && load && isEnable;
        if (!loaded)
            library.Unload();
    }
};

MigemoLibrary& MigemoFunctions()
{
    // Completed within the first TMigemo constructor, so it is destroyed after even a static
    // TMigemo, whose destructor still calls close.
    static MigemoLibrary library;
    return library;
}

bool IsContinuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Regular-expression metacharacters get a backslash in front of them.
int WriteAscii(unsigned int in, unsigned char* out)
{
    switch (in) {
    case '$': case '&': case '(': case ')': case '*': case '+': case '-': case '.': case '/': case ':':
    case '?': case '[': case '\\': case ']': case '^': case '{': case '|': case '}':
        if (out) {
            out[0] = '\\';
            out[1] = static_cast<unsigned char>(in);
        }
        // The size is the same whether or not out is null, so measuring and writing agree: '.'
        // takes two bytes, "\.".
        return 2;
    default:
        if (out)
            out[0] = static_cast<unsigned char>(in);
        return 1;
    }
}

// The cp932 dictionaries hold code page 932 bytes whatever the system's ANSI code page is.
constexpr int DictionaryCodePage = 932;

} // namespace

// The first byte gives the number of continuation bytes and the top bits, and each further byte
// adds six bits. E3 81 82 goes 0x3, 0xC1, 0x3042 and returns 3.
int MigemoUtf8CharToInt(const unsigned char* in, unsigned int* out)
{
    const unsigned char b = in[0];
    int n = 0;
    unsigned int cp = 0;
    if ((b & 0xE0) == 0xC0)
        n = 1, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        n = 2, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        n = 3, cp = b & 0x07;
    for (int i = 1; i <= n; ++i) {
        // A terminating zero is no continuation byte either, so a character cut short at the end
        // of the text is never read past it.
        if (!IsContinuation(in[i])) { // not well formed: the first byte alone
            n = 0;
            break;
        }
        cp = (cp << 6) | (in[i] & 0x3F);
    }
    // Drops the bits gathered from a malformed sequence; the return value is then 1, so the reader
    // still moves on.
    if (n == 0)
        cp = b;
    if (out)
        *out = cp;
    return n + 1;
}

int MigemoCp932CharToInt(const unsigned char* in, unsigned int* out)
{
    // The byte after a single-byte character may lie past the text: it is read only after a lead byte.
    const unsigned char lead = in[0];
    // The gap 0xA0 to 0xDF holds the single-byte half-width katakana, which must not take the next
    // byte with them.
    if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) {
        const unsigned char trail = in[1];
        // A trail byte out of range, such as the terminating zero, is left for the next call, and
        // the lead byte stands alone.
        if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
            if (out)
                *out = (static_cast<unsigned int>(lead) << 8) | trail;
            return 2;
        }
    }
    if (out)
        *out = lead;
    return 1;
}

int MigemoUtf8IntToChar(unsigned int in, unsigned char* out)
{
    // Only ASCII can be a metacharacter, so the longer forms below need no backslash.
    if (in < 0x80)
        return WriteAscii(in, out);
    unsigned char buf[4];
    int n;
    if (in < 0x800) {
        buf[0] = static_cast<unsigned char>(0xC0 | (in >> 6));
        n = 2;
    } else if (in < 0x10000) {
        buf[0] = static_cast<unsigned char>(0xE0 | (in >> 12));
        buf[1] = static_cast<unsigned char>(0x80 | ((in >> 6) & 0x3F));
        n = 3;
    } else {
        buf[0] = static_cast<unsigned char>(0xF0 | ((in >> 18) & 0x07));
        buf[1] = static_cast<unsigned char>(0x80 | ((in >> 12) & 0x3F));
        buf[2] = static_cast<unsigned char>(0x80 | ((in >> 6) & 0x3F));
        n = 4;
    }
    // The last byte holds the low six bits at every length, so it is written once for all three
    // forms.
    buf[n - 1] = static_cast<unsigned char>(0x80 | (in & 0x3F));
    if (out)
        for (int i = 0; i < n; ++i)
            out[i] = buf[i];
    return n;
}

int MigemoCp932IntToChar(unsigned int in, unsigned char* out)
{
    if (in < 0x80)
        return WriteAscii(in, out);
    // Values from 0x80 to 0xFF came from a single byte in MigemoCp932CharToInt and go back as one.
    if (in < 0x100) {
        if (out)
            out[0] = static_cast<unsigned char>(in);
        return 1;
    }
    if (out) {
        // Lead byte first, undoing the packing of MigemoCp932CharToInt: 0x82A0 becomes 82 A0.
        out[0] = static_cast<unsigned char>((in >> 8) & 0xFF);
        out[1] = static_cast<unsigned char>(in & 0xFF);
    }
    return 2;
}

TMigemo::TMigemo()
{
    auto& lib = MigemoFunctions();
    lib.Load();
    if (!lib.loaded)
        return;
    // No dictionary is named here; LoadDictionaries supplies them afterwards.
    FHandle = lib.open(nullptr);
    FLoaded = FHandle != nullptr;
    if (!FLoaded) { // the next construction loads the library again
        // Load returns at once while loaded is set, so leaving it set would let the next
        // construction call into an unloaded library.
        lib.loaded = false;
        lib.library.Unload();
    }
}

TMigemo::~TMigemo()
{
    if (FLoaded)
        MigemoFunctions().close(FHandle);
}

// Chooses folder and encoding together, because the converters and Query both follow
// FUtf8Dictionary. Call it before Query; without the library it does nothing.
void TMigemo::LoadDictionaries()
{
    if (!FLoaded)
        return;
    String dir = JoinPath(DictionaryBaseFolder(), u"dict");
    // Only migemo-dict is looked for; the other four files are taken from the same folder without
    // a test.
    if (FileExistsSafe(JoinPath(JoinPath(dir, u"utf-8"), u"migemo-dict"))) {
        dir = JoinPath(dir, u"utf-8");
        FUtf8Dictionary = true;
    } else if (FileExistsSafe(JoinPath(JoinPath(dir, u"cp932"), u"migemo-dict"))) {
        dir = JoinPath(dir, u"cp932");
        FUtf8Dictionary = false;
    } else {
        // dict itself is used unprobed and taken as UTF-8; IsEnabled tells afterwards whether the
        // library has a dictionary.
        FUtf8Dictionary = true;
    }
    static const struct {
        const char16_t* file;
        int id;
    } files[] = {{u"migemo-dict", 1}, {u"roma2hira.dat", 2}, {u"hira2kata.dat", 3}, {u"han2zen.dat", 4},
                 {u"zen2han.dat", 5}};
    auto& lib = MigemoFunctions();
    for (const auto& f : files)
        lib.load(FHandle, f.id, LibraryFilePath(JoinPath(dir, f.file)).c_str());
    // The two converters must be of one encoding, the same that Query uses for its text.
    if (FUtf8Dictionary) {
        lib.setprocCharToInt(FHandle, MigemoUtf8CharToInt);
        lib.setprocIntToChar(FHandle, MigemoUtf8IntToChar);
    } else {
        lib.setprocCharToInt(FHandle, MigemoCp932CharToInt);
        lib.setprocIntToChar(FHandle, MigemoCp932IntToChar);
    }
}

// FLoaded is tested first because isEnable may be null without the library.
bool TMigemo::IsEnabled() const { return FLoaded && MigemoFunctions().isEnable(FHandle) != 0; }

String TMigemo::Query(const String& s)
{
    if (!FLoaded)
        return String();
    auto& lib = MigemoFunctions();
    // The library reads up to a terminating zero, so a zero character within s would end the query
    // there.
    const std::string bytes = FUtf8Dictionary ? StringToUtf8(s) : StringToCodePage(DictionaryCodePage, s);
    unsigned char* result = lib.query(FHandle, reinterpret_cast<const unsigned char*>(bytes.c_str()));
    if (!result)
        return String();
    const std::string_view out(reinterpret_cast<const char*>(result));
    // out only points into the library's memory, so the conversion has to come before release.
    String expression = FUtf8Dictionary ? Utf8ToString(out) : CodePageToString(DictionaryCodePage, out);
    // The library allocated the string and must free it itself.
    lib.release(FHandle, result);
    return expression;
}
