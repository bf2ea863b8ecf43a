// Loads an outside library by file name from a folder and resolves its functions (LoadLibraryW / dlopen).
#pragma once

#include "Exception.h"

// Raised when a library or one of its functions cannot be had; the message names the file.
class EDLLLoadError : public Exception {
public:
    using Exception::Exception;
};

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    // Loads folder/fileName (fileName alone when folder is empty); throws EDLLLoadError.
    DynamicLibrary(const String& folder, const String& fileName);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    bool Loaded() const noexcept { return FHandle != nullptr; }
    const String& Path() const noexcept { return FPath; }
    // nullptr when the library lacks the function.
    void* FindProc(const char* name) const noexcept;
    // Throws EDLLLoadError naming the function and the file.
    void* Proc(const char* name) const;
    template <typename F> F ProcAs(const char* name) const { return reinterpret_cast<F>(Proc(name)); }
    template <typename F> F FindProcAs(const char* name) const { return reinterpret_cast<F>(FindProc(name)); }
    void Unload() noexcept;

private:
    void* FHandle = nullptr;
    String FPath;
};

// Joins a folder and a name with the platform's separator.
String JoinPath(const String& folder, const String& name);
