// TMode: built-in and stored definitions, copies, and the conversion into the highlighter's mode.
#include "Mode.h"

#include "ConfigLibrary.h"
#include "app/common/TextHelpers.h"
#include "ModeItems.h"
#include "SettingsFileAccess.h"
#include "SettingsTexts.h"
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "engine/language/WordDictionary.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// The caption is part of the section name, so after SetCaption alone, loads, saves and erases use
// another section and the one under the old caption stays in the file.
String SectionOf(const String& caption) { return u"Mode\\" + caption; }

std::unique_ptr<TWord> CopyOf(const TWord& word)
{
    return std::make_unique<TWord>(word.Text(), word.Kind(), word.Flags());
}

// Replaces the words of to with new objects, so the two lists do not share a TWord. Since to is
// emptied first, it must not be the same list as from.
void CopyWords(const TWordList& from, TWordList& to)
{
    to.Clear();
    for (int32_t i = 0; i < from.Count(); ++i)
        to.Add(CopyOf(*from.Items(i)));
}

// Files copies of the words into a dictionary (the dictionary drops empty texts and keeps regular
// expressions apart), then sorts its lists.
void FillDictionary(const TWordList& words, TWordDictionary& dictionary)
{
    dictionary.Clear();
    for (int32_t i = 0; i < words.Count(); ++i)
        dictionary.Add(CopyOf(*words.Items(i)));
    dictionary.SortLists();
}

// Goes through unsigned char because a plain char may be signed: byte 0xE9 must become U+00E9, not
// U+FFE9. The pointer must not be null; LoadBuiltIn stops at a null Word before calling this.
String Widen(const char* ascii)
{
    String s;
    for (; *ascii; ++ascii)
        s += static_cast<char16_t>(static_cast<unsigned char>(*ascii));
    return s;
}

// The delimiter keys in the order they are written.
struct DelimiterKey {
    const char16_t* Name;
    String TConfig::*Field;
};
// LoadFromIni and WriteSection both walk this table, so a delimiter added here is read and written
// under the same key. LoadBuiltIn fills the fields one by one and needs its own line for it.
constexpr DelimiterKey DelimiterKeys[] = {
    {u"TagBegin", &TConfig::TagBegin},           {u"TagEnd", &TConfig::TagEnd},
    {u"CommentBegin1", &TConfig::CommentBegin1}, {u"CommentEnd1", &TConfig::CommentEnd1},
    {u"LineComment1", &TConfig::LineComment1},   {u"CommentBegin2", &TConfig::CommentBegin2},
    {u"CommentEnd2", &TConfig::CommentEnd2},     {u"LineComment2", &TConfig::LineComment2},
};

} // namespace

// Pairs start afresh on each line and do not span two lines. The line "41G07" gives three bytes:
// 0x41 from "41", 0 from "G0" and 7 from the lone "7".
std::string HexToStream(const TStringList& lines)
{
    std::string bytes;
    for (int i = 0; i < lines.Count(); ++i) {
        const String& line = lines[i];
        for (size_t p = 0; p < line.size(); p += 2) {
            // "$" and the one or two characters as a number, 0 when they are not one.
            const int hi = HexDigitValue(line[p]);
            int value = hi;
            if (p + 1 < line.size()) {
                const int lo = HexDigitValue(line[p + 1]);
                value = (hi < 0 || lo < 0) ? 0 : hi * 16 + lo;
            }
            // A lone character that is not a digit still has its negative value here and becomes
            // 0. Bad input thus yields a byte as well, and the bytes after it keep their places.
            bytes += static_cast<char>(value < 0 ? 0 : value);
        }
    }
    return bytes;
}

// TModeItems::FindByExt relies on this: its IndexOf has to find "cpp" when asked for "CPP".
TMode::TMode() { FExtensions.SetCaseSensitive(false); }

// Captions that differ only in the case of a-z share an ID. Other changes to the caption change
// the ID, so one kept from before a rename no longer matches.
String TMode::IDString() const { return u"Modes" + GetMD5IdString(AsciiUpperCase(FCaption)); }

