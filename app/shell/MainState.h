// The program-wide values the hidden main form makes when it is created and frees at its end: the
// settings record (option records, histories, recent lists, item lists) and the values that the
// settings file does not keep. Null outside the main form's life.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "base/String.h"
#include "base/StringList.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>
#include <vector>

struct TMainState {
    TProgramSettings Settings;

    String LastOpenDir;           // initial folder of the open and save dialogs
    bool SpellSearchForward = true;
    uint8_t FindDirection = 1;    // 0 previous, 1 next, 2 incremental
    bool FindReplaceSelOnly = false;
    uint8_t FindInFilesEncoding = 0;
    // The marker search: the text and flags of the marker acted on, the direction, and WrapAround of
    // the section "Markers".
    String MarkerFindText;
    bool MarkerFindMatchCase = false, MarkerFindWholeWord = false, MarkerFindRegEx = false;
    bool MarkerFindForward = true;
    bool MarkerWrapAround = false;
    // The outside libraries that lie beside the program (recorded at start).
    bool TidyAvailable = false;
    bool SqlFmtAvailable = false;
    bool HunspellAvailable = false;
    bool MigemoAvailable = false;
    bool MigemoFailed = false;
    // Recently closed files, newest first (compared without case; limit MaxRecentFile).
    TStringList RecentClosedFileList;
    // The clipboard history: texts with their kind as the items' objects (0 plain, 1 line, 2 box).
    TStringList ClipbrdList;
    // The font files registered for this process, removed again at the end.
    std::vector<String> PrivateFontFiles;
};

// Not owned: the main form's record while it lives (tests point it at one of their own).
extern TMainState* MainState;

// The encoding of a Windows code page ("/cp"): the first encoding of the list with that code page;
// feNone for 0 and for a code page no encoding has.
TFileEncoding FileEncodingOfCodePage(int codePage) noexcept;

// Romaji search is in effect: the Migemo library lies beside the program, the option FindMigemo is on
// and Migemo has not failed in this run. False outside the main form's life.
bool IsMigemoSearch() noexcept;

// The start values of every program-wide value, before the first settings read.
void SetMainStartValues(TMainState& state, const String& editorFontName, int32_t editorFontHeight,
                        bool colorFontSupported, bool dwriteAvailable);

// The recent lists' rules. A file added to the recent files leaves the recently closed ones; a pinned
// file is never listed among the recent ones at the same time. Both lists are cut to maxRecent (0
// empties them). False when nothing was added (an empty name, or a pinned file).
bool AddRecentFileTo(TStringList& recent, const TStringList& pinned, TStringList& recentClosed, const String& fileName,
                     int maxRecent);
void AddRecentClosedFileTo(TStringList& recentClosed, const String& fileName, int maxRecent);
// The font goes to the top with its height (stored as the item's object); the list is not cut.
void AddRecentFontTo(TStringList& fonts, const String& name, int height);

// The history lists of the dialogs: text goes to the top, an equal entry (by the list's own rule)
// leaves; with split, each line of the text from the last to the first, so the first ends on top.
// An empty text changes nothing.
void AddToRecentList(TStringList& list, const String& text, bool split);
