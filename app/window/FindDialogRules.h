// The window-free rules of the find dialogs: the go-to-line entry, the fuzzy-options dialog's mapping
// of the settings to its boxes and back, the initial find text, file mask and folder, the first
// placement inside the work area and the size grip's hit test.
#pragma once

#include "app/shell/DialogPlacement.h"
#include "base/String.h"
#include "engine/language/FuzzyOptions.h"

#include <array>
#include <cstdint>
#include <vector>

// The go-to-line entry applied to the current 1-based line: "+n" and "-n" move relatively, a plain
// number is the line; the result is at least 1. False (line unchanged) for anything that is not an
// optional sign followed by decimal digits.
bool ApplyGoToLineEntry(const String& text, int32_t& line);

// The fuzzy-options dialog's boxes: nine check boxes in dialog order and the item indexes of the
// similarity and edit-distance lists (-1: none selected).
struct TFuzzyDialogState {
    std::array<bool, 9> Checked{};
    int PercentIndex = 0;
    int DistanceIndex = 0;
};
// The bit of each check box, in dialog order (combining marks ... match similar).
extern const std::array<uint32_t, 9> FuzzyDialogBits;
TFuzzyDialogState FuzzyOptionsToDialog(const TFuzzyOptions& options);
// What OK stores: only the nine bits, the values of the list items.
TFuzzyOptions FuzzyOptionsFromDialog(const TFuzzyDialogState& state);

// The initial texts of the find dialogs' boxes, by the options FindInit, FindMaskInit and FindDirInit.
struct TInitialFindText {
    int FindInit = 0;
    bool HasEditor = false;
    String Selection; // the editor's selected text ("" without a selection)
    String Word;      // the word at the caret
    String FindText;  // the last value
    String Fixed;     // FindInitFixed
};
String InitialFindText(const TInitialFindText& in);
struct TInitialFindMask {
    int FindMaskInit = 0;
    bool HasDocument = false;
    bool ResultsDocument = false; // the document shows find-in-files results
    std::vector<String> ModeExtensions; // the extensions of the document's mode ("txt", "log")
    String FileName;              // the document's file name with its folder ("" when untitled)
    String FindMaskText;
    String Fixed;
};
String InitialFindMask(const TInitialFindMask& in);
String InitialFindDir(int findDirInit, const String& fileName, const String& findDirText, const String& fixed);

// Where a dialog that covers the text just found goes: unchanged when it leaves the text free;
// else just below the text when it fits there inside the work area, else just above it, else to
// the side with more room (kept inside the work area). The left edge stays.
TDialogRect DialogOffFoundText(const TDialogRect& dialog, const TDialogRect& found, const TDialogRect& work);
