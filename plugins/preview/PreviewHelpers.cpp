// Small routines the preview shares.
#include "plugins/preview/PreviewHelpers.h"

#include "base/Path.h"
#include "base/TextHelpers.h"
#include "engine/text/LoadTextFile.h"

#include <vector>

namespace vistel {

// Holds the host's version for the whole process, next to a few helpers for text and paths.
// Version text goes through ParseHostVersion, which splits it at the dots and converts each part
// with PartValue. HostVersionAtLeast compares against the shared HostVersion, so its answer means
// something only once a caller has stored a version there. IsLocalFilePath judges the string
// alone, while ReadTextFileIfText opens the file and turns a failed load into an empty string.
THostVersion HostVersion;

namespace {

int32_t PartValue(StringView part) noexcept
{
    // The whole part must be a decimal number (an optional sign, then digits) that fits.
    if (part.empty())
        return 0;
    size_t i = 0;
    bool negative = false;
    if (part[0] == u'-' || part[0] == u'+') {
        negative = part[0] == u'-';
        i = 1;
    }
    if (i == part.size())
        return 0;
    int64_t value = 0;
    for (; i < part.size(); ++i) {
        if (part[i] < u'0' || part[i] > u'9')
            return 0;
        value = value * 10 + (part[i] - u'0');
        // One past INT32_MAX stays allowed here because the sign is applied later: "-2147483648"
        // ends as INT32_MIN, while the same digits without a minus are refused after the loop.
        // Stopping this early also keeps a long run of digits from overflowing the int64.
        if (value > INT32_MAX + int64_t{1})
            return 0;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return 0;
    return static_cast<int32_t>(value);
}

bool IsSeparator(char16_t c) noexcept { return c == u'\\' || c == u'/'; }

} // namespace

THostVersion ParseHostVersion(StringView text)
{
    std::vector<StringView> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(u'.', start);
        parts.push_back(text.substr(start, dot == StringView::npos ? StringView::npos : dot - start));
        if (dot == StringView::npos)
            break;
        start = dot + 1;
    }
    // An empty part still counts: "1..3" has three parts and becomes 1.0.3, while "1.2" has two
    // and becomes 0.0.0.
    if (parts.size() != 3)
        return {};
    return {PartValue(parts[0]), PartValue(parts[1]), PartValue(parts[2])};
}

bool HostVersionAtLeast(int32_t major, int32_t minor, int32_t release) noexcept
{
    // The first part that differs decides: host 2.0.5 passes a test for 1.9.9 on the major number
    // alone.
    if (HostVersion.Major != major)
        return HostVersion.Major > major;
    if (HostVersion.Minor != minor)
        return HostVersion.Minor > minor;
    return HostVersion.Release >= release;
}

String MakeSafeFileName(StringView text)
{
    String result(text.substr(0, 80));
    for (char16_t& c : result) {
        if (c < 32 || c == u'"' || c == u'*' || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'?' ||
            c == u'\\' || c == u'|')
            c = u'_';
    }
    return result;
}

String ExpandPathFrom(const String& folder, const String& path)
{
    return ExpandFileNameFrom(folder, path);
}

bool IsLocalFilePath(StringView path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return false; // "\\server\share", "\\.\device", "\\?\..."
    // A device name is reserved in every folder and with any extension: "C:\x\NUL.png" is the device.
    size_t nameStart = path.size();
    while (nameStart > 0 && !IsSeparator(path[nameStart - 1]) && path[nameStart - 1] != u':')
        --nameStart;
    StringView name = path.substr(nameStart);
    const size_t dot = name.find(u'.');
    if (dot != StringView::npos)
        name = name.substr(0, dot);
    // Blanks before the extension are dropped, so "NUL .txt" is also compared as NUL.
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);
    String upper;
    for (const char16_t c : name)
        upper += UpperAsciiChar(c);
    static const char16_t* const devices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (const char16_t* device : devices) {
        if (upper == device)
            return false;
    }
    // The name must have exactly four characters, so COM1 is refused but COM10 is not.
    if (upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) && upper[3] >= u'0' &&
        upper[3] <= u'9')
        return false;
    return true;
}

String ReadTextFileIfText(const String& fileName)
{
    bool failed = false;
    int64_t size = 0;
    if (!IsTextFileEx(fileName, failed, size) || failed)
        return {};
    TFileEncoding encoding = feNone;
    bool nulFound = false;
    try {
        String text = LoadTextFile(fileName, encoding, false, failed, nulFound, feNone);
        if (failed || nulFound)
            return {};
        return text;
    } catch (...) {
        return {};
    }
}

} // namespace vistel
