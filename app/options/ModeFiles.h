// The text forms of a mode's keywords: the keyword file (".vsy": the delimiters as header lines, then
// the words under group lines), the CSV word list, and the tab-separated lines of the clipboard.
#pragma once

#include "base/String.h"
#include "engine/language/NotePadMode.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWord;
class TWordList;

// The delimiter fields of the mode properties dialog as a keyword file reads and writes them.
struct TModeSyntaxFields {
    TConfig Delimiters;
    String ScriptBegin;
    String ScriptEnd;
    int SpecialSyntax = 0; // the list index: 0 none, 1 HTML, 2 embedded in HTML
};

// A keyword group as the dialog, the state images and the highlighter take it: 0 to 7.
int ClampKeywordGroup(int64_t group) noexcept;

// UTF-8 with its byte-order mark, every line ended by CR LF.
std::string WriteKeywordFile(const TModeSyntaxFields& fields, const TWordList& words);
// Header lines set the fields they name (an empty value leaves a field as it was); the words are
// appended to words with the group and flags of the group line above them.
void ReadKeywordFile(std::string_view bytes, TModeSyntaxFields& fields, std::vector<std::unique_ptr<TWord>>& words);

// One line per word: text, group, then WholeWord, RightSide, RightAll, MatchCase, InsideTag and RegEx
// as 1 or 0.
std::string WriteCsvWordFile(const TWordList& words);
void ReadCsvWordFile(std::string_view bytes, std::vector<std::unique_ptr<TWord>>& words);

// The words at rows as clipboard lines: text, group 1 to 8 and the flag letters, separated by tabs.
String KeywordsToClipboardText(const TWordList& words, const std::vector<int>& rows);
// Lines of exactly three tab-separated fields become words; other lines are skipped.
std::vector<std::unique_ptr<TWord>> KeywordsFromClipboardText(StringView text);

// A "True"/"False" in any case, or a number that is not 0; anything else is false.
bool ReadBooleanText(StringView text);
