// SaveTextFile: the one way a text file is written, in one of the file encodings.
#pragma once

#include "FileEncoding.h"
#include "Line.h"

#include "base/FileReaders.h"
#include "base/String.h"

class TStringBuffer;

// Writes text (line breaks already as they are to be written) in encoding. True when every byte was
// written. The old file is replaced only after the new contents are complete, so a failed save leaves
// it as it was. Characters an encoding cannot hold are replaced without a word (the caller checks for
// losses beforehand). Running out of memory while converting raises EOutOfMemory. The text is encoded
// and written a piece at a time, so its bytes are never held whole.
// readers: who may read the file written (ReplaceFileContents).
[[nodiscard]] bool SaveTextFile(const String& fileName, StringView text, TFileEncoding encoding,
                                TFileReaders readers = TFileReaders::AsBefore);
// The same for the text a store's buffer holds, each LF written as lineEnding: the text is read from
// the buffer a piece at a time, never copied whole.
[[nodiscard]] bool SaveTextFile(const String& fileName, const TStringBuffer& text, TLineEnding lineEnding,
                                TFileEncoding encoding, TFileReaders readers = TFileReaders::AsBefore);

// The bytes SaveTextFile writes for text in encoding.
std::string EncodeTextFile(StringView text, TFileEncoding encoding);
