// What the drop target reads from dropped data, without windows: the texts of a memory block,
// bounded by the block's real size (the data comes from another process; the file list reader is the
// editor's, ReadDropFiles), the URL of an internet shortcut's lines, and the effect and format chosen
// for a drag.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStringList;

// A UTF-16 text up to its first null or the end of the block (an odd last byte is dropped).
String ReadDroppedUnicodeText(std::string_view block);
// An 8-bit text up to its first zero byte or the end of the block.
std::string_view ReadDroppedAnsiText(std::string_view block) noexcept;

// The URL of an internet shortcut: the first line must start with "[InternetShortcut]"; the value
// after the first "=" of that line (when it is longer than the header) or of the second line, at
// most 250 characters. False when there is none.
bool InternetShortcutUrl(const TStringList& lines, String& url);

// DROPEFFECT values of the drop target.
constexpr uint32_t DropEffectNone = 0, DropEffectCopy = 1, DropEffectLink = 4;
// The effect a drag is entered with, from the formats it offers: files copy, texts copy or link,
// anything else links.
uint32_t ChooseDropEffect(bool files, bool unicodeText, bool ansiText) noexcept;

// The formats a drop is read from, in the order they are tried.
enum class TDropFormat : uint8_t { FileContents, Files, UnicodeText, AnsiText, UnicodeUrl, AnsiUrl };
// The formats tried for a drop, in order (file contents only when its event is assigned).
std::vector<TDropFormat> DropFormatOrder(bool fileContentsWanted);
