// Path parts of the command-line rules.
#include "ShellPaths.h"

namespace {

// Index just past the last backslash or colon, or 0: "C:a.txt" gives 2, hence "C:" and "a.txt".
size_t NameStart(StringView path) noexcept
{
    const size_t at = path.find_last_of(u"\\:");
    return at == StringView::npos ? 0 : at + 1;
}

} // namespace

String FolderPart(StringView path) { return String(path.substr(0, NameStart(path))); }
String NamePart(StringView path) { return String(path.substr(NameStart(path))); }

String ExtensionPart(StringView path)
{
    // Only the name is searched, so "C:\v1.2\readme" has no extension.
    const StringView name = path.substr(NameStart(path));
    const size_t dot = name.find_last_of(u'.');
    return dot == StringView::npos ? String() : String(name.substr(dot));
}
