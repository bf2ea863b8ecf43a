// DynamicLibrary over LoadLibraryExW / GetProcAddress.
#include "DynamicLibrary.h"

#include "SystemHandles_win.h"

#include <windows.h>

#include <utility>

DynamicLibrary::DynamicLibrary(const String& folder, const String& fileName) : FPath(JoinPath(folder, fileName))
{
    // With a folder, search only there (and its dependencies next to it), never the current directory.
    const DWORD flags = folder.empty() ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH;
    FHandle = ::LoadLibraryExW(WStr(FPath), nullptr, flags);
    if (!FHandle)
        throw EDLLLoadError(U("Cannot load ") + FPath + U(" (error ") + U(std::to_string(::GetLastError())) + U(")"));
}

void* DynamicLibrary::FindProc(const char* name) const noexcept
{
    if (!FHandle)
        return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(FHandle), name));
}

void DynamicLibrary::Unload() noexcept
{
    // Handed to its owner, which frees it here.
    const TModuleHandle module(static_cast<HMODULE>(std::exchange(FHandle, nullptr)));
}
