// Font helpers of the editor: a face's character set and the private fonts beside the program.
// Whether DirectWrite can be used is asked of DWriteContext.h.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// The character set of the first font GDI lists for the face on the screen; DEFAULT_CHARSET (1)
// when there is none.
uint8_t GetFontCharset(const String& faceName);

// Whether a file name has a font extension: the lower-cased extension (from the last "." after the
// last "\" or ":") occurs in ".fon;.fnt;.ttf;.ttc;.fot;.otf;.mmm;.pfb;.pfm".
bool IsFontFileName(const String& fileName);

// The folder "Fonts" beside the program file.
String ProgramFontsFolder();

// The full paths of the font files (IsFontFileName) of a folder; none when it is missing.
std::vector<String> FontFilesIn(const String& folder);

// Registers the font files of a folder for this process only (GDI) and removes them again when
// destroyed. A missing folder registers nothing.
class TPrivateFonts {
public:
    explicit TPrivateFonts(const String& folder);
    ~TPrivateFonts();
    TPrivateFonts(const TPrivateFonts&) = delete;
    TPrivateFonts& operator=(const TPrivateFonts&) = delete;
    const std::vector<String>& Paths() const noexcept { return FPaths; }

private:
    std::vector<String> FPaths; // the files that were added
};
