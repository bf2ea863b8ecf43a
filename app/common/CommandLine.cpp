// Command-line splitting, the second start's hand-off blocks and the first start's tokens.
#include "CommandLine.h"

#include "base/LongPath.h"

#include <cstring>

namespace {

bool IsSeparator(char16_t c) noexcept { return c <= u' '; }

// Skips separators and empty quote pairs before an argument.
size_t SkipToArgument(StringView line, size_t pos) noexcept
{
    for (;;) {
        while (pos < line.size() && IsSeparator(line[pos]))
            ++pos;
        if (pos + 1 < line.size() && line[pos] == u'"' && line[pos + 1] == u'"')
            pos += 2;
        else
            return pos;
    }
}

// Reads one argument from pos; gives the position after it and, when asked, its text without quotes.
size_t ScanArgument(StringView line, size_t pos, String* text)
{
    while (pos < line.size() && !IsSeparator(line[pos])) {
        if (line[pos] == u'"') {
            ++pos;
            while (pos < line.size() && line[pos] != u'"') {
                if (text)
                    *text += line[pos];
                ++pos;
            }
            if (pos < line.size())
                ++pos;
        } else {
            if (text)
                *text += line[pos];
            ++pos;
        }
    }
    return pos;
}

bool IsValueSwitch(const String& lower)
{
    return lower == u"/l" || lower == u"/cl" || lower == u"/cp" || lower == u"/m" || lower == u"/ff" || lower == u"/rw";
}

// A value cut to the block's size, never inside a surrogate pair.
String FitValue(const String& text)
{
    if (text.size() <= HandOffTextLimit)
        return text;
    size_t length = HandOffTextLimit;
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

class BlockList {
public:
    // A path longer than a block goes whole in a block of its own size (the receiver reads as far as
    // the block's size says); a switch that long is no switch and is left out.
    void Add(uint32_t kind, const String& text)
    {
        const bool isSwitch = !text.empty() && text[0] == u'/';
        if (text.size() <= HandOffTextLimit || (!isSwitch && text.size() <= LongestSystemPath))
            FBlocks.push_back({kind, text, true});
    }
    void AddValue(const String& text) { FBlocks.push_back({0, FitValue(text), true}); }
    void AddEnd() { FBlocks.push_back({1, String(), false}); }
    std::vector<THandOffBlock> Take() { return std::move(FBlocks); }

private:
    std::vector<THandOffBlock> FBlocks;
};

bool NamesOpenableFile(const String& text, const IShellPaths& paths)
{
    return !text.empty() && text[0] != u'/' && paths.FileExists(text);
}

// The name after a replacement start's "/z" and the path of the editor it replaces: the tail of the
// command line from there when it names a file, else that tail with ".txt" when its folder exists and
// it has no extension. Empty when neither holds.
String ReplacementStartFile(StringView commandLine, int index, const IShellPaths& paths)
{
    const String tail = GetCommandLineTail(commandLine, index);
    if (paths.FileExists(tail))
        return paths.FullPath(tail);
    const String full = paths.FullPath(tail);
    if (paths.DirectoryExists(FolderPart(full)) && ExtensionPart(tail).empty())
        return full + u".txt";
    return {};
}

} // namespace

String LowerAscii(StringView text)
{
    String result(text);
    for (char16_t& c : result)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return result;
}

String GetCommandLineTail(StringView commandLine, int n)
{
    size_t pos = 0;
    for (int i = 0;; ++i) {
        pos = SkipToArgument(commandLine, pos);
        if (i == n || pos >= commandLine.size())
            break;
        pos = ScanArgument(commandLine, pos, nullptr);
    }
    return pos < commandLine.size() ? String(commandLine.substr(pos)) : String();
}

std::vector<String> SplitParameters(StringView commandLine)
{
    std::vector<String> parameters;
    for (size_t pos = SkipToArgument(commandLine, 0); pos < commandLine.size(); pos = SkipToArgument(commandLine, pos)) {
        String text;
        pos = ScanArgument(commandLine, pos, &text);
        parameters.push_back(std::move(text));
    }
    return parameters;
}

bool HasSeparateInstanceSwitch(const std::vector<String>& parameters)
{
    for (size_t i = 1; i < parameters.size(); ++i)
        if (parameters[i] == u"/sp")
            return true;
    return false;
}

std::vector<THandOffBlock> BuildHandOffBlocks(StringView commandLine, const std::vector<String>& arguments,
                                              const IShellPaths& paths)
{
    BlockList blocks;
    // An unquoted file name with blanks arrives as several arguments; the tail keeps it whole.
    const String tail = GetCommandLineTail(commandLine, 1);
    if (NamesOpenableFile(tail, paths)) {
        blocks.Add(1, paths.FullPath(tail));
        return blocks.Take();
    }
    if (arguments.size() <= 1) {
        blocks.Add(1, String());
        return blocks.Take();
    }
    if (arguments.size() == 2 && NamesOpenableFile(arguments[1], paths)) {
        blocks.Add(1, paths.FullPath(arguments[1]));
        return blocks.Take();
    }
    bool valueNext = false;
    int replacementStart = 0;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const String& argument = arguments[i];
        const String lower = LowerAscii(argument);
        if (!argument.empty() && argument[0] == u'/') {
            if (IsValueSwitch(lower))
                valueNext = true;
            else if (lower == u"/z")
                replacementStart = 1;
            blocks.Add(0, argument);
        } else if (valueNext) {
            valueNext = false;
            blocks.AddValue(argument);
        } else if (replacementStart == 1) {
            replacementStart = 2; // the path of the editor being replaced
        } else if (replacementStart == 2 && !argument.empty()) {
            const String file = ReplacementStartFile(commandLine, static_cast<int>(i), paths);
            if (!file.empty()) {
                blocks.Add(1, file);
                return blocks.Take();
            }
            replacementStart = 3;
            blocks.Add(0, paths.FullPath(argument));
        } else {
            blocks.Add(0, argument.empty() ? String() : paths.FullPath(argument));
        }
    }
    const String first = arguments.size() == 3 ? LowerAscii(arguments[1]) : String();
    if (first == u"/mf" || first == u"/cp" || first == u"/m")
        blocks.Add(0, String());
    if (replacementStart == 2)
        blocks.Add(0, String());
    blocks.AddEnd();
    return blocks.Take();
}

