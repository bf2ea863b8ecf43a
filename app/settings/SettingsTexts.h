// User-visible texts of the settings layer: the built-in theme and mode names and the messages.
#pragma once

namespace SettingsTexts {

// The built-in themes, by configuration-library index 1..23.
inline constexpr const char16_t* BuiltInThemeNames[23] = {
    u"All Hallow's Eve", u"Amy", u"Blackboard", u"Cobalt", u"Dawn", u"Espresso Libre", u"IDLE", u"iPlastic",
    u"LAZY", u"Mac Classic", u"Monokai", u"Monokai Dark", u"Pastels on Dark", u"Sixteen", u"Slush & Poppies",
    u"SpaceCadet", u"Sunburst", u"Twilight", u"Windows Classic", u"Windows Dark", u"Zen", u"Zen Dark",
    u"Zenburnesque"};

// The built-in modes, by configuration-library index 1..32.
inline constexpr const char16_t* BuiltInModeNames[32] = {
    u"Arduino", u"Bat", u"C#", u"C++", u"ColdFusion", u"CSS", u"Delphi", u"HSP", u"HTML", u"INI", u"Java",
    u"JavaScript", u"JSON", u"JSP", u"Markdown", u"Perl", u"PerlScript", u"PHP", u"PowerShell", u"Python",
    u"RHTML", u"Ruby", u"SQL", u"TeX", u"Text", u"TypeScript", u"UWSC", u"VBScript", u"VisualBasic",
    u"Windows Script", u"x86 Assembler", u"XML"};

// The modes whose keywords fill the embedded-language blocks of HTML-like modes.
inline constexpr const char16_t* HTMLModeName = u"HTML";
inline constexpr const char16_t* CSSModeName = u"CSS";
inline constexpr const char16_t* JavaScriptModeName = u"JavaScript";
inline constexpr const char16_t* VBScriptModeName = u"VBScript";

// The configuration library is missing or is not ours; followed by the file's path and what failed.
inline constexpr const char16_t* ConfigLibraryProblem =
    u"設定ライブラリを読み込めないため、組み込みのテーマとモードには既定値を使用します。\r\n";

// The settings file could not be written (%s: its path); the next save of the settings tries again.
inline constexpr const char16_t* CannotWriteSettings =
    u"設定ファイルに書き込めませんでした。\r\n%s\r\n\r\n次に設定を保存するときに、もう一度書き込みます。";

// The settings file is there but cannot be read (%s: its path): the program starts with its defaults.
inline constexpr const char16_t* CannotReadSettings =
    u"設定ファイルを読み込めませんでした。\r\n%s\r\n\r\n既定の設定で起動します。設定を変更しない限り、"
    u"このファイルは上書きされません。";

} // namespace SettingsTexts
