// TLineParser: the token that covers one position of a piece of text, and whether it is a link, a
// file reference or a colour string (for clicks, the caret and plug-ins).
#pragma once

#include "TokenClass.h"
#include "base/String.h"

#include <cstdint>

// One object answers one question; it keeps no state between uses. Positions are 0-based in Text.
class TLineParser {
public:
    // Tokenizes text from its start until the token that covers position has been scanned; a
    // position past the end stands for the last character.
    TLineParser(const String& text, int32_t position, bool fileNameOption, bool colorOption);

    int32_t TokenStart() const noexcept { return FTokenStart; }
    // Start of the token before it (0 when there is none).
    int32_t PrevStart() const noexcept { return FPrevStart; }
    int32_t TokenLength() const noexcept { return FTokenLength; }
    TTokenClass TokenClass() const noexcept { return FTokenClass; }
    // A link with its scheme.
    bool IsURL() const noexcept { return FTokenClass >= tcLinkFile && FTokenClass <= tcLinkMMS; }
    bool IsFileName() const noexcept { return FTokenClass == tcFileReference; }
    bool IsColorString() const noexcept { return FTokenClass == tcColor6 || FTokenClass == tcColor3; }
    // Moves on to the token after the current one, as a parser made for a later position would have
    // found it; False at the end of the text. Walking a whole line this way costs one scan of it.
    bool Next();

private:
    void NextToken();
    void ScanRun(bool (*inRun)(char16_t));

    String FText;
    int32_t FPosition = 0;
    int32_t FScanPos = 0;
    int32_t FTokenStart = 0;
    int32_t FPrevStart = 0;
    int32_t FTokenLength = 0;
    TTokenClass FTokenClass = 0;
    char16_t FLinkPrefixChar = 0;
    bool FFileNameOption;
    bool FColorOption;
    bool FFileRefTried = false;
};
