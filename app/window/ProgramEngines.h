// The program-wide switches of the editor control's engines (FindOnig, RegExMode) and the exchange of
// the regular-expression engine when "FindOnig" changes. The engine is the main form's: it makes the
// first at start, exchanges it on request and frees it at the end (RegExEngine only observes it).
#pragma once

struct TProgramSettings;

// Takes "FindOnig" and "RegExMode" from the settings into the engines' switches.
void SetEngineSwitchesFromSettings(const TProgramSettings& settings);
// Has the main form free the engine and make one of the kind "FindOnig" now asks for.
void ReplaceRegExEngine();
