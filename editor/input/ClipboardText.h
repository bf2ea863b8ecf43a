// Window-free text work of the clipboard: reading the "HTML Format" block, cutting clipboard text
// into lines, quoting lines, and the line break of a document.
#pragma once

#include "base/String.h"
#include "engine/text/Line.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The HTML fragment of an "HTML Format" block of size bytes: the header's StartFragment and
// EndFragment are byte offsets into the block. The block comes from another program, so every offset
// is checked against the block's real size (up to its first NUL): a missing, malformed, reversed or
// out-of-range offset yields an empty result, never a read outside the block.
String HtmlFragmentFromClipboard(const uint8_t* data, size_t size);

// The pieces of text cut after every CR LF, CR or LF (a CR LF pair ends one piece); each piece keeps
// its line break. A final line break starts no further piece.
std::vector<String> CutAfterLineBreaks(StringView text);
// The lines of text without their breaks; a final line break adds no empty line.
std::vector<String> SplitClipboardLines(StringView text);
// Every piece of text (see CutAfterLineBreaks) with quote in front; with skipEmpty a piece that holds
// nothing but its line break stays as it is.
String QuoteLines(StringView text, StringView quote, bool skipEmpty);

// CR for leCR, LF for leLF, CR LF otherwise.
StringView LineEndingText(TLineEnding ending) noexcept;