String TMode::FilterString() const
{
    String masks;
    for (int i = 0; i < FExtensions.Count(); ++i)
        masks += u"*." + FExtensions[i] + u";";
    // Returning here also keeps pop_back below from running on an empty string.
    if (masks.empty())
        return FCaption + u" (*.*)|*.*";
    // Drops the semicolon after the last mask: "*.cpp;*.h;" becomes "*.cpp;*.h".
    masks.pop_back();
    return FCaption + u" (" + masks + u")|" + masks;
}

// Adds what AssignTo(TMode&) leaves out: the caption, the extensions and the default extension. A
// source that is null or not a TMode goes to the base class.
void TMode::Assign(const TPersistent* source)
{
    if (const auto* mode = dynamic_cast<const TMode*>(source)) {
        FCaption = mode->FCaption;
        mode->AssignTo(*this);
        FExtensions.Assign(&mode->FExtensions);
        FDefaultExt = mode->FDefaultExt;
        return;
    }
    TPersistent::Assign(source);
}

void TMode::AssignTo(TMode& dest) const
{
    // CopyWords clears its target first, so copying a mode onto itself would empty its word list.
    if (&dest == this)
        return;
    CopyWords(FWordList, dest.FWordList);
    dest.FConfig = FConfig;
    dest.FScriptBegin = FScriptBegin;
    dest.FScriptEnd = FScriptEnd;
    dest.FSpecialSyntax = FSpecialSyntax;
    // A copy of a mode that has not been read is marked unread too, so it can still be loaded
    // later, under its own caption.
    dest.FLoaded = FLoaded;
}

void TMode::AssignTo(TPersistent& dest) const
{
    if (auto* mode = dynamic_cast<TMode*>(&dest)) {
        AssignTo(*mode);
        return;
    }
    TPersistent::AssignTo(dest);
}

// Passes on what this mode holds now without loading it, so the caller must have loaded it first
// to get its words. Only the embedded modes further down are loaded on demand.
void TMode::AssignTo(TNotePadMode& dest) const
{
    dest.SetName(FCaption);
    FillDictionary(FWordList, dest.Words());
    dest.SetConfig(GetConfig());
    dest.SetScriptBegin(FScriptBegin);
    dest.SetScriptEnd(FScriptEnd);
    dest.SetSpecialSyntax(FSpecialSyntax);
    dest.Extensions().clear();
    for (int i = 0; i < FExtensions.Count(); ++i)
        dest.Extensions().push_back(FExtensions[i]);
    dest.SetDefaultExt(FDefaultExt);
    if (FSpecialSyntax != ssHTML && FSpecialSyntax != ssEmbed)
        return;
    // The embedded languages come from the working list; a mode missing from it leaves its block as it was.
    struct Block {
        const char16_t* Caption;
        TWordDictionary& Words;
        void (TNotePadMode::*SetConfig)(const TConfig&);
    };
    const Block blocks[] = {
        {SettingsTexts::HTMLModeName, dest.HTMLWords(), &TNotePadMode::SetHTMLConfig},
        {SettingsTexts::CSSModeName, dest.CSSWords(), &TNotePadMode::SetCSSConfig},
        {SettingsTexts::JavaScriptModeName, dest.JavaScriptWords(), &TNotePadMode::SetJavaScriptConfig},
        {SettingsTexts::VBScriptModeName, dest.VBScriptWords(), &TNotePadMode::SetVBScriptConfig},
    };
    for (const Block& block : blocks) {
        // An ssHTML mode refills just the CSS, JavaScript and VBScript blocks; an ssEmbed mode
        // takes the HTML block as well.
        if (block.Caption == SettingsTexts::HTMLModeName && FSpecialSyntax != ssEmbed)
            continue;
        TModeItem* item = ModeItems().Find(block.Caption);
        if (!item)
            continue;
        TMode& mode = item->Mode();
        // The working list starts with names and extensions only, so the first conversion that
        // needs an embedded mode reads it here. The load changes the shared list item, and later
        // conversions find it Loaded.
        if (!mode.Loaded())
            mode.LoadFromIni();
        FillDictionary(mode.FWordList, block.Words);
        (dest.*block.SetConfig)(mode.GetConfig());
    }
}

