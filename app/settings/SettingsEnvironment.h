// What reading and writing the settings file asks of the system, behind an interface so the rules can
// run against a test's answers.
#pragma once

#include "base/String.h"

#include <functional>

class ISettingsEnvironment {
public:
    virtual ~ISettingsEnvironment() = default;
    // The running program's file; relative paths in the settings file are taken from its folder.
    virtual String ProgramFileName() const = 0;
    // FileExistsSafe: false on a drive that is not ready.
    virtual bool FileExists(const String& path) const = 0;
    // Whether the drive (or network share) of a full path can be read now.
    virtual bool DriveReady(const String& path) const = 0;
    virtual int MonitorCount() const = 0;
    // The window backdrop (UseMica) is offered by the system.
    virtual bool IsMicaSupported() const = 0;
    // The system's icon-title font on Windows 8 and later; false where the dialogs keep their font.
    virtual bool IconTitleFont(String& name, int& points) const = 0;
    // A plug-in DLL outside the program's Plugins folder: whether it may be loaded. The user is asked
    // once per DLL and the answer is kept.
    virtual bool AllowPlugin(const String& path) = 0;
};

// The system's answers: files and drives from the system; what needs a window (monitors, backdrop,
// the icon-title font) the main form fills in. Plug-in answers are kept in "PluginTrust.ini" beside
// the settings file, not in it, so a settings file brought from elsewhere cannot approve a DLL.
class TSystemSettingsEnvironment : public ISettingsEnvironment {
public:
    int Monitors = 1;
    bool MicaSupported = false;
    String IconTitleFontName; // empty: the dialogs keep their font
    int IconTitleFontSize = 0;
    std::function<bool(const String& path)> AskUser; // puts the plug-in question; nothing loads while unset

    String ProgramFileName() const override;
    bool FileExists(const String& path) const override;
    bool DriveReady(const String& path) const override;
    int MonitorCount() const override;
    bool IsMicaSupported() const override;
    bool IconTitleFont(String& name, int& points) const override;
    bool AllowPlugin(const String& path) override;
};

// The file of kept plug-in answers for a settings file.
String PluginTrustFileName(const String& settingsPath);
// The kept answer for path in that file, asking (and keeping the answer) when there is none; false
// without asking when ask is empty.
bool AllowPluginWithTrustFile(const String& trustFile, const String& path,
                              const std::function<bool(const String& path)>& ask);
