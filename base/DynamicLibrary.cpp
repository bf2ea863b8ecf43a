// The platform-independent half of DynamicLibrary.
#include "DynamicLibrary.h"

#include <utility>

// Moves library handles between owners, looks up functions that must exist and joins paths. A move
// leaves the source with a null handle, so one object alone unloads the library.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)), FPath(std::move(other.FPath)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // The library held so far must go before its handle is overwritten.
        Unload();
        FHandle = std::exchange(other.FHandle, nullptr);
        FPath = std::move(other.FPath);
    }
    return *this;
}

DynamicLibrary::~DynamicLibrary() { Unload(); }

void* DynamicLibrary::Proc(const char* name) const
{
    if (void* p = FindProc(name))
        return p;
    throw EDLLLoadError(U("Function ") + U(name) + U(" not found in ") + FPath);
}

String JoinPath(const String& folder, const String& name)
{
    if (folder.empty())
        return name;
#ifdef _WIN32
    const char16_t sep = u'\\';
#else
    const char16_t sep = u'/';
#endif
    // Either slash counts as an ending on both platforms, so no second separator is added.
    if (folder.back() == u'/' || folder.back() == u'\\')
        return folder + name;
    return folder + sep + name;
}
