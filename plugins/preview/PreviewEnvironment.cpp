// The system's answers about the preview's files.
#include "plugins/preview/PreviewEnvironment.h"

#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vistel {

namespace {

#ifdef _WIN32
// Answers the preview's questions about files and folders from the system, or from a replacement
// set by SetPreviewEnvironment. On Windows the host program and the plug-in are told apart by
// module handle, and ModuleFile turns either handle into a path, empty on failure.
String ModuleFile(HMODULE module)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A truncated path returns the full buffer size, so a smaller length proves that the name
        // is complete. Otherwise the buffer doubles, 260 to 520 to 1040, and the call is repeated.
        if (length < buffer.size())
            return FromWStr(buffer.c_str(), length);
        buffer.resize(buffer.size() * 2);
    }
}

HMODULE ThisModule()
{
    HMODULE module = nullptr;
    // Finds the module that contains this function's own address. The reference count is left
    // alone, so the handle must not be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}
#endif

class TSystemPreviewEnvironment final : public IPreviewEnvironment {
public:
#ifdef _WIN32
    String HostProgramFile() const override { return ModuleFile(nullptr); }
    String PluginModuleFile() const override { return ModuleFile(ThisModule()); }
#else
    String HostProgramFile() const override { return ProgramFilePath(); }
    String PluginModuleFile() const override { return ProgramFilePath(); }
#endif
    bool FileExists(const String& path) const override { return FileExistsSafe(path); }
    String AppDataFolder() const override
    {
        String folder;
        GetAppDataFolder(folder);
        return folder;
    }
    // The leading :: is needed: without it the member would call itself without end.
    bool IsPackagedApp() const override { return ::IsPackagedApp(); }
    bool ForceDirectories(const String& folder) const override { return ::ForceDirectories(folder); }
};

// Not owned: a replacement must live until it is taken out again.
const IPreviewEnvironment* CurrentEnvironment = nullptr;

} // namespace

const IPreviewEnvironment& PreviewEnvironment()
{
    static const TSystemPreviewEnvironment system;
    return CurrentEnvironment ? *CurrentEnvironment : system;
}

void SetPreviewEnvironment(const IPreviewEnvironment* environment) { CurrentEnvironment = environment; }

} // namespace vistel
