// The program-wide switches of the editor control's engines (FindOnig, RegExMode) and the exchange of
// the regular-expression engine when "FindOnig" changes. The main form makes the first engine at
// start and frees the current one at the end (RegExEngine is a plain pointer it owns).
#pragma once

struct TProgramSettings;

// Takes "FindOnig" and "RegExMode" from the settings into the engines' switches.
void SetEngineSwitchesFromSettings(const TProgramSettings& settings);
// Frees the engine and makes one of the kind "FindOnig" now asks for.
void ReplaceRegExEngine();
