// DynamicLibrary over dlopen / dlsym.
#include "DynamicLibrary.h"

#include <dlfcn.h>

// Loads a library with dlopen, resolving its symbols at once and keeping them local, and throws
// with the dlerror text on failure.
DynamicLibrary::DynamicLibrary(const String& folder, const String& fileName) : FPath(JoinPath(folder, fileName))
{
    FHandle = ::dlopen(StringToUtf8(FPath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char* why = ::dlerror();
        throw EDLLLoadError(U("Cannot load ") + FPath + (why ? U(" (") + U(why) + U(")") : String()));
    }
}

void* DynamicLibrary::FindProc(const char* name) const noexcept
{
    return FHandle ? ::dlsym(FHandle, name) : nullptr;
}

void DynamicLibrary::Unload() noexcept
{
    if (FHandle)
        ::dlclose(FHandle);
    // Cleared so that a second Unload does nothing.
    FHandle = nullptr;
}
