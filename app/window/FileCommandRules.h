// The window-free rules of the File and conversion commands: the encodings of the open dialogs'
// list and of the re-open commands, the conversion commands' statements, the Base64 codec of the
// decode and encode commands, and the entries of the recent-file menus.
#pragma once

#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TStringList;

// One re-open command and the encoding it reads the file in. The rows are in the order of the open
// dialogs' encoding list: the dialog's index is the row's index.
struct TReloadEncoding {
    const char16_t* ActionName;
    TFileEncoding Encoding;
};
std::span<const TReloadEncoding> ReloadEncodings() noexcept;
// The encoding of the open dialogs' list entry; feNone (detect) outside the list.
TFileEncoding OpenDialogEncoding(int index) noexcept;
// The encoding a re-open action reads in; feNone for any other name.
TFileEncoding ReloadEncodingOf(StringView actionName) noexcept;

// A conversion command of the Convert submenu: the action, the statement it records (empty: it
// records nothing of its own).
struct TConvertCommand {
    const char16_t* ActionName;
    const char16_t* Statement;
};
std::span<const TConvertCommand> ConvertCommands() noexcept;

// Base64 with the standard alphabet: every 76 output characters are followed by CR LF, also when
// the last line is exactly 76 long; a shorter last line has none.
std::string EncodeBase64Lines(std::string_view bytes);

enum class TBase64Result : uint8_t {
    Ok,
    InvalidCharacter, // a character that is neither Base64 nor a control character or blank
    Unrecognised,     // no Base64 character, no byte, or a malformed sequence
};
// Decodes text: "A"-"Z", "a"-"z", digits, "+", "/" and "=" count; characters 1 to 32 are skipped.
// Malformed input (a length that is not a multiple of four, "=" other than one or two at the very
// end, a pad after which data follows) is Unrecognised: nothing is decoded from it.
TBase64Result DecodeBase64Text(std::string_view text, std::string& bytes);

// One generated entry of a recent-file menu.
struct TRecentMenuEntry {
    int Index = 0;     // in its list
    int CommandId = 0; // the list's first identifier + Index
    String Caption;    // number prefix, then the shortened path with "&" doubled
    bool InMore = false; // in the submenu of further entries (the ninth entry on)
};
// The entries of list for the menu: at most limit of them, empty ones left out. Numbered lists count
// 1 to 8 in the menu and again from 1 in the further-entries submenu; unnumbered ones (the pinned
// files) are never moved there.
std::vector<TRecentMenuEntry> RecentMenuEntries(const TStringList& list, int limit, int firstCommandId, bool numbered);
