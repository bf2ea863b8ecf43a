// The window-free rules of the find-in-files and replace-in-files dialogs and of their commands: the
// encoding list, the folder menu's "追加...", drops on the file-type box, taking a dialog's state into
// the program-wide values and the statements a recording window appends.
#pragma once

#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <array>
#include <cstdint>

struct TSearchSettings;

// The encodings the dialogs offer for reading the searched files, in list order (feNone: detect).
extern const std::array<TFileEncoding, 21> FindInFilesEncodings;
// The list entry of an encoding; -1 when the list does not offer it.
int FindInFilesEncodingIndex(TFileEncoding encoding) noexcept;
// The encoding of a list entry; automatic detection for no entry or one out of range.
TFileEncoding FindInFilesEncodingAt(int index) noexcept;
// The folder box's text after "追加..." chose folder: the text without its trailing "|", "|", the folder
// with its trailing delimiter.
String AddFindFolder(const String& text, const String& folder);
// A file dropped on the file-type box: "*" and its extension with the dot ("*" alone without one).
String DroppedFileMask(const String& fileName);

// The state of an in-files dialog, as its commands take it.
struct TInFilesDialogState {
    String FindText, ReplaceText, FindMaskText, FindDirText;
    bool HasReplaceBox = false;
    bool MatchCase = false, Recursive = false, RegEx = false, Migemo = false, Fuzzy = false, WholeWord = false;
    bool FileNamesOnly = false, Backup = false, Close = false;
    TFileEncoding Encoding = feNone;
};
// A search can run: the find, file-type and folder boxes all hold text.
inline bool IsComplete(const TInFilesDialogState& state)
{
    return !state.FindText.empty() && !state.FindMaskText.empty() && !state.FindDirText.empty();
}
// Stores the dialog's state unless it equals the program-wide values (exact comparison; the file-names
// option for find, the backup option for replace); close keeps the last find, file-type and folder
// texts for empty boxes. Taken texts go to the top of their histories. True when taken.
bool TakeInFilesDialogState(const TInFilesDialogState& dialog, bool close, TSearchSettings& search,
                            uint8_t& findInFilesEncoding);

// The recorded statements of find in files (with the new document before it) and replace in files.
// migemo: the romaji library is present. A statement without flags writes 0, so that it replays.
String FindInFilesStatement(const TSearchSettings& search, bool migemo);
String ReplaceInFilesStatement(const TSearchSettings& search, bool migemo);
