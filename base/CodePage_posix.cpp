// Code-page conversion without the system: Windows' own tables for the single- and double-byte code pages,
// iconv for writing UTF-7, UTF-8 and reading UTF-7 of our own.
#include "CodePage.h"
#include "Utf7Decode.h"
#include "Utf8Decode.h"
#include "CodePageTable.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

// Owns one iconv descriptor from construction to destruction. Copying is deleted because two
// owners would close the same descriptor. A failed open leaves the value -1, so callers check
// Valid() before they use Get().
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

// Our own decoder, which reads invalid bytes as Windows does.
String Utf7ToString(std::string_view bytes)
{
    // Starts with one unit per byte as the decoder's output space, then shrinks to the count it
    // returns.
    String out(bytes.size(), u'\0');
    TUtf7State state;
    out.resize(Utf7ToUnits(bytes, out.data(), state));
    return out;
}

std::string StringToUtf7(StringView text)
{
    // The byte order is named because the text's memory is handed over as it lies, with no byte
    // order mark.
    Iconv cd("UTF-7", "UTF-16LE");
    if (!cd.Valid() || text.empty())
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
        // Appended before the result is looked at, since a call that stops early has still
        // converted everything up to that point.
        out.append(buf, sizeof(buf) - outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        // The buffer was full. iconv has already moved in and inLeft past what it converted, so
        // the next round continues there with buf empty again.
        if (errno == E2BIG)
            continue;
        // A lone surrogate, which iconv refuses: the default character, as before.
        out.push_back('?');
        in += 2;
        inLeft -= 2;
        ::iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    // Close a pending shifted run.
    char* outp = buf;
    // Encoded bits can still be held in the descriptor after the last unit; a call without input
    // writes them out along with the return to the initial state. Without it, text ending in a
    // non-ASCII character could lose its tail.
    size_t outLeft = sizeof(buf);
    ::iconv(cd.Get(), nullptr, nullptr, &outp, &outLeft);
    out.append(buf, sizeof(buf) - outLeft);
    return out;
}

} // namespace

bool IsCodePageSupported(int codePage) noexcept
{
    if (codePage == 65001 || HasCodePageTable(codePage))
        return true;
    if (codePage != 65000)
        return false;
    Iconv cd("UTF-16LE", "UTF-7");
    return cd.Valid();
}

String CodePageToString(int codePage, std::string_view bytes, size_t spare)
{
    if (codePage == 65001)
        return Utf8ToStringWithSpare(bytes, spare);
    if (codePage == 65000)
        return Utf7ToString(bytes);
    // Every other number ends up here, and one without a table gives an empty string.
    return TableCodePageToString(codePage, bytes, spare);
}

size_t CodePageToUnits(int codePage, std::string_view bytes, char16_t* out, size_t capacity)
{
    if (codePage == 65001)
        return Utf8ToUnits(bytes, out, capacity);
    if (HasCodePageTable(codePage))
        return TableCodePageToUnits(codePage, bytes, out, capacity);
    // What remains, UTF-7 included, is decoded into a temporary string first, so out stays
    // untouched when the result does not fit. Counting therefore costs a full decode as well.
    const String text = CodePageToString(codePage, bytes);
    if (out && text.size() > capacity)
        return 0;
    if (out)
        std::copy(text.begin(), text.end(), out);
    return text.size();
}

size_t CountCodePageUnits(int codePage, std::string_view bytes, int& givesBack)
{
    // Set up front because the path through CodePageToUnits cannot tell and leaves it at -1.
    givesBack = -1;
    if (HasCodePageTable(codePage))
        return TableCodePageCount(codePage, bytes, givesBack);
    return CodePageToUnits(codePage, bytes, nullptr, 0);
}

std::string StringToCodePage(int codePage, StringView text, bool* usedDefaultChar)
{
    if (usedDefaultChar)
        *usedDefaultChar = false;
    if (codePage == 65001)
        return StringToUtf8(text);
    if (codePage == 65000)
        return StringToUtf7(text);
    return StringToTableCodePage(codePage, text, usedDefaultChar);
}
