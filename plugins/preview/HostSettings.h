// What each preview window reads of the host editor's settings file: the dialog font and the keys of
// the host's three pane commands, which the preview's actions of the same names take so that the
// keys work while the page has the focus.
#pragma once

#include "base/String.h"

#include <array>
#include <optional>
#include <vector>

class TMemIniFile;

namespace vistel {

inline constexpr std::array<const char16_t*, 3> PaneActionNames = {
    u"WindowNextPaneAction", u"WindowPrevPaneAction", u"WindowActivePaneAction"};

struct THostSettings {
    // "FontName" and "FontSize" of "MainForm": the dialog font, when the name is there. The size
    // defaults to the font's current size.
    std::optional<String> FontName;
    int32_t FontSize = 0;
    // The values of the pane actions in "Keyboard" (empty when missing), in PaneActionNames' order;
    // nothing when the host has no "Keyboard" section (the actions keep their keys).
    std::optional<std::array<String, 3>> PaneKeys;
};
THostSettings ReadHostSettings(const TMemIniFile& ini, int32_t currentFontSize);
// The same from the host's settings file; the defaults when there is none or it cannot be read.
THostSettings ReadHostSettingsFile(int32_t currentFontSize);

} // namespace vistel
