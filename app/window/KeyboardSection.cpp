// Reading and writing the keyboard section of the settings file.
#include "app/window/KeyboardSection.h"

#include "base/IniFile.h"

// Moves the actions' shortcut lists between memory and the settings section as text, one entry per
// action name.
bool ReadKeyboardSection(const TMemIniFile& ini, std::vector<TActionKeyInfo>& actions,
                         const TShortCutConverter& converter) {
    // Tested first because a missing key reads as empty, so the loop alone would strip every
    // action of its keys.
    if (!ini.SectionExists(KeyboardSectionName)) return false;
    for (TActionKeyInfo& action : actions)
        action.Keys = ParseShortCutsText(ini.ReadString(KeyboardSectionName, action.Name, String()), converter);
    return true;
}

void WriteKeyboardSection(TMemIniFile& ini, const std::vector<TActionKeyInfo>& actions,
                          const TShortCutConverter& converter) {
    for (const TActionKeyInfo& action : actions)
        ini.WriteString(KeyboardSectionName, action.Name, GetShortCutsText(action.Keys, converter));
}
