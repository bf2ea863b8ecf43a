// The in-files dialogs' window-free rules.
#include "app/window/InFilesRules.h"

#include "app/common/TextHelpers.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "base/Format.h"
#include "base/Path.h"

#include <algorithm>
#include <vector>

// Carries an in-files dialog's state into the program-wide search settings, and those settings
// into script statements. TakeInFilesDialogState compares and stores; the two statement functions
// read only the settings, so the dialog's state must be taken before a statement can show it. Both
// encoding lookups rest on this table: an entry's position is its index in the dialogs' list, so
// reordering entries changes what an index means.
const std::array<TFileEncoding, 21> FindInFilesEncodings = {
    feNone,       feUTF16LE,           feUTF16BE,            feUTF8,     feUTF7,  feArabic,
    feBaltic,     feCentralEuropean,   feChineseSimplified,  feChineseTraditional, feCyrillic, feGreek,
    feHebrew,     feEUC,               feJIS,                feShiftJIS, feKorean, feThai,
    feTurkish,    feVietnamese,        feWesternEuropean,
};

int FindInFilesEncodingIndex(TFileEncoding encoding) noexcept
{
    // For example, feUTF8 gives 3, and FindInFilesEncodingAt(3) gives feUTF8 back. The -1 for an
    // encoding outside the table comes back as feNone there.
    const auto it = std::find(FindInFilesEncodings.begin(), FindInFilesEncodings.end(), encoding);
    return it == FindInFilesEncodings.end() ? -1 : static_cast<int>(it - FindInFilesEncodings.begin());
}

TFileEncoding FindInFilesEncodingAt(int index) noexcept
{
    return index >= 0 && index < static_cast<int>(FindInFilesEncodings.size())
               ? FindInFilesEncodings[static_cast<size_t>(index)]
               : feNone;
}

String AddFindFolder(const String& text, const String& folder)
{
    // "C:\a|" and "D:\b" give "C:\a|D:\b\". Dropping a trailing bar first keeps the two folders
    // from being parted by "||".
    return ExcludeTrailingChar(text, u'|') + u"|" + IncludeTrailingPathDelimiter(folder);
}

String DroppedFileMask(const String& fileName) { return u"*" + ExtractFileExt(fileName); }

bool TakeInFilesDialogState(const TInFilesDialogState& d, bool close, TSearchSettings& s, uint8_t& encoding)
{
    // HasReplaceBox selects which fields count: the replacement and backup option for replace, the
    // file-names option for find. The fields a dialog lacks must stay out, or their defaults would
    // make an unchanged dialog look changed.
    const bool equal = d.FindText == s.FindText && (!d.HasReplaceBox || d.ReplaceText == s.ReplaceText) &&
                       d.FindMaskText == s.FindMaskText && d.FindDirText == s.FindDirText &&
                       d.MatchCase == s.FindMatchCase && d.Recursive == s.FindRecursive && d.RegEx == s.FindRegEx &&
                       d.Migemo == s.FindMigemo && d.Fuzzy == s.FindFuzzy && d.WholeWord == s.FindWholeWord &&
                       (d.HasReplaceBox ? d.Backup == s.ReplaceBackup : d.FileNamesOnly == s.FindFileNamesOnly) &&
                       d.Close == s.FindClose2 && d.Encoding == encoding;
    // Leaving here also keeps the histories as they are.
    if (equal)
        return false;
    // With close set, an empty box leaves a stored "abc" alone; without it, the stored text
    // becomes empty.
    const auto store = [close](String& value, const String& text) {
        if (!close || !text.empty())
            value = text;
    };
    store(s.FindText, d.FindText);
    // The replacement bypasses store: an empty one is a valid value, so it is taken even on
    // closing.
    if (d.HasReplaceBox)
        s.ReplaceText = d.ReplaceText;
    store(s.FindMaskText, d.FindMaskText);
    store(s.FindDirText, d.FindDirText);
    s.FindMatchCase = d.MatchCase;
    s.FindRecursive = d.Recursive;
    s.FindRegEx = d.RegEx;
    s.FindMigemo = d.Migemo;
    s.FindFuzzy = d.Fuzzy;
    s.FindWholeWord = d.WholeWord;
    if (d.HasReplaceBox)
        s.ReplaceBackup = d.Backup;
    else
        s.FindFileNamesOnly = d.FileNamesOnly;
    s.FindClose2 = d.Close;
    encoding = d.Encoding;
    AddToRecentList(s.FindList, d.FindText, false);
    if (d.HasReplaceBox)
        AddToRecentList(s.ReplaceList, d.ReplaceText, false);
    AddToRecentList(s.FindMaskList, d.FindMaskText, false);
    AddToRecentList(s.FindDirList, d.FindDirText, false);
    return true;
}

namespace {

String Flags(const TSearchSettings& s, bool migemo, bool replace)
{
    // The saved option counts only while the library is present. The fuzzy test below uses m for
    // this reason: a saved but unusable migemo option does not suppress fuzzy search.
    const bool m = migemo && s.FindMigemo;
    std::vector<const char16_t*> flags;
    if (s.FindMatchCase)
        flags.push_back(u"veFindReplaceCase");
    // A regular expression rules out whole-word and fuzzy search. With match case, whole word,
    // regular expression and fuzzy all set, the result is "veFindReplaceCase |
    // veFindReplaceRegExp".
    if (s.FindWholeWord && !s.FindRegEx)
        flags.push_back(u"veFindReplaceOnlyWord");
    if (s.FindRegEx)
        flags.push_back(u"veFindReplaceRegExp");
    if (m)
        flags.push_back(u"veFindMigemo");
    if (s.FindFuzzy && !s.FindRegEx && !m)
        flags.push_back(u"veFindFuzzy");
    if (s.FindRecursive)
        flags.push_back(u"veFindRecursive");
    if (!replace && s.FindFileNamesOnly)
        flags.push_back(u"veFindFileNamesOnly");
    if (replace && s.ReplaceBackup)
        flags.push_back(u"veReplaceBackup");
    if (flags.empty())
        return u"0";
    String text;
    for (const char16_t* flag : flags)
        text += (text.empty() ? u"" : u" | ") + String(flag);
    return text;
}

// The folders with a trailing backslash, then the file types, without a separator.
String FolderAndTypes(const TSearchSettings& s)
{
    // Only the end of the whole text is looked at, so in a list just the last folder can gain a
    // backslash: "C:\a|D:\b" with "*.txt" becomes "C:\a|D:\b\*.txt". The empty test must come
    // first, as back() needs a character.
    String folder = s.FindDirText;
    if (folder.empty() || folder.back() != u'\\')
        folder += u'\\';
    return folder + s.FindMaskText;
}

} // namespace

String FindInFilesStatement(const TSearchSettings& s, bool migemo)
{
    // Folder and types are joined before escaping, so that the added backslash is escaped too. The
    // flags are script names, not string text, and go in as they are.
    return Format(u"editor.NewFile();\r\neditor.FindInFiles(\"%s\", \"%s\", %s);",
                  {EscapeScriptString(s.FindText), EscapeScriptString(FolderAndTypes(s)), Flags(s, migemo, false)});
}

String ReplaceInFilesStatement(const TSearchSettings& s, bool migemo)
{
    return Format(u"editor.ReplaceInFiles(\"%s\", \"%s\", \"%s\", %s);",
                  {EscapeScriptString(s.FindText), EscapeScriptString(s.ReplaceText),
                   EscapeScriptString(FolderAndTypes(s)), Flags(s, migemo, true)});
}
