// Program-folder paths of the shell object.
#include "ProgramPaths.h"

namespace {

// Resolves paths against the program's folder and recognizes drive and share roots by string work
// alone, without asking the file system. Both slash kinds count as separators in the input, while
// joins add a backslash; "." and ".." parts stay as they are.
bool IsSeparator(char16_t c) noexcept { return c == u'\\' || c == u'/'; }

bool HasDrive(const String& p) noexcept
{
    return p.size() >= 2 && p[1] == u':' && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'));
}

char16_t UpperDrive(char16_t c) noexcept { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The root of an absolute folder: "C:" or "\\server\share".
String RootOf(const String& folder)
{
    if (HasDrive(folder))
        return folder.substr(0, 2);
    if (folder.size() > 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        // For "\\srv\data\x" the separators are found at 5 and 10, which gives "\\srv\data".
        // Without a second one the whole folder is the root.
        size_t server = folder.find_first_of(u"\\/", 2);
        if (server == String::npos)
            return folder;
        size_t share = folder.find_first_of(u"\\/", server + 1);
        return share == String::npos ? folder : folder.substr(0, share);
    }
    return {};
}

} // namespace

String ResolveProgramPath(const String& path, const String& programFolder)
{
    if (path.empty())
        return path;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return path; // UNC or device path
    if (HasDrive(path)) {
        if (path.size() >= 3 && IsSeparator(path[2]))
            return path;
        // "C:x": relative to that drive's current folder, which is the program's folder on its drive.
        if (HasDrive(programFolder) && UpperDrive(programFolder[0]) == UpperDrive(path[0]))
            return path.size() == 2 ? programFolder : programFolder + u"\\" + path.substr(2);
        // A drive-relative path on another drive is passed on unresolved.
        return path;
    }
    // The path brings its own leading separator: "\x" with "C:\App" gives "C:" + "\x".
    if (IsSeparator(path[0]))
        return RootOf(programFolder) + path;
    return programFolder + u"\\" + path;
}

bool IsRootOrEmptyPath(const String& path)
{
    String p = path;
    while (!p.empty() && (p.back() == u' '))
        p.pop_back();
    if (p.empty())
        return true;
    // Stops at one character so that a lone "\" is still there for the next test.
    while (p.size() > 1 && IsSeparator(p.back()))
        p.pop_back();
    if (p.size() == 1 && IsSeparator(p[0]))
        return true;
    if (HasDrive(p) && p.size() == 2)
        return true;
    // "\\srv\data" equals its own root and counts; "\\srv" has no separator after the server name
    // and does not.
    if (p.size() > 2 && IsSeparator(p[0]) && IsSeparator(p[1]))
        return RootOf(p) == p && p.find_first_of(u"\\/", 2) != String::npos;
    return false;
}
