// Word completion without its window: the word files, the words of the document, the typed prefix,
// the filtered candidates, the keys and characters the popup list takes while it is open, and the
// chosen word put in place of the word at the caret. The popup form (Windows) shows Items() and does
// what the results ask.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <optional>
#include <vector>

// What completion needs of an editor control.
class TCompletionEditor {
public:
    virtual ~TCompletionEditor() = default;
    virtual StringView Text() const = 0;
    virtual int32_t CaretOffset() const = 0;
    // A character typed into the control (Backspace included), and a caret key (VK_LEFT, VK_RIGHT).
    virtual void TypeChar(char16_t c) = 0;
    virtual void KeyDown(uint16_t virtualKey) = 0;
    // One undoable replacement of length characters at start.
    virtual void Replace(int32_t start, int32_t length, const String& text) = 0;
};

// A word file: its lines as words, whether it is the only source ("^" on its first line) and whether
// the hyphen belongs to words (a "-" anywhere in it).
struct TWordFile {
    std::vector<String> Words;
    bool FileOnly = false;
    bool HyphenInWords = false;
};
TWordFile ParseWordFile(StringView text);

// Word characters: ASCII letters, digits, "_" and (when hyphenInWords) "-"; a word starts with a
// letter or "_".
bool IsCompletionWordChar(char16_t c, bool hyphenInWords) noexcept;
bool IsCompletionWordStart(char16_t c) noexcept;
// The words of text in order of their first appearance, each once, except the one that ends exactly
// at caret.
std::vector<String> DocumentWords(StringView text, int32_t caret, bool hyphenInWords);
// Where the word being typed at caret begins (digits and hyphens never begin it).
int32_t CompletionWordStart(StringView text, int32_t caret, bool hyphenInWords);
// The candidates for prefix: the words that begin with it (lower-cased), sorted without regard to
// case, each once whatever its case, the empty word left out.
std::vector<String> FilterCompletionWords(const std::vector<String>& words, StringView prefix);

class TCompletion {
public:
    // What the popup is to do after a key or character.
    enum class TResult : uint8_t {
        PassOn,   // the list box handles it itself (moving the selection, its own type-ahead)
        Consumed, // done; the list shows Items() again with the first item selected when Refill is set
        Close,    // the popup closes (the word, if any, already inserted)
    };

    // Starts a completion in editor with an optional word file's text; false when no word is offered.
    bool BuildWordList(TCompletionEditor& editor, const std::optional<String>& wordFileText);
    // The candidates for the prefix into Items(). With autoInsert, a single candidate is inserted at
    // once. True when the popup is to be (or stay) shown; false when it inserted or has nothing.
    bool FilterWords(bool autoInsert);
    // Puts word in place of the whole word at the caret (nothing when it is there already).
    void InsertWord(const String& word);

    // The list's keys and characters; selected is the list's selected item (-1 none).
    TResult KeyDown(uint16_t virtualKey);
    TResult Char(char16_t c, int selected);

    const std::vector<String>& Items() const noexcept { return FItems; }
    const String& Prefix() const noexcept { return FPrefix; }
    int32_t WordStart() const noexcept { return FWordStart; }
    bool HyphenInWords() const noexcept { return FHyphenInWords; }
    // Set by a step that filled Items() anew: the list shows them with the first selected.
    bool Refill = false;

private:
    TResult Append(char16_t c);
    TResult Filtered();

    TCompletionEditor* FEditor = nullptr; // not owned
    std::vector<String> FWords;
    std::vector<String> FItems;
    String FPrefix;
    int32_t FWordStart = 0;
    bool FHyphenInWords = false;
};
