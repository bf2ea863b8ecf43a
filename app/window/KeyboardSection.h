// The section "Keyboard" of the settings file: one key per action, named after the action, whose
// value is the action's shortcut list text.
#pragma once

#include "app/window/ShortCutTexts.h"

class TMemIniFile;

inline constexpr const char16_t* KeyboardSectionName = u"Keyboard";

// When the section exists, every action gets the keys of its key's value, a missing key reading as
// empty (the action loses its keys), and the answer is true. Without the section the actions keep
// their keys and the answer is false.
bool ReadKeyboardSection(const TMemIniFile& ini, std::vector<TActionKeyInfo>& actions,
                         const TShortCutConverter& converter);
// Writes the key of every action in list order.
void WriteKeyboardSection(TMemIniFile& ini, const std::vector<TActionKeyInfo>& actions,
                          const TShortCutConverter& converter);
