// Library-facing paths and the folder the dictionary folders are found in, for the spelling and romaji bindings.
#include "DictionaryPath.h"

#include "base/CodePage.h"
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"

std::string LibraryFilePath(const String& path)
{
#ifdef _WIN32
    // kernel32 is taken by name so that this portable file needs no Windows headers.
    using GetShortPathNameProc = unsigned long (*)(const wchar_t*, wchar_t*, unsigned long);
    static const DynamicLibrary kernel32(String(), u"kernel32.dll");
    static const auto getShortPathName = kernel32.FindProcAs<GetShortPathNameProc>("GetShortPathNameW");
    String name = path;
    if (getShortPathName) {
        const auto* wide = reinterpret_cast<const wchar_t*>(path.c_str());
        const unsigned long needed = getShortPathName(wide, nullptr, 0);
        if (needed > 0) {
            String shortName(needed, u'\0');
            const unsigned long length = getShortPathName(wide, reinterpret_cast<wchar_t*>(shortName.data()), needed);
            if (length > 0 && length < needed) {
                shortName.resize(length);
                name = shortName;
            }
        }
    }
    return StringToCodePage(0, name); // 0: the ANSI code page (CP_ACP)
#else
    return StringToUtf8(path);
#endif
}

namespace {
String& BaseFolderOverride()
{
    static String folder;
    return folder;
}
} // namespace

String DictionaryBaseFolder()
{
    const String& folder = BaseFolderOverride();
    return folder.empty() ? ProgramFolder() : folder;
}

void SetDictionaryBaseFolder(const String& folder) { BaseFolderOverride() = folder; }
