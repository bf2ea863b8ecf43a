// The window-free rules of a document form: untitled names and numbers, the code-page mask of an
// encoding, the close query, the tab chosen after a close and the last-tab rule, the split geometry
// and how far a wrap change reaches.
#pragma once

#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>
#include <vector>

// Untitled documents are numbered 1, 2, 3 ...; a number is not given twice while a window is open.
int32_t NextUntitledNumber() noexcept;
// Starts the numbering again at 1: the last window closed and the program stays in the notification
// area, so nothing numbered is left.
void RestartUntitledNumbers() noexcept;
// The same, for tests.
void ResetUntitledNumbersForTest() noexcept;

// The name of an untitled document: the option Untitled (or the built-in "無題" when it is empty),
// followed by "-" and the number when numbering is on and the number is not 0.
String GetUntitledName(const String& untitledOption, bool seqNum, int32_t number);

// The code-page classes whose characters the editor marks as not representable in the encoding.
uint16_t CodePageMask(TFileEncoding encoding) noexcept;

// The close query asks only for a modified document that has text or a file name.
bool CloseQueryAsks(bool modified, bool textEmpty, bool fileNameEmpty) noexcept;
// "%s への変更を保存しますか?" with the name.
String SaveChangesPrompt(const String& name);
// A save question's answer as its callers act on it: はい and いいえ as given, anything else as
// キャンセル: a question that failed (0), or one whose loop a quit message ended (IDOK), keeps the
// unsaved text, which only an explicit いいえ gives up.
int AnswerOrCancel(int answer) noexcept;
enum class TSaveAnswer { Yes, No, Cancel };
// Whether the document may close: Cancel keeps it, No closes it, Yes closes it when the save worked.
bool CloseAllowed(TSaveAnswer answer, bool saved) noexcept;

// What a window's tab strip looks like when a document closes.
struct TTabCloseState {
    bool Discarded = false;       // the opening was cancelled during creation
    bool HasPreviousPage = false; // the page that was active before this document's tab was added
    bool WasActive = false;       // the closing document's tab was the active one
    int ActiveIndex = 0;          // its index before it was taken out
    int PagesLeft = 0;            // pages after it was taken out
    uint8_t TabClosed = 0;        // the option: 0 the last used, 1 the left one, 2 the right one
    // The documents of every window in activation order (most recent last), as the index of their page
    // in this window after the close, or -1 for a document of another window or the closing one.
    std::vector<int> ActivationPages;
};
enum class TTabChoice {
    PreviousPage, // activate the page that was active before the document was added
    Index,        // activate the page at Page and run the window's page-change handler
    KeepActive,   // the active page stays (it was not this document's)
    None,         // no page is left
};
struct TTabCloseResult {
    TTabChoice Choice = TTabChoice::None;
    int Page = -1;
};
TTabCloseResult ChooseTabAfterClose(const TTabCloseState& state);

// After the last tab closed: a new untitled document when tabs are on and close buttons are shown;
// otherwise (and without pages) the window is released when the document is destroyed.
bool OpenUntitledAfterLastTab(bool tabsEnabled, int pagesLeft, uint8_t tabCloseButton) noexcept;

// Where a split puts the first pane and the splitter, in pixels of the form.
struct TSplitGeometry {
    int FirstPaneSize = 0;  // width (side by side) or height (one above the other)
    int SplitterPos = 0;    // left or top of the splitter
    int SplitterSize = 3;
    int MinSize = 20;
};
TSplitGeometry SplitGeometry(int formWidth, int formHeight, bool sideBySide) noexcept;

// How far a change of wrap mode or column reaches for the option SyncWrap: 0 the active document;
// 2 every open document and the default of new documents; any other value the active document and
// the default.
struct TWrapReach {
    bool AllDocuments = false;
    bool NewDocumentDefault = false;
};
TWrapReach WrapReach(uint8_t syncWrap) noexcept;

// The encodings the save dialogs offer, in the order of the enumeration: all but feNone and the three
// values that only detection gives (feUTF16LE, feUTF16BE, feUTF8).
std::vector<TFileEncoding> SaveDialogEncodings();

// How a document's panes look in a window: scroll bars 1 (own-drawn in the editor's colours) while the
// tab is hidden, else 0 (the system's) with the option UseSystemScrollBar, else 2 (the theme's); a
// border while the tab is visible.
struct TPaneLook {
    uint8_t ScrollBarStyle = 2;
    bool Border = true;
};
TPaneLook PaneLook(bool tabVisible, bool useSystemScrollBar) noexcept;
