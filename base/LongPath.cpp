// The extended-length form of Windows paths and back.
#include "base/LongPath.h"

#include "base/Path.h"

namespace {

// Converts Windows paths between the usual form and the extended-length form by testing how a text
// is rooted and swapping its prefix. Both conversions rely on the same root tests, so text whose
// root is neither a drive nor a share comes back unchanged. On Windows SystemPathName chooses
// between the two forms by length, expanding first whatever is not already short and rooted.
constexpr StringView ExtendedPrefix = u"\\\\?\\";
constexpr StringView ExtendedUncPrefix = u"\\\\?\\UNC\\";

bool IsSeparator(char16_t c) noexcept { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsDriveRooted(StringView path) noexcept
{
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == u':' && IsSeparator(path[2]);
}

bool IsShareRooted(StringView path) noexcept
{
    // The third character keeps extended and device names out: "\\?\C:\x" and "\\.\name" also
    // begin with two separators.
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != u'?' && path[2] != u'.' &&
           !IsSeparator(path[2]);
}

String Backslashed(StringView text)
{
    String result(text);
    for (char16_t& c : result)
        if (c == u'/')
            c = u'\\';
    return result;
}

} // namespace

String ExtendedLengthForm(StringView fullPath)
{
    if (IsDriveRooted(fullPath))
        return String(ExtendedPrefix) + Backslashed(fullPath);
    if (IsShareRooted(fullPath))
        return String(ExtendedUncPrefix) + Backslashed(fullPath.substr(2));
    return String(fullPath);
}

String UsualPathForm(StringView path)
{
    if (path.starts_with(ExtendedUncPrefix) && IsShareRooted(u"\\\\" + String(path.substr(ExtendedUncPrefix.size()))))
        return u"\\\\" + String(path.substr(ExtendedUncPrefix.size()));
    if (path.starts_with(ExtendedPrefix) && IsDriveRooted(path.substr(ExtendedPrefix.size())))
        return String(path.substr(ExtendedPrefix.size()));
    return String(path);
}

String SystemPathName(const String& path)
{
#ifdef _WIN32
    if (path.size() < ExtendedLengthFrom && (IsDriveRooted(path) || IsShareRooted(path)))
        return path;
    if (path.empty() || path.starts_with(ExtendedPrefix) || path.starts_with(u"\\\\.\\"))
        return path;
    // The length is judged again after expansion, because a short relative name can stand in a
    // deep folder and give a long full path.
    const String full = ExpandFileName(path);
    return full.size() < ExtendedLengthFrom ? full : ExtendedLengthForm(full);
#else
    return path;
#endif
}
