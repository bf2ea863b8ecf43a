// File references in compiler and grep output ("name(12,5):", "name:12:"), the small text helpers of
// the editor control, and which links the shell may open without asking.
#pragma once

#include "base/String.h"

#include <cstdint>

// The first word of text that starts an existing file's name (the longest such name, at most 259
// characters), with the line and column written after it; -1 for what is absent, the column 1 when
// only a line is given. An empty name when no word names an existing file.
void ExtractFileReference(const String& text, String& fileName, int32_t& line, int32_t& column);

// Text without its leading characters whose code is maxCode or lower.
String TrimLeftUpTo(const String& text, char16_t maxCode);

// Whether a link may go to the shell without asking the user: a URL of the schemes http, https, ftp
// or mailto. Every other scheme, and a bare host or path, could start a program or open a local
// file, so the user is asked first.
bool IsWebLink(const String& target);
