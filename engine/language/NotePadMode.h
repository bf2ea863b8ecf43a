// TNotePadMode: what one editor control highlights as comments, strings, tags, embedded script
// regions and keywords; and the four keyword dictionaries that every mode shares.
#pragma once

#include "WordDictionary.h"
#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class TNotePadParser;
class TNotePadStrings;

// One delimiter block. An empty delimiter means the block has no such construct.
struct TConfig {
    String TagBegin;      // only its first character is used ("<")
    String TagEnd;        // only its first character is used (">")
    String CommentBegin1; // block comment 1 ("/*")
    String CommentEnd1;
    String LineComment1;  // runs to the end of the line ("//")
    String CommentBegin2;
    String CommentEnd2;
    String LineComment2;
    bool QuoteSingle = false;   // the apostrophe opens and closes a string
    bool QuoteDouble = false;   // the quotation mark opens and closes a string
    bool QuoteContinue = false; // a string may run across a line break
    String EscapeCharacter;     // matches only when it is exactly one character
};

// How many blocks a mode has.
enum TSpecialSyntax : uint8_t {
    ssNone = 0,  // one block for the whole text
    ssHTML = 1,  // the mode is HTML: CSS in style elements, JavaScript or VBScript in script elements
    ssEmbed = 2, // a language between ScriptBegin and ScriptEnd inside HTML
};

class TNotePadMode {
public:
    TNotePadMode();
    ~TNotePadMode();
    TNotePadMode(const TNotePadMode&) = delete;
    TNotePadMode& operator=(const TNotePadMode&) = delete;

    const String& Name() const noexcept { return FName; }
    void SetName(const String& name) { FName = name; }

    // The setters store the six comment delimiters upper-cased (ASCII letters only), as the parser
    // compares them.
    const TConfig& Config() const noexcept { return FConfig; }
    void SetConfig(const TConfig& config);
    // Used only by ssEmbed modes.
    const TConfig& HTMLConfig() const noexcept { return FHTMLConfig; }
    void SetHTMLConfig(const TConfig& config);
    const TConfig& CSSConfig() const noexcept { return FCSSConfig; }
    void SetCSSConfig(const TConfig& config);
    const TConfig& JavaScriptConfig() const noexcept { return FJavaScriptConfig; }
    void SetJavaScriptConfig(const TConfig& config);
    // For script elements whose start tag contains "VBSCRIPT".
    const TConfig& VBScriptConfig() const noexcept { return FVBScriptConfig; }
    void SetVBScriptConfig(const TConfig& config);

    std::vector<String>& Extensions() noexcept { return FExtensions; }
    const std::vector<String>& Extensions() const noexcept { return FExtensions; }
    const String& DefaultExt() const noexcept { return FDefaultExt; }
    void SetDefaultExt(const String& ext) { FDefaultExt = ext; }
    // The first extension, or empty.
    String GetDefaultExt() const { return FExtensions.empty() ? String() : FExtensions.front(); }

    // Stored upper-cased (ASCII letters only).
    const String& ScriptBegin() const noexcept { return FScriptBegin; }
    void SetScriptBegin(const String& s);
    const String& ScriptEnd() const noexcept { return FScriptEnd; }
    void SetScriptEnd(const String& s);

    TSpecialSyntax SpecialSyntax() const noexcept { return FSpecialSyntax; }
    void SetSpecialSyntax(TSpecialSyntax syntax) noexcept { FSpecialSyntax = syntax; }

    // The mode's own keywords; filled, then sorted with SortLists before a parser reads them.
    TWordDictionary& Words() noexcept { return *FWords; }
    const TWordDictionary& Words() const noexcept { return *FWords; }
    // The process-wide dictionaries (shared by every mode; the last HTML-like mode fills them).
    TWordDictionary& HTMLWords() const noexcept { return *FHTMLWords; }
    TWordDictionary& CSSWords() const noexcept { return *FCSSWords; }
    TWordDictionary& JavaScriptWords() const noexcept { return *FJavaScriptWords; }
    TWordDictionary& VBScriptWords() const noexcept { return *FVBScriptWords; }

    // File references at the start of a line are links.
    bool FileNameLinks() const noexcept { return FFileNameLinks; }
    void SetFileNameLinks(bool on) noexcept { FFileNameLinks = on; }

    // A parser over the store that reads this mode and takes markers as its marker words; the
    // caller owns it, and it must not outlive the mode or the store.
    std::unique_ptr<TNotePadParser> CreateParser(TNotePadStrings& strings, TWordDictionary& markers) const;

private:
    String FName;
    TConfig FConfig, FHTMLConfig, FCSSConfig, FJavaScriptConfig, FVBScriptConfig;
    std::vector<String> FExtensions;
    String FDefaultExt;
    String FScriptBegin, FScriptEnd;
    TSpecialSyntax FSpecialSyntax = ssNone;
    std::unique_ptr<TWordDictionary> FWords;
    TWordDictionary* FHTMLWords;       // shared, not owned
    TWordDictionary* FCSSWords;        // shared, not owned
    TWordDictionary* FJavaScriptWords; // shared, not owned
    TWordDictionary* FVBScriptWords;   // shared, not owned
    bool FFileNameLinks = false;
};

// The four process-wide dictionaries; made at first use (before the first mode) and freed at exit
// in the reverse order of HTML, CSS, JavaScript, VBScript.
TWordDictionary& SharedHTMLWords();
TWordDictionary& SharedCSSWords();
TWordDictionary& SharedJavaScriptWords();
TWordDictionary& SharedVBScriptWords();

// Maps a-z to A-Z and leaves every other character alone: how delimiters are stored and compared.
String AsciiUpperCase(StringView s);
