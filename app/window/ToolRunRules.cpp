// The window-free rules of tool runs and of the HTML commands.
#include "app/window/ToolRunRules.h"

#include "app/common/ToolCommandLine.h"
#include "app/window/WindowTexts.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "engine/text/CharProperties.h"

namespace {

// Makes the decisions and text conversions around running an external tool, from finding the
// program and building its command line to choosing its input and judging its output, and formats
// report lines and indentation for the HTML commands. The functions keep no state; file and folder
// tests come in through TToolLookup. This helper serves ToolInputText: CR, LF and CR LF each
// become one CR LF in selected and document text.
String WithCrLf(StringView text)
{
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// An unknown name leaves value untouched and gives false; a known name with an empty value still
// gives true, so the caller can tell the two apart.
bool ToolVariableValue(const TToolDocumentState& state, StringView name, String& value)
{
    const String& path = state.Path;
    if (name == u"Path")
        value = path;
    else if (name == u"Dir")
        value = ExtractFilePath(path);
    else if (name == u"FileName")
        value = ChangeFileExt(ExtractFileName(path), u"");
    else if (name == u"FileNameEx")
        value = ExtractFileName(path);
    else if (name == u"Ext")
        value = ExtractFileExt(path);
    else if (name == u"LineText")
        value = state.LineText;
    else if (name == u"WordText")
        value = state.WordText;
    else if (name == u"DocText")
        value = state.DocText;
    else if (name == u"SelText")
        value = state.SelText;
    else if (name == u"CurText")
        value = state.SelText.empty() ? state.WordText : state.SelText;
    else if (name == u"CurLine")
        value = IntToStr(state.CurLine);
    else
        return false;
    return true;
}

String ToolProgramPath(const String& command, const String& programFolder, const TToolLookup& lookup)
{
    const String folder = ExtractFilePath(command);
    // A command whose folder exists is used as it is; one whose folder is not found is taken as
    // relative to the program folder.
    if (!folder.empty() && lookup.DirectoryExists && lookup.DirectoryExists(folder))
        return command;
    const String inProgramFolder = IncludeTrailingPathDelimiter(programFolder) + command;
    if (!folder.empty() || command.empty() || !lookup.FileExists)
        return inProgramFolder;
    // Only a bare name gets here. "grep" is looked for as grep.exe, first in the program folder,
    // then in the search folders in order; if none has it, the result is the program folder plus
    // "grep", without the extension.
    const String name = ExtractFileExt(command).empty() ? command + u".exe" : command;
    if (lookup.FileExists(IncludeTrailingPathDelimiter(programFolder) + name))
        return IncludeTrailingPathDelimiter(programFolder) + name;
    for (const String& searched : lookup.SearchFolders) {
        if (searched.empty())
            continue;
        const String candidate = IncludeTrailingPathDelimiter(searched) + name;
        if (lookup.FileExists(candidate))
            return candidate;
    }
    return inProgramFolder;
}

String ToolConsoleCommandLine(const String& program, const String& arguments)
{
    // The quotes keep a program path with spaces in one piece.
    String line = u"\"" + program + u"\"";
    if (!arguments.empty())
        line += u" " + arguments;
    return line;
}

bool ToolOutputApplies(uint8_t dosOut, bool outputEmpty, uint32_t exitCode)
{
    // dosOut matters only for empty output: with 2 it never applies, with 1 only after exit code
    // 0, with other values always.
    if (!outputEmpty)
        return true;
    if (dosOut == 2)
        return false;
    if (dosOut == 1)
        return exitCode == 0;
    return true;
}

String ToolInputText(uint8_t dosIn, const String& selText, const String& docText, const String& customLines, bool eof)
{
    String text;
    switch (dosIn) {
    case 1: text = WithCrLf(selText); break;
    case 2: text = WithCrLf(docText); break;
    case 3: text = customLines; break;
    // Other values send nothing, not even the end mark.
    default: return {};
    }
    // 0x1A is Ctrl+Z, the DOS end-of-file character; it is added even when the text is empty.
    if (eof)
        text += u'\x1A';
    return text;
}

String TidyReportLine(int32_t level, const String& name, int32_t line, int32_t column, const String& message)
{
    if (level <= 350)
        return {};
    static const char16_t* const labels[] = {u"警告", u"設定", u"アクセス", u"エラー", u"不正なドキュメント",
                                             u"致命的エラー", u"概要", u"情報", u"脚注"};
    // Levels 351 to 359 pick labels 0 to 8, so the order of the array must stay; 354 gives
    // "[エラー]". Higher levels get empty brackets.
    const String label = level <= 359 ? String(labels[level - 351]) : String();
    return u"[" + label + u"] " + name + u"(" + IntToStr(line) + u"," + IntToStr(column) + u"): " + message;
}

String SpacesToTabs(StringView text, int32_t tabWidth)
{
    String out;
    out.reserve(text.size());
    // Returning here also keeps the modulo below from dividing by zero.
    if (tabWidth <= 0)
        return String(text);
    int64_t column = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u'\t') {
            out += c;
            column += tabWidth - column % tabWidth;
        } else if (c == u'\n') {
            out += c;
            column = 0;
        } else if (c == u' ') {
            out += c;
            // With width 4, the first space of "ab  c" is at column 2 and needs 2: the second
            // space reaches the stop, so both become one tab. The single space in "abc d" also
            // reaches a stop but stays, having no space beside it.
            const int64_t needed = tabWidth - column % tabWidth; // at least 1
            // Walk the run from here: the k-th space (k from 1) reaches the stop when k >= needed.
            for (int64_t k = 1; i + static_cast<size_t>(k) - 1 < n && text[i + static_cast<size_t>(k) - 1] == u' '; ++k) {
                if (k < needed)
                    continue;
                const size_t at = i + static_cast<size_t>(k) - 1;
                const bool spaceBefore = at > 0 && text[at - 1] == u' ';
                const bool spaceAfter = at + 1 < n && text[at + 1] == u' ';
                if (spaceBefore || spaceAfter) {
                    out.back() = u'\t';
                    // Skips the spaces the tab replaces; the loop's ++i and the column step below
                    // account for the last one.
                    i += static_cast<size_t>(k - 1);
                    column += k - 1;
                }
                break;
            }
            column += 1;
        } else {
            out += c;
            column += GetDisplayWidth(String(1, c), true);
        }
    }
    return out;
}

String ToolRefusedText(const TToolRefusal& refused, const String& command)
{
    // This reason stands for NUL and for any character without a case below.
    const char16_t* reason = ToolValueHoldsNul;
    switch (refused.Character) {
    case u'%': reason = ToolValueHoldsPercent; break;
    case u'"': reason = ToolValueHoldsQuote; break;
    case u'\r':
    case u'\n': reason = ToolValueHoldsLineBreak; break;
    default: break;
    }
    return Format(ToolValueRefusedFormat, {refused.Reference, String(reason), command});
}
