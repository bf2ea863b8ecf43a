// The $(...) variables of a tool and how their values enter a command line: as data, never as
// command syntax. A value lands as one argument by the rules CommandLineToArgvW reads; a reference
// already written inside quotes is escaped there instead of quoted again.
#pragma once

#include "base/String.h"

#include <functional>

// The eleven variable names, in menu order, with their descriptions.
struct TToolVariable {
    const char16_t* Name;        // "$(Path)"
    const char16_t* Description; // "ファイルパス"
};
inline constexpr TToolVariable ToolVariables[] = {
    {u"$(Path)", u"ファイルパス"},
    {u"$(Dir)", u"ファイルディレクトリ"},
    {u"$(FileName)", u"拡張子無しファイル名"},
    {u"$(FileNameEx)", u"拡張子付きファイル名"},
    {u"$(Ext)", u"ファイル拡張子"},
    {u"$(LineText)", u"カーソル位置の行"},
    {u"$(WordText)", u"カーソル位置の単語"},
    {u"$(DocText)", u"文書全体"},
    {u"$(SelText)", u"選択テキスト"},
    {u"$(CurText)", u"選択テキストまたはカーソル位置の単語"},
    {u"$(CurLine)", u"現在の行"},
};

// The value of a variable by its bare name ("Path"); false for a name that is not one of them.
using TToolVariableLookup = std::function<bool(StringView name, String& value)>;

// Every known reference replaced by its value as it is (the command, the working folder, the custom
// input); unknown references stay as written and no value is expanded again.
String ExpandToolText(StringView text, const TToolVariableLookup& lookup);

// The value as one command-line argument: unchanged when it holds nothing the parser or a command
// interpreter reads, else in double quotes with quotes and the backslashes before them escaped.
String QuoteToolArgument(StringView value);

// A value that a command interpreter cannot be given as data: the reference it came from
// ("$(SelText)") and the first character in it that the interpreter reads as its own syntax.
struct TToolRefusal {
    String Reference;
    char16_t Character = 0; // a double quote, CR, LF, "%" or NUL
};

// The parameters with every known reference replaced so that its value arrives as one argument (or,
// inside quotes, as part of the quoted argument). forInterpreter: the line goes to a command
// interpreter (cmd.exe or a batch file), whose quoting differs: a value's "&", "|", "<", ">", "^", "("
// and ")" get a caret wherever the interpreter would read them, outside its quotes (including quotes
// it strips from a /c or /k command, as in "/k "cd /d $(Dir)""), and a value holding a double quote,
// a line break, "%" or NUL cannot be carried safely there. Returns false with that value's reference
// and character in refused; out is then undefined.
bool ExpandToolParameters(StringView text, const TToolVariableLookup& lookup, bool forInterpreter, String& out,
                          TToolRefusal& refused);

// Whether a program runs its command line through the command interpreter (cmd.exe, .bat, .cmd).
bool IsCommandInterpreterProgram(StringView program);
