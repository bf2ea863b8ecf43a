// Long texts stored in one settings value: a zlib stream of a 4-byte little-endian length and the
// text's UTF-8 bytes, written as the INI file's binary value (upper-case hexadecimal).
#pragma once

#include "base/Exception.h"
#include "base/String.h"

#include <string>

// Damaged stored data: not a zlib stream, or shorter than its frame says.
class ECompressedValueError : public Exception {
public:
    using Exception::Exception;
};

// The bytes of the value for a text (the frame, deflated at the default level).
std::string CompressTextValue(StringView text);
// The text of those bytes; raises ECompressedValueError for damaged bytes. A length of 0 or below
// gives the empty text.
String DecompressTextValue(std::string_view bytes);

class TMemIniFile;

// Writes the text compressed under section and key. An empty text removes the key, so that clearing a
// value reaches the file (an empty value reads back as the default).
void WriteCompressedIniValue(TMemIniFile& ini, const String& section, const String& key, StringView text);
// The stored text; defaultText when the key is missing or empty. Damaged data raises
// ECompressedValueError.
String ReadCompressedIniValue(const TMemIniFile& ini, const String& section, const String& key, const String& defaultText);
