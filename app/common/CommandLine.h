// The raw command line: its tail from an argument on, the "/sp" test, the tokens a second start hands
// over to the running instance and the token list of a first start.
#pragma once

#include "ShellPaths.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The text of the command line from the first character of argument n to the end, quotes and later
// arguments kept (n = 0 gives the whole line from the program name). Blanks and control characters
// separate arguments, an empty pair of quotes before an argument is skipped, and quoted stretches
// belong to the argument. Empty when there are not that many arguments.
String GetCommandLineTail(StringView commandLine, int n);

// The arguments as the program's own parameter rules split them (quotes removed); element 0 is the
// program.
std::vector<String> SplitParameters(StringView commandLine);

// Whether one of the arguments after the program is exactly "/sp" (case-sensitive).
bool HasSeparateInstanceSwitch(const std::vector<String>& parameters);

// One WM_COPYDATA block of the hand-off. Kind is its dwData: 0 one token of a list, 1 with text a
// single file (nothing follows), 1 without text the end of the list.
struct THandOffBlock {
    uint32_t Kind = 0;
    String Text;
    bool HasData = true;
    bool operator==(const THandOffBlock&) const = default;
};

// Characters a block holds besides its terminating zero.
constexpr size_t HandOffTextLimit = 260;

// The blocks a second start sends, in order. arguments are the command line split as the system splits
// it (element 0 is the program). A value of "/l", "/cl", "/cp", "/m", "/ff" or "/rw" longer than
// HandOffTextLimit is cut there (never inside a surrogate pair) and a switch that long is left out,
// since a cut path or switch would name something else; a path that long goes whole in a larger block
// (up to the longest path the system takes).
std::vector<THandOffBlock> BuildHandOffBlocks(StringView commandLine, const std::vector<String>& arguments,
                                              const IShellPaths& paths);

// The text of a received hand-off block of size bytes at data (another process wrote it): up to its
// first zero unit, which must lie inside the block. Nothing (nullopt) for an odd size, missing data or
// no terminator; nothing is read past size.
std::optional<String> ReadHandOffText(const void* data, size_t size);

// The tokens of a first start's command line, and what the start needs to know about them.
struct TStartTokens {
    std::vector<String> Tokens;
    bool TrayStart = false;      // "/ti" was among the arguments
    bool MacroFileOnly = false;  // the command line was exactly "/mf" and one more argument
};
TStartTokens BuildStartTokens(StringView commandLine, const std::vector<String>& arguments, const IShellPaths& paths);

// Lower-cases A to Z only, as switches are compared.
String LowerAscii(StringView text);
