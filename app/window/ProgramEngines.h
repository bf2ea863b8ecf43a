// The program-wide regular-expression engine the editor controls and searches use: chosen from the
// settings at start and exchanged when the option "FindOnig" changes.
#pragma once

struct TProgramSettings;

// Takes "FindOnig" and "RegExMode" from the settings and makes the engine they ask for.
void SetProgramEnginesFromSettings(const TProgramSettings& settings);
// A new engine of the kind "FindOnig" now asks for, in place of the old one.
void ReplaceRegExEngine();
// Frees the engine at the end of the run.
void FreeProgramEngines();
