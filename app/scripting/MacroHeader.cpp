// The header pass of macro files and macro text.
#include "MacroHeader.h"

#include "base/Format.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "app/scripting/ScriptTexts.h"

// Walks the leading lines of a macro text and turns it into script items. FindInclude resolves
// each include, and Run calls itself on that file where the include line stands, so included items
// are appended before the includer's own. Language and Async are shared by all nested runs: a
// later "#language" overwrites an earlier one, even one from an included file, while Async once
// set stays set. Errors leave as EMacroHeaderError, with the items already appended still in the
// list.
String DequoteHeaderValue(StringView text)
{
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return String(text);
    String result;
    const StringView inner = text.substr(1, text.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        result += inner[i];
        if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"')
            ++i;
    }
    return result;
}

bool HeaderBool(StringView text)
{
    const String value = TrimBlanks(text);
    if (SameAsciiText(value, u"true"))
        return true;
    if (SameAsciiText(value, u"false"))
        return false;
    // Numbers are tried last: "-1" gives true, "0" gives false, and a word such as "yes" is no
    // number and gives false.
    double number = 0;
    if (TryStrToFloat(value, number))
        return number != 0;
    return false;
}

String TMacroHeaderPass::FindInclude(const String& name, const String& includingFile)
{
    // The including file's folder (macro text: the name as it stands, from the current folder),
    // then the macros folder, then the main file's folder.
    const String first = includingFile.empty() ? ExpandFileName(name)
                                               : ExpandFileNameFrom(ExtractFilePath(includingFile), name);
    if (FFiles.FileExists(first))
        return first;
    for (const String* folder : {&FMacrosFolder, &FMainFolder}) {
        if (folder->empty())
            continue;
        const String candidate = ExpandFileNameFrom(IncludeTrailingPathDelimiter(*folder), name);
        if (FFiles.FileExists(candidate))
            return candidate;
    }
    // The message names only the first place tried, not the two fallback folders.
    throw EMacroHeaderError(Format(SPathNotFound, {first}));
}

void TMacroHeaderPass::Run(const String& text, const String& fileName, int depth, TScriptItems& items)
{
    if (depth > MaxIncludeDepth)
        throw EMacroHeaderError(SRecursionOccurred);
    std::vector<String> lines = SplitScriptLines(text);
    for (String& line : lines) {
        // An empty line ends the header just as code does, and so does a line with a blank before
        // its "#" or "//".
        if (line.empty() || line[0] != u'#') {
            if (line.size() >= 2 && line[0] == u'/' && line[1] == u'/') {
                line.clear();
                continue;
            }
            break;
        }
        if (line.size() >= 8 && SameAsciiText(StringView(line).substr(0, 8), u"#include")) {
            // Position 9 skips "#include" and one separator, so `#include "a.js"` leaves `"a.js"`
            // to dequote; a line of nine characters or fewer gives an empty name.
            const String name = DequoteHeaderValue(TrimBlanks(line.size() > 9 ? StringView(line).substr(9) : StringView()));
            const String path = FindInclude(name, fileName);
            bool failed = false;
            const String included = FFiles.ReadMacroFile(path, failed);
            Run(included, path, depth + 1, items);
        }
        const size_t equal = line.find(u'=');
        if (equal != String::npos) {
            const String key = TrimBlanks(StringView(line).substr(0, equal));
            const String value = DequoteHeaderValue(TrimBlanks(StringView(line).substr(equal + 1)));
            if (SameAsciiText(key, u"#language"))
                Language = value;
            else if (SameAsciiText(key, u"#async") && HeaderBool(value))
                Async = true;
        }
        line.clear();
    }
    TScriptItem& item = items.Add();
    item.FileName = fileName;
    item.Script = std::move(lines);
}
