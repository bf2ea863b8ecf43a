// TGrepPrefilter: tells from a file's bytes, before they are detected and decoded, that a literal
// search can find nothing in it.
#pragma once

#include "engine/text/FileEncoding.h"

#include "base/String.h"

#include <string>
#include <string_view>

// Most files of a search through a tree hold no match; for them detection, decoding into UTF-16 and the
// search of the decoded text are the whole cost. Bytes that are plain ASCII decode to themselves, unit
// for unit, in every encoding this applies to, so a pattern of plain ASCII that is not among the bytes
// is not in the text either. Bytes that an encoding could read otherwise do not count as plain: NUL
// (UTF-16 without a mark), ESC, SO and SI (ISO-2022-JP), '+' (UTF-7) and every byte from 0x80 on.
// Where the text is read as UTF-8 (chosen, or detected: detection takes well-formed UTF-8 for UTF-8),
// bytes from 0x80 on that form whole UTF-8 sequences decode to characters beyond ASCII only, so such a
// file without a mark is ruled out on its bytes as well.
class TGrepPrefilter {
public:
    // Inactive: rules nothing out.
    TGrepPrefilter() = default;
    // For a literal (not a regular-expression or fuzzy) search of pattern with the files read in
    // encoding (feNone: detected). Active only for a pattern of printable ASCII and an encoding that
    // reads plain ASCII as itself.
    TGrepPrefilter(StringView pattern, bool matchCase, TFileEncoding encoding);

    bool Active() const noexcept { return !FPattern.empty(); }
    // Whether a file of these bytes can hold no match: they are plain ASCII (or plain UTF-8 where it is
    // read as such), no longer than a text store takes (a longer file is refused when decoded, which its
    // result line reports), and the pattern is not among them (ignoring the case of ASCII letters unless
    // the case must match).
    bool RulesOut(std::string_view bytes) const noexcept;

private:
    std::string FPattern; // the pattern's bytes; upper case where the case does not matter
    bool FMatchCase = true;
    bool FUtf8 = false; // plain UTF-8 counts as well
};
