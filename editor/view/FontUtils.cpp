// Font helpers of the editor.
#include "FontUtils.h"
#include "base/SystemHandles_win.h"
#include "framework/GdiHandle.h"

#include <windows.h>

#include <algorithm>

namespace {

// data carries the address of the caller's uint8_t, which must outlive the enumeration;
// GetFontCharset passes a local and the call is synchronous.
int CALLBACK FirstCharset(const LOGFONTW*, const TEXTMETRICW* tm, DWORD, LPARAM data)
{
    *reinterpret_cast<uint8_t*>(data) = tm->tmCharSet;
    return 0; // the first font is enough
}

} // namespace

uint8_t GetFontCharset(const String& faceName)
{
    LOGFONTW lf{};
    // With this value the enumeration covers the face in every character set instead of one.
    lf.lfCharSet = DEFAULT_CHARSET;
    // Longer names are cut to leave room for the terminating null, which the zeroed structure
    // supplies.
    const size_t n = std::min<size_t>(faceName.size(), LF_FACESIZE - 1);
    std::copy_n(faceName.data(), n, reinterpret_cast<char16_t*>(lf.lfFaceName));
    uint8_t charset = DEFAULT_CHARSET;
    const ScopedWindowDC screen(nullptr);
    if (screen.Get())
        ::EnumFontFamiliesExW(screen.Get(), &lf, FirstCharset, reinterpret_cast<LPARAM>(&charset), 0);
    return charset;
}

bool IsFontFileName(const String& fileName)
{
    const size_t dot = fileName.find_last_of(u'.');
    const size_t separator = fileName.find_last_of(u"\\:");
    // A dot before the last separator belongs to a folder: "C:\a.b\font" has no extension.
    if (dot == String::npos || (separator != String::npos && dot < separator))
        return false;
    String extension = fileName.substr(dot);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    // A substring test, as the extension list has always been read: ".tt" and ".f" pass too.
    return String(u".fon;.fnt;.ttf;.ttc;.fot;.otf;.mmm;.pfb;.pfm").find(extension) != String::npos;
}

String ProgramFontsFolder()
{
    wchar_t path[MAX_PATH * 4] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    String folder = FromWStr(path, n);
    // The separator itself stays, so "Fonts" can be appended directly.
    folder.erase(folder.find_last_of(u"\\/") + 1);
    return folder + u"Fonts";
}

std::vector<String> FontFilesIn(const String& folder)
{
    std::vector<String> files;
    WIN32_FIND_DATAW data{};
    const TFindHandle find(::FindFirstFileW(WStr(folder + u"\\*.*"), &data));
    if (!find)
        return files;
    // FindFirstFileW has already delivered the first entry, hence the test at the end of the loop.
    do {
        const String name = FromWStr(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsFontFileName(name))
            files.push_back(folder + u"\\" + name);
    } while (::FindNextFileW(find.Get(), &data));
    return files;
}

TPrivateFonts::TPrivateFonts(const String& folder)
{
    // Only files that GDI accepted are recorded, so the destructor removes exactly what was added
    // here.
    for (const String& path : FontFilesIn(folder))
        if (::AddFontResourceExW(WStr(path), FR_PRIVATE, nullptr) > 0)
            FPaths.push_back(path);
}

TPrivateFonts::~TPrivateFonts()
{
    // Removal must name the same path and the same flags as the registration, or GDI does not find
    // the font.
    for (const String& path : FPaths)
        ::RemoveFontResourceExW(WStr(path), FR_PRIVATE, nullptr);
}
