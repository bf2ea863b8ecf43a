// Highlighting modes: TMode with its settings section "Mode\%s" and its conversion into the
// highlighter's TNotePadMode.
#pragma once

#include "base/Persistent.h"
#include "base/StringList.h"
#include "engine/language/NotePadMode.h"
#include "engine/language/WordList.h"

#include <string>

class TMemIniFile;

class TMode : public TPersistent {
public:
    TMode();

    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption) { FCaption = caption; }
    // "Modes" and the identifier hash of the caption with a-z upper-cased.
    String IDString() const;
    // The mode's file-dialog filter entry, "C++ (*.cpp;*.h)|*.cpp;*.h" or "Name (*.*)|*.*".
    String FilterString() const;

    TWordList& WordList() noexcept { return FWordList; }
    const TWordList& WordList() const noexcept { return FWordList; }
    // The tag, comment, quote and escape delimiters, field by field as the properties of a mode.
    TConfig& Delimiters() noexcept { return FConfig; }
    const TConfig& Delimiters() const noexcept { return FConfig; }
    TConfig GetConfig() const { return FConfig; }
    const String& ScriptBegin() const noexcept { return FScriptBegin; }
    void SetScriptBegin(const String& s) { FScriptBegin = s; }
    const String& ScriptEnd() const noexcept { return FScriptEnd; }
    void SetScriptEnd(const String& s) { FScriptEnd = s; }
    TSpecialSyntax SpecialSyntax() const noexcept { return FSpecialSyntax; }
    void SetSpecialSyntax(TSpecialSyntax syntax) noexcept { FSpecialSyntax = syntax; }
    // File extensions without the dot, compared without case.
    TStringList& Extensions() noexcept { return FExtensions; }
    const TStringList& Extensions() const noexcept { return FExtensions; }
    const String& DefaultExt() const noexcept { return FDefaultExt; }
    void SetDefaultExt(const String& ext) { FDefaultExt = ext; }
    // The word list and delimiters have been read.
    bool Loaded() const noexcept { return FLoaded; }
    void SetLoaded(bool loaded) noexcept { FLoaded = loaded; }

    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;
    // Into the highlighter's mode: words into its dictionary, delimiters, script blocks, extensions;
    // HTML-like modes also refill the four shared embedded-language dictionaries.
    void AssignTo(TNotePadMode& dest) const;
    // Into another mode: the definition and Loaded, not its caption, extensions or default extension.
    void AssignTo(TMode& dest) const;

    // Clears the definition, then fills it from the built-in tables for name (nothing for "Text"
    // or a name that is not built in).
    void LoadBuiltIn(const String& name);
    // The mode's section when it holds a key, else the built-in definition; sets Loaded.
    void LoadFromIni();
    void SaveToIni() const;
    void EraseFromIni() const;
    // The section SaveToIni writes, written into an open settings image under another caption (a
    // rename writes the new section and erases the old one in one write of the file).
    void WriteSection(TMemIniFile& ini, const String& caption) const;
    static String SectionName(const String& caption);

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    // Reads a word-list stream from the settings file; a count the bytes cannot hold gives an empty list.
    void LoadWordStream(const std::string& bytes);

    String FCaption;
    TWordList FWordList;
    TConfig FConfig;
    String FScriptBegin, FScriptEnd;
    TSpecialSyntax FSpecialSyntax = ssNone;
    TStringList FExtensions;
    String FDefaultExt;
    bool FLoaded = false;
};

// Two hexadecimal digits per byte, line after line (one digit alone at a line's end makes a byte;
// anything that is not hexadecimal gives 0): the legacy "Word%d" form of a word list.
std::string HexToStream(const TStringList& lines);