// Leaves the caption, the extensions and FLoaded alone; LoadFromIni sets FLoaded itself after
// calling this.
void TMode::LoadBuiltIn(const String& name)
{
    FWordList.Clear();
    FConfig = TConfig();
    FScriptBegin.clear();
    FScriptEnd.clear();
    FSpecialSyntax = ssNone;
    const int index = ModeNameToIndex(name);
    // ModeNameToIndex gives this index for unknown names too, so a mode that is not built in ends
    // up empty here without the library being opened.
    if (index == ConfigTextModeIndex)
        return;
    // Without the library, or with one that lacks an export, the mode stays as the plain-text
    // record leaves it: empty (the loader has told the user once).
    const TConfigLibrary library;
    if (!library.GetWordRec || !library.GetModeRec)
        return;
    // The table ends at the record whose Word is null, and a null table adds no words. Texts are
    // copied into strings of the mode's own because the library is freed when this method returns.
    for (const TWordRec* w = library.GetWordRec(index); w && w->Word; ++w)
        FWordList.Add(std::make_unique<TWord>(Widen(w->Word), w->Kind, w->Flags));
    const TModeRec* rec = library.GetModeRec(index);
    // The words read above stay, while the delimiters keep the cleared state set at the top.
    if (!rec)
        return;
    // Turns a null text in the record into an empty string, so that a null pointer does not reach
    // the String constructor.
    auto text = [](const char16_t* s) { return s ? String(s) : String(); };
    FConfig.TagBegin = text(rec->TagBegin);
    FConfig.TagEnd = text(rec->TagEnd);
    FConfig.CommentBegin1 = text(rec->CommentBegin1);
    FConfig.CommentEnd1 = text(rec->CommentEnd1);
    FConfig.LineComment1 = text(rec->LineComment1);
    FConfig.CommentBegin2 = text(rec->CommentBegin2);
    FConfig.CommentEnd2 = text(rec->CommentEnd2);
    FConfig.LineComment2 = text(rec->LineComment2);
    FConfig.QuoteSingle = rec->QuoteSingle != 0;
    FConfig.QuoteDouble = rec->QuoteDouble != 0;
    FConfig.QuoteContinue = rec->QuoteContinue != 0;
    FConfig.EscapeCharacter = text(rec->EscapeCharacter);
    FScriptBegin = text(rec->ScriptBegin);
    FScriptEnd = text(rec->ScriptEnd);
    FSpecialSyntax = static_cast<TSpecialSyntax>(rec->SpecialSyntax);
}

// Tests the count before LoadFromStream sees it. The first four bytes are a signed little-endian
// number: 00 01 00 00 means 256, so a 10-byte stream starting with it clears the list, and FF FF
// FF FF, which is -1, does so too.
void TMode::LoadWordStream(const std::string& bytes)
{
    // The stream comes from a file anyone may have edited: a count that its bytes cannot hold (a
    // word takes at least one byte past the count) is not a list cut short but a corrupt one.
    int64_t count = 0;
    if (bytes.size() >= 4)
        count = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(bytes[0])) |
                                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
                                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
                                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
    if (count < 0 || count > static_cast<int64_t>(bytes.size())) {
        FWordList.Clear();
        return;
    }
    std::istringstream stream(bytes);
    FWordList.LoadFromStream(stream, false);
}

