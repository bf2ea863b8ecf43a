// What the console runs of external tools compute without a process or a window: the output bytes
// split into lines, the bytes of each encoding to text and back, and the tail of the output bar that
// each piece of new output rewrites.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Splits output bytes into lines at CR, LF or CR LF (a CR at the end of one piece and an LF at the
// start of the next are one line end). Each Feed gives the lines completed by its bytes and the
// current unterminated line, which grows until its end arrives.
class TConsoleLineSplitter {
public:
    struct TPiece {
        std::vector<std::string> Lines; // without their ends
        std::string Partial;
    };
    TPiece Feed(std::string_view bytes);

private:
    std::string FPartial;
    bool FAfterCR = false;
};

// Output bytes as text by a tool's encoding (a TFileEncoding value), and input text as bytes.
String DecodeToolOutput(std::string_view bytes, uint8_t encoding);
std::string EncodeToolInput(StringView text, uint8_t encoding);

// The output bar's tail: where this run's output starts, how long the unterminated line shown last is,
// and the input pasted but not yet sent, which stays at the very end.
struct TOutputBarTail {
    int32_t OutputStart = 0;
    int32_t PendingLength = 0;
    String InputText;
};
struct TOutputBarEdit {
    int32_t Start = 0;
    int32_t Length = 0;
    String Text;
};
// The edit that shows new complete lines (each ended with CR LF) and the new unterminated line:
// the last unterminated line and the pending input are replaced. Updates PendingLength.
TOutputBarEdit ShowToolOutput(int32_t barLength, TOutputBarTail& tail, StringView newText, StringView partialLine);
