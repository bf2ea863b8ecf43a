// The clipboard routines that every part of the program uses: plain text with the whole-line and
// box marks of the editor, the HTML fragment, and the busy-clipboard rule (three tries, then a
// warning).
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>

// The registered formats, 0 until RegisterClipboardFormats ran.
extern unsigned CF_TEDITORBOXTYPE;          // "TEditor Box Type": a copy of the box text
extern unsigned CF_MSDEVCOLUMNSELECT;       // "MSDEVColumnSelect": one byte 1
extern unsigned CF_MSDEVLINESELECT;         // "MSDEVLineSelect": one byte 1
extern unsigned CF_VSLINECUTCOPY;           // "VisualStudioEditorOperationsLineCutCopyClipboardTag": one byte 1
extern unsigned CF_HTMLFORMAT;              // "HTML Format", read only

void RegisterClipboardFormats();

// The clipboard's text: CF_UNICODETEXT, else CF_TEXT, else the dropped file names each followed by
// CR LF; empty when none or when the clipboard stays busy.
String GetClipboardText();
// Places text with the marks; False for an empty text (the clipboard is not touched) or a busy
// clipboard.
[[nodiscard]] bool SetClipboardText(const String& text, bool lineMode, bool boxMode);
// Called when SetClipboardText has placed a text, with the text and the clipboard's sequence number
// (GetClipboardSequenceNumber) right after: a watcher of the clipboard that would read the text back
// (the clipboard history) may keep it instead, as long as the number has not moved on.
extern std::function<void(const String& text, uint32_t sequence)> ClipboardTextPlaced;
// The fragment of "HTML Format", or empty.
String GetClipboardHtml();
// Leaves the clipboard's Unicode text alone on it.
[[nodiscard]] bool ClipboardToPlainText();
bool ClipboardHasBox();
bool ClipboardHasLine();
bool ClipboardHasHtml();

// The busy rule around one use of the clipboard: open it, run body, close it. Only a failed open makes
// the clipboard busy: it is tried again after 100 ms and after 200 ms more, and after the third failure
// the warning comes and the result is False. Otherwise the result is body's; what body throws reaches
// the caller, with the clipboard closed.
bool WithClipboard(const std::function<bool()>& body);

// The text of the busy-clipboard warning.
inline const String ClipboardBusyText = u"クリップボードを開くことができません。";
// The text of the warning for a paste the text store cannot hold.
inline const String PasteTooLargeText = u"メモリ リソースが不足しているため、この操作を完了できません。";
// How the busy rule waits between tries (milliseconds) and how the clipboard's warnings are shown;
// tests replace them so that nothing blocks. Null restores the defaults (Sleep, a warning box
// captioned Vesk).
extern std::function<void(unsigned milliseconds)> ClipboardWait;
extern std::function<void(const String& text)> ClipboardWarning;
// Shows text through ClipboardWarning, or as a warning box captioned Vesk.
void ShowClipboardWarning(const String& text);