void TMode::LoadFromIni()
{
    const auto file = OpenSettingsFile();
    // FLoaded stays as it was, so a mode not yet read is tried again at its next use.
    if (!file)
        return;
    const TMemIniFile& ini = *file;
    const String section = SectionOf(FCaption);
    if (!ini.SectionExists(section)) {
        LoadBuiltIn(FCaption);
        FLoaded = true;
        return;
    }
    // The binary value wins over the numbered hexadecimal lines, which are looked at only when
    // there is no "Word" key.
    if (ini.ValueExists(section, u"Word")) {
        const std::string bytes = ini.ReadBinary(section, u"Word");
        if (!bytes.empty())
            LoadWordStream(bytes);
    } else {
        const int count = ini.ReadInteger(section, u"Count", 0);
        if (count > 0) {
            // Only keys that exist add bytes, so walk the section's own "Word%d" keys below Count
            // rather than Count lookups (Count is as untrusted as the rest of the file).
            TStringList keys;
            ini.ReadSection(section, keys);
            std::vector<std::pair<int, String>> numbered;
            for (int i = 0; i < keys.Count(); ++i) {
                const String& key = keys[i];
                // Accepts "Word" and one to ten more characters. Ten digits are enough for the
                // largest int and keep n at 9,999,999,999 or less, far inside int64_t.
                if (key.size() < 5 || key.size() > 14 || AsciiUpperCase(key.substr(0, 4)) != u"WORD")
                    continue;
                int64_t n = 0;
                bool digits = true;
                for (size_t k = 4; k < key.size() && digits; ++k) {
                    digits = key[k] >= u'0' && key[k] <= u'9';
                    n = n * 10 + (key[k] - u'0');
                }
                // Being below count, which is an int, makes the cast lossless. "Word0" passes, but
                // "Word07" is refused, as it would be a second name for number 7.
                if (digits && n < count && !(key.size() > 5 && key[4] == u'0'))
                    numbered.emplace_back(static_cast<int>(n), key);
            }
            // The lines are joined into one byte stream, so they must be in numeric order, with
            // "Word2" before "Word10". Keys with the same number, such as "WORD1" and "Word1", are
            // ordered by their text, and the erase below keeps the first.
            std::sort(numbered.begin(), numbered.end());
            numbered.erase(std::unique(numbered.begin(), numbered.end(),
                                       [](const auto& a, const auto& b) { return a.first == b.first; }),
                           numbered.end());
            TStringList lines;
            for (const auto& [n, key] : numbered)
                lines.Add(ini.ReadString(section, key, String()));
            LoadWordStream(HexToStream(lines));
        }
    }
    // A stored section replaces the built-in definition as a whole: a delimiter key it lacks reads
    // as empty, not as the built-in value.
    for (const DelimiterKey& key : DelimiterKeys)
        FConfig.*key.Field = ini.ReadString(section, key.Name, String());
    FConfig.QuoteSingle = ini.ReadBool(section, u"QuoteSingle", false);
    FConfig.QuoteDouble = ini.ReadBool(section, u"QuoteDouble", false);
    FConfig.QuoteContinue = ini.ReadBool(section, u"QuoteContinue", false);
    FConfig.EscapeCharacter = ini.ReadString(section, u"EscapeCharacter", String());
    FScriptBegin = ini.ReadString(section, u"ScriptBegin", String());
    FScriptEnd = ini.ReadString(section, u"ScriptEnd", String());
    // Only the low eight bits of the number are kept, so 257 reads as 1.
    FSpecialSyntax = static_cast<TSpecialSyntax>(static_cast<uint8_t>(ini.ReadInteger(section, u"SpecialSyntax", 0)));
    FLoaded = true;
}

void TMode::SaveToIni() const
{
    ChangeSettingsFile([this](TMemIniFile& ini) { WriteSection(ini, FCaption); });
}

// Changes only the image it is given; SaveToIni runs it inside ChangeSettingsFile. Any "Count" and
// "Word%d" keys in the section stay, but LoadFromIni no longer uses them once "Word" exists.
void TMode::WriteSection(TMemIniFile& ini, const String& caption) const
{
    const String section = SectionOf(caption);
    std::ostringstream stream;
    FWordList.SaveToStream(stream, false);
    ini.WriteBinary(section, u"Word", stream.str());
    for (const DelimiterKey& key : DelimiterKeys)
        ini.WriteString(section, key.Name, FConfig.*key.Field);
    ini.WriteBool(section, u"QuoteSingle", FConfig.QuoteSingle);
    ini.WriteBool(section, u"QuoteDouble", FConfig.QuoteDouble);
    ini.WriteBool(section, u"QuoteContinue", FConfig.QuoteContinue);
    ini.WriteString(section, u"EscapeCharacter", FConfig.EscapeCharacter);
    ini.WriteString(section, u"ScriptBegin", FScriptBegin);
    ini.WriteString(section, u"ScriptEnd", FScriptEnd);
    ini.WriteInteger(section, u"SpecialSyntax", FSpecialSyntax);
    // LoadFromIni reads neither this key nor the next, so loading a mode keeps the extensions it
    // has in memory.
    ini.WriteString(section, u"Extensions", FExtensions.CommaText());
    ini.WriteString(section, u"DefaultExt", FDefaultExt);
}

// Removes the stored section only; the words in memory and FLoaded stay. A later LoadFromIni finds
// no section and takes the built-in definition.
void TMode::EraseFromIni() const
{
    ChangeSettingsFile([this](TMemIniFile& ini) { ini.EraseSection(SectionOf(FCaption)); });
}

String TMode::SectionName(const String& caption) { return SectionOf(caption); }
