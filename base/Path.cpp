// Path text helpers that need no system call.
#include "Path.h"

#include "TextServices.h"

#include <vector>

namespace {

// Takes path text apart and puts it together without looking at the disk, so a folder is
// recognised only by the separator after it. The file path, folder, name and extension functions
// all start from the last delimiter found here. ExtractRelativePath builds on them: it compares
// drives, splits both folders into parts, and joins what differs.
size_t LastDelimiter(StringView path) noexcept
{
    for (size_t i = path.size(); i-- > 0;)
        if (IsPathDelimiter(path, i))
            return i;
    return StringView::npos;
}

// The folders of a path (after its drive), empty parts dropped.
std::vector<String> SplitFolders(StringView path)
{
    std::vector<String> parts;
    String part;
    for (const char16_t c : path) {
        if (c == PathDelim) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool SamePathText(StringView a, StringView b)
{
#ifdef _WIN32
    return SameText(a, b);
#else
    return a == b;
#endif
}

} // namespace

bool IsPathDelimiter(StringView path, size_t index) noexcept
{
    // An index past the end is answered with false rather than read.
    if (index >= path.size())
        return false;
#ifdef _WIN32
    return path[index] == u'\\' || path[index] == u':';
#else
    return path[index] == u'/';
#endif
}

String ExtractFilePath(StringView fileName)
{
    // On Windows the colon counts too, so "C:name" gives "C:".
    const size_t i = LastDelimiter(fileName);
    return i == StringView::npos ? String() : String(fileName.substr(0, i + 1));
}

String ExtractFileDir(StringView fileName)
{
    const size_t i = LastDelimiter(fileName);
    if (i == StringView::npos)
        return String();
    // The separator goes, except that of a root: "C:\" and "\" (Windows), "/" (elsewhere).
    if (i > 0 && fileName[i] == PathDelim && !IsPathDelimiter(fileName, i - 1))
        return String(fileName.substr(0, i));
    return String(fileName.substr(0, i + 1));
}

String ExtractFileName(StringView fileName)
{
    const size_t i = LastDelimiter(fileName);
    return String(i == StringView::npos ? fileName : fileName.substr(i + 1));
}

String ExtractFileExt(StringView fileName)
{
    const size_t delimiter = LastDelimiter(fileName);
    const size_t dot = fileName.rfind(u'.');
    // A dot before the last delimiter belongs to a folder: "a.b/c" has no extension on a platform
    // that uses "/".
    if (dot == StringView::npos || (delimiter != StringView::npos && dot < delimiter))
        return String();
    return String(fileName.substr(dot));
}

String ExtractFileDrive(StringView fileName)
{
#ifdef _WIN32
    if (fileName.size() >= 2 && fileName[1] == u':')
        return String(fileName.substr(0, 2));
    if (fileName.size() >= 2 && fileName[0] == u'\\' && fileName[1] == u'\\') {
        // "\\server\share": up to the separator after the share.
        size_t i = fileName.find(u'\\', 2);
        if (i == StringView::npos)
            return String(fileName);
        i = fileName.find(u'\\', i + 1);
        return String(i == StringView::npos ? fileName : fileName.substr(0, i));
    }
#else
    (void)fileName;
#endif
    return String();
}

String ChangeFileExt(StringView fileName, StringView extension)
{
    // The extension is always the end of the name, so cutting by its length is enough. Only the
    // last one goes: "a.tar.gz" with ".zip" becomes "a.tar.zip".
    const String ext = ExtractFileExt(fileName);
    return String(fileName.substr(0, fileName.size() - ext.size())) + String(extension);
}

String IncludeTrailingPathDelimiter(StringView path)
{
    String s(path);
    // An empty path becomes a lone separator, which names the root rather than the current folder.
    if (s.empty() || s.back() != PathDelim)
        s += PathDelim;
    return s;
}

String ExcludeTrailingPathDelimiter(StringView path)
{
    String s(path);
    // Removes one separator at most, and does not spare a root: a lone separator becomes empty
    // text.
    if (!s.empty() && s.back() == PathDelim)
        s.pop_back();
    return s;
}

String ExtractRelativePath(StringView baseName, StringView destName)
{
    const String baseDrive = ExtractFileDrive(baseName), destDrive = ExtractFileDrive(destName);
    if (!SamePathText(baseDrive, destDrive))
        return String(destName);
    // Only the folder of baseName counts: without a trailing separator its last part is taken for
    // a file name and dropped. The drive comes off first so that it is not counted as a folder to
    // climb out of.
    const std::vector<String> base = SplitFolders(ExtractFilePath(baseName).substr(baseDrive.size()));
    const std::vector<String> dest = SplitFolders(ExtractFilePath(destName).substr(destDrive.size()));
    size_t common = 0;
    // Stops at the first difference, since equal names further down lie in different folders. With
    // "/a/b/x" and "/a/c/y", common is 1: one step up from "b", then down into "c", giving
    // "../c/y".
    while (common < base.size() && common < dest.size() && SamePathText(base[common], dest[common]))
        ++common;
    String result;
    for (size_t i = common; i < base.size(); ++i) {
        result += u"..";
        result += PathDelim;
    }
    for (size_t i = common; i < dest.size(); ++i) {
        result += dest[i];
        result += PathDelim;
    }
    return result + ExtractFileName(destName);
}
