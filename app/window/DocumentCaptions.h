// What a document shows of itself: the window caption, its tab's caption and hint, the shortening of
// long tab captions and the word its automatic marker highlights.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <optional>

// The width in pixels of a text on the tab strip's canvas.
using TTextWidthFunc = std::function<int32_t(StringView text)>;

// The caption shortened to fit width pixels: the name loses characters from its end first, with
// ".." before the extension ("..." without one), then the extension; a trailing " *" stays.
String ShortenTabCaption(StringView caption, const TTextWidthFunc& textWidth, int32_t width);

struct TCaptionState {
    String FileName;        // the name to show; empty for an untitled document
    bool ShortName = false; // only the file's name (the window is minimised)
    String UntitledName;
    bool Modified = false;
    bool ReadOnly = false;
    bool WindowActive = true;
    bool Recording = false; // a macro is being recorded in the window
    bool MacroRunning = false; // a macro runs in the window (shown once it has run a moment)
    // Find in files into this document: still collecting, and the finished result document.
    bool GrepCollecting = false;
    bool GrepResult = false;
    String GrepFindText;
    String GrepFolder;
    String GrepFileMask;
    // Options.
    bool ShowFullPath = false;
    bool NoFullPathIfNotActive = false;
    bool DirtyIndicator = false;
    int32_t TabAdjust = 0;      // 0 fit to the name, 1 fixed width, 2 cut names longer than the width
    int32_t TabWidth = 120;     // pixels
    int32_t TabCloseButton = 0; // 0 none, 1 at the window's right end, 2 on the active tab, 3 on every tab
    bool ReadOnlyIcon = false;
};

struct TDocumentCaptions {
    String WindowCaption;            // also the application's title while the document is active
    String Hint;                     // the form's hint: the tab hint followed by "|"
    String TabCaption;               // with the room for the tab's icons appended
    std::optional<bool> TabModified; // the tab's dirty dot; not touched while collecting find results
    bool TabReadOnly = false;        // the tab's read-only icon
};

// textWidth is used only when TabAdjust is 2.
TDocumentCaptions ComputeDocumentCaptions(const TCaptionState& state, const TTextWidthFunc& textWidth);

// The word the automatic marker highlights: a selection within one line (without its final line
// break); nothing for a selection over several lines; else, when retrieveWord is on, the token at
// the caret without characters up to U+0020 at its ends. With alphaNumeric on, a word with any
// character other than 0-9, A-Z, a-z and "_" becomes empty.
String AutoMarkerWord(bool selectionIsOneLine, bool hasSelection, StringView selectedText, bool retrieveWord,
                      StringView caretToken, bool alphaNumeric);
