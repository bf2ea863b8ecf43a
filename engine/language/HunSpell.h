// THunSpell: spell checking with the Hunspell library, the user's own word list and an ignore list.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The Windows code page of a dictionary's charset name (its SET line); 0 = the system ANSI code page.
int CharsetToCodePage(const String& charset);

// The library rejects a word of 300 bytes or more as it would be given them (100 in a code page other
// than UTF-8), and each UTF-16 unit makes at least one byte: no longer word is ever accepted.
inline constexpr int LongestCheckedWord = 299;

// One per program, used on the main thread. Without the library or a dictionary it finds nothing.
class THunSpell {
public:
    THunSpell();
    ~THunSpell();
    THunSpell(const THunSpell&) = delete;
    THunSpell& operator=(const THunSpell&) = delete;

    // Whether the library is loaded. It is loaded at its first use after a construction (asking this is
    // one); a failed load is tried again after the next construction.
    static bool LibraryLoaded() noexcept;

    // Opens Dicts/<name>.aff and .dic beside the program; changes nothing when either file is missing or
    // the name has a folder part.
    void LoadDictionary(const String& name);
    // Adds a word to the open dictionary and to the user word list. False when the list could not be
    // written (the word still counts until the program ends); later adds then skip the file and say so.
    [[nodiscard]] bool AddWord(const String& s);
    void IgnoreWord(const String& s);
    void ClearIgnoreList();
    // Forward: startPos 0-based, the scan ends at min(limit, textLength). Backward: startPos 1-based (the
    // first unit examined is startPos - 1), down to max(limit, 1). Sets MisspellPos (1-based) and MisspellLen.
    bool FindMisspelling(const char16_t* text, int textLength, int startPos, int limit, bool forward);
    // Appends the library's suggestions for a word it rejects.
    void Suggest(const String& s, std::vector<String>& list);

    bool Opened() const noexcept { return FOpened; }
    int CodePage() const noexcept { return FCodePage; }
    const String& Name() const noexcept { return FName; }
    const std::vector<String>& UserWords() const noexcept { return FUserWords; }
    bool SaveFailed() const noexcept { return FSaveFailed; }
    int MisspellPos() const noexcept { return FMisspellPos; }
    int MisspellLen() const noexcept { return FMisspellLen; }

    // The settings file's path with the extension ".dic"; empty when no settings file is in use.
    String UserWordFile;
    // Words written wholly in capitals are not checked ("IgnoreUpperCase" of the section "Spelling").
    bool IgnoreUpperCase = true;

private:
    void CloseDictionary() noexcept;
    void LoadUserWords();
    bool SaveUserWords();
    bool Skipped(const char16_t* text, int start, int stop) const;
    bool Accepted(StringView word) const;
    std::string ToLibrary(StringView s) const;
    String FromLibrary(const char* s) const;

    void* FHandle = nullptr; // Hunhandle*
    bool FOpened = false;
    int FCodePage = 0;
    bool FLatin1 = false; // words pass as ISO-8859-1 (see LoadDictionary)
    String FName;
    std::vector<String> FUserWords;
    std::unordered_set<String> FIgnoreList; // upper-cased: the list ignores case
    size_t FLongestIgnored = 0; // units of the longest ignored word: a longer one is never in the list
    bool FSaveFailed = false;
    int FMisspellPos = 0;
    int FMisspellLen = 0;
};
