// The host's dialog font and pane keys as the preview reads them.
#include "plugins/preview/HostSettings.h"

#include "base/IniFile.h"
#include "plugins/preview/PreviewSettings.h"

namespace vistel {

THostSettings ReadHostSettings(const TMemIniFile& ini, int32_t currentFontSize)
{
    THostSettings settings;
    settings.FontSize = currentFontSize;
    // The size counts only together with a name: without "FontName", a "FontSize" in the file is
    // ignored and the current size stays.
    if (ini.ValueExists(u"MainForm", u"FontName")) {
        settings.FontName = ini.ReadString(u"MainForm", u"FontName", String());
        settings.FontSize = ini.ReadInteger(u"MainForm", u"FontSize", currentFontSize);
    }
    // A section without one of the keys gives an empty string for it, which differs from PaneKeys
    // left unset.
    if (ini.SectionExists(u"Keyboard")) {
        std::array<String, 3> keys;
        for (size_t i = 0; i < PaneActionNames.size(); ++i)
            keys[i] = ini.ReadString(u"Keyboard", PaneActionNames[i], String());
        settings.PaneKeys = keys;
    }
    return settings;
}

THostSettings ReadHostSettingsFile(int32_t currentFontSize)
{
    String path;
    if (GetHostIniFileName(path)) {
        // An exception while loading or reading ends here, and the same defaults are returned as
        // when no settings file is found.
        try {
            const TMemIniFile ini(path);
            return ReadHostSettings(ini, currentFontSize);
        } catch (...) {
            // An unreadable file leaves the window's defaults.
        }
    }
    THostSettings settings;
    settings.FontSize = currentFontSize;
    return settings;
}

} // namespace vistel
