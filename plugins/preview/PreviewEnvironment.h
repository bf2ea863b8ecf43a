// What the preview asks of the system about its files, behind an interface so the settings rules run
// against a test's answers: the host program, the plug-in's own module, file existence, the user's
// application-data folder, whether the host runs packaged, and folder creation.
#pragma once

#include "base/String.h"

namespace vistel {

class IPreviewEnvironment {
public:
    virtual ~IPreviewEnvironment() = default;
    // The host program's file (the process's executable).
    virtual String HostProgramFile() const = 0;
    // The plug-in's own module file.
    virtual String PluginModuleFile() const = 0;
    // The drive-safe file test.
    virtual bool FileExists(const String& path) const = 0;
    // The roaming application-data folder with its trailing separator.
    virtual String AppDataFolder() const = 0;
    virtual bool IsPackagedApp() const = 0;
    // Creates a folder with its missing parents; false when it cannot.
    virtual bool ForceDirectories(const String& folder) const = 0;
};

// The system's answers, unless a test has put its own in place.
const IPreviewEnvironment& PreviewEnvironment();
// Tests only: nullptr puts the system's answers back.
void SetPreviewEnvironment(const IPreviewEnvironment* environment);

} // namespace vistel
