// LoadTextFile: the one way a text file enters the program, with encoding detection.
#pragma once

#include "FileEncoding.h"
#include "TextFileReader.h"

#include "base/String.h"
#include "engine/text/StringBuffer.h"

#include <functional>

// The most bytes a file may have to be loaded: a longer one is refused before anything is read.
inline constexpr int32_t MaxTextFileBytes = 2147483647;

// The most UTF-16 units a loaded text may have: what a text store holds (MaxBufferLength). A test seam:
// tests lower it to play a file too large without writing a gigabyte.
extern int32_t LoadedTextLimit;
// The size of the pieces a text read into a block (LoadTextFileBlock) is cut into to be decoded on
// several threads (and ISO-2022-JP or UTF-7 bytes into to be checked), and those threads (0: as many
// as the machine has, up to eight, for a large file only). Test seams: tests cut texts at every byte
// on several threads.
extern size_t LoadPieceBytes;
extern int LoadThreads;
// The size from which a file loaded into a block (LoadTextFileBlock) is decoded straight from a
// read-only mapping of it instead of from a copy of its bytes: the copy's fresh pages cost an open of
// 100 MB more than its decoding. A test seam, and OnLoadViewMapped another: called with the view
// before anything reads it (tests make a page of it fail); unset in the program.
extern size_t MappedLoadBytes;
extern std::function<void(const char* view, size_t size)> OnLoadViewMapped;

// Reads the whole file and returns its text with its line breaks as they are.
// encoding: in, the encoding to apply or feNone to detect; out, the encoding the text was read in.
// replaceNul: every NUL becomes a space (true) or a text with a NUL comes back empty (false).
// failed: the file could not be opened at all (the text is empty and encoding unchanged; no exception).
// nulFound: NUL characters were found. defaultEncoding: reported for a detected file without evidence.
// undecodable (when given): the bytes do not decode cleanly in the encoding used, so that saving the
// text in that encoding cannot give them back: an invalid or overlong UTF-8 sequence, an odd last byte
// of UTF-16, bytes a code page or EUC-JP cannot map (the text read back to bytes differs), ISO-2022-JP
// or UTF-7 that saving would write otherwise (a foreign byte, another spelling of the same text).
// Raises ETextFileTooLarge for a file longer than 2,147,483,647 bytes (before anything is read), a text
// longer than a text store holds (LoadedTextLimit units: as soon as its length is known, before it is
// decoded where that can be told first) or one that does not fit in memory, and EFileReadError when
// reading fails after the file was opened.
String LoadTextFile(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed, bool& nulFound,
                    TFileEncoding defaultEncoding, bool* undecodable = nullptr);
// The same over the bytes of a file already read whole (ReadTextFileBytes), which it takes over: the
// text, encoding and flags LoadTextFile gives for a file of those bytes, without opening it again.
String DecodeTextFile(TFileBytes& bytes, const String& fileName, TFileEncoding& encoding, bool replaceNul,
                      bool& nulFound, TFileEncoding defaultEncoding, bool* undecodable = nullptr);
// The same as a block for a text store to take over (TNotePad::LoadText, TNotePadStrings::SetText): a
// UTF-8 file is decoded in the block it was read into, so an open touches about the memory its text
// needs, once.
TTextBlock LoadTextFileBlock(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed,
                             bool& nulFound, TFileEncoding defaultEncoding, bool* undecodable = nullptr);

// Whether bytes are UTF-8 without a flaw: every sequence complete and shortest, no surrogate, nothing
// beyond U+10FFFF.
bool IsCleanUtf8(std::string_view bytes) noexcept;