std::optional<String> ReadHandOffText(const void* data, size_t size)
{
    if (!data || size % sizeof(char16_t) != 0)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t units = size / sizeof(char16_t);
    String text;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, bytes + i * sizeof(char16_t), sizeof unit); // the block need not be aligned
        if (unit == 0)
            return text;
        text.push_back(unit);
    }
    return std::nullopt; // no terminator inside the block
}

TStartTokens BuildStartTokens(StringView commandLine, const std::vector<String>& arguments, const IShellPaths& paths)
{
    TStartTokens start;
    const String tail = GetCommandLineTail(commandLine, 1);
    if (NamesOpenableFile(tail, paths)) {
        start.Tokens.push_back(tail);
        return start;
    }
    int replacementStart = 0;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const String& argument = arguments[i];
        const String lower = LowerAscii(argument);
        if (lower == u"/ti") {
            start.TrayStart = true;
            start.Tokens.push_back(argument);
        } else if (lower == u"/z") {
            replacementStart = 1;
            start.Tokens.push_back(argument);
        } else if (replacementStart == 1) {
            replacementStart = 2;
        } else if (replacementStart == 2 && !argument.empty() && argument[0] != u'/') {
            const String file = ReplacementStartFile(commandLine, static_cast<int>(i), paths);
            if (!file.empty()) {
                start.Tokens.push_back(file);
                break;
            }
            replacementStart = 3;
            start.Tokens.push_back(argument);
        } else {
            start.Tokens.push_back(argument);
        }
    }
    start.MacroFileOnly = arguments.size() == 3 && LowerAscii(arguments[1]) == u"/mf";
    return start;
}
