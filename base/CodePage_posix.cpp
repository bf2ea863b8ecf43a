// Code-page conversion through iconv, shaped to give what Windows gives where the two can agree.
#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

const char* IconvName(int codePage) noexcept
{
    switch (codePage) {
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 65000: return "UTF-7";
    default: return nullptr;
    }
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : FHandle(::iconv_open(to, from)) {}
    ~Iconv() { if (Valid()) ::iconv_close(FHandle); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Valid() const noexcept { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const noexcept { return FHandle; }

private:
    iconv_t FHandle;
};

bool IsDbcs(int codePage) noexcept { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

} // namespace

bool IsCodePageSupported(int codePage) noexcept
{
    if (codePage == 65001)
        return true;
    const char* name = IconvName(codePage);
    if (!name)
        return false;
    Iconv cd("UTF-16LE", name);
    return cd.Valid();
}

String CodePageToString(int codePage, std::string_view bytes)
{
    if (codePage == 65001)
        return Utf8ToString(bytes);
    const char* name = IconvName(codePage);
    if (!name || bytes.empty())
        return {};
    Iconv cd("UTF-16LE", name);
    if (!cd.Valid())
        return {};
    String out;
    out.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char16_t buf[1024];
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof(buf);
        const size_t rc = ::iconv(cd.Get(), &in, &inLeft, &outp, &outLeft);
        out.append(buf, (sizeof(buf) - outLeft) / 2);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // An invalid or incomplete sequence: one replacement for one byte, then go on. A double-byte
        // code page swallows a lead byte with its trail byte when the trail is in the trail range.
        const auto lead = static_cast<uint8_t>(*in);
        size_t skip = 1;
        if (IsDbcs(codePage) && lead >= 0x81 && lead <= 0xFE && inLeft >= 2 && static_cast<uint8_t>(in[1]) >= 0x40)
            skip = 2;
        out.push_back(codePage == 932 ? u'\x30FB' : u'?');
        in += skip;
        inLeft -= skip;
        ::iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    // Stateful decoders (CP1255, CP1258 compose base letters with marks) still hold the last character.
    char* outp = reinterpret_cast<char*>(buf);
    size_t outLeft = sizeof(buf);
    ::iconv(cd.Get(), nullptr, nullptr, &outp, &outLeft);
    out.append(buf, (sizeof(buf) - outLeft) / 2);
    return out;
}

std::string StringToCodePage(int codePage, StringView text, bool* usedDefaultChar)
{
    if (usedDefaultChar)
        *usedDefaultChar = false;
    if (codePage == 65001)
        return StringToUtf8(text);
    const char* name = IconvName(codePage);
    if (!name || text.empty())
        return {};
    Iconv cd(name, "UTF-16LE");
    if (!cd.Valid())
        return {};
    std::string out;
    out.reserve(text.size() * 2);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    char buf[4096];
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof(buf);
        const size_t rc = ::iconv(cd.Get(), &in, &inLeft, &outp, &outLeft);
        out.append(buf, sizeof(buf) - outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // Not representable: the default character, one per UTF-16 unit (as Windows counts).
        out.push_back('?');
        if (usedDefaultChar)
            *usedDefaultChar = true;
        in += 2;
        inLeft -= 2;
        ::iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    // Flush a pending shift sequence (UTF-7) or held character.
    char* outp = buf;
    size_t outLeft = sizeof(buf);
    ::iconv(cd.Get(), nullptr, nullptr, &outp, &outLeft);
    out.append(buf, sizeof(buf) - outLeft);
    return out;
}
